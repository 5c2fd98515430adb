#include "engine/predicates/line_patterns.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/line_geometry.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

bool OnDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

bool OnFileOrRank(int a, int b) { return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b)); }

bool IsKnightJump(int a, int b)
{
    return std::abs(SquareFile(a) - SquareFile(b)) * std::abs(SquareRank(a) - SquareRank(b)) == 2;
}

// The promoted piece checks from its square (the pawn already lifted).
bool PromotedPieceChecks(const TChessboard& p, int to, int kind)
{
    const int king = p.BlackKingSquare();
    const bool diagonal = OnDiagonal(to, king), straight = OnFileOrRank(to, king);
    switch (kind) {
    case KIND_BISHOP: return diagonal && IsLineClearBetween(p, to, king);
    case KIND_ROOK: return straight && IsLineClearBetween(p, to, king);
    case KIND_QUEEN: return (diagonal || straight) && IsLineClearBetween(p, to, king);
    case KIND_KNIGHT: return IsKnightJump(to, king);
    default: return false;
    }
}

// The black king's capture of a white man on a square next to it, or an
// unpinned black piece's capture there.
bool CanBlackTakeRookNextToKing(TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const int checker = p.m_nBlackKingChecker;
    if (checker < 0 || checker == square) {
        uint8_t taker = 0;
        return !IsSquareAttackedByWhiteEx(p, f, r) || FindUnpinnedBlackAttackerExceptKing(p, f, r, &taker);
    }
    const int king = p.BlackKingSquare();
    p.m_Squares[king] = 0;
    const bool guarded = IsSquareAttackedByWhiteEx(p, f, r);
    p.m_Squares[king] = BK;
    return !guarded;
}

// From `from` along one coordinate towards the king's, the squares up to
// the one beyond the king's (the king's own at the edge) are clear.
bool ReachesBeyondKingLine(const TChessboard& p, int from, int kingCoordinate, bool alongFile)
{
    const int start = alongFile ? SquareRank(from) : SquareFile(from);
    const int step = Sign(kingCoordinate - start);
    if (!step)
        return false;
    int target = kingCoordinate + step;
    if (target < 0 || target > 7)
        target = kingCoordinate;
    for (int c = start + step; c != target; c += step) {
        const int s = alongFile ? MakeSquare(SquareFile(from), c) : MakeSquare(c, SquareRank(from));
        if (p.m_Squares[s])
            return false;
    }
    return true;
}

bool RookClosesKingLines(TChessboard& p, int rook)
{
    const int king = p.BlackKingSquare();
    const int x = SquareFile(rook), y = SquareRank(rook), f = p.m_nBlackKingFile, r = p.m_nBlackKingRank;
    if (KingDistance(rook, king) == 1) {
        if (!p.IsWhiteToMove() && CanBlackTakeRookNextToKing(p, rook))
            return false;
        if (x == f || y == r)
            return true;
    }
    if (std::abs(x - f) == 1 && ReachesBeyondKingLine(p, rook, r, true))
        return true;
    return std::abs(y - r) == 1 && ReachesBeyondKingLine(p, rook, f, false);
}

// The black pawn on the square is free to move: off every line through its
// king, on the excepted diagonal (the one whose file and rank steps have
// the sign product `exceptedSlope`), or not pinned.
bool IsHeldByFreePawn(const TChessboard& p, int square, int exceptedSlope)
{
    const uint8_t code = p.m_Squares[square];
    if (!IsBlackPiece(code) || PieceKind(code) != KIND_PAWN)
        return false;
    const int king = p.BlackKingSquare();
    const int df = SquareFile(king) - SquareFile(square), dr = SquareRank(king) - SquareRank(square);
    if (OnDiagonal(square, king) && Sign(df) * Sign(dr) == exceptedSlope)
        return true;
    if (!OnDiagonal(square, king) && !OnFileOrRank(square, king))
        return true;
    return !IsPinnedAgainstBlackKing(p, SquareFile(square), SquareRank(square));
}

int CountHeldPairs(const TChessboard& p, const int (&pairs)[4][2])
{
    int n = 0;
    for (const auto& pair : pairs)
        if (IsHeldByFreePawn(p, pair[0], -1) || IsHeldByFreePawn(p, pair[1], 1))
            ++n;
    return n;
}

constexpr int Sq(int file, int rank) { return MakeSquare(file, rank - 1); }

}  // namespace

bool DoesEnPassantExposeWhiteKing(TChessboard& p, const TMove& move)
{
    return IsWhiteMoveExposingKing(p, move);
}

bool DoesPromotionCheckBlackKing(TChessboard& p, const TMove& move)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    // 1. The promoted piece itself.
    if (move.PromotionKind()) {
        const TScopedLift lift(p, from);
        if (PromotedPieceChecks(p, to, move.PromotionKind()))
            return true;
    }
    // 2. A line opened by the pawn leaving its square.
    if (p.m_Squares[from] == WP && SquareFile(from) != SquareFile(to) && !p.m_Squares[to])
        return DoesMoveDiscoverCheck(p, move);
    const int king = p.BlackKingSquare();
    const bool diagonal = OnDiagonal(from, king);
    if ((!diagonal && !OnFileOrRank(from, king)) || !IsLineClearBetween(p, from, king))
        return false;
    const int df = Sign(SquareFile(from) - SquareFile(king)), dr = Sign(SquareRank(from) - SquareRank(king));
    const int tf = SquareFile(to) - SquareFile(from), tr = SquareRank(to) - SquareRank(from);
    if (tf * dr == tr * df)
        return false;  // the piece stays on the line
    return diagonal ? IsRayEndWhiteBishopOrQueen(p, SquareFile(from), SquareRank(from), df, dr)
                    : IsRayEndWhiteRookOrQueen(p, SquareFile(from), SquareRank(from), df, dr);
}

bool TestWhiteRooksAgainstBlackAttack(TChessboard& p)
{
    if (!p.m_nWhiteRooks)
        return false;
    if (p.m_bTrackWhitePieces) {
        for (int i = 0; i < 2 && i < p.m_nWhiteRooks; ++i)
            if (RookClosesKingLines(p, p.m_WhiteRookSquares[i]))
                return true;
        return false;
    }
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WR && RookClosesKingLines(p, s))
            return true;
    return false;
}

bool MatchesBlackPawnPairPattern(const TChessboard& p)
{
    if (!p.m_nBlackPawns)
        return false;
    static constexpr int Base[4][2] = {{Sq(2, 6), Sq(4, 6)}, {Sq(3, 6), Sq(5, 6)}, {Sq(3, 5), Sq(5, 5)}, {Sq(2, 5), Sq(4, 5)}};
    static constexpr int Extra[4][2] = {{Sq(1, 5), Sq(3, 5)}, {Sq(1, 6), Sq(3, 6)}, {Sq(4, 5), Sq(6, 5)}, {Sq(4, 6), Sq(6, 6)}};
    const int base = CountHeldPairs(p, Base);
    if (base < 3)
        return false;
    if (base == 4)
        return true;
    return base + CountHeldPairs(p, Extra) > 4;
}
