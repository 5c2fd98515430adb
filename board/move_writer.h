// Writing generated moves into a caller's array: from, to and promotion,
// the score byte left as the array holds it.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The moves dropped by full lists since the program started. Set-up keeps
// the lists of a start position from filling, but the lines and promotions
// of a search can add moves; a search during which this count grew may have
// missed a defence, and its result is not to be trusted.
uint64_t DroppedMoveCount();
// The cold path of the writers.
void CountDroppedMove();

// The caller's array and its capacity. An append past the capacity is
// dropped: whatever material a position holds, a generator never writes
// beyond the array. (Positions whose lists could fill are refused when they
// are set up; see MAX_LEGAL_MOVES.)
struct TMoveWriter {
    TMove* m_pStart;
    TMove* m_pNext;
    TMove* m_pEnd;

    TMoveWriter(TMove* out, int capacity) : m_pStart(out), m_pNext(out), m_pEnd(out + (capacity > 0 ? capacity : 0)) {}
    int Count() const { return static_cast<int>(m_pNext - m_pStart); }
    // Free places left.
    int Room() const { return static_cast<int>(m_pEnd - m_pNext); }
    // Takes over n moves another generator wrote at m_pNext within Room().
    void Advance(int n) { m_pNext += n; }
};

inline void PutMove(TMoveWriter& out, int from, int to, int promotion = 0)
{
    if (out.m_pNext == out.m_pEnd) [[unlikely]] {
        CountDroppedMove();
        return;
    }
    TMove* move = out.m_pNext++;
    move->m_nFrom = static_cast<uint8_t>(from);
    move->m_nTo = static_cast<uint8_t>(to);
    move->m_nPromotion = static_cast<uint8_t>(promotion);
}

// A whole move record (the score byte too).
inline void PutMove(TMoveWriter& out, const TMove& move)
{
    if (out.m_pNext == out.m_pEnd) [[unlikely]] {
        CountDroppedMove();
        return;
    }
    *out.m_pNext++ = move;
}

// A promotion is four moves: queen, rook, bishop, knight.
inline void PutPromotions(TMoveWriter& out, int from, int to)
{
    PutMove(out, from, to, KIND_QUEEN);
    PutMove(out, from, to, KIND_ROOK);
    PutMove(out, from, to, KIND_BISHOP);
    PutMove(out, from, to, KIND_KNIGHT);
}
