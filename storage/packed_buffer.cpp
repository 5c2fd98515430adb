#include "storage/packed_buffer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/file_utils.h"
#include "storage/lzw_codec.h"

namespace {

constexpr uint32_t HeaderLength = 32;

// Every block read of every buffer in disk mode: the seek and the read of one
// block must not interleave with another's.
std::mutex g_PackedFileReadLock;

uint64_t Get64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void Put64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::FILE* OpenFile(const std::wstring& path, const char* mode)
{
    return std::fopen(NativePath(path).c_str(), mode);
}

bool ParseHeader(const uint8_t* h, TPackedLzwHeader& header)
{
    const uint64_t first = Get64(h);
    header.m_bPlainDictionary = (first >> 63) != 0;
    header.m_nLength = first & ~(1ull << 63);
    header.m_nElementCount = Get64(h + 8);
    header.m_nBlockSize = Get32(h + 16);
    header.m_nUserValue = Get32(h + 20);
    header.m_nFlags = static_cast<uint16_t>(h[24] | h[25] << 8);
    return true;
}

}  // namespace

bool ReadPackedLzwHeader(const std::wstring& path, TPackedLzwHeader& header)
{
    std::FILE* f = OpenFile(path, "rb");
    if (!f)
        return false;
    uint8_t h[HeaderLength];
    const bool read = std::fread(h, 1, HeaderLength, f) == HeaderLength;
    std::fclose(f);
    return read && ParseHeader(h, header);
}

template <typename TElement, uint32_t BlockSize, int Slots>
class CRandomAccessLZWBuffer final : public CRandomAccessPackedBufferBase {
public:
    explicit CRandomAccessLZWBuffer(bool plainDictionary = true)
        : m_bPlain(Slots == 1 ? true : plainDictionary), m_Dictionary(m_bPlain, BlockSize == 8192 ? 2048 : 4096)
    {
        for (TSlot& slot : m_Slots) {
            slot.m_Output.resize(BlockSize + 128);
            slot.m_Read.resize(BlockSize * 11 / 10);
        }
    }
    ~CRandomAccessLZWBuffer() override { CloseFile(); }
    CRandomAccessLZWBuffer(const CRandomAccessLZWBuffer&) = delete;  // owns its image and file
    CRandomAccessLZWBuffer& operator=(const CRandomAccessLZWBuffer&) = delete;

    bool Load(const std::wstring& path, bool diskMode) override
    {
        ClearCache();
        CloseFile();
        m_Image.clear();
        m_nElementCount = 0;
        m_nBlockCount = 0;
        std::FILE* f = OpenFile(path, "rb");
        if (!f)
            return false;
        uint8_t h[HeaderLength];
        TPackedLzwHeader header;
        if (std::fread(h, 1, HeaderLength, f) != HeaderLength || !ParseHeader(h, header) ||
            header.m_nBlockSize != BlockSize) {
            std::fclose(f);
            return false;
        }
        const uint64_t blocks = (header.m_nElementCount + BlockSize - 1) / BlockSize;
        const uint64_t tableEnd = HeaderLength + 8 * blocks;
        // The header is not trusted: the table and every block must lie
        // inside the image, in order.
        // The image is the file, so its length must be the file's.
        off_t fileSize = -1;
        if (fseeko(f, 0, SEEK_END) == 0)
            fileSize = ftello(f);
        if (fileSize < 0 || static_cast<uint64_t>(fileSize) != header.m_nLength ||
            fseeko(f, HeaderLength, SEEK_SET) != 0 || blocks > (header.m_nLength >> 3) ||
            tableEnd > header.m_nLength) {
            std::fclose(f);
            return false;
        }
        const uint64_t keep = diskMode ? tableEnd : header.m_nLength;
        try {
            m_Image.resize(static_cast<size_t>(keep));
        } catch (...) {
            std::fclose(f);
            return false;
        }
        std::memcpy(m_Image.data(), h, HeaderLength);
        const uint64_t rest = keep - HeaderLength;
        if (std::fread(m_Image.data() + HeaderLength, 1, static_cast<size_t>(rest), f) != rest) {
            std::fclose(f);
            m_Image.clear();
            return false;
        }
        uint64_t previous = tableEnd;
        for (uint64_t b = 0; b < blocks; ++b) {
            const uint64_t offset = Get64(m_Image.data() + HeaderLength + 8 * b);
            if (offset < previous || offset > header.m_nLength) {
                std::fclose(f);
                m_Image.clear();
                return false;
            }
            previous = offset;
        }
        if (diskMode)
            m_pFile = f;
        else
            std::fclose(f);
        m_nLength = header.m_nLength;
        m_nElementCount = header.m_nElementCount;
        m_nBlockCount = blocks;
        return true;
    }

