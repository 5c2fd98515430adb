#include "registers/temporary/combined_map.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

#include "board/chessboard.h"

namespace {

using TKey = std::array<uint8_t, 64>;

TRegisterItem Item(const TKey& key, uint16_t mate, uint16_t noMate)
{
    TRegisterItem item;
    std::memcpy(item.m_Squares, key.data(), 64);
    item.nMovesMate = mate;
    item.nMovesNoMate = noMate;
    return item;
}

TKey KeyNumber(unsigned n)
{
    TKey key{};
    key[n % 64] = WK;
    key[(n / 64) % 64] = static_cast<uint8_t>(key[(n / 64) % 64] ? BQ : BK);
    key[(n / 4096) % 64] |= WP;
    return key;
}

void Put(TRegisterCombinedMap& map, const TRegisterItem& item)
{
    uint32_t hash = PositionHash(item.m_Squares);
    TRegisterCombinedMap::TBucketLock lock(map, hash);
    InsertOrAssignInBucket(map.Bucket(hash), item);
}

TRegisterItem* Get(TRegisterCombinedMap& map, const TKey& key)
{
    uint32_t hash = PositionHash(key.data());
    TRegisterCombinedMap::TBucketLock lock(map, hash);
    return FindInBucket(map.Bucket(hash), key.data());
}

TEST(RegisterHashTest, Examples)
{
    TKey empty{};
    EXPECT_EQ(PositionHash(empty.data()), 0u);
    TKey king{};
    king[63] = WK;
    EXPECT_EQ(PositionHash(king.data()), 266240u);
    TKey a{}, b{};
    a[0] = 1;  // a1
    b[7] = 1;  // h1: the most significant byte of the first number
    EXPECT_TRUE(CompareRegisterKeys(a.data(), b.data()));
    a[7] = 1;
    EXPECT_FALSE(CompareRegisterKeys(a.data(), b.data()));
    EXPECT_TRUE(CompareRegisterKeys(b.data(), a.data()));
}

TEST(CombinedMapTest, NinthKeyConvertsTheBucket)
{
    TRegisterCombinedMap map;
    map.Resize(1, false);
    for (unsigned i = 0; i < 8; ++i)
        Put(map, Item(KeyNumber(100 - i), 3, 0));
    EXPECT_FALSE(map.Bucket(0).IsLarge());
    Put(map, Item(KeyNumber(100), 7, 0));  // an existing key: assigned
    EXPECT_EQ(map.Bucket(0).Block()->Count(), 8u);
    EXPECT_EQ(Get(map, KeyNumber(100))->nMovesMate, 7);
    size_t poolBefore = RegisterBucketPoolSize();
    Put(map, Item(KeyNumber(1), 3, 0));
    ASSERT_TRUE(map.Bucket(0).IsLarge());
    TRegisterItemVector& vector = *map.Bucket(0).Vector();
    EXPECT_EQ(vector.size(), 9u);
    EXPECT_EQ(vector.capacity(), 16u);
    for (size_t i = 1; i < vector.size(); ++i)
        EXPECT_TRUE(CompareRegisterKeys(vector[i - 1].m_Squares, vector[i].m_Squares));
    EXPECT_EQ(RegisterBucketPoolSize(), poolBefore + 1);
}

TEST(CombinedMapTest, RemovalInSmallBlocks)
{
    TRegisterCombinedMap map;
    map.Resize(1, false);
    Put(map, Item(KeyNumber(1), 3, 0));
    Put(map, Item(KeyNumber(2), 0, 0));
    Put(map, Item(KeyNumber(3), 0, 0));
    Put(map, Item(KeyNumber(4), 5, 0));
    EXPECT_EQ(map.RemoveItems(0, 0), 2u);  // exactly those with both counts 0
    EXPECT_EQ(map.CountItems(), 2u);
    EXPECT_EQ(map.RemoveItems(5, 5), 2u);
    EXPECT_EQ(map.Bucket(0).Block()->Count(), 0u);
}

TEST(CombinedMapTest, EmptyingAVectorFreesOnlyLargeStorage)
{
    for (unsigned n : {20u, 40u}) {
        TRegisterCombinedMap map;
        map.Resize(1, false);
        for (unsigned i = 0; i < n; ++i)
            Put(map, Item(KeyNumber(i), 3, 0));
        size_t capacity = map.Bucket(0).Vector()->capacity();
        EXPECT_EQ(capacity, n == 20 ? 32u : 64u);
        EXPECT_EQ(map.RemoveItems(3, 3), n);
        EXPECT_TRUE(map.Bucket(0).IsLarge());
        EXPECT_EQ(map.Bucket(0).Vector()->capacity(), n == 20 ? 32u : 0u);
    }
}

TEST(CombinedMapTest, SaveLimitsAndLevels)
{
    TRegisterCombinedMap map;
    map.Resize(4, false);
    Put(map, Item(KeyNumber(1), 5, 3));
    Put(map, Item(KeyNumber(2), 0, 5));
    Put(map, Item(KeyNumber(3), 3, 7));
    Put(map, Item(KeyNumber(4), 7, 7));
    Put(map, Item(KeyNumber(5), 5, 0));

    std::FILE* file = std::tmpfile();
    uint64_t written = 0;
    EXPECT_FALSE(map.SaveExact(file, 136, written, 5));
    EXPECT_EQ(written, 136u);

    written = 0;
    std::vector<uint8_t> buffer(1000);
    EXPECT_TRUE(map.SaveExactToBuffer(buffer.data(), 1000, written, 5));
    ASSERT_EQ(written, 3 * 68u);
    std::map<std::pair<int, int>, int> seen;
    for (int r = 0; r < 3; ++r) {
        const uint8_t* p = buffer.data() + 68 * r;
        ++seen[{p[0] | (p[1] << 8), p[2] | (p[3] << 8)}];
    }
    EXPECT_EQ(seen, (std::map<std::pair<int, int>, int>{{{5, 3}, 1}, {{0, 5}, 1}, {{5, 0}, 1}}));

    TRegisterCombinedMap one;
    one.Resize(4, false);
    Put(one, Item(KeyNumber(9), 0, 7));
    written = 0;
    EXPECT_TRUE(one.SaveExact(file, 203, written, 7));
    EXPECT_EQ(written, 68u);
    std::fclose(file);
}

TEST(CombinedMapTest, BucketStatisticsThreshold)
{
    TCapacityHistogram h;
    h.m_nVectors = 1024;
    h.m_nSum = 1024 * 16;
    h.m_Counts[16] = 1024;
    EXPECT_EQ(RegisterBucketStatistics(h), REGISTER_NEVER_FREE);
    h.m_nVectors = 1025;
    h.m_nSum = 1025 * 16;
    h.m_Counts[16] = 1025;
    EXPECT_EQ(RegisterBucketStatistics(h), 16u);
}

TEST(CombinedMapTest, ResizeToTheSameSize)
{
    TRegisterCombinedMap map;
    map.Resize(8, false);
    Put(map, Item(KeyNumber(1), 3, 0));
    map.Resize(8, true);
    EXPECT_EQ(map.CountItems(), 1u);
    map.Resize(8, false);
    EXPECT_TRUE(map.HasArray());
    EXPECT_EQ(map.CountItems(), 0u);
}

// The map against a plain ordered map: the same contents and counts after
// every kind of operation, over a million random operations.
TEST(CombinedMapTest, DifferentialAgainstOrderedMap)
{
    std::mt19937 rng(20240917);
    std::vector<TKey> keys;
    for (unsigned i = 0; i < 3000; ++i)
        keys.push_back(KeyNumber(i * 7 + 3));
    std::map<TKey, std::pair<uint16_t, uint16_t>> model;
    TRegisterCombinedMap map;
    uint32_t buckets = 64;
    map.Resize(buckets, false);

    auto compareAll = [&] {
        ASSERT_EQ(map.CountItems(), model.size());
        std::map<TKey, std::pair<uint16_t, uint16_t>> seen;
        map.ForEachItem([&](TRegisterItem& item) {
            TKey k;
            std::memcpy(k.data(), item.m_Squares, 64);
            seen[k] = {item.nMovesMate, item.nMovesNoMate};
        });
        ASSERT_EQ(seen, model);
    };

    for (int op = 0; op < 1000000; ++op) {
        unsigned r = rng() % 1000;
        const TKey& key = keys[rng() % keys.size()];
        if (r < 450) {
            uint16_t mate = static_cast<uint16_t>(rng() % 12), noMate = static_cast<uint16_t>(rng() % 12);
            Put(map, Item(key, mate, noMate));
            model[key] = {mate, noMate};
        } else if (r < 950) {
            TRegisterItem* found = Get(map, key);
            auto it = model.find(key);
            ASSERT_EQ(found != nullptr, it != model.end());
            if (found) {
                ASSERT_EQ(found->nMovesMate, it->second.first);
                ASSERT_EQ(found->nMovesNoMate, it->second.second);
            }
        } else if (r < 990) {
            uint16_t n = static_cast<uint16_t>(rng() % 12);
            uint16_t noMate = (rng() & 1) ? n : (n < 2 ? 0 : n - 2);
            uint32_t expected = 0;
            for (auto it = model.begin(); it != model.end();) {
                if (it->second.first <= n && it->second.second <= noMate) {
                    it = model.erase(it);
                    ++expected;
                } else {
                    ++it;
                }
            }
            ASSERT_EQ(map.RemoveItems(n, noMate), expected);
        } else if (r < 998) {
            buckets = (rng() & 1) ? (buckets < 4096 ? buckets * 2 : buckets / 2) : (buckets > 1 ? buckets / 2 : 2);
            ASSERT_TRUE(map.Rehash(buckets));
            ASSERT_EQ(map.BucketCount(), buckets);
        } else {
            map.Clear();
            model.clear();
            map.Resize(buckets, true);
        }
        if (op % 100000 == 0)
            compareAll();
    }
    compareAll();
}

}  // namespace
