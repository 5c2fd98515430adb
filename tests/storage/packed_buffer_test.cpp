// The LZW block codec and the random-access packed buffers: the codec's
// fixed vectors, round trips of every reading instance from memory and from
// disk, shared reads, and damaged input.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "platform/text_utils.h"
#include "storage/lzw_codec.h"
#include "storage/packed_buffer.h"

namespace {

namespace fs = std::filesystem;

uint32_t CodeAt(const std::vector<uint8_t>& bytes, uint32_t bit, uint32_t width)
{
    uint32_t code = 0;
    for (uint32_t i = 0; i < width; ++i)
        code |= static_cast<uint32_t>((bytes[(bit + i) / 8] >> ((bit + i) % 8)) & 1) << i;
    return code;
}

template <typename T>
std::vector<uint8_t> Encode(const CLzwDictionary<T>& d, const std::vector<T>& symbols)
{
    typename CLzwDictionary<T>::TState state;
    std::vector<uint8_t> out(symbols.size() * 2 + 16);
    const uint32_t n = LzwEncodeBlock<T>(d, state, out.data(), out.size(), symbols.data(),
                                         static_cast<uint32_t>(symbols.size()));
    out.resize(n);
    return out;
}

template <typename T>
std::vector<T> Decode(const CLzwDictionary<T>& d, const std::vector<uint8_t>& packed, uint32_t count)
{
    typename CLzwDictionary<T>::TState state;
    std::vector<T> out(count + 256);
    const uint32_t n = LzwDecodeBlock<T>(d, state, packed.data(), packed.size(), out.data(), count,
                                         static_cast<uint32_t>(out.size()));
    out.resize(std::min(n, count));
    return out;
}

TEST(LzwCodec, FixedVectors)
{
    const CLzwDictionary<uint8_t> plain(true, 4096);
    const std::vector<uint8_t> fives = {5, 5, 5, 5};
    const std::vector<uint8_t> packed = Encode(plain, fives);
    ASSERT_EQ(packed.size(), 4u);
    EXPECT_EQ(CodeAt(packed, 0, 9), 5u);
    EXPECT_EQ(CodeAt(packed, 9, 9), 256u);
    EXPECT_EQ(CodeAt(packed, 18, 9), 5u);
    EXPECT_EQ(Decode(plain, packed, 4), fives);

    const CLzwDictionary<uint16_t> seeded16(false, 4096);
    EXPECT_EQ(seeded16.InitialCount(), 1172u);
    EXPECT_EQ(CodeAt(Encode<uint16_t>(seeded16, {0xFFFF}), 0, 11), 0u);
    EXPECT_EQ(CodeAt(Encode<uint16_t>(seeded16, {0}), 0, 11), 128u);

    const CLzwDictionary<uint8_t> seeded8(false, 2048);
    EXPECT_EQ(seeded8.InitialCount(), 403u);
    const std::vector<uint8_t> run(8192, 0xFF);
    const std::vector<uint8_t> runPacked = Encode(seeded8, run);
    EXPECT_EQ(CodeAt(runPacked, 0, 9), 402u);  // the run of 128 0xFF, last in order
    EXPECT_EQ(Decode(seeded8, runPacked, 8192), run);
}

// Once the dictionary is full every code is one bit wider than the last
// code needs, and the block still decodes.
TEST(LzwCodec, FullDictionaryKeepsItsWidth)
{
    std::mt19937 rng(3);
    for (uint32_t entries : {2048u, 4096u}) {
        const CLzwDictionary<uint8_t> d(true, entries);
        std::vector<uint8_t> data(entries * 4);
        for (auto& b : data)
            b = static_cast<uint8_t>(rng() % 7);
        const std::vector<uint8_t> packed = Encode(d, data);
        ASSERT_FALSE(packed.empty());
        EXPECT_EQ(Decode(d, packed, static_cast<uint32_t>(data.size())), data);
    }
}

class PackedBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("brenmoor-packed-" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    std::wstring File(const std::string& name) { return ToWide((m_Dir / name).string()); }
    fs::path m_Dir;
};

template <typename T>
std::vector<T> Values(size_t count, bool seeded, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<T> v(count);
    const uint32_t top = sizeof(T) == 1 ? 256 : 1024;
    for (size_t i = 0; i < count; ++i) {
        v[i] = static_cast<T>(i / 37 % 5 == 0 ? rng() % top : (i / 300) % 40);
        if (seeded && rng() % 9 == 0)
            v[i] = static_cast<T>(~T(0));
    }
    return v;
}

// Pack, save, load in memory and disk mode: every value back, for every
// reading instance and both dictionaries.
TEST_F(PackedBufferTest, RoundTripsEveryInstance)
{
    for (bool wide : {false, true})
        for (uint32_t blockSize : {8192u, 16384u})
            for (bool plain : {true, false})
                for (size_t count : {0u, 1u, 8193u, 70001u}) {
                    SCOPED_TRACE(std::to_string(wide) + " " + std::to_string(blockSize) + " " +
                                 std::to_string(plain) + " " + std::to_string(count));
                    std::unique_ptr<CRandomAccessPackedBufferBase> writer(
                        MakeRandomAccessLZWBuffer(wide, blockSize, 8, plain));
                    std::vector<uint16_t> values16 = Values<uint16_t>(count, !plain, 7);
                    std::vector<uint8_t> values8 = Values<uint8_t>(count, !plain, 7);
                    const void* data = wide ? static_cast<const void*>(values16.data()) : values8.data();
                    ASSERT_TRUE(writer->Pack(count, data, false, 0, 0, 1));
                    ASSERT_TRUE(writer->Save(File("a.packed.lzw"), false, wide ? 4 : 0));
                    TPackedLzwHeader header;
                    ASSERT_TRUE(ReadPackedLzwHeader(File("a.packed.lzw"), header));
                    EXPECT_EQ(header.m_bPlainDictionary, plain);
                    EXPECT_EQ(header.m_nElementCount, count);
                    for (bool disk : {false, true}) {
                        std::unique_ptr<CRandomAccessPackedBufferBase> reader(
                            MakeRandomAccessLZWBuffer(wide, blockSize, 8, header.m_bPlainDictionary));
                        ASSERT_TRUE(reader->Load(File("a.packed.lzw"), disk));
                        EXPECT_EQ(reader->IsDiskBased(), disk);
                        for (size_t i = 0; i < count; i += 1 + i / 3)
                            ASSERT_EQ(reader->GetAt(i, false), wide ? values16[i] : values8[i]) << i;
                        auto [array, n] = reader->UnpackAll();
                        ASSERT_EQ(n, count);
                        if (count) {
                            EXPECT_EQ(std::memcmp(array, data, count * (wide ? 2 : 1)), 0);
                        }
                        std::free(array);
                    }
                }
}

TEST_F(PackedBufferTest, SaveIncrementalMatchesThePackedValues)
{
    const std::vector<uint8_t> values = Values<uint8_t>(40000, false, 9);
    const fs::path raw = m_Dir / "raw.bin";
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(values.data()), values.size());
    std::unique_ptr<CRandomAccessPackedBufferBase> writer(MakeRandomAccessLZWBuffer(false, 16384, 1, true));
    std::FILE* in = std::fopen(raw.c_str(), "rb");
    ASSERT_TRUE(writer->SaveIncremental(File("inc.packed.lzw"), in, values.size(), 2));
    std::fclose(in);
    TPackedLzwHeader header;
    ASSERT_TRUE(ReadPackedLzwHeader(File("inc.packed.lzw"), header));
    EXPECT_EQ(header.m_nFlags, 2);
    EXPECT_TRUE(header.m_bPlainDictionary);
    std::unique_ptr<CRandomAccessPackedBufferBase> reader(MakeRandomAccessLZWBuffer(false, 16384, 8, true));
    ASSERT_TRUE(reader->Load(File("inc.packed.lzw"), false));
    for (size_t i = 0; i < values.size(); i += 7)
        ASSERT_EQ(reader->GetAt(i, false), values[i]);
}

