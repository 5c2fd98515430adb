#include "engine/forced_mate/path_tests.h"

#include <cstdlib>

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

bool IsKnightJump(int df, int dr) { return std::abs(df * dr) == 2; }

bool SharesLine(int df, int dr) { return (df == 0) != (dr == 0) || (df != 0 && std::abs(df) == std::abs(dr)); }

// The squares strictly between a and b (on one line) are empty, the square
// `empty` counted empty.
bool BetweenEmpty(const uint8_t* squares, int a, int b, int empty)
{
    const int step = 8 * Sign(SquareRank(b) - SquareRank(a)) + Sign(SquareFile(b) - SquareFile(a));
    for (int s = a + step; s != b; s += step)
        if (s != empty && squares[s])
            return false;
    return true;
}

}  // namespace

bool IsMovePathClearWithVacatedSquare(TChessboard& p, int vacatedFile, int vacatedRank, int fromFile, int fromRank,
                                      int toFile, int toRank)
{
    const int df = toFile - fromFile, dr = toRank - fromRank;
    if (IsKnightJump(df, dr))
        return true;
    if (!SharesLine(df, dr))
        return false;
    return BetweenEmpty(p.m_Squares, MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank),
                        MakeSquare(vacatedFile, vacatedRank));
}

int BuildPromotionsAttackingSquare(const TChessboard& p, int pawnFile, int pawnRank, int promotionFile,
                                   int promotionRank, int targetFile, int targetRank, TMove* out)
{
    const int pawn = MakeSquare(pawnFile, pawnRank), promotion = MakeSquare(promotionFile, promotionRank);
    const int target = MakeSquare(targetFile, targetRank);
    const int df = targetFile - promotionFile, dr = targetRank - promotionRank;
    if (IsKnightJump(df, dr)) {
        out[0] = MakeMove(pawn, promotion, KIND_KNIGHT);
        return 1;
    }
    if (!SharesLine(df, dr) || !BetweenEmpty(p.m_Squares, promotion, target, pawn))
        return 0;
    const bool straight = df == 0 || dr == 0;
    out[0] = MakeMove(pawn, promotion, KIND_QUEEN);
    out[1] = MakeMove(pawn, promotion, straight ? KIND_ROOK : KIND_BISHOP);
    return 2;
}

bool IsDiagonalRayEmpty(const uint8_t* squares, int file, int rank, int fileStep, int rankStep, int n)
{
    if (n <= 0)
        return false;
    for (int k = 1; k <= n; ++k) {
        const int f = file + k * fileStep, r = rank + k * rankStep;
        if (!IsOnBoard(f, r) || squares[MakeSquare(f, r)])
            return false;
    }
    return true;
}
