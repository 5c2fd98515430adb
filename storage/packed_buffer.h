// Random-access packed buffers: a large array of 8- or 16-bit values cut
// into blocks of 8192 or 16384 elements, each block packed on its own with
// the LZW block codec, so that one element is read by decoding (part of)
// one block. In memory the whole image is held; in disk mode only its
// header and offset table, the blocks being read from the file on demand.
//
// ".packed.lzw" image (little-endian):
//   0  u64  image length; bit 63 set: plain initial dictionary
//   8  u64  element count
//   16 u32  elements per block (8192 or 16384)
//   20 u32  user value
//   24 u16  flags of the data (2: combination mappings, 4: 16-bit elements)
//   26 u16  0;  28 u32 0
//   32 u64 x blocks  offset of each block from the start of the image
//   ...     the LZW blocks, block i up to the next block's offset
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace RandomAccessLZWBuffer {

class CRandomAccessPackedBufferBase {
public:
    virtual ~CRandomAccessPackedBufferBase() = default;
    virtual bool Load(const std::wstring& path, bool diskMode) = 0;
    virtual bool Save(const std::wstring& path, bool hook, uint16_t flags) = 0;
    // The element at index (decoding its block up to it, or whole).
    virtual uint16_t GetAt(uint64_t index, bool wholeBlock) = 0;
    // These buffers are read-only: throws a std::string.
    virtual bool Update(uint64_t index, uint16_t value) = 0;
    // The whole array (std::malloc'ed; the caller frees it) and its count;
    // {nullptr, 0} on failure.
    virtual std::pair<void*, uint64_t> UnpackAll() = 0;
    // The largest value (element 0 and all-ones values left out) and up to
    // `limit` of the lowest indexes holding it.
    virtual uint16_t CollectMaxValueIndexes(std::set<uint64_t>& indexes, uint32_t limit) = 0;
    virtual bool Pack(uint64_t count, const void* data, bool shrink, uint32_t minimumBlockRoom, uint32_t reserve,
                      uint32_t repetitions) = 0;
    virtual uint64_t GetMemorySize() const = 0;
    virtual uint64_t GetMemoryUsage() const = 0;
    virtual void Reserved10() = 0;
    virtual void ClearCache() = 0;
    virtual void SetUserValue(uint32_t value) = 0;
    virtual uint32_t GetUserValue() const = 0;
    virtual uint32_t GetBlockSize() const = 0;
    virtual bool IsDiskBased() const = 0;
    // Packs count elements read from an open data file straight into a
    // ".packed.lzw" file, one block in memory at a time.
    virtual bool SaveIncremental(const std::wstring& path, std::FILE* input, uint64_t count, uint16_t flags) = 0;
    virtual uint32_t GetElementSize() const = 0;
};

}  // namespace RandomAccessLZWBuffer

using RandomAccessLZWBuffer::CRandomAccessPackedBufferBase;

// A buffer of the given element type and block size with `Slots` decode
// slots (8 for readers shared by search threads, 1 for the writers).
template <typename TElement, uint32_t BlockSize, int Slots>
class CRandomAccessLZWBuffer;

// The six instances: readers take the dictionary choice of the file they
// load; writers always use the plain dictionary.
CRandomAccessPackedBufferBase* MakeRandomAccessLZWBuffer(bool twoByteElements, uint32_t blockSize, int slots,
                                                         bool plainDictionary);

// The first 32 bytes of a ".packed.lzw" file: false when it has fewer.
struct TPackedLzwHeader {
    uint64_t m_nLength = 0;
    bool m_bPlainDictionary = true;
    uint64_t m_nElementCount = 0;
    uint32_t m_nBlockSize = 0;
    uint32_t m_nUserValue = 0;
    uint16_t m_nFlags = 0;
};
bool ReadPackedLzwHeader(const std::wstring& path, TPackedLzwHeader& header);
