#include "storage/lz4_codec.h"

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/file_utils.h"
#include "platform/sync.h"
#include "platform/system.h"

namespace {

inline uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteLe64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Write32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A packed byte can stand for at most 255 output bytes (one length-extension
// byte); anything claiming more is not a block of ours.
inline bool PlausibleRawSize(uint64_t raw, uint64_t packed) { return raw <= packed * 255 + 64; }

size_t WriteCount(uint8_t* d, uint64_t value)
{
    size_t n = 0;
    while (value >= 255) {
        d[n++] = 255;
        value -= 255;
    }
    d[n++] = static_cast<uint8_t>(value);
    return n;
}

// Decodes the sequences of one block into out[0..capacity); written gets
// the bytes produced. Every read and write is checked against its bounds.
bool DecodeSequences(const uint8_t* in, uint64_t length, bool extended, uint8_t* out, uint64_t capacity,
                     uint64_t& written)
{
    uint64_t r = 16, w = 0;
    auto readCount = [&](uint64_t& value) {
        for (;;) {
            if (r >= length)
                return false;
            uint8_t b = in[r++];
            value += b;
            if (b != 255)
                return true;
        }
    };
    while (r < length) {
        uint8_t token = in[r++];
        uint64_t literals = token >> 4;
        if (literals == 15 && !readCount(literals))
            return false;
        if (literals > length - r || literals > capacity - w)
            return false;
        std::memcpy(out + w, in + r, static_cast<size_t>(literals));
        r += literals;
        w += literals;
        if (r == length)
            break;
        uint64_t matchLength;
        uint32_t offset;
        uint8_t nibble = token & 15;
        if (!extended) {
            if (length - r < 2)
                return false;
            offset = static_cast<uint32_t>(in[r] | (in[r + 1] << 8));
            r += 2;
            matchLength = nibble + 4;
            if (nibble == 15) {
                uint64_t extra = 0;
                if (!readCount(extra))
                    return false;
                matchLength = 19 + extra;
            }
        } else {
            bool far = false;
            matchLength = nibble + 4;
            if (nibble == 15) {
                if (r >= length)
                    return false;
                uint8_t ext = in[r++];
                far = (ext & 0x80) != 0;
                uint64_t extra = ext & 0x7F;
                if (extra == 127 && !readCount(extra))
                    return false;
                matchLength = 19 + extra;
            }
            uint64_t need = far ? 3 : 2;
            if (length - r < need)
                return false;
            offset = static_cast<uint32_t>(in[r] | (in[r + 1] << 8));
            if (far)
                offset |= static_cast<uint32_t>(in[r + 2]) << 16;
            r += need;
        }
        if (offset == 0 || offset > w || matchLength > capacity - w)
            return false;
        for (uint64_t i = 0; i < matchLength; ++i, ++w)
            out[w] = out[w - offset];
    }
    written = w;
    return true;
}

bool IsBlockTag(const uint8_t* p) { return p[0] == 'L' && p[1] == 'Z' && p[2] == '4'; }
bool IsContainerTag(const uint8_t* p) { return Read32(p) == LZ4_TAG_CONTAINER || Read32(p) == LZ4_TAG_CONTAINER_EXT; }

uint64_t BlockRawSize(const uint8_t* p) { return Read32(p + (p[3] == '2' ? 12 : 4)); }

// Decodes one block into a buffer of the given capacity; the block must
// produce exactly its raw size.
bool DecodeBlockInto(const uint8_t* in, uint64_t length, uint8_t* out, uint64_t capacity)
{
    if (length < 16 || !IsBlockTag(in))
        return false;
    uint64_t raw = BlockRawSize(in);
    if (raw > capacity)
        return false;
    uint64_t written = 0;
    return DecodeSequences(in, length, in[3] == 'e', out, raw, written) && written == raw;
}

// The block writer. Ext selects "LZ4e" (3-byte offsets for far matches).
template <bool Ext, bool Shrink = true>
bool CompressBlock(const uint8_t* input, uint64_t size, uint8_t*& output, uint64_t& outputLength)
{
    constexpr uint64_t window = Ext ? 0x1000000 : 0x10000;
    constexpr size_t trimAt = Ext ? 4096 : 2048;
    constexpr size_t keep = Ext ? 4064 : 2032;
    if (size > 0xFFFFFFFFull)
        return false;
    uint64_t capacity = size * 105 / 100 + 16;
    uint64_t worst = 16 + 1 + size + (size >= 15 ? 1 + (size - 15) / 255 : 0);
    if (capacity < worst)
        capacity = worst;
    uint8_t* out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity)));
    if (!out)
        return false;

    struct TBucket {
        std::vector<uint64_t> m_Entries;
        size_t m_nHead = 0;  // entries before it were dropped
    };
    std::vector<TBucket> table;
    try {
        table.resize(65536);
    } catch (...) {
        std::free(out);
        return false;
    }
    auto hashAt = [&](uint64_t pos) {
        uint32_t v = Read32(input + pos);
        return (v ^ (v >> 15)) & 0xFFFF;
    };
    Write32(out, Ext ? LZ4_TAG_BLOCK_EXT : LZ4_TAG_BLOCK);
    Write32(out + 4, static_cast<uint32_t>(size));
    Write32(out + 8, 0);
    Write32(out + 12, 0);
    uint64_t o = 16, anchor = 0, cur = 0, entered = 0, lastPrune = 0;
    try {
        while (cur < size) {
            for (; entered < cur; ++entered) {
                if (size - entered < 4)
                    continue;
                TBucket& b = table[hashAt(entered)];
                if (b.m_Entries.size() - b.m_nHead >= trimAt)
                    b.m_nHead = b.m_Entries.size() - keep;
                if (b.m_nHead >= trimAt) {
                    b.m_Entries.erase(b.m_Entries.begin(), b.m_Entries.begin() + static_cast<std::ptrdiff_t>(b.m_nHead));
                    b.m_nHead = 0;
                }
                b.m_Entries.push_back(entered);
            }
            if (cur - lastPrune >= window) {
                for (TBucket& b : table)
                    while (b.m_nHead < b.m_Entries.size() && cur - b.m_Entries[b.m_nHead] >= window)
                        ++b.m_nHead;
                lastPrune = cur;
            }
            if (size - cur < 4) {
                ++cur;
                continue;
            }
            TBucket& b = table[hashAt(cur)];
            uint64_t bestLength = 0, bestDistance = 0;
            uint32_t four = Read32(input + cur);
            for (size_t k = b.m_Entries.size(); k > b.m_nHead; --k) {
                uint64_t entry = b.m_Entries[k - 1];
                uint64_t distance = cur - entry;
                if (distance >= window)
                    break;
                if (distance < 4 || Read32(input + entry) != four)
                    continue;
                uint64_t limit = size - cur;
                if (distance < 16 && limit > distance)
                    limit = distance;
                if (limit <= bestLength)
                    continue;  // cannot be strictly longer
                uint64_t len = 4;
                while (len + 8 <= limit) {
                    uint64_t x, y;
                    std::memcpy(&x, input + entry + len, 8);
                    std::memcpy(&y, input + cur + len, 8);
                    if (x != y)
                        break;
                    len += 8;
                }
                while (len < limit && input[entry + len] == input[cur + len])
                    ++len;
                if (Ext && distance >= 0x10000 && len < 19)
                    continue;
                if (len > bestLength) {
                    bestLength = len;
                    bestDistance = distance;
                }
            }
            if (bestLength) {
                o += Ext ? WriteLz4eSequence(out + o, cur - anchor, bestLength, input + anchor,
                                             static_cast<uint32_t>(bestDistance))
                         : WriteLz4Sequence(out + o, cur - anchor, bestLength, input + anchor,
                                            static_cast<uint32_t>(bestDistance));
                cur += bestLength;
                anchor = cur;
            } else {
                ++cur;
            }
        }
    } catch (...) {
        std::free(out);
        return false;
    }
    o += WriteLz4Sequence(out + o, size - anchor, 0, input + anchor, 0);
    if (o > 0xFFFFFFFFull) {
        std::free(out);
        output = nullptr;
        return false;
    }
    Write32(out + 8, static_cast<uint32_t>(o));
    if (Shrink && o < capacity) {
        if (uint8_t* shrunk = static_cast<uint8_t*>(std::realloc(out, static_cast<size_t>(o))))
            out = shrunk;
    }
    output = out;
    outputLength = o;
    return true;
}

}  // namespace

