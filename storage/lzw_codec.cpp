#include "storage/lzw_codec.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t NoPrefix = 0xFFFF;
constexpr uint32_t ChildTableSize = 16384;  // power of two, four times the largest dictionary

template <typename TSymbol>
bool SymbolLess(TSymbol a, TSymbol b)
{
    if constexpr (sizeof(TSymbol) == 1)
        return a < b;
    else
        return static_cast<int16_t>(static_cast<uint16_t>(a - b)) < 0;
}

template <typename TSymbol>
bool StringLess(const std::vector<TSymbol>& a, const std::vector<TSymbol>& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return SymbolLess(a[i], b[i]);
    return a.size() < b.size();
}

uint32_t ChildSlot(uint16_t prefix, uint32_t symbol)
{
    return ((static_cast<uint32_t>(prefix) * 0x9E3779B1u) ^ (symbol * 0x85EBCA6Bu)) & (ChildTableSize - 1);
}

}  // namespace

template <typename TSymbol>
CLzwDictionary<TSymbol>::CLzwDictionary(bool plain, uint32_t maxEntries) : m_nMaxEntries(maxEntries)
{
    constexpr uint32_t alphabet = sizeof(TSymbol) == 1 ? 256 : 1024;
    const TSymbol fill = static_cast<TSymbol>(~TSymbol(0));
    std::vector<std::vector<TSymbol>> strings;
    for (uint32_t v = 0; v < alphabet; ++v) {
        strings.push_back({static_cast<TSymbol>(v)});
        if (!plain && v >= 1 && v <= 20)
            strings.push_back({static_cast<TSymbol>(v), fill});
    }
    if (!plain)
        for (uint32_t n = sizeof(TSymbol) == 1 ? 2 : 1; n <= 128; ++n)
            strings.push_back(std::vector<TSymbol>(n, fill));
    // Codes are the positions in dictionary order.
    std::stable_sort(strings.begin(), strings.end(), StringLess<TSymbol>);
    m_Initial.m_Entries.resize(strings.size());
    m_Initial.m_Children.assign(ChildTableSize, 0);
    for (size_t code = 0; code < strings.size(); ++code) {
        const std::vector<TSymbol>& s = strings[code];
        uint16_t prefix = NoPrefix;
        if (s.size() > 1) {
            const std::vector<TSymbol> head(s.begin(), s.end() - 1);
            prefix = static_cast<uint16_t>(
                std::lower_bound(strings.begin(), strings.end(), head, StringLess<TSymbol>) - strings.begin());
        }
        m_Initial.m_Entries[code] = TEntry{prefix, s.back(), s.front(), static_cast<uint16_t>(s.size())};
        Insert(m_Initial, static_cast<uint16_t>(code));
    }
    // The width as if the entries had been added one by one.
    for (size_t i = 0; i < strings.size(); ++i)
        if (++m_Initial.m_nCount == m_Initial.m_nThreshold) {
            ++m_Initial.m_nWidth;
            m_Initial.m_nThreshold *= 2;
        }
    m_Initial.m_Entries.reserve(maxEntries);
}

template <typename TSymbol>
void CLzwDictionary<TSymbol>::Insert(TState& state, uint16_t code) const
{
    const TEntry& e = state.m_Entries[code];
    uint32_t slot = ChildSlot(e.m_nPrefix, e.m_nSymbol);
    while (state.m_Children[slot])
        slot = (slot + 1) & (ChildTableSize - 1);
    state.m_Children[slot] = static_cast<uint32_t>(code) + 1;
}

template <typename TSymbol>
void CLzwDictionary<TSymbol>::Reset(TState& state, bool encoder) const
{
    state.m_Entries.reserve(m_nMaxEntries);
    state.m_Entries.assign(m_Initial.m_Entries.begin(), m_Initial.m_Entries.end());
    if (encoder)
        state.m_Children = m_Initial.m_Children;
    else
        state.m_Children.clear();
    state.m_nCount = m_Initial.m_nCount;
    state.m_nWidth = m_Initial.m_nWidth;
    state.m_nThreshold = m_Initial.m_nThreshold;
}

template <typename TSymbol>
int32_t CLzwDictionary<TSymbol>::Find(const TState& state, uint16_t prefix, TSymbol symbol) const
{
    for (uint32_t slot = ChildSlot(prefix, symbol);; slot = (slot + 1) & (ChildTableSize - 1)) {
        const uint32_t c = state.m_Children[slot];
        if (!c)
            return -1;
        const TEntry& e = state.m_Entries[c - 1];
        if (e.m_nPrefix == prefix && e.m_nSymbol == symbol)
            return static_cast<int32_t>(c - 1);
    }
}

template <typename TSymbol>
void CLzwDictionary<TSymbol>::Add(TState& state, uint16_t prefix, TSymbol symbol) const
{
    if (state.m_nCount >= m_nMaxEntries)
        return;
    const TEntry& p = state.m_Entries[prefix];
    state.m_Entries.push_back(TEntry{prefix, symbol, p.m_nFirst, static_cast<uint16_t>(p.m_nLength + 1)});
    if (!state.m_Children.empty())
        Insert(state, static_cast<uint16_t>(state.m_nCount));
    if (++state.m_nCount == state.m_nThreshold) {
        ++state.m_nWidth;
        state.m_nThreshold *= 2;
    }
}

