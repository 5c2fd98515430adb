// The item of the temporary register: a position and what is known of it.
#pragma once

#include <cstdint>
#include <cstring>

// 68 bytes, no gaps:
//   bytes 0-63  squares a1..h8 (piece codes, 0 empty): the key
//   bytes 64-65 nMovesMate: least plies within which White is known to mate, 0 none
//   bytes 66-67 nMovesNoMate: most plies within which White is known not to mate, 0 none
// The two counts are also read and written together as one u32 (mate low).
struct TRegisterItem {
    uint8_t m_Squares[64];
    uint16_t nMovesMate;
    uint16_t nMovesNoMate;

    uint32_t Value() const { return static_cast<uint32_t>(nMovesMate) | (static_cast<uint32_t>(nMovesNoMate) << 16); }
    void SetValue(uint32_t value)
    {
        nMovesMate = static_cast<uint16_t>(value);
        nMovesNoMate = static_cast<uint16_t>(value >> 16);
    }
};
static_assert(sizeof(TRegisterItem) == 68);

// Sum over the squares of (index + 1)^2 * byte; at most 22,807,200.
inline uint32_t PositionHash(const uint8_t squares[64])
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 64; ++i)
        sum += (i + 1) * (i + 1) * squares[i];
    return sum;
}

// Keys compare as eight little-endian u64 numbers, squares 8k..8k+7 each.
inline bool CompareRegisterKeys(const uint8_t a[64], const uint8_t b[64])
{
    for (int k = 0; k < 8; ++k) {
        uint64_t x, y;
        std::memcpy(&x, a + 8 * k, 8);
        std::memcpy(&y, b + 8 * k, 8);
        if (x != y)
            return x < y;
    }
    return false;
}

inline bool SameRegisterKey(const uint8_t a[64], const uint8_t b[64]) { return std::memcmp(a, b, 64) == 0; }
