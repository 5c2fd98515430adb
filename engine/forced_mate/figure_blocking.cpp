#include "engine/forced_mate/figure_blocking.h"

#include <initializer_list>

namespace {

// A black man other than the king: only such men wall a figure in, the
// king being free to step away.
bool IsWalled(const TChessboard& p, int file, int rank)
{
    const uint8_t code = p.m_Squares[MakeSquare(file, rank)];
    return IsBlackPiece(code) && PieceKind(code) != KIND_KING;
}

// Every on-board square at the given offsets from the square is walled.
template <int N>
bool AreStepsWalled(const TChessboard& p, int square, const int (&df)[N], const int (&dr)[N])
{
    const int f = SquareFile(square), r = SquareRank(square);
    for (int i = 0; i < N; ++i)
        if (IsOnBoard(f + df[i], r + dr[i]) && !IsWalled(p, f + df[i], r + dr[i]))
            return false;
    return true;
}

constexpr int KnightDf[8] = {-1, 1, -2, 2, -2, 2, -1, 1};
constexpr int KnightDr[8] = {-2, -2, -1, -1, 1, 1, 2, 2};
constexpr int DiagonalDf[4] = {-1, 1, -1, 1};
constexpr int DiagonalDr[4] = {-1, -1, 1, 1};
constexpr int StraightDf[4] = {-1, 1, 0, 0};
constexpr int StraightDr[4] = {0, 0, -1, 1};

bool HasWhiteManOn(const TChessboard& p, int file, int rank)
{
    return IsOnBoard(file, rank) && IsWhitePiece(p.m_Squares[MakeSquare(file, rank)]);
}

// The plain pawn rule: something other than the black king ahead, and no
// white man diagonally ahead to take.
bool IsPawnBlockedAhead(const TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (r == 0)
        return false;
    const uint8_t ahead = p.m_Squares[MakeSquare(f, r - 1)];
    if (ahead == 0 || ahead == BK)
        return false;
    return !HasWhiteManOn(p, f - 1, r - 1) && !HasWhiteManOn(p, f + 1, r - 1);
}

template <bool Chains>
bool AreFiguresBlocked(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code))
            continue;
        bool blocked = true;
        switch (PieceKind(code)) {
        case KIND_KING:
            break;
        case KIND_KNIGHT:
            blocked = AreStepsWalled(p, s, KnightDf, KnightDr);
            break;
        case KIND_BISHOP:
            blocked = AreStepsWalled(p, s, DiagonalDf, DiagonalDr);
            break;
        case KIND_ROOK:
            blocked = AreStepsWalled(p, s, StraightDf, StraightDr);
            break;
        case KIND_QUEEN:
            blocked = AreStepsWalled(p, s, StraightDf, StraightDr) && AreStepsWalled(p, s, DiagonalDf, DiagonalDr);
            break;
        case KIND_PAWN:
            if constexpr (Chains)
                blocked = IsPawnChainBlocked(p, SquareFile(s), SquareRank(s));
            else
                blocked = IsPawnBlockedAhead(p, s);
            break;
        default:
            blocked = false;
        }
        if (!blocked)
            return false;
    }
    return true;
}

}  // namespace

bool AreBlackFiguresBlocked(const TChessboard& position)
{
    return AreFiguresBlocked<false>(position);
}

bool AreBlackFiguresBlockedByPawnChains(const TChessboard& position)
{
    return AreFiguresBlocked<true>(position);
}

bool IsPawnChainBlocked(const TChessboard& p, int file, int rank)
{
    for (int r = rank - 1; r >= 0; --r) {
        // A capture the pawn could make from the rank above must lead to a
        // closed file as well; every call starts one rank lower.
        for (int f : {file - 1, file + 1}) {
            if (!IsOnBoard(f, r))
                continue;
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            if (IsWhitePiece(code) && code != WK && !IsPawnChainBlocked(p, f, r))
                return false;
        }
        const uint8_t code = p.m_Squares[MakeSquare(file, r)];
        if ((IsBlackPiece(code) && code != BK) || code == WK)
            return true;
    }
    return false;
}
