#include "engine/white/king_region.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/line_geometry.h"

namespace {

// The neighbour order of the escape-square tests, as (file, rank) offsets.
constexpr int RoundSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

int CombinedDistance(int file, int rank, int square)
{
    const int df = std::abs(SquareFile(square) - file), dr = std::abs(SquareRank(square) - rank);
    return 16 * std::max(df, dr) + df + dr;
}

// Empty squares from the square onwards in one direction.
int CountEmptyRun(const TChessboard& p, int square, int df, int dr)
{
    int n = 0;
    for (int f = SquareFile(square) + df, r = SquareRank(square) + dr; IsOnBoard(f, r) && !p.m_Squares[MakeSquare(f, r)];
         f += df, r += dr)
        ++n;
    return n;
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

bool IsSquareAttackedByWhiteWithoutBlackKing(TChessboard& p, int square)
{
    TLiftedKing lifted(p, BK);
    return IsSquareAttackedByWhite(p, SquareFile(square), SquareRank(square));
}

void CountUnusableCommonNeighbours(const TChessboard& p, int& counter, int fileA, int rankA, int fileB, int rankB)
{
    int common[8];
    const int n = ListCommonNeighbourSquares(MakeSquare(fileA, rankA), MakeSquare(fileB, rankB), common);
    for (int i = 0; i < n; ++i)
        if (!IsWhitePiece(p.m_Squares[common[i]]) &&
            !IsSquareAttackedByBlack(p, SquareFile(common[i]), SquareRank(common[i])))
            return;
    ++counter;
}

void ListBlackKingRegion(TChessboard& p, TSquareSet& region)
{
    region.Clear();
    const int king = p.BlackKingSquare();
    TLiftedKing lifted(p, BK);
    if (p.m_nBlackKingChecker < 0)
        region.Add(static_cast<uint8_t>(king));
    TSquareSet frontier, next;
    frontier.Clear().Add(static_cast<uint8_t>(king));
    while (frontier.m_nCount) {
        next.Clear();
        for (int i = 0; i < frontier.m_nCount; ++i) {
            const int s = frontier.m_Members[i];
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr) {
                    const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
                    if ((!df && !dr) || !IsOnBoard(f, r))
                        continue;
                    const int u = MakeSquare(f, r);
                    if (IsBlackPiece(p.m_Squares[u]) || region.Contains(static_cast<uint8_t>(u)) ||
                        IsSquareAttackedByWhiteEx(p, f, r))
                        continue;
                    region.Add(static_cast<uint8_t>(u));
                    next.Add(static_cast<uint8_t>(u));
                }
        }
        frontier = next;
    }
}

int GetBlackKingRegionWidth(TChessboard& p)
{
    TSquareSet region;
    ListBlackKingRegion(p, region);
    uint8_t files = 0, ranks = 0;
    for (int i = 0; i < region.m_nCount; ++i) {
        files |= static_cast<uint8_t>(1u << SquareFile(region.m_Members[i]));
        ranks |= static_cast<uint8_t>(1u << SquareRank(region.m_Members[i]));
    }
    return std::min(__builtin_popcount(files), __builtin_popcount(ranks));
}

int GetBlackKingRegionWidthAfterMove(TChessboard& p, int from, int to)
{
    // The move in place keeps the counts and tracked squares in step and
    // brings every field back byte for byte at scope end.
    TScopedMove move(p, from, to, 0);
    return GetBlackKingRegionWidth(p);
}

bool CanBlackKingReachSquareInTwo(TChessboard& p, int square)
{
    const int king = p.BlackKingSquare();
    const int d = KingDistance(king, square);
    if (d != 2)
        return d < 2;
    int common[8];
    const int n = ListCommonNeighbourSquares(square, king, common);
    TLiftedKing lifted(p, BK);
    for (int i = 0; i < n; ++i)
        if (!IsSquareAttackedByWhite(p, SquareFile(common[i]), SquareRank(common[i])))
            return true;
    return false;
}

bool CanBlackKingLeaveEdgeOrCapture(TChessboard& p)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int edge = p.BlackEdgeDistance();
    TLiftedKing lifted(p, BK);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((!df && !dr) || !IsOnBoard(f, r) || IsSquareAttackedByWhite(p, f, r))
                continue;
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            if (IsWhitePiece(code))
                return true;
            if (!code && std::min(EdgeDistance(f), EdgeDistance(r)) > edge)
                return true;
        }
    return false;
}

namespace {

template <class Accept>
bool HasSafeBlackKingNeighbour(const TChessboard& p, Accept accept)
{
    for (const auto& step : RoundSteps) {
        const int f = p.m_nBlackKingFile + step[0], r = p.m_nBlackKingRank + step[1];
        if (IsOnBoard(f, r) && accept(f, r) && !IsSquareAttackedByWhiteEx(p, f, r))
            return true;
    }
    return false;
}

}  // namespace

bool HasSafeBlackKingSquareOffEdge(const TChessboard& p)
{
    return HasSafeBlackKingNeighbour(p, [](int f, int r) { return f >= 1 && f <= 6 && r >= 1 && r <= 6; });
}

bool HasSafeBlackKingSquareInCentre(const TChessboard& p)
{
    return HasSafeBlackKingNeighbour(p, [](int f, int r) { return EdgeDistance(f) >= 2 && EdgeDistance(r) >= 2; });
}

uint8_t GetBlackKingEdgeSide(const TChessboard& p)
{
    const int f = p.m_nBlackKingFile, r = p.m_nBlackKingRank;
    switch (p.BlackEdgeDistance()) {
    case 1:
        if ((f == 1 || f == 6) && (r == 1 || r == 6))
            return 255;
        return f == 1 ? 1 : f == 6 ? 3 : r == 1 ? 0 : 2;
    case 0:
        if ((f == 0 || f == 7) && (r == 0 || r == 7))
            return 255;
        return f == 0 ? 1 : f == 7 ? 3 : r == 0 ? 0 : 2;
    default:
        return 255;
    }
}

int CountBlackPiecesAroundSquare(const TChessboard& p, int file, int rank)
{
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df || dr) && IsOnBoard(file + df, rank + dr) && IsBlackPiece(p.m_Squares[MakeSquare(file + df, rank + dr)]))
                ++n;
    return n;
}

int8_t HasBlackFigureNextToSquare(const TChessboard& p, int file, int rank)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((!df && !dr) || !IsOnBoard(file + df, rank + dr))
                continue;
            const uint8_t code = p.m_Squares[MakeSquare(file + df, rank + dr)];
            if (IsBlackPiece(code) && PieceKind(code) >= KIND_BISHOP)
                return 1;
        }
    return -1;
}

int CountEmptySquaresOnLineToBlackKing(const TChessboard& p, int square)
{
    const int df = Sign(p.m_nBlackKingFile - SquareFile(square)), dr = Sign(p.m_nBlackKingRank - SquareRank(square));
    if (!df && !dr)
        return 0;
    return CountEmptyRun(p, square, df, dr) + CountEmptyRun(p, square, -df, -dr);
}

int GetMinCombinedDistance(int file, int rank, const TSquareSet& squares)
{
    int best = 127;
    for (int i = 0; i < squares.m_nCount; ++i)
        best = std::min(best, CombinedDistance(file, rank, squares.m_Members[i]));
    return best;
}

int GetMaxCombinedDistance(int file, int rank, const TSquareSet& squares)
{
    if (!squares.m_nCount)
        return 255;
    int best = 0;
    for (int i = 0; i < squares.m_nCount; ++i)
        best = std::max(best, CombinedDistance(file, rank, squares.m_Members[i]));
    return best;
}
