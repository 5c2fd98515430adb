// Writing generated moves into a caller's array: from, to and promotion,
// the score byte left as the array holds it.
#pragma once

#include "board/chessboard.h"

inline void PutMove(TMove*& out, int from, int to, int promotion = 0)
{
    out->m_nFrom = static_cast<uint8_t>(from);
    out->m_nTo = static_cast<uint8_t>(to);
    out->m_nPromotion = static_cast<uint8_t>(promotion);
    ++out;
}

// A promotion is four moves: queen, rook, bishop, knight.
inline void PutPromotions(TMove*& out, int from, int to)
{
    PutMove(out, from, to, KIND_QUEEN);
    PutMove(out, from, to, KIND_ROOK);
    PutMove(out, from, to, KIND_BISHOP);
    PutMove(out, from, to, KIND_KNIGHT);
}