    bool Save(const std::wstring& path, bool hook, uint16_t flags) override
    {
        if (hook)
            Reserved10();
        if (m_Image.size() < HeaderLength || m_pFile)
            return false;
        m_Image[24] = static_cast<uint8_t>(flags);
        m_Image[25] = static_cast<uint8_t>(flags >> 8);
        std::memset(m_Image.data() + 26, 0, 6);
        std::string bytes(reinterpret_cast<const char*>(m_Image.data()), static_cast<size_t>(m_nLength));
        Put64(reinterpret_cast<uint8_t*>(bytes.data()), m_nLength | (m_bPlain ? 1ull << 63 : 0));
        return platform::WriteWholeFile(path, platform::TPreviousFile::Replace, bytes) ==
               platform::TWriteResult::Written;
    }

    uint16_t GetAt(uint64_t index, bool wholeBlock) override
    {
        if (index >= m_nElementCount)
            return static_cast<uint16_t>(static_cast<TElement>(~TElement(0)));
        const uint64_t block = index / BlockSize;
        const uint32_t offset = static_cast<uint32_t>(index % BlockSize);
        const int slot = AcquireDecodeSlot(block);
        const uint32_t produced = DecodeBlockIntoSlot(block, wholeBlock ? -1 : static_cast<int64_t>(offset), slot);
        // A corrupt block reads as "no value".
        const uint16_t v = produced > offset ? static_cast<uint16_t>(m_Slots[slot].m_Output[offset])
                                             : static_cast<uint16_t>(static_cast<TElement>(~TElement(0)));
        ReleaseSlot(slot);
        return v;
    }

    bool Update(uint64_t, uint16_t) override
    {
        throw std::string("Call to Update for non-update'able instance of CRandomAccessLZWBuffer.");
    }

    std::pair<void*, uint64_t> UnpackAll() override
    {
        std::lock_guard<std::mutex> whole(m_BufferLock);
        TElement* out = static_cast<TElement*>(std::malloc(static_cast<size_t>(std::max<uint64_t>(1, m_nElementCount)) *
                                                           sizeof(TElement)));
        if (!out)
            return {nullptr, 0};
        uint64_t copied = 0;
        for (uint64_t b = 0; b < m_nBlockCount; ++b) {
            const int slot = AcquireDecodeSlot(b);
            const uint32_t n = DecodeBlockIntoSlot(b, -1, slot);
            const uint32_t want = BlockLength(b);
            if (n >= want)
                std::memcpy(out + copied, m_Slots[slot].m_Output.data(), want * sizeof(TElement));
            ReleaseSlot(slot);
            if (n < want)
                break;
            copied += want;
        }
        if (copied != m_nElementCount) {
            std::free(out);
            return {nullptr, 0};
        }
        return {out, m_nElementCount};
    }

    uint16_t CollectMaxValueIndexes(std::set<uint64_t>& indexes, uint32_t limit) override
    {
        std::lock_guard<std::mutex> whole(m_BufferLock);
        const TElement none = static_cast<TElement>(~TElement(0));
        TElement best = 0;
        indexes.clear();
        for (uint64_t b = 0; b < m_nBlockCount; ++b) {
            const int slot = AcquireDecodeSlot(b);
            const uint32_t n = std::min(DecodeBlockIntoSlot(b, -1, slot), BlockLength(b));
            for (uint32_t k = 0; k < n; ++k) {
                const uint64_t i = b * BlockSize + k;
                const TElement v = m_Slots[slot].m_Output[k];
                if (i == 0 || v == none || v < best)
                    continue;
                if (v > best) {
                    best = v;
                    indexes.clear();
                }
                if (indexes.size() < limit)
                    indexes.insert(i);
            }
            ReleaseSlot(slot);
        }
        return best;
    }