namespace {

void PutCode(uint8_t* out, uint64_t bit, uint32_t code, uint32_t width)
{
    for (uint32_t i = 0; i < width; ++i)
        if ((code >> i) & 1)
            out[(bit + i) >> 3] |= static_cast<uint8_t>(1u << ((bit + i) & 7));
}

// False when the code would pass the end of the block.
bool GetCode(const uint8_t* in, uint64_t length, uint64_t bit, uint32_t width, uint32_t& code)
{
    if (bit + width > length * 8)
        return false;
    code = 0;
    for (uint32_t i = 0; i < width; ++i) {
        const uint64_t at = bit + i;
        code |= static_cast<uint32_t>((in[at >> 3] >> (at & 7)) & 1) << i;
    }
    return true;
}

}  // namespace

template <typename TSymbol>
uint32_t LzwEncodeBlock(const CLzwDictionary<TSymbol>& dictionary, typename CLzwDictionary<TSymbol>::TState& state,
                        uint8_t* out, uint64_t capacity, const TSymbol* symbols, uint32_t count)
{
    std::memset(out, 0, static_cast<size_t>(capacity));
    dictionary.Reset(state, true);
    const uint64_t capacityBits = std::min<uint64_t>(capacity * 8, 4294967294ull);
    uint64_t bit = 0;
    if (count == 0)
        return 0;
    // The first symbol is always an entry of the initial dictionary.
    int32_t current = dictionary.Find(state, 0xFFFF, symbols[0]);
    if (current < 0)
        return 0;  // a symbol outside the alphabet
    for (uint32_t i = 1; i < count; ++i) {
        const int32_t longer = dictionary.Find(state, static_cast<uint16_t>(current), symbols[i]);
        if (longer >= 0) {
            current = longer;
            continue;
        }
        const uint32_t width = state.m_nWidth;
        if (capacityBits < bit + width)
            return 0;
        PutCode(out, bit, static_cast<uint32_t>(current), width);
        dictionary.Add(state, static_cast<uint16_t>(current), symbols[i]);
        bit += width;
        current = dictionary.Find(state, 0xFFFF, symbols[i]);
        if (current < 0)
            return 0;
    }
    if (capacityBits < bit + state.m_nWidth)
        return 0;
    PutCode(out, bit, static_cast<uint32_t>(current), state.m_nWidth);
    return static_cast<uint32_t>((bit + state.m_nWidth + 7) / 8);
}

template <typename TSymbol>
uint32_t LzwDecodeBlock(const CLzwDictionary<TSymbol>& dictionary, typename CLzwDictionary<TSymbol>::TState& state,
                        const uint8_t* packed, uint64_t packedLength, TSymbol* out, uint32_t count, uint32_t capacity)
{
    using TEntry = typename CLzwDictionary<TSymbol>::TEntry;
    dictionary.Reset(state, false);
    uint32_t produced = 0;
    uint64_t bit = 0;
    int32_t previous = -1;
    while (produced < count) {
        uint32_t width = state.m_nWidth;
        if (previous >= 0 && state.m_nCount < dictionary.MaxEntries() && state.m_nCount + 1 == state.m_nThreshold)
            ++width;
        uint32_t code;
        if (!GetCode(packed, packedLength, bit, width, code))
            break;
        bit += width;
        if (code > state.m_nCount || (code == state.m_nCount && previous < 0) ||
            (code == state.m_nCount && state.m_nCount >= dictionary.MaxEntries()))
            break;  // corrupt: a code not yet assigned
        if (previous >= 0) {
            const TSymbol first = code < state.m_nCount ? state.m_Entries[code].m_nFirst
                                                         : state.m_Entries[static_cast<uint32_t>(previous)].m_nFirst;
            dictionary.Add(state, static_cast<uint16_t>(previous), first);
            if (code >= state.m_nCount)
                break;  // the dictionary was full: no such entry
        }
        const TEntry& e = state.m_Entries[code];
        if (produced + e.m_nLength > capacity)
            break;
        // Write the string backwards from its last symbol.
        uint32_t c = code;
        for (uint32_t k = e.m_nLength; k-- > 0;) {
            out[produced + k] = state.m_Entries[c].m_nSymbol;
            c = state.m_Entries[c].m_nPrefix;
        }
        produced += e.m_nLength;
        previous = static_cast<int32_t>(code);
    }
    return produced;
}

template class CLzwDictionary<uint8_t>;
template class CLzwDictionary<uint16_t>;
template uint32_t LzwEncodeBlock<uint8_t>(const CLzwDictionary<uint8_t>&, CLzwDictionary<uint8_t>::TState&, uint8_t*,
                                          uint64_t, const uint8_t*, uint32_t);
template uint32_t LzwEncodeBlock<uint16_t>(const CLzwDictionary<uint16_t>&, CLzwDictionary<uint16_t>::TState&,
                                           uint8_t*, uint64_t, const uint16_t*, uint32_t);
template uint32_t LzwDecodeBlock<uint8_t>(const CLzwDictionary<uint8_t>&, CLzwDictionary<uint8_t>::TState&,
                                          const uint8_t*, uint64_t, uint8_t*, uint32_t, uint32_t);
template uint32_t LzwDecodeBlock<uint16_t>(const CLzwDictionary<uint16_t>&, CLzwDictionary<uint16_t>::TState&,
                                           const uint8_t*, uint64_t, uint16_t*, uint32_t, uint32_t);
