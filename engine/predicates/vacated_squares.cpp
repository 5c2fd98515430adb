#include "engine/predicates/vacated_squares.h"

#include "engine/predicates/exchange_on_square.h"

bool WasLastMoveBlackEnPassant(const TChessboard& p)
{
    const TMove& last = p.m_LastMove;
    if (!p.m_pParent || last.m_nTo > 63 || (p.m_Squares[last.m_nTo] & ~PIECE_MARKER) != BP)
        return false;
    return SquareFile(last.m_nFrom) != SquareFile(last.m_nTo) && p.m_pParent->m_Squares[last.m_nTo] == 0;
}

int EvaluateLastMoveVacatedSquares(const TChessboard& p, uint8_t* squares, uint8_t* flags)
{
    int n = EvaluateExchangeOnSquare(p, p.m_LastMove.m_nFrom, squares, flags);
    if (WasLastMoveBlackEnPassant(p)) {
        // The white pawn taken stood one rank above the capture square.
        const int taken = p.m_LastMove.m_nTo + 8;
        n += EvaluateExchangeOnSquare(p, taken, squares + n, flags + n);
    }
    return n;
}
