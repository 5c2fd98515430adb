#include "storage/lz4_codec.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "platform/text_utils.h"

#if __has_include(<lz4.h>)
#include <lz4.h>
#define BRENMOOR_HAVE_LIBLZ4 1
#endif

namespace {

std::vector<uint8_t> Block(const std::vector<uint8_t>& input, bool extended = false)
{
    uint8_t* out = nullptr;
    uint64_t length = 0;
    bool ok = extended ? CompressLz4e(input.data(), input.size(), out, length)
                       : CompressLz4(input.data(), input.size(), out, length);
    EXPECT_TRUE(ok);
    std::vector<uint8_t> block(out, out + length);
    std::free(out);
    return block;
}

bool Decode(const std::vector<uint8_t>& packed, std::vector<uint8_t>& raw)
{
    uint8_t* out = nullptr;
    uint64_t size = 0;
    bool ok = DecodeLz4Block(packed.data(), packed.size(), out, size);
    if (ok)
        raw.assign(out, out + size);
    std::free(out);
    return ok;
}

TEST(Lz4CodecTest, EmptyInput)
{
    std::vector<uint8_t> block = Block({});
    ASSERT_EQ(block.size(), 17u);
    EXPECT_EQ(block[8], 17);
    EXPECT_EQ(block[16], 0);
    std::vector<uint8_t> raw = {1};
    EXPECT_TRUE(Decode(block, raw));
    EXPECT_TRUE(raw.empty());
}

TEST(Lz4CodecTest, HundredEqualBytes)
{
    std::vector<uint8_t> block = Block(std::vector<uint8_t>(100, 'a'));
    std::vector<uint8_t> sequences(block.begin() + 16, block.end());
    EXPECT_EQ(sequences, (std::vector<uint8_t>{0x40, 'a', 'a', 'a', 'a', 4, 0, 0x04, 8, 0, 0x0F, 16, 0, 65, 0x00}));
}

TEST(Lz4CodecTest, RepeatedAbcTakesTheNearestCandidate)
{
    std::string text;
    for (int i = 0; i < 13; ++i)
        text += "abc";
    std::vector<uint8_t> block = Block(std::vector<uint8_t>(text.begin(), text.end()));
    std::vector<uint8_t> sequences(block.begin() + 16, block.end());
    std::vector<uint8_t> expected = {0x62, 'a', 'b', 'c', 'a', 'b', 'c', 6, 0, 0x08, 12, 0, 0x0B, 15, 0, 0x00};
    EXPECT_EQ(sequences, expected);
}

TEST(Lz4CodecTest, LiteralCountBytes)
{
    std::vector<uint8_t> literals(300, 'x');
    std::vector<uint8_t> out(400);
    struct TRow {
        uint64_t count;
        std::vector<uint8_t> bytes;
    };
    const TRow rows[] = {{15, {0}}, {269, {254}}, {270, {255, 0}}};
    for (const TRow& row : rows) {
        size_t n = WriteLz4Sequence(out.data(), row.count, 0, literals.data(), 0);
        EXPECT_EQ(n, 1 + row.bytes.size() + row.count);
        EXPECT_EQ(out[0], 0xF0);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 1, out.begin() + 1 + static_cast<long>(row.bytes.size())), row.bytes);
    }
}

TEST(Lz4CodecTest, ExtendedSequences)
{
    std::vector<uint8_t> out(16);
    EXPECT_EQ(WriteLz4eSequence(out.data(), 0, 19, nullptr, 0x10000), 5u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 5), (std::vector<uint8_t>{0x0F, 0x80, 0, 0, 1}));
    EXPECT_EQ(WriteLz4eSequence(out.data(), 0, 146, nullptr, 20), 5u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 5), (std::vector<uint8_t>{0x0F, 127, 0, 20, 0}));

    // A far repeat: taken only by the extended kind.
    std::mt19937 rng(5);
    std::vector<uint8_t> data(0x10000 + 100);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(rng());
    std::memcpy(data.data() + 0x10000 + 40, data.data() + 40, 30);
    for (bool extended : {false, true}) {
        std::vector<uint8_t> block = Block(data, extended), raw;
        ASSERT_TRUE(Decode(block, raw));
        EXPECT_EQ(raw, data);
    }
}