    bool Pack(uint64_t count, const void* data, bool shrink, uint32_t minimumBlockRoom, uint32_t reserve,
              uint32_t repetitions) override
    {
        CloseFile();
        m_Image.clear();
        const TElement* values = static_cast<const TElement*>(data);
        m_nElementCount = count * std::max<uint32_t>(1, repetitions);
        m_nBlockCount = (m_nElementCount + BlockSize - 1) / BlockSize;
        const uint64_t tableEnd = HeaderLength + 8 * m_nBlockCount;
        // Room for the worst block: one code of at most 13 bits per element.
        const uint64_t room = std::max<uint64_t>(minimumBlockRoom, MaxPackedBlock());
        try {
            m_Image.assign(static_cast<size_t>(tableEnd + m_nBlockCount * room + reserve), 0);
        } catch (...) {
            return false;
        }
        std::vector<TElement> block(BlockSize);
        uint64_t end = tableEnd;
        for (uint64_t b = 0; b < m_nBlockCount; ++b) {
            const uint32_t n = BlockLength(b);
            for (uint32_t k = 0; k < n; ++k)
                block[k] = values[(b * BlockSize + k) % count];
            Put64(m_Image.data() + HeaderLength + 8 * b, end);
            const uint32_t length =
                LzwEncodeBlock<TElement>(m_Dictionary, m_Slots[0].m_State, m_Image.data() + end, room, block.data(), n);
            if (length == 0 && n > 0) {
                m_Image.clear();
                return false;
            }
            end += std::max<uint64_t>(minimumBlockRoom, length);
        }
        m_nLength = std::min<uint64_t>(end + reserve, m_Image.size());
        Put64(m_Image.data(), m_nLength);
        Put64(m_Image.data() + 8, m_nElementCount);
        Put32(m_Image.data() + 16, BlockSize);
        m_Image.resize(static_cast<size_t>(m_nLength));
        if (shrink)
            m_Image.shrink_to_fit();
        return true;
    }

    uint64_t GetMemorySize() const override { return m_Image.empty() ? 8 : m_nLength + 8; }
    uint64_t GetMemoryUsage() const override { return m_pFile ? 8 * m_nBlockCount + 40 : GetMemorySize(); }
    void Reserved10() override {}
    void ClearCache() override {}  // no decoded block outlives a read
    void SetUserValue(uint32_t value) override
    {
        if (m_Image.size() >= HeaderLength)
            Put32(m_Image.data() + 20, value);
    }
    uint32_t GetUserValue() const override { return m_Image.size() >= HeaderLength ? Get32(m_Image.data() + 20) : 0; }
    uint32_t GetBlockSize() const override { return BlockSize; }
    bool IsDiskBased() const override { return m_pFile != nullptr; }
    uint32_t GetElementSize() const override { return sizeof(TElement); }

    bool SaveIncremental(const std::wstring& path, std::FILE* input, uint64_t count, uint16_t flags) override
    {
        const uint64_t blocks = (count + BlockSize - 1) / BlockSize;
        const uint64_t tableEnd = HeaderLength + 8 * blocks;
        std::vector<uint8_t> table(static_cast<size_t>(tableEnd), 0), packed(static_cast<size_t>(MaxPackedBlock()));
        std::vector<TElement> block(BlockSize);
        std::vector<uint8_t> raw(BlockSize * sizeof(TElement));
        // Blocks go out one by one; the header and the table are written last.
        return platform::WriteWholeFile(path, platform::TPreviousFile::Replace, [&](std::FILE* out) {
            if (std::fwrite(table.data(), 1, table.size(), out) != table.size())
                return false;
            uint64_t end = tableEnd;
            for (uint64_t b = 0; b < blocks; ++b) {
                const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(BlockSize, count - b * BlockSize));
                if (std::fread(raw.data(), sizeof(TElement), n, input) != n)
                    return false;
                for (uint32_t k = 0; k < n; ++k)
                    block[k] = sizeof(TElement) == 1 ? raw[k]
                                                     : static_cast<TElement>(raw[2 * k] | raw[2 * k + 1] << 8);
                const uint32_t length =
                    LzwEncodeBlock<TElement>(m_Dictionary, m_Slots[0].m_State, packed.data(), packed.size(), block.data(), n);
                if (length == 0 || std::fwrite(packed.data(), 1, length, out) != length)
                    return false;
                Put64(table.data() + HeaderLength + 8 * b, end);
                end += length;
            }
            Put64(table.data(), end | (m_bPlain ? 1ull << 63 : 0));
            Put64(table.data() + 8, count);
            Put32(table.data() + 16, BlockSize);
            table[24] = static_cast<uint8_t>(flags);
            table[25] = static_cast<uint8_t>(flags >> 8);
            return std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(table.data(), 1, table.size(), out) == table.size();
        }) == platform::TWriteResult::Written;
    }

