#include "engine/predicates/promotion_square_defence.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/black_reply_walk.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// A direct unpinned black bishop or queen (not the king) attacks the square.
bool IsHitByBlackBishopOrQueen(const TChessboard& p, int square)
{
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListDirectUnpinnedBlackAttackersExceptKing(p, SquareFile(square), SquareRank(square), attackers);
    for (int i = 0; i < n; ++i)
        if (IsBlackBishopOrQueen(p.m_Squares[attackers[i] & ATTACKER_SQUARE_MASK]))
            return true;
    return false;
}

// Some Black move (each made on the next ply slot) gives the line up, or is
// made and then passes the test.
template <class Test>
bool IsSomeBlackMoveGood(TChessboard& p, Test&& test)
{
    return WalkBlackReplies(p, [&](const TMove&, TChessboard& next) { return test(next); }, false) !=
           TReplyWalk::Done;
}

}  // namespace

bool CanBlackStopSixthRankPawnAdvances(TChessboard& p, int pawn)
{
    const int file = SquareFile(pawn);
    const bool inCheck = p.m_nWhiteKingChecker >= 0;
    int targets[3];
    int count = 0;
    // 1. The push, then the captures towards the a-file and the h-file.
    if (!inCheck && p.m_Squares[pawn + 8] == 0 && IsWhiteMoveSafeFromPin(p, pawn, pawn + 8))
        targets[count++] = pawn + 8;
    for (int side : {-1, 1}) {
        const int t = pawn + 8 + side;
        if (file + side < 0 || file + side > 7 || !IsBlackPiece(p.m_Squares[t]) || p.m_Squares[t] == BK)
            continue;
        if ((!inCheck || p.m_nWhiteKingChecker == t) && IsWhiteMoveSafeFromPin(p, pawn, t))
            targets[count++] = t;
    }
    // 2. Black must stop the pawn after every advance made.
    for (int i = 0; i < count; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = MakeMove(pawn, targets[i]);
        if (MakeWhiteMove(*next, &move) && !CanBlackStopSeventhRankPawn(*next, targets[i]))
            return false;
    }
    return true;
}

bool CanBlackStopSeventhRankPawn(TChessboard& p, int pawn)
{
    const int file = SquareFile(pawn), rank = SquareRank(pawn);
    const int ahead = pawn + 8;
    const int af = SquareFile(ahead), ar = SquareRank(ahead);
    const bool inCheck = p.m_nBlackKingChecker >= 0;
    // 1. The pawn is blocked.
    if (p.m_Squares[ahead] != 0)
        return true;
    // 2. The pawn can be taken (not while another piece gives check).
    if (!inCheck || p.m_nBlackKingChecker == pawn) {
        uint8_t attacker;
        if ((KingDistance(p.BlackKingSquare(), pawn) == 1 && !IsSquareAttackedByWhiteEx(p, file, rank)) ||
            FindUnpinnedBlackAttackerExceptKing(p, file, rank, &attacker))
            return true;
    }
    // 3. Pawns on both sides cover the promotion square and each other.
    if (file > 0 && file < 7 && p.m_Squares[pawn - 1] == WP && p.m_Squares[pawn + 1] == WP)
        return false;
    // 4. Black already attacks the promotion square.
    uint8_t attackers[MAX_ATTACKERS];
    const int held = ListUnpinnedBlackAttackers(p, af, ar, attackers);
    if (held >= 1) {
        if (!CanWhitePawnCaptureOn(p, af, ar) || held >= 2)
            return true;
        for (int side : {-1, 1}) {
            const int beside = pawn + side;
            if (file + side >= 0 && file + side <= 7 && p.m_Squares[beside] == WP && CanBlackTakeOn(p, beside))
                return true;
        }
    }
    // 5. In check Black has no time for more.
    if (inCheck)
        return false;
    // 6. No pawn retakes: a black piece reaches the promotion square.
    if (!CanWhitePawnCaptureOn(p, af, ar)) {
        TScopedLift lift(p, pawn);
        return CanAnyBlackPieceAttackSquareNextMove(p, af, ar) || CanBlackGuardSquareAgainstEveryReply(p, ahead);
    }
    // 7. The supporting pawn: without it, does White still cover the square?
    const int support = file > 0 && p.m_Squares[pawn - 1] == WP ? pawn - 1 : pawn + 1;
    const int sf = SquareFile(support), sr = SquareRank(support);
    bool stillCovered;
    {
        TScopedLift lift(p, support);
        uint8_t attacker;
        stillCovered = FindWhiteAttacker(p, af, ar, &attacker);
    }
    if (!stillCovered && KingDistance(p.BlackKingSquare(), support) == 1) {
        const int king = p.BlackKingSquare();
        p.m_Squares[king] = 0;
        const bool guarded = IsSquareAttackedByWhite(p, sf, sr);
        p.m_Squares[king] = BK;
        if (!guarded)
            return true;
    }
    if (IsHitByBlackBishopOrQueen(p, support))
        return true;
    // 8. and 9. A Black move after which the supporting pawn falls whatever
    // White plays.
    if (p.m_nMoves <= 2)
        return false;
    return IsSomeBlackMoveGood(p, [&](TChessboard& next) { return CanBlackTakeOnAfterEveryWhiteMove(next, support); });
}

bool CanBlackTakeOnAfterEveryWhiteMove(TChessboard& p, int square)
{
    if (p.m_nMoves <= 1)
        return false;
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*next, &move) && !CanBlackTakeOn(*next, square))
            return false;
    }
    return true;
}

bool CanBlackGuardSquareAgainstEveryReply(TChessboard& p, int square)
{
    if (p.m_nMoves <= 2)
        return false;
    const int file = SquareFile(square), rank = SquareRank(square);
    return IsSomeBlackMoveGood(p, [&](TChessboard& next) {
        if (next.m_nMoves <= 1)
            return false;
        // Every White reply must leave the square held or reachable.
        TMove replies[MAX_MOVES];
        const int m = GenerateWhiteMoves(next, replies, MAX_MOVES);
        for (int j = 0; j < m; ++j) {
            TChessboard* after = CopyToNextPly(next);
            TMove reply = replies[j];
            if (!MakeWhiteMove(*after, &reply))
                continue;
            uint8_t attacker;
            if (!FindUnpinnedBlackAttacker(*after, file, rank, &attacker) &&
                !CanAnyBlackPieceAttackSquareNextMove(*after, file, rank))
                return false;
        }
        return true;
    });
}