bool IsLz4Tag(const uint8_t bytes[4])
{
    uint32_t tag = Read32(bytes);
    return tag == LZ4_TAG_BLOCK || tag == LZ4_TAG_BLOCK_EXT || tag == LZ4_TAG_CONTAINER || tag == LZ4_TAG_CONTAINER_EXT;
}

namespace {

// The token, the literal count and the literals, shared by both kinds.
size_t WriteTokenAndLiterals(uint8_t* d, uint64_t literalCount, uint64_t matchLength, const uint8_t* literals)
{
    size_t n = 0;
    uint8_t high = static_cast<uint8_t>(literalCount < 15 ? literalCount : 15);
    uint8_t low = matchLength == 0 ? 0 : static_cast<uint8_t>(matchLength >= 19 ? 15 : matchLength - 4);
    d[n++] = static_cast<uint8_t>((high << 4) | low);
    if (literalCount >= 15)
        n += WriteCount(d + n, literalCount - 15);
    if (literalCount)
        std::memcpy(d + n, literals, static_cast<size_t>(literalCount));
    return n + literalCount;
}

}  // namespace

size_t WriteLz4Sequence(uint8_t* d, uint64_t literalCount, uint64_t matchLength, const uint8_t* literals,
                        uint32_t offset)
{
    size_t n = WriteTokenAndLiterals(d, literalCount, matchLength, literals);
    if (matchLength) {
        d[n++] = static_cast<uint8_t>(offset);
        d[n++] = static_cast<uint8_t>(offset >> 8);
        if (matchLength >= 19)
            n += WriteCount(d + n, matchLength - 19);
    }
    return n;
}

