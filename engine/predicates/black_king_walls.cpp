#include "engine/predicates/black_king_walls.h"

#include <cstdlib>

#include "board/attacks.h"

uint8_t IsBlackKingWalledIn(const TChessboard& p, uint8_t* flagA, uint8_t* flagB)
{
    int free[8];
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((df || dr) && IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhiteEx(p, f, r))
                free[n++] = MakeSquare(f, r);
        }
    if (flagA)
        *flagA = n == 2 && std::abs(SquareFile(free[0]) - SquareFile(free[1])) ==
                               std::abs(SquareRank(free[0]) - SquareRank(free[1]));
    if (flagB)
        *flagB = n == 3 && SquareRank(free[0]) == SquareRank(free[1]) && SquareRank(free[1]) == SquareRank(free[2]);
    return static_cast<uint8_t>(n);
}
