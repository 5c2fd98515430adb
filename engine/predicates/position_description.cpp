#include "engine/predicates/position_description.h"

#include "board/movegen.h"

namespace {

// The king and the rook stand where they stood at the root and nothing has
// moved onto their squares since.
bool IsCastlingLeft(const TChessboard& p, int king, int rook)
{
    const uint8_t kingCode = p.m_Squares[king], rookCode = p.m_Squares[rook];
    if (PieceKind(kingCode) != KIND_KING || PieceKind(rookCode) != KIND_ROOK ||
        (kingCode & 0xC0) != (rookCode & 0xC0))
        return false;
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    if (!root || !p.m_pParent)
        return true;
    return root->m_Squares[king] == kingCode && root->m_Squares[rook] == rookCode &&
           IsSquareUntouchedSinceRoot(p, king) && IsSquareUntouchedSinceRoot(p, rook);
}

// The last move was a pawn's double step with an enemy pawn beside it.
bool IsEnPassantPossible(const TChessboard& p)
{
    if (!p.m_pParent)
        return false;
    const int from = p.m_LastMove.m_nFrom, to = p.m_LastMove.m_nTo;
    const uint8_t pawn = p.m_Squares[to];
    if (PieceKind(pawn) != KIND_PAWN || (from - to != 16 && to - from != 16))
        return false;
    const uint8_t enemy = IsWhitePiece(pawn) ? BP : WP;
    return (SquareFile(to) > 0 && p.m_Squares[to - 1] == enemy) || (SquareFile(to) < 7 && p.m_Squares[to + 1] == enemy);
}

}  // namespace

bool IsPositionDescribedBySquares(const TChessboard& p)
{
    if (p.m_nVetoMode & 3)
        return false;
    if (IsCastlingLeft(p, 4, 0) || IsCastlingLeft(p, 4, 7) || IsCastlingLeft(p, 60, 56) || IsCastlingLeft(p, 60, 63))
        return false;
    return !IsEnPassantPossible(p);
}