private:
    struct TSlot {
        int64_t m_nOwner = -1;  // the block being decoded; guarded by m_SlotLock
        std::vector<TElement> m_Output;
        std::vector<uint8_t> m_Read;  // disk mode: the packed block
        typename CLzwDictionary<TElement>::TState m_State;
    };

    static constexpr uint64_t MaxPackedBlock() { return (uint64_t(BlockSize) * 13 + 7) / 8 + 8; }

    uint32_t BlockLength(uint64_t block) const
    {
        return static_cast<uint32_t>(std::min<uint64_t>(BlockSize, m_nElementCount - block * BlockSize));
    }

    // The lowest free slot; waits while all are busy.
    int AcquireDecodeSlot(uint64_t block)
    {
        std::unique_lock<std::mutex> lock(m_SlotLock);
        for (;;) {
            for (int s = 0; s < Slots; ++s)
                if (m_Slots[s].m_nOwner < 0) {
                    m_Slots[s].m_nOwner = static_cast<int64_t>(block);
                    return s;
                }
            m_SlotFreed.wait(lock);
        }
    }

    void ReleaseSlot(int slot)
    {
        {
            std::lock_guard<std::mutex> lock(m_SlotLock);
            m_Slots[slot].m_nOwner = -1;
        }
        m_SlotFreed.notify_one();
    }

    // Decodes the block up to element `limit` (-1: whole); the count produced.
    uint32_t DecodeBlockIntoSlot(uint64_t block, int64_t limit, int slot)
    {
        if (block >= m_nBlockCount)
            return 0;
        TSlot& s = m_Slots[slot];
        const uint32_t want = limit < 0 ? BlockLength(block) : static_cast<uint32_t>(limit + 1);
        const uint64_t offset = Get64(m_Image.data() + HeaderLength + 8 * block);
        const uint64_t next =
            block + 1 < m_nBlockCount ? Get64(m_Image.data() + HeaderLength + 8 * (block + 1)) : m_nLength;
        const uint64_t length = next - offset;
        const uint8_t* packed;
        if (m_pFile) {
            if (s.m_Read.size() < length)
                s.m_Read.resize(static_cast<size_t>(length));
            std::lock_guard<std::mutex> read(g_PackedFileReadLock);
            if (fseeko(m_pFile, static_cast<off_t>(offset), SEEK_SET) != 0 ||
                std::fread(s.m_Read.data(), 1, static_cast<size_t>(length), m_pFile) != length)
                return 0;
            packed = s.m_Read.data();
        } else {
            packed = m_Image.data() + offset;
        }
        return LzwDecodeBlock<TElement>(m_Dictionary, s.m_State, packed, length, s.m_Output.data(), want,
                                        static_cast<uint32_t>(s.m_Output.size()));
    }

    void CloseFile()
    {
        if (m_pFile) {
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
    }

    bool m_bPlain;
    CLzwDictionary<TElement> m_Dictionary;
    std::vector<uint8_t> m_Image;
    uint64_t m_nLength = 0;
    uint64_t m_nElementCount = 0;
    uint64_t m_nBlockCount = 0;
    std::FILE* m_pFile = nullptr;
    std::mutex m_BufferLock;  // UnpackAll and CollectMaxValueIndexes, one at a time
    std::mutex m_SlotLock;    // slot owners
    std::condition_variable m_SlotFreed;
    TSlot m_Slots[Slots];
};

CRandomAccessPackedBufferBase* MakeRandomAccessLZWBuffer(bool twoByteElements, uint32_t blockSize, int slots,
                                                         bool plainDictionary)
{
    if (slots == 1)
        return twoByteElements ? static_cast<CRandomAccessPackedBufferBase*>(
                                     new CRandomAccessLZWBuffer<uint16_t, 16384, 1>())
                               : new CRandomAccessLZWBuffer<uint8_t, 16384, 1>();
    if (blockSize == 8192)
        return twoByteElements ? static_cast<CRandomAccessPackedBufferBase*>(
                                     new CRandomAccessLZWBuffer<uint16_t, 8192, 8>(plainDictionary))
                               : new CRandomAccessLZWBuffer<uint8_t, 8192, 8>(plainDictionary);
    return twoByteElements ? static_cast<CRandomAccessPackedBufferBase*>(
                                 new CRandomAccessLZWBuffer<uint16_t, 16384, 8>(plainDictionary))
                           : new CRandomAccessLZWBuffer<uint8_t, 16384, 8>(plainDictionary);
}
