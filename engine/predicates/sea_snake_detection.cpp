#include "engine/predicates/sea_snake_detection.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/sea_snake_squares.h"
#include "engine/predicates/sea_snake_walks.h"

namespace {

// Some legal White move ends on the square.
bool WhiteCanLegallyMoveOnto(TChessboard& p, int square)
{
    TMove moves[MAX_MOVES];
    const int n = FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves, MAX_MOVES));
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nTo == square)
            return true;
    return false;
}

}  // namespace

bool IsBlackPawnRunUnstoppable(TChessboard& p, int square)
{
    if (!IsSeaSnakeSquare(square) || (p.m_Squares[square] & 0xDF) != BP)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    if (r == 1 && !p.m_Squares[square - 8]) {
        for (int side : {-1, 1}) {
            const int nf = f + side;
            if (nf < 0 || nf > 7 || (p.m_Squares[MakeSquare(nf, 1)] & 0xDF) != BP)
                continue;
            if (!WhiteCanLegallyMoveOnto(p, square) && !WhiteCanLegallyMoveOnto(p, MakeSquare(nf, 1)))
                return true;
        }
    }
    if (r < 1)
        return false;
    const bool inCheck = p.m_nWhiteKingChecker >= 0;
    for (int rank = r - 1; rank >= 0; --rank) {
        const int s = MakeSquare(f, rank);
        if (p.m_Squares[s] && p.m_Squares[s] != WK)
            return false;
        for (int side : {-1, 1})
            if (IsOnBoard(f + side, rank) && p.m_Squares[MakeSquare(f + side, rank)] == WP)
                return false;
        if (!inCheck || p.m_nWhiteKingChecker == s) {
            uint8_t attacker;
            if (IsWhiteKingNextToSafeSquare(p, s) || FindUnpinnedWhiteAttackerExceptKing(p, f, rank, &attacker))
                return false;
        } else if (IsWhiteKingNextToSafeSquare(p, s)) {
            return false;
        }
    }
    return true;
}

bool HasUnstoppableBlackPawnRun(TChessboard& p)
{
    for (int s = 8; s < 64; ++s)
        if ((p.m_Squares[s] & 0xDF) == BP && IsBlackPawnRunUnstoppable(p, s))
            return true;
    return false;
}
