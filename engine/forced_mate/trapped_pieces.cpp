#include "engine/forced_mate/trapped_pieces.h"

#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/forced_mate/board_rules.h"
#include "engine/forced_mate/board_services.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/pattern_probes.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/position_services.h"

namespace {

constexpr int KnightSteps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};

bool IsEdgeLine(int x) { return x == 0 || x == 7; }

// A diagonal or straight step from (f, r) by (df, dr) onto a square of the
// board: off every edge line, into a corner, or onto one edge line, where
// the path bounces to (rf, rr).
enum class TEdgeStep : uint8_t { Inside, Corner, Bounce };

TEdgeStep ClassifyEdgeStep(int f, int r, int df, int dr, int& rf, int& rr)
{
    const bool edgeFile = IsEdgeLine(f + df), edgeRank = IsEdgeLine(r + dr);
    if (!edgeFile && !edgeRank)
        return TEdgeStep::Inside;
    if (edgeFile && edgeRank)
        return TEdgeStep::Corner;
    rf = edgeFile ? f : f + 2 * df;
    rr = edgeRank ? r : r + 2 * dr;
    return TEdgeStep::Bounce;
}

constexpr int RookSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

bool HoldsBlackPawn(const TChessboard& p, int f, int r)
{
    return IsOnBoard(f, r) && (p.m_Squares[MakeSquare(f, r)] & 0xDF) == BP;
}

// The first man along (df, dr) from the square, or 0.
uint8_t FirstManAlong(const TChessboard& p, int f, int r, int df, int dr)
{
    for (f += df, r += dr; IsOnBoard(f, r); f += df, r += dr)
        if (p.m_Squares[MakeSquare(f, r)])
            return p.m_Squares[MakeSquare(f, r)];
    return 0;
}

// The pawn-guard step: a square a black pawn guards stays closed while the
// guarding chain holds; true means look at the next square along.
bool IsGuardChainHolding(TChessboard& p, int f, int r)
{
    if (!CanBlackPawnTakeOn(p, f, r) || !IsOnBoard(f, r + 1))
        return false;
    if (f >= 1 && f <= 6 && HoldsBlackPawn(p, f - 1, r + 1) && HoldsBlackPawn(p, f + 1, r + 1))
        return true;
    if (f >= 1 && HoldsBlackPawn(p, f - 1, r + 1) && IsSquareThreatenedByBlackPawnAdvance(p, f - 1, r + 1))
        return true;
    if (f == 7)
        return false;
    return HoldsBlackPawn(p, f + 1, r + 1) && IsSquareThreatenedByBlackPawnAdvance(p, f + 1, r + 1);
}

// Where the walk ends on an open square: closed only by the white king on
// the first rank under a black pawn that Black guards and White cannot take.
bool IsClosedByOwnKing(TChessboard& p, int f, int r)
{
    if (p.m_Squares[MakeSquare(f, r)] != WK || r != 0 || !HoldsBlackPawn(p, f, 1))
        return false;
    uint8_t attacker;
    return IsSquareAttackedByBlackIgnoringKing(p, f, 1) && !FindUnpinnedWhiteAttackerExceptKing(p, f, 1, &attacker);
}

bool IsRookDirectionClosed(TChessboard& p, int square, int df, int dr, bool shutIn)
{
    int f = SquareFile(square) + df, r = SquareRank(square) + dr;
    if (!IsOnBoard(f, r))
        return true;
    for (;;) {
        const int s = MakeSquare(f, r);
        const uint8_t code = p.m_Squares[s];
        // 1. Barred squares: occupied ones close, empty ones lead on (the
        // count's variant closes only on its own blocked pawns).
        if (shutIn) {
            if (IsBlockedWhitePawn(p, f, r))
                return true;
        } else if (IsSquareBarredForWhitePiece(p, f, r)) {
            return code || !IsBarredWalkFree(p, f, r, df, dr);
        }
        // 2-3. Black men the rook would take at a loss.
        const uint8_t plain = code & 0xDF;
        if (plain == BP) {
            if (CanBlackPawnTakeOn(p, f, r))
                return true;
            uint8_t takers[32];
            if (CanBlackTakeOn(p, s) && ListDirectUnpinnedWhiteAttackersExceptKing(p, f, r, takers) <= 1)
                return true;
        } else if (plain == BB || plain == BN) {
            if (CanBlackPawnTakeOn(p, f, r))
                return true;
        }
        // 4-5. A pawn-guarded square with the chain behind it holding.
        if (!IsGuardChainHolding(p, f, r))
            return IsClosedByOwnKing(p, f, r);
        f += df;
        r += dr;
        if (!IsOnBoard(f, r))
            return true;
    }
}

// Deeper than the board's edges allow a bishop to bounce; a guard only.
constexpr int MAX_BISHOP_BOUNCES = 16;

bool IsBishopShut(TChessboard& p, int square, int depth)
{
    const int f = SquareFile(square), r = SquareRank(square);
    for (int df = -1; df <= 1; df += 2)
        for (int dr = -1; dr <= 1; dr += 2) {
            const int nf = f + df, nr = r + dr;
            // 1. Off the board, or the bishop's own blocked pawn.
            if (!IsOnBoard(nf, nr) || IsBlockedWhitePawn(p, nf, nr))
                continue;
            // 2-3. Inside the board the bishop is out; a corner leads nowhere.
            int rf, rr;
            const TEdgeStep step = ClassifyEdgeStep(f, r, df, dr, rf, rr);
            if (step == TEdgeStep::Inside)
                return false;
            if (step == TEdgeStep::Corner)
                continue;
            // 4. Bounced off one edge line.
            if (IsBlockedWhitePawn(p, rf, rr))
                continue;
            if (!IsEdgeLine(rf) && !IsEdgeLine(rr))
                return false;
            if (depth >= MAX_BISHOP_BOUNCES)
                return false;
            bool shut;
            {
                TScopedMove there(p, square, MakeSquare(nf, nr), 0);
                shut = IsBishopShut(p, MakeSquare(nf, nr), depth + 1);
            }
            if (!shut)
                return false;
        }
    return true;
}

