#include "engine/predicates/white_move_safety.h"

#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/fork_tests.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/line_scans.h"
#include "engine/predicates/square_pair_services.h"

namespace {

bool IsEdgeSquare(int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    return f == 0 || f == 7 || r == 0 || r == 7;
}

// King k stands on an edge line that s stands on too.
bool ShareEdgeLine(int k, int s)
{
    const int kf = SquareFile(k), kr = SquareRank(k), f = SquareFile(s), r = SquareRank(s);
    return ((f == 0 || f == 7) && kf == f) || ((r == 0 || r == 7) && kr == r);
}

// The step from s to t is parallel to the line from k to s.
bool IsParallelToLine(int k, int s, int t)
{
    const int lf = SquareFile(s) - SquareFile(k), lr = SquareRank(s) - SquareRank(k);
    const int mf = SquareFile(t) - SquareFile(s), mr = SquareRank(t) - SquareRank(s);
    return lf * mr == lr * mf;
}

// t lies on the (whole) line through a and b.
bool IsOnLineThrough(int a, int b, int t)
{
    return AreSquaresOnLine(a, b) && IsParallelToLine(a, b, t);
}

// A white piece on s stepping to t would leave a pin against its king.
bool BreaksWhitePin(const TChessboard& p, int s, int t)
{
    const int king = p.WhiteKingSquare();
    if (!AreSquaresOnLine(king, s))
        return false;
    if (IsEdgeSquare(s) && !ShareEdgeLine(king, s))
        return false;  // nothing can stand behind s
    if (IsParallelToLine(king, s, t))
        return false;
    return IsPinnedAgainstWhiteKing(p, SquareFile(s), SquareRank(s));
}

// Steps 1 and 2 of the pawn tests: the check and the pin allow the step.
bool MayWhitePawnStep(const TChessboard& p, int a, int t)
{
    const int checker = p.m_nWhiteKingChecker;
    if (checker >= 0 && checker != t) {
        if (checker == 64)
            return false;
        const int king = p.WhiteKingSquare();
        if (!AreSquaresOnLine(checker, king) || !IsSquareBetween(t, checker, king))
            return false;
        // The block stands only when the checking piece is itself pinned
        // against the black king, off the block square's line.
        const int blackKing = p.BlackKingSquare();
        if (!AreSquaresOnLine(checker, blackKing))
            return false;
        if (IsEdgeSquare(checker) && !(p.BlackEdgeDistance() == 0 && ShareEdgeLine(blackKing, checker)))
            return false;
        if (IsOnLineThrough(checker, blackKing, t))
            return false;
        if (!IsPinnedAgainstBlackKing(p, SquareFile(checker), SquareRank(checker)))
            return false;
    }
    return !BreaksWhitePin(p, a, t);
}

// Step 3: with a emptied, no black piece can take on t.
bool IsStepSafe(TChessboard& p, int a, int t)
{
    const uint8_t saved = p.m_Squares[a];
    p.m_Squares[a] = 0;
    uint8_t attacker;
    const int f = SquareFile(t), r = SquareRank(t);
    bool safe = !FindUnpinnedBlackAttackerExceptKing(p, f, r, &attacker);
    if (safe && KingDistance(p.BlackKingSquare(), t) == 1)
        safe = IsSquareAttackedByWhiteEx(p, f, r);
    p.m_Squares[a] = saved;
    return safe;
}

}  // namespace

bool DoesWhiteMoveUncoverCheck(const TChessboard& p, int from, int to)
{
    return IsDiscoveredCheckSquare(p, from) && !IsOnLineThrough(p.BlackKingSquare(), from, to);
}

bool IsWhitePawnMoveLegalAndSafe(TChessboard& p, int fromFile, int fromRank, int toFile, int toRank)
{
    const int a = MakeSquare(fromFile, fromRank), t = MakeSquare(toFile, toRank);
    return MayWhitePawnStep(p, a, t) && IsStepSafe(p, a, t);
}

bool IsWhiteMoveLegalAndSafe(TChessboard& p, int fromFile, int fromRank, int toFile, int toRank)
{
    const int a = MakeSquare(fromFile, fromRank), t = MakeSquare(toFile, toRank);
    if (!MayWhitePawnStep(p, a, t))
        return false;
    return IsLineClearWithSquareVacated(p, t, p.BlackKingSquare(), a) && IsStepSafe(p, a, t);
}