TEST(Lz4CodecTest, RoundTripsAndContainers)
{
    std::mt19937 rng(7);
    for (size_t size : {1u, 3u, 16u, 1000u, 70000u, 300000u}) {
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<uint8_t>((rng() % 4 == 0) ? rng() : i / 7);
        for (bool extended : {false, true}) {
            std::vector<uint8_t> raw;
            ASSERT_TRUE(Decode(Block(data, extended), raw));
            EXPECT_EQ(raw, data);
        }
    }
    std::vector<uint8_t> big(4194309);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i % 251 ^ (i >> 12));
    uint8_t* out = nullptr;
    uint64_t length = 0;
    ASSERT_TRUE(CompressLz4Parallel(big.data(), big.size(), out, length));
    std::vector<uint8_t> container(out, out + length), raw;
    std::free(out);
    EXPECT_EQ(container[0], 'l');
    ASSERT_TRUE(Decode(container, raw));
    EXPECT_EQ(raw, big);

    // A chunk with a wrong tag fails the whole container.
    uint32_t firstLength = container[32 + 8] | (container[32 + 9] << 8) | (container[32 + 10] << 16) |
                           (static_cast<uint32_t>(container[32 + 11]) << 24);
    if (container[12] > 1) {
        container[32 + firstLength] = 'X';
        uint8_t* bad = nullptr;
        uint64_t size = 99;
        EXPECT_FALSE(DecodeLz4Block(container.data(), container.size(), bad, size));
        EXPECT_EQ(bad, nullptr);
        EXPECT_EQ(size, 0u);
    }
}

// Damaged or hostile input never makes the reader read or write out of bounds.
TEST(Lz4CodecTest, DamagedInputIsRefusedSafely)
{
    std::mt19937 rng(11);
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i % 13);
    std::vector<uint8_t> block = Block(data);
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<uint8_t> damaged = block;
        if (trial % 3 == 0)
            damaged.resize(17 + rng() % (block.size() - 17));
        for (int k = 0; k < 3; ++k)
            damaged[16 + rng() % (damaged.size() - 16)] = static_cast<uint8_t>(rng());
        std::vector<uint8_t> raw;
        if (Decode(damaged, raw)) {
            EXPECT_EQ(raw.size(), data.size());
        }
    }
    std::vector<uint8_t> huge = {'L', 'Z', '4', ' ', 0xFF, 0xFF, 0xFF, 0x7F, 17, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> raw;
    EXPECT_FALSE(Decode(huge, raw));
}

#ifdef BRENMOOR_HAVE_LIBLZ4
// Blocks of the reference library, wrapped in our header, read back.
TEST(Lz4CodecTest, ReadsReferenceLibraryBlocks)
{
    std::mt19937 rng(13);
    std::vector<uint8_t> data(200000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((rng() % 8 == 0) ? rng() : i / 11);
    std::vector<char> packed(LZ4_compressBound(static_cast<int>(data.size())));
    int n = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), packed.data(),
                                 static_cast<int>(data.size()), static_cast<int>(packed.size()));
    ASSERT_GT(n, 0);
    std::vector<uint8_t> block(16);
    block[0] = 'L', block[1] = 'Z', block[2] = '4', block[3] = ' ';
    for (int i = 0; i < 4; ++i) {
        block[4 + i] = static_cast<uint8_t>(data.size() >> (8 * i));
        block[8 + i] = static_cast<uint8_t>((16u + static_cast<uint32_t>(n)) >> (8 * i));
    }
    block.insert(block.end(), packed.begin(), packed.begin() + n);
    std::vector<uint8_t> raw;
    ASSERT_TRUE(Decode(block, raw));
    EXPECT_EQ(raw, data);
}
#endif

}  // namespace

namespace {

uint64_t Le64(const std::string& s, size_t at)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return v;
}