bool IsRookShut(TChessboard& p, int square, bool shutIn)
{
    for (const auto& step : RookSteps)
        if (!IsRookDirectionClosed(p, square, step[0], step[1], shutIn))
            return false;
    return true;
}

}  // namespace

bool IsBarredWalkFree(TChessboard& p, int file, int rank, int df, int dr)
{
    for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (IsSquareBarredForWhitePiece(p, f, r)) {
            if (code)
                return false;
            continue;
        }
        return !IsWhitePiece(code) || CanWhitePieceGetFree(p, f, r);
    }
    return false;
}

bool IsWhiteKnightTrapped(TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    for (const auto& step : KnightSteps) {
        const int x = f + step[0], y = r + step[1];
        if (IsOnBoard(x, y) && !IsSquareBarredForWhitePiece(p, x, y))
            return false;
    }
    return true;
}

bool IsWhiteQueenTrapped(TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int nf = f + df, nr = r + dr;
            if ((!df && !dr) || !IsOnBoard(nf, nr))
                continue;
            // 1-2. A barred neighbour: occupied closes, empty leads on.
            if (IsSquareBarredForWhitePiece(p, nf, nr)) {
                if (!p.m_Squares[MakeSquare(nf, nr)] && IsBarredWalkFree(p, nf, nr, df, dr))
                    return false;
                continue;
            }
            // 3. An unbarred neighbour: free inside, closed in a corner, and
            // on one edge line free when the path bouncing off it is.
            int rf, rr;
            const TEdgeStep step = ClassifyEdgeStep(f, r, df, dr, rf, rr);
            if (step == TEdgeStep::Inside)
                return false;
            if (step == TEdgeStep::Corner)
                continue;
            if (IsOnBoard(rf, rr) && !IsSquareBarredForWhitePiece(p, rf, rr))
                return false;
        }
    return true;
}

bool IsWhiteRookTrapped(TChessboard& p, int square) { return IsRookShut(p, square, false); }

bool IsWhiteRookShutIn(TChessboard& p, int square) { return IsRookShut(p, square, true); }

bool IsSquareThreatenedByBlackPawnAdvance(TChessboard& p, int file, int rank)
{
    if (!HoldsBlackPawn(p, file, rank))
        return false;
    // Protected by a pawn or a bishop behind it.
    const bool protectedByBishop = (FirstManAlong(p, file, rank, -1, 1) & 0xDF) == BB || (FirstManAlong(p, file, rank, 1, 1) & 0xDF) == BB;
    if (!CanBlackPawnTakeOn(p, file, rank) && !protectedByBishop)
        return false;
    // No White pawn, bishop or knight takes it.
    for (int df : {-1, 1})
        if (IsOnBoard(file + df, rank - 1) && p.m_Squares[MakeSquare(file + df, rank - 1)] == WP)
            return false;
    for (int df : {-1, 1})
        for (int dr : {-1, 1})
            if (FirstManAlong(p, file, rank, df, dr) == WB)
                return false;
    for (const auto& step : KnightSteps) {
        const int x = file + step[0], y = rank + step[1];
        if (IsOnBoard(x, y) && p.m_Squares[MakeSquare(x, y)] == WN)
            return false;
    }
    return true;
}

bool TestTrappedWhitePieceRecursive(TChessboard& p, int square) { return IsBishopShut(p, square, 0); }

static bool IsTrappedWhiteFigureOnFileBelow(TChessboard& p, int s, int file, int rank)
{
    // A figure beside the file counts only when it bears on the file below
    // the square.
    if (SquareFile(s) != file) {
        bool bears = false;
        for (int x = rank - 1; x >= 0 && !bears; --x)
            bears = DoesPieceAttackSquare(p, MakeSquare(file, x), s);
        if (!bears)
            return false;
    }
    switch (PieceKind(p.m_Squares[s])) {
    case KIND_BISHOP: return IsWhiteBishopTrapped(p, s);
    case KIND_ROOK: return IsWhiteRookTrapped(p, s);
    case KIND_QUEEN: return IsWhiteQueenTrapped(p, s);
    case KIND_KNIGHT: return IsWhiteKnightTrapped(p, s);
    default: return false;
    }
}

bool IsFileZoneBelowFree(TChessboard& p, int file, int rank, bool blackPins)
{
    // 1. On the first rank only the white king's reach counts.
    if (rank == 0)
        return KingDistance(p.WhiteKingSquare(), MakeSquare(file, 0)) > 1;
    const int blackKing = p.BlackKingSquare();
    for (int r = rank - 1; r >= 0; --r)
        for (int f = file - 1; f <= file + 1; ++f) {
            if (f < 0 || f > 7)
                continue;
            const int s = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[s];
            // A black man on the file pinned against its king off the file.
            if (blackPins && f == file && IsBlackPiece(code) && code != BK && AreSquaresOnLine(s, blackKing) &&
                SquareFile(blackKing) != file && !IsFreeOfBlackPin(p, s, MakeSquare(f, r == 0 ? 1 : r - 1)))
                return false;
            if (code == WK || code == WP)
                return false;
            if (IsWhitePiece(code) && IsTrappedWhiteFigureOnFileBelow(p, s, file, rank))
                return false;
        }
    return true;
}

bool IsZoneBelowFreeOfTrappedWhitePieces(TChessboard& p, int file, int rank)
{
    return IsFileZoneBelowFree(p, file, rank, true);
}