size_t WriteLz4eSequence(uint8_t* d, uint64_t literalCount, uint64_t matchLength, const uint8_t* literals,
                         uint32_t offset)
{
    size_t n = WriteTokenAndLiterals(d, literalCount, matchLength, literals);
    if (matchLength) {
        if (matchLength >= 19) {
            uint64_t extra = matchLength - 19;
            d[n++] = static_cast<uint8_t>((offset >= 0x10000 ? 0x80 : 0) + (extra < 127 ? extra : 127));
            if (extra >= 127)
                n += WriteCount(d + n, extra - 127);
        }
        d[n++] = static_cast<uint8_t>(offset);
        d[n++] = static_cast<uint8_t>(offset >> 8);
        if (offset >= 0x10000)
            d[n++] = static_cast<uint8_t>(offset >> 16);
    }
    return n;
}

bool CompressLz4(const uint8_t* input, uint64_t inputLength, uint8_t*& output, uint64_t& outputLength)
{
    return CompressBlock<false>(input, inputLength, output, outputLength);
}

bool CompressLz4e(const uint8_t* input, uint64_t inputLength, uint8_t*& output, uint64_t& outputLength)
{
    return CompressBlock<true>(input, inputLength, output, outputLength);
}

bool CompressLz4eBuckets(const uint8_t* input, uint64_t inputLength, uint8_t*& output, uint64_t& outputLength)
{
    return CompressBlock<true, false>(input, inputLength, output, outputLength);
}

bool PackFileInLz4eBuckets(const std::wstring& path, std::FILE* input, uint64_t length, uint16_t userValue)
{
    constexpr uint64_t BucketSize = 0x1000000;
    const uint64_t buckets = (length + BucketSize - 1) / BucketSize;
    const uint64_t tableEnd = 32 + 8 * buckets;
    std::vector<uint8_t> header(static_cast<size_t>(tableEnd), 0), bucket;
    try {
        bucket.resize(static_cast<size_t>(std::min(length, BucketSize)));
    } catch (...) {
        return false;
    }
    std::FILE* out = std::fopen(NativePath(path).c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    uint64_t done = 0, packedTotal = 0;
    for (uint64_t k = 0; ok && k < buckets; ++k) {
        const uint64_t n = std::min(BucketSize, length - done);
        uint8_t* block = nullptr;
        uint64_t blockLength = 0;
        ok = std::fread(bucket.data(), 1, static_cast<size_t>(n), input) == n &&
             CompressLz4eBuckets(bucket.data(), n, block, blockLength) && blockLength >= 16;
        if (ok) {
            // The bucket is the block without its 16-byte header.
            WriteLe64(header.data() + 32 + 8 * k, tableEnd + packedTotal);
            ok = std::fwrite(block + 16, 1, static_cast<size_t>(blockLength - 16), out) == blockLength - 16;
            packedTotal += blockLength - 16;
        }
        std::free(block);
        done += n;
        // The log shows how far the packing came, also after a failure.
        if (std::FILE* log = std::fopen((NativePath(path) + ".log").c_str(), "wt")) {
            std::fprintf(log, "Compressed bucket %zd. Packed %llu of %llu (%llu%%). Compression ratio %0.1f%%\n",
                         static_cast<ssize_t>(k), static_cast<unsigned long long>(done),
                         static_cast<unsigned long long>(length), static_cast<unsigned long long>(done * 100 / length),
                         (32 + packedTotal) * 100.0 / static_cast<double>(done));
            std::fclose(log);
        }
    }
    if (ok) {
        WriteLe64(header.data(), 32 + packedTotal);
        WriteLe64(header.data() + 8, length);
        WriteLe64(header.data() + 16, BucketSize);
        header[24] = static_cast<uint8_t>(userValue);
        header[25] = static_cast<uint8_t>(userValue >> 8);
        std::memcpy(header.data() + 28, "LZ4e", 4);
        ok = fseeko(out, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), out) == header.size();
    }
    return std::fclose(out) == 0 && ok;
}