int CountSafeWhiteMoves(TChessboard& p)
{
    if (!p.IsWhiteToMove()) {
        // Black in check cannot pass: asking the copy again would never end.
        if (p.m_nBlackKingChecker >= 0 || p.m_nMoves == 0)
            return 0;
        return CountSafeWhiteMoves(PassOnNextPly(p));
    }
    TMove moves[MAX_MOVES];
    const int n = FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves, MAX_MOVES));
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int f = moves[i].m_nFrom, t = moves[i].m_nTo;
        if (p.m_Squares[f] == WK && KingDistance(f, t) == 1 && !DoesWhiteMoveUncoverCheck(p, f, t))
            continue;
        if (!CanBlackCaptureOnWithSquareVacated(p, SquareFile(t), SquareRank(t), f))
            ++count;
    }
    return count;
}

bool IsSquareAttackedByBlackAfterMove(TChessboard& p, int file, int rank, const TMove& move)
{
    // The whole record is saved and written back; the king squares and the
    // counts follow the move for the test, so that a king step or a
    // promotion is judged on the board it makes.
    TChessboard saved;
    std::memcpy(static_cast<void*>(&saved), &p, sizeof saved);
    const int from = move.m_nFrom, to = move.m_nTo;
    const uint8_t piece = p.m_Squares[from];
    const bool enPassant = PieceKind(piece) == KIND_PAWN && SquareFile(from) != SquareFile(to) && !p.m_Squares[to];
    if (uint8_t* count = PieceCountOf(p, p.m_Squares[to]))
        --*count;
    p.m_Squares[from] = 0;
    uint8_t arriving = piece;
    if (move.PromotionKind()) {
        arriving = static_cast<uint8_t>((piece & 0xC0) | move.PromotionKind());
        if (uint8_t* count = PieceCountOf(p, piece))
            --*count;
        if (uint8_t* count = PieceCountOf(p, arriving))
            ++*count;
    }
    p.m_Squares[to] = arriving;
    if (PieceKind(piece) == KIND_KING) {
        (piece == WK ? p.m_nWhiteKingFile : p.m_nBlackKingFile) = static_cast<int8_t>(SquareFile(to));
        (piece == WK ? p.m_nWhiteKingRank : p.m_nBlackKingRank) = static_cast<int8_t>(SquareRank(to));
        if (std::abs(SquareFile(to) - SquareFile(from)) == 2) {
            const int corner = SquareFile(to) == 2 ? to - 2 : to + 1;
            const int rookTo = SquareFile(to) == 2 ? to + 1 : to - 1;
            p.m_Squares[rookTo] = static_cast<uint8_t>((piece & 0xC0) | KIND_ROOK);
            p.m_Squares[corner] = 0;
        }
    }
    if (enPassant) {
        const int taken = MakeSquare(SquareFile(to), SquareRank(from));
        if (uint8_t* count = PieceCountOf(p, p.m_Squares[taken]))
            --*count;
        p.m_Squares[taken] = 0;
    }
    p.m_bTrackWhitePieces = 0;
    const bool attacked = IsSquareAttackedByBlack(p, file, rank);
    std::memcpy(static_cast<void*>(&p), &saved, sizeof saved);
    return attacked;
}

bool TestBlackGuardsOfSquare(TChessboard& p, int file, int rank)
{
    const int king = p.WhiteKingSquare();
    const int s = MakeSquare(file, rank);
    uint8_t targets[8];
    int count = 0;
    p.m_Squares[king] = 0;  // Black's guards are judged with the king lifted
    for (int f = file - 1; f <= file + 1; ++f)
        for (int r = rank - 1; r <= rank + 1; ++r) {
            if (!IsOnBoard(f, r) || (f == file && r == rank))
                continue;
            const int t = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[t];
            if (IsBlackPiece(code) && PieceKind(code) >= KIND_BISHOP) {
                if (KingDistance(king, t) != 1 && !IsSquareAttackedByBlack(p, f, r))
                    targets[count++] = static_cast<uint8_t>(t);
            } else if (!code && r == 7 && p.m_Squares[t - 8] == WP) {
                uint8_t attackers[16];
                if (ListUnpinnedBlackAttackers(p, f, r, attackers) == 1)
                    targets[count++] = static_cast<uint8_t>(t);
            }
        }
    p.m_Squares[king] = WK;
    if (count < 2)
        return false;
    if (count >= 3 && (p.m_nBlackQueens == 0 || count >= 4))
        return true;
    return !TestMoveWithPieceLifted(p, count, targets, MakeMove(king, s));
}