// Bucketed files: the header, the offsets, and every bucket decodes (as an
// "LZ4e" block once its header is put back) to its part of the data.
TEST(Lz4CodecTest, BucketedFiles)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("brenmoor-buckets-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<uint8_t> data(0x1000001);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((i >> 10) % 7 + (i % 3 == 0));
    std::ofstream(dir / "raw", std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    for (uint64_t length : {uint64_t(0), uint64_t(data.size())}) {
        SCOPED_TRACE(length);
        std::FILE* in = std::fopen((dir / "raw").c_str(), "rb");
        ASSERT_TRUE(PackFileInLz4eBuckets(ToWide((dir / "out.packed.lz4").string()), in, length, 6));
        std::fclose(in);
        std::ifstream file(dir / "out.packed.lz4", std::ios::binary);
        const std::string packed((std::istreambuf_iterator<char>(file)), {});
        const uint64_t buckets = (length + 0xFFFFFF) / 0x1000000;
        ASSERT_GE(packed.size(), 32u + 8 * buckets);
        EXPECT_EQ(Le64(packed, 0), packed.size() - 8 * buckets);
        EXPECT_EQ(Le64(packed, 8), length);
        EXPECT_EQ(Le64(packed, 16), 0x1000000u);
        EXPECT_EQ(packed[24], 6);
        EXPECT_EQ(packed.substr(28, 4), "LZ4e");
        EXPECT_EQ(fs::exists(dir / "out.packed.lz4.log"), length > 0);
        std::vector<uint8_t> joined;
        for (uint64_t k = 0; k < buckets; ++k) {
            const uint64_t from = Le64(packed, 32 + 8 * k);
            const uint64_t to = k + 1 < buckets ? Le64(packed, 32 + 8 * (k + 1)) : packed.size();
            if (k == 0) {
                EXPECT_EQ(from, 32 + 8 * buckets);
            }
            const uint64_t raw = std::min<uint64_t>(0x1000000, length - k * 0x1000000);
            std::vector<uint8_t> block(16);
            std::memcpy(block.data(), "LZ4e", 4);
            for (int i = 0; i < 4; ++i) {
                block[4 + i] = static_cast<uint8_t>(raw >> (8 * i));
                block[8 + i] = static_cast<uint8_t>((16 + to - from) >> (8 * i));
            }
            block.insert(block.end(), packed.begin() + static_cast<long>(from), packed.begin() + static_cast<long>(to));
            std::vector<uint8_t> part;
            ASSERT_TRUE(Decode(block, part));
            joined.insert(joined.end(), part.begin(), part.end());
        }
        EXPECT_TRUE(std::equal(joined.begin(), joined.end(), data.begin()));
        EXPECT_EQ(joined.size(), length);
    }
    fs::remove_all(dir);
}

// A fuzz run over blocks of both kinds and containers: damaged headers,
// tags, sequences and lengths. Under the sanitizer build nothing may read
// or write out of bounds; a decode that succeeds has the header's size.
TEST(Lz4CodecTest, FuzzedInputsNeverOverrun)
{
    std::mt19937 rng(99);
    std::vector<std::vector<uint8_t>> seeds;
    for (size_t size : {0u, 5u, 40u, 300u, 1200u}) {
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<uint8_t>(rng() % 3 ? i / 5 : rng());
        seeds.push_back(Block(data, false));
        seeds.push_back(Block(data, true));
    }
    std::vector<uint8_t> big(40000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i / 4096);
    uint8_t* out = nullptr;
    uint64_t length = 0;
    ASSERT_TRUE(CompressLz4Parallel(big.data(), big.size(), out, length));
    seeds.emplace_back(out, out + length);
    std::free(out);
    int decoded = 0;
    for (int trial = 0; trial < 100000; ++trial) {
        std::vector<uint8_t> input = seeds[static_cast<size_t>(trial) % seeds.size()];
        const bool container = input.size() > 32 && input[0] == 'l';
        switch (trial % 4) {
        case 0:  // cut anywhere, headers included
            input.resize(rng() % (input.size() + 1));
            break;
        case 1:  // header fields
            if (input.size() >= 16)
                input[4 + rng() % 12] = static_cast<uint8_t>(rng());
            break;
        default:  // sequences, and for containers the chunk headers
            for (int k = 0; k < 1 + trial % 4 && !input.empty(); ++k)
                input[container && k == 0 ? 32 + rng() % 16 : rng() % input.size()] = static_cast<uint8_t>(rng());
        }
        uint8_t* raw = nullptr;
        uint64_t size = 0;
        if (DecodeLz4Block(input.data(), input.size(), raw, size))
            ++decoded;
        std::free(raw);
    }
    EXPECT_GT(decoded, 0);
}

#ifdef BRENMOOR_HAVE_LIBLZ4
// The reference library reads our "LZ4 " blocks (the sequences after our
// header) for random inputs of 1 byte to 8 MiB. Our blocks may let a match
// run to the very end, which that library refuses; inputs that end in 64
// random bytes keep its end rules (the last 5 bytes literals, no match
// within the last 12).
TEST(Lz4CodecTest, ReferenceLibraryReadsOurBlocks)
{
    std::mt19937 rng(5);
    for (size_t size : {size_t(1), size_t(2), size_t(15), size_t(16), size_t(4099), size_t(65537), size_t(1) << 20,
                        size_t(8) << 20}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<uint8_t>(rng() % 4 == 0 || i + 64 >= size ? rng() : (i / 9) % 23);
        const std::vector<uint8_t> block = Block(data);
        std::vector<char> raw(size);
        const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()) + 16, raw.data(),
                                          static_cast<int>(block.size() - 16), static_cast<int>(size));
        ASSERT_EQ(n, static_cast<int>(size));
        EXPECT_EQ(std::memcmp(raw.data(), data.data(), size), 0);
    }
}
#endif

}  // namespace