bool CompressLz4Parallel(const uint8_t* input, uint64_t size, uint8_t*& output, uint64_t& outputLength)
{
    if (size > 0xFFFFFFFFull)
        return false;
    uint64_t n = platform::GetProcessorCounts().m_nPhysical;
    if (n == 0)
        n = 1;
    uint64_t chunk = (size + n - 1) / n;
    chunk = (chunk + 15) / 16 * 16;
    struct TSlot {
        uint8_t* m_pOut = nullptr;
        uint64_t m_nLength = 0;
    };
    std::vector<TSlot> slots(n);
    std::vector<std::thread> threads;
    for (uint64_t j = 0; j < n; ++j) {
        uint64_t begin = j * chunk < size ? j * chunk : size;
        uint64_t end = j + 1 == n ? size : ((j + 1) * chunk < size ? (j + 1) * chunk : size);
        for (;;) {
            try {
                threads.emplace_back([&, j, begin, end] {
                    CompressLz4(input + begin, end - begin, slots[j].m_pOut, slots[j].m_nLength);
                });
                break;
            } catch (const std::system_error&) {
                platform::Sleep(1);
            }
        }
    }
    for (std::thread& t : threads)
        t.join();
    uint64_t total = 0;
    bool ok = true;
    for (TSlot& s : slots) {
        if (!s.m_pOut || s.m_nLength == 0)
            ok = false;
        total += s.m_nLength;
    }
    uint8_t* out = nullptr;
    if (ok && total <= 0xFFFFFFFFull)
        out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(32 + total)));
    if (!out) {
        for (TSlot& s : slots)
            std::free(s.m_pOut);
        return false;
    }
    Write32(out, LZ4_TAG_CONTAINER);
    Write32(out + 4, static_cast<uint32_t>(size));
    Write32(out + 8, static_cast<uint32_t>(total));
    Write32(out + 12, static_cast<uint32_t>(n));
    std::memset(out + 16, 0, 16);
    uint64_t o = 32;
    for (TSlot& s : slots) {
        std::memcpy(out + o, s.m_pOut, static_cast<size_t>(s.m_nLength));
        o += s.m_nLength;
        std::free(s.m_pOut);
    }
    output = out;
    outputLength = o;
    return true;
}

bool CompressLz4Auto(const uint8_t* input, uint64_t inputLength, uint8_t*& output, uint64_t& outputLength)
{
    if (inputLength > 0xFFFFFFFFull)
        return false;
    if (inputLength >= 0x200000 && platform::GetProcessorCounts().m_nPhysical > 1)
        return CompressLz4Parallel(input, inputLength, output, outputLength);
    return CompressLz4(input, inputLength, output, outputLength);
}

bool DecodeLz4Block(const uint8_t* input, uint64_t inputLength, uint8_t*& output, uint64_t& outputSize)
{
    if (inputLength < 16)
        return false;
    if (IsContainerTag(input)) {
        if (inputLength < 32)
            return false;
        uint64_t raw = Read32(input + 4);
        uint64_t count = Read32(input + 12);
        // Sizes from the data are checked against the data's length before
        // they size anything.
        if (!PlausibleRawSize(raw, inputLength) || count > (inputLength - 32) / 17 + 1)
            return false;
        uint8_t* out = output;
        bool own = out == nullptr;
        if (own || outputSize < raw + 16) {
            uint8_t* grown = static_cast<uint8_t*>(std::realloc(out, static_cast<size_t>(raw + 16)));
            if (!grown)
                return false;
            out = grown;
        }
        uint64_t at = 32, produced = 0;
        bool ok = true;
        for (uint64_t c = 0; c < count && ok; ++c) {
            if (inputLength - at < 16 || !IsBlockTag(input + at)) {
                ok = false;
                break;
            }
            uint64_t length = Read32(input + at + 8);
            uint64_t chunkRaw = BlockRawSize(input + at);
            if (length < 16 || length > inputLength - at || chunkRaw > raw - produced ||
                !DecodeBlockInto(input + at, length, out + produced, raw - produced)) {
                ok = false;
                break;
            }
            produced += chunkRaw;
            at += length;
        }
        if (!ok || produced != raw) {
            std::free(out);
            output = nullptr;
            outputSize = 0;
            return false;
        }
        output = out;
        outputSize = raw;
        return true;
    }
    if (!IsBlockTag(input))
        return false;
    uint64_t raw = BlockRawSize(input);
    if (!PlausibleRawSize(raw, inputLength))
        return false;
    uint64_t packed = Read32(input + 8);
    uint64_t length = packed >= 16 && packed <= inputLength ? packed : inputLength;
    if (!output) {
        output = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(raw + 32)));
        if (!output)
            return false;
    } else if (outputSize < raw) {
        return false;
    }
    outputSize = raw;
    return DecodeBlockInto(input, length, output, raw);
}
