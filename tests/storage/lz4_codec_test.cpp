#include "storage/lz4_codec.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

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
