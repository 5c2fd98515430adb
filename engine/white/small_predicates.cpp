#include "engine/white/small_predicates.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/pins.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/threads/heuristics_code.h"

namespace {

bool IsAlongLine(int df, int dr, int fileStep, int rankStep)
{
    return (df == fileStep && dr == rankStep) || (df == -fileStep && dr == -rankStep);
}

// A step of a piece other than the king keeps to its pins.
bool IsStepPinSafe(const TChessboard& p, int from, int to) { return IsWhiteMoveSafeFromPin(p, from, to); }

}  // namespace

bool CanWhitePieceMoveOffLine(const TChessboard& p, int file, int rank, int fileStep, int rankStep)
{
    const int from = MakeSquare(file, rank);
    const uint8_t code = p.m_Squares[from];
    if (code < WK || code > WN || !IsWhitePiece(code))
        return false;
    const int kind = PieceKind(code);
    if (kind == KIND_KNIGHT) {
        if (IsWhitePiecePinned(p, file, rank))
            return false;
        static const int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
        for (const auto& j : Jumps)
            if (IsOnBoard(file + j[0], rank + j[1]) && !IsWhitePiece(p.m_Squares[MakeSquare(file + j[0], rank + j[1])]))
                return true;
        return false;
    }
    if (kind == KIND_PAWN) {
        if (rank < 7 && fileStep != 0 && !p.m_Squares[from + 8] && !IsAlongLine(0, 1, fileStep, rankStep) &&
            IsStepPinSafe(p, from, from + 8))
            return true;
        for (int side : {-1, 1}) {
            if (!IsOnBoard(file + side, rank + 1) || IsAlongLine(side, 1, fileStep, rankStep))
                continue;
            const int to = MakeSquare(file + side, rank + 1);
            if (IsBlackPiece(p.m_Squares[to]) && IsStepPinSafe(p, from, to))
                return true;
        }
        return false;
    }
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((!df && !dr) || IsAlongLine(df, dr, fileStep, rankStep) || !IsOnBoard(file + df, rank + dr))
                continue;
            const bool diagonal = df && dr;
            if (kind == KIND_BISHOP && !diagonal)
                continue;
            if (kind == KIND_ROOK && diagonal)
                continue;
            const int to = MakeSquare(file + df, rank + dr);
            if (IsWhitePiece(p.m_Squares[to]))
                continue;
            if (kind == KIND_KING) {
                TChessboard lifted = p;
                lifted.m_Squares[from] = 0;
                if (!IsSquareAttackedByBlack(lifted, file + df, rank + dr))
                    return true;
            } else if (IsStepPinSafe(p, from, to)) {
                return true;
            }
        }
    return false;
}

bool IsBlackGuardingFileAboveRank(const TChessboard& p, int file, int rank)
{
    for (int r = 6; r > rank; --r)
        if (IsSquareAttackedByBlack(p, file, r))
            return true;
    return false;
}

bool HasWhitePawnOnFileBelowRank(const TChessboard& p, int file, int rank)
{
    for (int r = 0; r < rank; ++r)
        if (p.m_Squares[MakeSquare(file, r)] == WP)
            return true;
    return false;
}

bool HasBlackPawnAheadOnFile(const TChessboard& p, int file, int rank)
{
    for (int r = rank + 1; r <= 6; ++r) {
        const uint8_t code = p.m_Squares[MakeSquare(file, r)];
        if (IsBlackPiece(code) && PieceKind(code) == KIND_PAWN)
            return true;
    }
    return false;
}

bool HasBlackPawnInFrontSpan(const TChessboard& p, int file, int rank)
{
    if (rank >= 6)
        return false;
    for (int f = std::max(0, file - 1); f <= std::min(7, file + 1); ++f)
        if (HasBlackPawnAheadOnFile(p, f, rank))
            return true;
    return false;
}

uint8_t FindSquareInBoxNotAttackedByBlack(const TChessboard& p, int a, int b)
{
    auto span = [](int x, int y, int& lo, int& hi) {
        lo = std::min(x, y);
        hi = std::max(x, y);
        if (lo == hi) {
            lo = std::max(0, lo - 1);
            hi = std::min(7, hi + 1);
        }
    };
    int f0, f1, r0, r1;
    span(SquareFile(a), SquareFile(b), f0, f1);
    span(SquareRank(a), SquareRank(b), r0, r1);
    for (int f = f0; f <= f1; ++f)
        for (int r = r0; r <= r1; ++r) {
            const int s = MakeSquare(f, r);
            if (s != a && s != b && !IsSquareAttackedByBlack(p, f, r))
                return static_cast<uint8_t>(s);
        }
    return NoSquare;
}

void ClearKeyFigureAndForcedMateHeuristics(TChessboard& p)
{
    for (uint32_t bit : {SH_KEYWHITEFIGURE, SH_FINDFORCEDMATE})
        if (p.m_nHeuristics & bit) {
            p.m_nHeuristics &= ~bit;
            p.m_nHeurParams = ComputeHeuristicsCode(p);
        }
}
