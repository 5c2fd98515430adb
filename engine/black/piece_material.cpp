#include "engine/black/piece_material.h"

uint8_t WhitePieceMaterial(const TChessboard& p)
{
    return static_cast<uint8_t>(9 * p.m_nWhiteQueens + 5 * p.m_nWhiteRooks + 3 * (p.m_nWhiteBishops + p.m_nWhiteKnights));
}

uint8_t BlackPieceMaterial(const TChessboard& p)
{
    return static_cast<uint8_t>(9 * p.m_nBlackQueens + 5 * p.m_nBlackRooks + 3 * (p.m_nBlackBishops + p.m_nBlackKnights));
}
