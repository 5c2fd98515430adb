// Small fixed sets of squares or piece codes, and move lists.
#pragma once

#include <cstdint>
#include <vector>

#include "board/chessboard.h"

// Up to 23 distinct byte values in insertion order, then a count byte.
struct TSmallByteSet {
    static constexpr int Capacity = 23;
    uint8_t m_Members[Capacity];
    uint8_t m_nCount;

    // The entry of value: the existing one, or a new one appended (null when
    // the set is full).
    uint8_t* Add(uint8_t value);
    TSmallByteSet& AddAll(const TSmallByteSet& source);
    bool Contains(uint8_t value) const;
    TSmallByteSet& Clear()
    {
        m_nCount = 0;
        return *this;
    }
    bool Equals(const TSmallByteSet& other) const;
};
static_assert(sizeof(TSmallByteSet) == 24);

// Up to 64 squares, then a count byte.
struct TSquareSet {
    static constexpr int Capacity = 64;
    uint8_t m_Members[Capacity];
    uint8_t m_nCount;

    uint8_t* Add(uint8_t value);
    bool Contains(uint8_t value) const;
    TSquareSet& Clear()
    {
        m_nCount = 0;
        return *this;
    }
};
static_assert(sizeof(TSquareSet) == 65);

// 64 empty sets, one per square.
void AllocateSmallByteSetArray(std::vector<TSmallByteSet>& sets);

// Growable move list; with the unique flag set an equal move is added once.
struct TMoveList {
    std::vector<TMove> m_Moves;
    uint8_t m_bUnique = 0;

    TMoveList& Assign(const TMoveList& source);
    void Add(const TMove& move);
    bool Contains(uint8_t from, uint8_t to, uint8_t promotion) const;
    TMove* Back() { return &m_Moves.back(); }
    size_t Size() const { return m_Moves.size(); }
};

// Move array of a white node: an owner byte, the count, two owner bytes,
// then the moves.
struct TFixedMoveArray {
    static constexpr int Capacity = 248;
    uint8_t m_nOwnerByte;
    uint8_t m_nCount;
    uint8_t m_OwnerBytes[2];
    TMove m_Moves[Capacity];
};

bool ListContainsMove(const TFixedMoveArray& array, const TMove& move);
inline bool AlwaysTrue() { return true; }

// Capacity of a move array that can hold every move of one side.
constexpr int MAX_MOVES = 256;
