#include "engine/white/checks_and_captures.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/predicates/black_reply_walk.h"
#include "engine/predicates/candidate_services.h"
#include "engine/predicates/line_geometry.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/white/king_region.h"

namespace {

bool IsNextTo(int a, int b) { return KingDistance(a, b) == 1; }

// Black answers a check by taking the checker: the king (next to it, the
// square unguarded) or an unpinned black piece.
bool CanBlackTakeChecker(TChessboard& p, int checker)
{
    uint8_t attacker;
    return (IsNextTo(p.BlackKingSquare(), checker) &&
            !IsSquareAttackedByWhiteEx(p, SquareFile(checker), SquareRank(checker))) ||
           FindUnpinnedBlackAttackerExceptKing(p, SquareFile(checker), SquareRank(checker), &attacker);
}

// After White's double step next to a black pawn: that pawn may take en
// passant without exposing its king (the left one first).
bool CanTakeEnPassant(TChessboard& child, int to)
{
    for (int side : {-1, 1}) {
        const int f = SquareFile(to) + side;
        if (f < 0 || f > 7 || child.m_Squares[to + side] != BP)
            continue;
        const TMove capture = MakeMove(to + side, to - 8);
        if (!IsBlackMoveExposingKing(child, capture))
            return true;
    }
    return false;
}

// White's move, just made on the child, is answered: see
// CanBlackSurviveWhiteChecks.
bool IsWhiteMoveAnswered(TChessboard& child, const TMove& move, int plies)
{
    const int checker = child.m_nBlackKingChecker, to = move.m_nTo, king = child.BlackKingSquare();
    if (checker < 0)
        return CanBlackSurviveWhiteChecks(child, plies - 1);
    if (checker == 64)
        return IsNextTo(to, king) && !IsSquareAttackedByWhiteEx(child, SquareFile(to), SquareRank(to));
    if (checker != to) {
        if (CanBlackTakeChecker(child, checker))
            return true;
        return IsNextTo(to, king) && !IsSquareAttackedByWhiteWithoutBlackKing(child, to);
    }
    if (CanBlackTakeChecker(child, checker))
        return true;
    const bool doubleStep = child.m_Squares[to] == WP && SquareRank(to) == 3 && move.m_nFrom == to - 16;
    return doubleStep && CanTakeEnPassant(child, to);
}

// The line piece on `from` can move along its own lines to `to` with the
// squares between empty and its pins respected.
bool CanLinePieceGo(const TChessboard& p, int from, int to)
{
    const uint8_t code = p.m_Squares[from];
    const int df = std::abs(SquareFile(from) - SquareFile(to)), dr = std::abs(SquareRank(from) - SquareRank(to));
    const bool straight = (df == 0) != (dr == 0), diagonal = df == dr && df != 0;
    const bool moves = (straight && (code & KIND_ROOK) == KIND_ROOK) ||
                       (diagonal && (code & KIND_BISHOP) && PieceKind(code) != KIND_KNIGHT);
    return moves && IsLineClearBetween(p, from, to) && IsWhiteMoveSafeFromPin(p, from, to);
}

// With the piece on `from` lifted, Black (the king apart) does not attack
// the square and White still does.
bool IsHeldWithoutThePiece(TChessboard& p, int from, int square)
{
    const uint8_t code = p.m_Squares[from];
    p.m_Squares[from] = 0;
    uint8_t attacker;
    const int f = SquareFile(square), r = SquareRank(square);
    const bool held = !FindUnpinnedBlackAttackerExceptKing(p, f, r, &attacker) && FindWhiteAttacker(p, f, r, &attacker);
    p.m_Squares[from] = code;
    return held;
}

// The first piece seen from the king along each line that checks it, then
// the pawns and knights: the checker of `king`, whose attackers are of
// colour `enemy`.
uint8_t FindChecker(const TChessboard& p, int king, uint8_t enemy)
{
    const int kf = SquareFile(king), kr = SquareRank(king);
    const int pawnRank = enemy == WHITE ? kr - 1 : kr + 1;
    if (enemy == WHITE ? kr > 1 : kr < 6)
        for (int side : {-1, 1})
            if (IsOnBoard(kf + side, pawnRank) && p.m_Squares[MakeSquare(kf + side, pawnRank)] == (enemy | KIND_PAWN))
                return static_cast<uint8_t>(MakeSquare(kf + side, pawnRank));
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr)
                continue;
            for (int f = kf + df, r = kr + dr; IsOnBoard(f, r); f += df, r += dr) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (!code)
                    continue;
                const bool diagonal = df && dr;
                if ((code & 0xC0) == enemy && PieceKind(code) != KIND_KNIGHT &&
                    (diagonal ? (code & KIND_BISHOP) != 0 : (code & KIND_ROOK) == KIND_ROOK))
                    return static_cast<uint8_t>(MakeSquare(f, r));
                break;
            }
        }
    const uint8_t knight = enemy | KIND_KNIGHT;
    for (int s = 0; s < 64; ++s) {
        const int df = std::abs(SquareFile(s) - kf), dr = std::abs(SquareRank(s) - kr);
        if (df * dr == 2 && p.m_Squares[s] == knight)
            return static_cast<uint8_t>(s);
    }
    return NoSquare;
}

}  // namespace

