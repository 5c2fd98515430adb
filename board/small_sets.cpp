#include "board/small_sets.h"

#include <algorithm>

namespace {

// The entry of value in a set of members and a count, appended when absent;
// null when the set is full.
template <int Capacity>
uint8_t* AddMember(uint8_t (&members)[Capacity], uint8_t& count, uint8_t value)
{
    for (int i = 0; i < count; ++i)
        if (members[i] == value)
            return &members[i];
    if (count >= Capacity)
        return nullptr;
    members[count] = value;
    return &members[count++];
}

template <int Capacity>
bool HasMember(const uint8_t (&members)[Capacity], uint8_t count, uint8_t value)
{
    for (int i = 0; i < count; ++i)
        if (members[i] == value)
            return true;
    return false;
}

}  // namespace

uint8_t* TSmallByteSet::Add(uint8_t value)
{
    return AddMember(m_Members, m_nCount, value);
}

TSmallByteSet& TSmallByteSet::AddAll(const TSmallByteSet& source)
{
    if (m_nCount == 0) {
        m_nCount = std::min<uint8_t>(source.m_nCount, Capacity);
        std::copy(source.m_Members, source.m_Members + m_nCount, m_Members);
        return *this;
    }
    for (int i = 0; i < source.m_nCount; ++i)
        Add(source.m_Members[i]);
    return *this;
}

bool TSmallByteSet::Contains(uint8_t value) const
{
    return HasMember(m_Members, m_nCount, value);
}

bool TSmallByteSet::Equals(const TSmallByteSet& other) const
{
    if (m_nCount != other.m_nCount)
        return false;
    for (int i = 0; i < m_nCount; ++i)
        if (!other.Contains(m_Members[i]))
            return false;
    return true;
}

uint8_t* TSquareSet::Add(uint8_t value)
{
    return AddMember(m_Members, m_nCount, value);
}

bool TSquareSet::Contains(uint8_t value) const
{
    return HasMember(m_Members, m_nCount, value);
}

void AllocateSmallByteSetArray(std::vector<TSmallByteSet>& sets)
{
    sets.assign(64, TSmallByteSet{});
    for (auto& set : sets)
        set.m_nCount = 0;
}

TMoveList& TMoveList::Assign(const TMoveList& source)
{
    m_bUnique = source.m_bUnique;
    if (this != &source)
        m_Moves = source.m_Moves;
    return *this;
}

void TMoveList::Add(const TMove& move)
{
    if (m_bUnique && Contains(move.m_nFrom, move.m_nTo, move.m_nPromotion))
        return;
    m_Moves.push_back(move);
}

bool TMoveList::Contains(uint8_t from, uint8_t to, uint8_t promotion) const
{
    const TMove probe{from, to, promotion, 0};
    return std::any_of(m_Moves.begin(), m_Moves.end(), [&](const TMove& m) { return SameMove(m, probe); });
}

bool ListContainsMove(const TFixedMoveArray& array, const TMove& move)
{
    return std::any_of(array.m_Moves, array.m_Moves + array.m_nCount, [&](const TMove& m) { return SameMove(m, move); });
}
