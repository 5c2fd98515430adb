// The LZW block codec of the random-access packed buffers. Every block
// starts from the buffer's initial dictionary: "plain" (every symbol, code =
// value: 0..255 for bytes, 0..1023 for 16-bit symbols) or "seeded" (the
// plain entries, the pairs {i, F} for i = 1..20 and runs of F up to 128
// long, F = all ones; codes are the entries' positions in dictionary order,
// in which 16-bit symbols compare as signed differences so that 0xFFFF comes
// first). Codes are written least significant bit first; the width grows by
// one bit whenever the entry count reaches a power of two, and the
// dictionary stops at 2048 entries (8192-element blocks) or 4096 (16384).
#pragma once

#include <cstdint>
#include <vector>

template <typename TSymbol>
class CLzwDictionary {
public:
    // maxEntries: 2048 or 4096.
    CLzwDictionary(bool plain, uint32_t maxEntries);

    struct TEntry {
        uint16_t m_nPrefix;   // code of the entry without its last symbol; 0xFFFF for one symbol
        TSymbol m_nSymbol;    // the last symbol
        TSymbol m_nFirst;     // the first symbol
        uint16_t m_nLength;
    };
    // The work state of one encode or decode; reset from the initial one
    // (the encoder's lookup table only for encoding).
    struct TState {
        std::vector<TEntry> m_Entries;   // by code
        std::vector<uint32_t> m_Children;  // encoder: open-addressing table (prefix, symbol) -> code + 1
        uint32_t m_nCount = 0, m_nWidth = 0, m_nThreshold = 1;
    };
    void Reset(TState& state, bool encoder) const;
    uint32_t MaxEntries() const { return m_nMaxEntries; }
    uint32_t InitialCount() const { return m_Initial.m_nCount; }
    // Adds an entry under the limits and the width rule.
    void Add(TState& state, uint16_t prefix, TSymbol symbol) const;
    // The code of (prefix, symbol) in the state, -1 when absent.
    int32_t Find(const TState& state, uint16_t prefix, TSymbol symbol) const;

private:
    void Insert(TState& state, uint16_t code) const;
    TState m_Initial;
    uint32_t m_nMaxEntries;
};

// Encodes count symbols into out (capacity bytes, zero-filled here); the
// length in bytes, 0 when the codes do not fit.
template <typename TSymbol>
uint32_t LzwEncodeBlock(const CLzwDictionary<TSymbol>& dictionary, typename CLzwDictionary<TSymbol>::TState& state,
                        uint8_t* out, uint64_t capacity, const TSymbol* symbols, uint32_t count);
// Decodes from a packed block of packedLength bytes until at least `count`
// symbols (at most `capacity`) are produced; the number produced. A corrupt
// block stops early: nothing outside the block, the dictionary or the
// output is touched.
template <typename TSymbol>
uint32_t LzwDecodeBlock(const CLzwDictionary<TSymbol>& dictionary, typename CLzwDictionary<TSymbol>::TState& state,
                        const uint8_t* packed, uint64_t packedLength, TSymbol* out, uint32_t count, uint32_t capacity);