TEST_F(PackedBufferTest, SharedReadsAndTheSmallRules)
{
    const std::vector<uint8_t> values = Values<uint8_t>(100000, false, 5);
    std::unique_ptr<CRandomAccessPackedBufferBase> buffer(MakeRandomAccessLZWBuffer(false, 8192, 8, true));
    EXPECT_EQ(buffer->GetMemorySize(), 8u);
    ASSERT_TRUE(buffer->Pack(values.size(), values.data(), false, 0, 0, 1));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 9; ++t)
        threads.emplace_back([&, t] {
            for (size_t i = static_cast<size_t>(t); i < values.size(); i += 97)
                if (buffer->GetAt(i, t % 2 == 0) != values[i])
                    ++wrong;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_THROW(buffer->Update(1, 1), std::string);

    const uint8_t sample[] = {7, 3, 5, 5, 255, 5};
    ASSERT_TRUE(buffer->Pack(6, sample, false, 0, 0, 1));
    std::set<uint64_t> indexes;
    EXPECT_EQ(buffer->CollectMaxValueIndexes(indexes, 2), 5);
    EXPECT_EQ(indexes, (std::set<uint64_t>{2, 3}));
    const uint8_t zeros[6] = {};
    ASSERT_TRUE(buffer->Pack(6, zeros, false, 0, 0, 1));
    EXPECT_EQ(buffer->CollectMaxValueIndexes(indexes, 3), 0);
    EXPECT_EQ(indexes, (std::set<uint64_t>{1, 2, 3}));

    // A file of 16384-element blocks does not load into an 8192 instance.
    std::unique_ptr<CRandomAccessPackedBufferBase> big(MakeRandomAccessLZWBuffer(false, 16384, 8, true));
    ASSERT_TRUE(big->Pack(6, sample, false, 0, 0, 1));
    ASSERT_TRUE(big->Save(File("b.packed.lzw"), false, 0));
    EXPECT_FALSE(buffer->Load(File("b.packed.lzw"), false));
}

// Damaged files and blocks: loads refuse them or reads give some value,
// never a read or write outside the buffers (the sanitizer build checks).
TEST_F(PackedBufferTest, DamagedImagesAreSafe)
{
    const std::vector<uint8_t> values = Values<uint8_t>(30000, false, 1);
    std::unique_ptr<CRandomAccessPackedBufferBase> writer(MakeRandomAccessLZWBuffer(false, 8192, 8, true));
    ASSERT_TRUE(writer->Pack(values.size(), values.data(), false, 0, 0, 1));
    ASSERT_TRUE(writer->Save(File("c.packed.lzw"), false, 0));
    std::ifstream in(m_Dir / "c.packed.lzw", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    std::mt19937 rng(21);
    for (int trial = 0; trial < 600; ++trial) {
        std::string bad = good;
        if (trial % 4 == 0)
            bad.resize(rng() % bad.size());
        for (int k = 0; k < 1 + trial % 5; ++k)
            if (!bad.empty())
                bad[rng() % (trial % 3 == 0 ? std::min<size_t>(bad.size(), 80) : bad.size())] =
                    static_cast<char>(rng());
        std::ofstream(m_Dir / "d.packed.lzw", std::ios::binary | std::ios::trunc) << bad;
        for (bool disk : {false, true}) {
            std::unique_ptr<CRandomAccessPackedBufferBase> reader(MakeRandomAccessLZWBuffer(false, 8192, 8, true));
            if (!reader->Load(File("d.packed.lzw"), disk))
                continue;
            for (uint64_t i = 0; i < 30000; i += 4999)
                reader->GetAt(i, trial % 2 == 0);
            auto [array, n] = reader->UnpackAll();
            std::free(array);
        }
    }
    // The decoder alone on random bytes.
    const CLzwDictionary<uint16_t> d(false, 4096);
    for (int trial = 0; trial < 20000; ++trial) {
        std::vector<uint8_t> junk(1 + rng() % 64);
        for (auto& b : junk)
            b = static_cast<uint8_t>(rng());
        Decode(d, junk, 1 + rng() % 500);
    }
}

}  // namespace