bool CanWhitePawnGiveCheck(const TChessboard& p)
{
    const int f = p.m_nBlackKingFile, r = p.m_nBlackKingRank;
    if (r <= 2)
        return false;
    for (int side : {-1, 1}) {
        const int cf = f + side;
        if (cf < 0 || cf > 7)
            continue;
        const int target = MakeSquare(cf, r - 1);
        if (IsBlackPiece(p.m_Squares[target])) {
            // Captures onto the checking square, from either side below it.
            for (int ff : {cf - 1, cf + 1}) {
                if (ff < 0 || ff > 7)
                    continue;
                const int from = MakeSquare(ff, r - 2);
                if (p.m_Squares[from] == WP && IsWhiteMoveSafeFromPin(p, from, target))
                    return true;
            }
        } else if (!p.m_Squares[target]) {
            const int below = MakeSquare(cf, r - 2);
            if (p.m_Squares[below] == WP && IsWhiteMoveSafeFromPin(p, below, target))
                return true;
            if (r == 4 && p.m_Squares[MakeSquare(cf, 1)] == WP && !p.m_Squares[MakeSquare(cf, 2)] &&
                IsWhiteMoveSafeFromPin(p, MakeSquare(cf, 1), target))
                return true;
        }
    }
    return false;
}

bool CanBlackSurviveWhiteChecks(TChessboard& p, int plies)
{
    if (!p.IsWhiteToMove()) {
        bool accepted = false;
        const TReplyWalk walk = WalkBlackReplies(p, [&](const TMove&, TChessboard& child) {
            accepted = true;
            return CanBlackSurviveWhiteChecks(child, plies - 1);
        });
        if (walk != TReplyWalk::Done)
            return true;
        return !accepted && p.m_nBlackKingChecker < 0;
    }
    if (plies <= 1)
        return !FindWhiteMoveHittingKingAndRook(p, NoSquare, 0);
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TMove move = moves[i];
        TChessboard* child = CopyToNextPly(p);
        if (MakeWhiteMove(*child, &move) == MOVE_MADE && !IsWhiteMoveAnswered(*child, move, plies))
            return false;
    }
    return true;
}

bool HasWhiteForcingTacticalMove(TChessboard& p)
{
    return FindWhiteMoveHittingKingAndRook(p, NoSquare, 0) || HasForcingWhiteMoveWithSafePiece(p);
}

bool CanWhitePieceMoveNextToBlackKing(TChessboard& p, int square)
{
    const int king = p.BlackKingSquare();
    const int checker = p.m_nWhiteKingChecker;
    if (checker == 64)
        return false;
    if (checker >= 0)
        return IsNextTo(checker, king) && CanLinePieceGo(p, square, checker) && IsHeldWithoutThePiece(p, square, checker);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(king) + df, r = SquareRank(king) + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            const int n = MakeSquare(f, r);
            if (n == square || IsWhitePiece(p.m_Squares[n]) || !AreSquaresOnLine(square, n))
                continue;
            if (CanLinePieceGo(p, square, n) && IsHeldWithoutThePiece(p, square, n))
                return true;
        }
    return false;
}

bool CanWhiteOccupySquare(const TChessboard& p, int file, int rank)
{
    const uint8_t code = p.m_Squares[MakeSquare(file, rank)];
    if (!code) {
        int8_t pairs[2 * MAX_REACHING_PIECES];
        return ListUnpinnedWhitePiecesMovingToSquare(p, file, rank, pairs) > 0;
    }
    if (IsWhitePiece(code))
        return false;
    const int checker = p.m_nWhiteKingChecker;
    if (checker >= 0 && checker != MakeSquare(file, rank))
        return false;
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListDirectUnpinnedWhiteAttackersExceptKing(p, file, rank, attackers);
    for (int i = 0; i < n; ++i)
        if (PieceKind(p.m_Squares[attackers[i] & ATTACKER_SQUARE_MASK]) >= KIND_BISHOP)
            return true;
    return false;
}

