#include "engine/white/pawn_advance.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/unstoppable_pawns.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/white/pawn_promotion_tests.h"
#include "engine/white/position_snapshot.h"

namespace {


// The promotion square t (eighth rank) is safe for a new piece; the pawn
// is lifted by the caller.
bool IsPromotionSquareSafe(TChessboard& q, int t)
{
    const int f = SquareFile(t), r = SquareRank(t);
    const bool nextToKing = KingDistance(t, q.BlackKingSquare()) == 1;
    if (q.m_nBlackKingChecker < 0 || q.m_nBlackKingChecker == t) {
        uint8_t attacker;
        return (!nextToKing || IsSquareAttackedByWhiteEx(q, f, r)) && !FindUnpinnedBlackAttackerExceptKing(q, f, r, &attacker);
    }
    return !nextToKing || IsSquareAttackedWithVacatedSquare(q, f, r, q.BlackKingSquare());
}

// The capture of the seventh-rank pawn on (f, 6) onto (f + side, 7).
bool CanCaptureOntoEighth(TChessboard& q, int pawn, int side)
{
    const int f = SquareFile(pawn) + side;
    if (f < 0 || f > 7 || !IsBlackPiece(q.m_Squares[MakeSquare(f, 7)]))
        return false;
    const int t = MakeSquare(f, 7);
    bool safe;
    {
        TPlainlyEmptied lifted(q, pawn);
        safe = IsPromotionSquareSafe(q, t);
        if (!safe) {
            // Another pawn takes back there, and Black has at most one
            // attacker once both pawns are gone from the seventh rank.
            const int other = SquareFile(pawn) + 2 * side;
            if (!CanWhitePawnCaptureOn(q, f, 7))
                return false;
            uint8_t attackers[MAX_ATTACKERS];
            if (other < 0 || other > 7)
                return ListUnpinnedBlackAttackers(q, f, 7, attackers) < 2;
            TPlainlyEmptied second(q, MakeSquare(other, 6));
            return ListUnpinnedBlackAttackers(q, f, 7, attackers) < 2;
        }
    }
    return IsWhiteMoveSafeFromPin(q, pawn, t);
}

// Step 3: a seventh-rank pawn promotes.
bool CanSeventhRankPawnPromote(TChessboard& q)
{
    const bool whiteInCheck = q.m_nWhiteKingChecker >= 0;
    for (int pawn = MakeSquare(0, 6); pawn < 64; ++pawn) {
        if (q.m_Squares[pawn] != WP)
            continue;
        const int f = SquareFile(pawn);
        if (whiteInCheck) {
            // Only the capture of a single checker on the eighth rank helps.
            const int checker = q.m_nWhiteKingChecker;
            if (checker >= 64 || SquareRank(checker) != 7 || std::abs(SquareFile(checker) - f) != 1)
                continue;
            bool safe;
            {
                TPlainlyEmptied lifted(q, pawn);
                safe = IsPromotionSquareSafe(q, checker);
            }
            if (safe && IsWhiteMoveSafeFromPin(q, pawn, checker))
                return true;
            continue;
        }
        const int ahead = MakeSquare(f, 7);
        if (q.m_Squares[ahead] == 0) {
            bool safe;
            {
                TPlainlyEmptied lifted(q, pawn);
                safe = IsPromotionSquareSafe(q, ahead);
            }
            if (safe && IsWhiteMoveSafeFromPin(q, pawn, ahead))
                return true;
        }
        if (CanCaptureOntoEighth(q, pawn, -1) || CanCaptureOntoEighth(q, pawn, 1))
            return true;
    }
    return false;
}

// Step 4: a sixth-rank pawn reaches the seventh rank where Black can
// neither stop nor disturb its promotion.
bool CanSixthRankPawnPromote(TChessboard& q)
{
    for (int pawn = MakeSquare(0, 5); pawn < MakeSquare(0, 6); ++pawn) {
        if (q.m_Squares[pawn] != WP)
            continue;
        const int f = SquareFile(pawn);
        if (q.m_nBlackKingRank == 7 && std::abs(q.m_nBlackKingFile - f) == 1) {
            // The king beside the promotion square: both squares ahead held
            // by White and by no black piece but the king.
            bool held;
            {
                TPlainlyEmptied lifted(q, pawn);
                uint8_t attacker;
                held = IsSquareAttackedByWhiteEx(q, f, 6) && IsSquareAttackedByWhiteEx(q, f, 7)
                       && !FindBlackAttackerExceptKing(q, f, 6, &attacker)
                       && !FindBlackAttackerExceptKing(q, f, 7, &attacker);
            }
            if (held && q.m_Squares[pawn + 8] == 0 && IsWhiteMoveSafeFromPin(q, pawn, pawn + 8))
                return true;
            continue;
        }
        int targets[3];
        int n = 0;
        for (int side = -1; side <= 1; side += 2) {
            const int tf = f + side;
            if (tf >= 0 && tf < 8 && IsBlackPiece(q.m_Squares[MakeSquare(tf, 6)]) && q.m_Squares[MakeSquare(tf, 7)] == 0)
                targets[n++] = MakeSquare(tf, 6);
        }
        if (q.m_Squares[pawn + 8] == 0 && q.m_Squares[pawn + 16] == 0)
            targets[n++] = pawn + 8;
        for (int i = 0; i < n; ++i) {
            const int to = targets[i];
            const int promotion = to + 8;
            if (IsSquareAttackedByBlack(q, SquareFile(to), SquareRank(to)))
                continue;
            TChessboard* next = CopyToNextPly(q);
            TMove move = MakeMove(pawn, to);
            if (MakeWhiteMove(*next, &move) == MOVE_REFUSED)
                continue;
            const int pf = SquareFile(promotion);
            if (!IsSquareAttackedByBlack(*next, pf, 7) && !CanBlackAttackSquareNextMove(*next, pf, 7)
                && !HasBlackCheckingMove(*next))
                return true;
        }
    }
    return false;
}

}  // namespace

bool IsWhitePawnAdvanceProofAgainstCapture(TChessboard& position, int square)
{
    // 1. Black's replies (evasions in check; otherwise every piece's moves
    // and the pass a veto mode allows).
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(position, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nTo != square || moves[i].IsPass())
            continue;
        // 2. The reply onto the pawn's square.
        TChessboard* q = CopyToNextPly(position);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(*q, &move, 0);
        if (made == MOVE_NO_MATE_LEFT)
            return false;
        if (made == MOVE_REFUSED)
            continue;
        // 3. and 4. A promotion still at hand.
        if (CanSeventhRankPawnPromote(*q))
            continue;
        if (q->m_nWhiteKingChecker < 0) {
            if (q->m_nMoves > 1 && CanSixthRankPawnPromote(*q))
                continue;
        } else if (HasUnstoppableWhitePawn(*q)) {
            continue;
        }
        // 5. Or a pawn that runs home in time.
        if (!CanWhitePawnPromoteInTime(*q))
            return false;
    }
    return true;
}