bool IsWhiteMoveLegal(const TChessboard& p, const TMove& move)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    if (IsWhitePiece(p.m_Squares[to]) || !IsWhitePiece(p.m_Squares[from]))
        return false;
    if (AreSquaresOnLine(from, to) && !IsLineClearBetween(p, from, to))
        return false;
    if (p.m_Squares[from] == WK)
        return !IsSquareAttackedByBlack(p, SquareFile(to), SquareRank(to));
    return IsWhiteMoveSafeFromPin(p, from, to);
}

bool CanBlackCaptureWhiteFigure(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    const int checker = p.m_nBlackKingChecker;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code) || PieceKind(code) < KIND_BISHOP)
            continue;
        if (checker >= 0 && checker != s) {
            if (IsNextTo(s, king) && !IsSquareAttackedByWhiteWithoutBlackKing(p, s))
                return true;
            continue;
        }
        // The king's capture is judged with the king off its square: a white
        // line piece behind the king would hold the square once it steps.
        uint8_t attacker;
        if ((IsNextTo(s, king) && !IsSquareAttackedByWhiteWithoutBlackKing(p, s)) ||
            FindUnpinnedBlackAttackerExceptKing(p, SquareFile(s), SquareRank(s), &attacker))
            return true;
    }
    return false;
}

bool CanBlackCatchWhitePiece(TChessboard& p, int square, int plies)
{
    const int f = SquareFile(square), r = SquareRank(square);
    // 1. Last ply: a capture now.
    if (plies <= 1) {
        // The king's capture as in CanBlackCaptureWhiteFigure, king lifted.
        uint8_t attacker;
        return (IsNextTo(p.BlackKingSquare(), square) && !IsSquareAttackedByWhiteWithoutBlackKing(p, square)) ||
               (p.m_nBlackKingChecker < 0 && FindUnpinnedBlackAttackerExceptKing(p, f, r, &attacker));
    }
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    if (n == 0)
        return false;
    // 2. A capture at once.
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nTo != square)
            continue;
        TMove move = moves[i];
        TChessboard* child = CopyToNextPly(p);
        if (MakeBlackMove(*child, &move, 0) != MOVE_REFUSED)
            return true;
    }
    // 3. A move after which every White reply still loses the piece.
    const TReplyWalk walk = WalkBlackReplies(p, [&](const TMove&, TChessboard& child) {
        TMove replies[MAX_MOVES];
        const int m = GenerateWhiteMoves(child, replies, MAX_MOVES);
        for (int j = 0; j < m; ++j) {
            TMove reply = replies[j];
            TChessboard* after = CopyToNextPly(child);
            if (MakeWhiteMove(*after, &reply) == MOVE_MADE &&
                !CanBlackCatchWhitePiece(*after, reply.m_nFrom == square ? reply.m_nTo : square, plies - 2))
                return false;
        }
        return true;
    });
    return walk != TReplyWalk::Done;
}

bool IsEdgeSquareGuardedOnlyByBlackKnight(const TChessboard& p, int square)
{
    const int f = SquareFile(square);
    if (f >= 1 && f <= 6 && square >= 9 && square <= 54)
        return false;
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListDirectUnpinnedBlackAttackers(p, f, SquareRank(square), attackers);
    bool knight = false;
    for (int i = 0; i < n; ++i) {
        const uint8_t code = p.m_Squares[attackers[i] & ATTACKER_SQUARE_MASK];
        if (code == BN)
            knight = true;
        else if (code != BK)
            return false;
    }
    if (!knight)
        return false;
    if (!IsNextTo(p.BlackKingSquare(), square))
        return true;
    return IsSquareAttackedByWhiteEx(p, f, SquareRank(square));
}

uint8_t FindWhitePieceCheckingBlackKing(const TChessboard& p) { return FindChecker(p, p.BlackKingSquare(), WHITE); }

uint8_t FindBlackPieceCheckingWhiteKing(const TChessboard& p) { return FindChecker(p, p.WhiteKingSquare(), BLACK); }

int GetBlackKingCheckerSquare(const TChessboard& p)
{
    const int checker = p.m_nBlackKingChecker;
    if (checker != 64)
        return checker;
    return p.m_pParent ? p.m_LastMove.m_nTo : FindWhitePieceCheckingBlackKing(p);
}

uint8_t GetWhiteKingChecker(const TChessboard& p, int& file, int& rank)
{
    int checker = p.m_nWhiteKingChecker;
    if (checker == 64)
        checker = p.m_pParent ? p.m_LastMove.m_nTo : FindBlackPieceCheckingWhiteKing(p);
    if (checker < 0 || checker >= 64)
        return 0;
    file = SquareFile(checker);
    rank = SquareRank(checker);
    return p.m_Squares[checker];
}
