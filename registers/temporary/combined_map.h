// The item table of a temporary register: a power-of-two array of bucket
// words, each owning a small block of up to eight items or a sorted vector.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>

#include <boost/container/vector.hpp>

#include "registers/temporary/item_pool.h"
#include "registers/temporary/register_item.h"

struct TRegisterStatistics;

// Allocator of the item vectors: the item pool for 16 x 2^k items.
struct TRegisterItemAllocator {
    using value_type = TRegisterItem;
    TRegisterItemAllocator() = default;
    template <typename U>
    TRegisterItemAllocator(const U&) {}
    TRegisterItem* allocate(size_t n) { return AllocateRegisterItems(this, n); }
    void deallocate(TRegisterItem* p, size_t n) { FreeRegisterItems(this, p, n); }
    bool operator==(const TRegisterItemAllocator&) const { return true; }
    bool operator!=(const TRegisterItemAllocator&) const { return false; }
};

// Capacity doubles when full (or becomes size + 1 if that is more).
using TRegisterItemVectorOptions =
    boost::container::vector_options<boost::container::growth_factor<boost::container::growth_factor_100>>::type;

// Items sorted by CompareRegisterKeys, no two keys equal.
class TRegisterItemVector
    : public boost::container::vector<TRegisterItem, TRegisterItemAllocator, TRegisterItemVectorOptions> {
public:
    // The item with the key; a missing key is inserted in order with value 0.
    TRegisterItem& FindOrInsert(const uint8_t key[64], bool* inserted = nullptr);
    // Inserts in order unless the key is present: {position, inserted}.
    std::pair<TRegisterItem*, bool> InsertUnique(const TRegisterItem& item);
    void InsertAt(TRegisterItem* position, const TRegisterItem& item);
    TRegisterItem* End() { return data() + size(); }
};

TRegisterItem* LowerBoundInRegisterBucket(TRegisterItemVector& vector, const uint8_t key[64]);
TRegisterItem* FindInRegisterBucket(TRegisterItemVector& vector, const uint8_t key[64]);

// Small bucket block: eight slots in insertion order, then the count.
struct TRegisterBucket {
    TRegisterItem m_Items[8];
    uint64_t m_nCount;

    uint64_t Count() const { return m_nCount; }
    TRegisterItem& Item(size_t i) { return m_Items[i]; }
};
static_assert(sizeof(TRegisterBucket) == 8 * 68 + 8);

// Bucket word, 8 bytes:
//   bytes 0-5  address of the storage (sign-extended from bit 47), 0 none
//   byte 6     spin flag of the bucket
//   byte 7     bit 0: large (the storage is a TRegisterItemVector)
// Address updates write bytes 0-5 and byte 7 only, never the spin flag.
struct TBucketWord {
    uint8_t m_Address[6];
    uint8_t m_nSpin;
    uint8_t m_nLarge;

    void* Storage() const;
    void SetStorage(void* storage, bool large);
    bool IsLarge() const { return m_nLarge & 1; }
    TRegisterBucket* Block() const { return static_cast<TRegisterBucket*>(Storage()); }
    TRegisterItemVector* Vector() const { return static_cast<TRegisterItemVector*>(Storage()); }
};
static_assert(sizeof(TBucketWord) == 8);

void* StripPointerTag(const TBucketWord& word);

// Process-wide recycling of bucket blocks and item vectors (LIFO stacks,
// 4,194,304 entries each).
TRegisterBucket* TakeRegisterBucket();
void GiveBackRegisterBucket(TRegisterBucket* block);
TRegisterItemVector* TakeItemVector();
void GiveBackItemVector(TRegisterItemVector* vector);
void DeleteItemVector(TRegisterItemVector* vector);
// Pre-fills the two pools (program start).
void PrefillRegisterPools(size_t blocks, size_t vectors);
size_t RegisterBucketPoolSize();
size_t ItemVectorPoolSize();

// Turns a full small block into an item vector; the items are never lost.
void ConvertToLargeBucket(TBucketWord& word);
// The item of the key, appended with initialValue when missing (caller holds
// the bucket flag or the table exclusively).
TRegisterItem& FindOrAddInBucket(TBucketWord& word, const uint8_t key[64], uint32_t initialValue, bool& added);
void InsertOrAssignInBucket(TBucketWord& word, const TRegisterItem& item);
// The item of the key or null (caller holds the bucket flag).
TRegisterItem* FindInBucket(const TBucketWord& word, const uint8_t key[64]);

// Calls f(item) for the items of one bucket in slot or key order while it
// answers true (the caller holds the bucket's flag or the whole table).
template <typename F>
bool ForEachItemInBucket(const TBucketWord& word, F f)
{
    void* storage = word.Storage();
    if (!storage)
        return true;
    if (word.IsLarge()) {
        for (TRegisterItem& item : *static_cast<TRegisterItemVector*>(storage))
            if (!f(item))
                return false;
        return true;
    }
    TRegisterBucket* block = static_cast<TRegisterBucket*>(storage);
    for (uint64_t k = 0; k < block->m_nCount; ++k)
        if (!f(block->m_Items[k]))
            return false;
    return true;
}

// Histogram of item-vector capacities: sum, number, number per capacity.
struct TCapacityHistogram {
    uint64_t m_nSum = 0;
    uint64_t m_nVectors = 0;
    std::map<uint64_t, uint64_t> m_Counts;
};
constexpr uint64_t REGISTER_NEVER_FREE = ~uint64_t(0);
uint64_t RegisterBucketStatistics(const TCapacityHistogram& histogram);

class TRegisterCombinedMap {
public:
    TRegisterCombinedMap() = default;
    ~TRegisterCombinedMap();
    TRegisterCombinedMap(const TRegisterCombinedMap&) = delete;  // owns the bucket storage
    TRegisterCombinedMap& operator=(const TRegisterCombinedMap&) = delete;

    void LockBucket(uint32_t index);
    void UnlockBucket(uint32_t index);
    class TBucketLock {
    public:
        TBucketLock(TRegisterCombinedMap& map, uint32_t index) : m_Map(map), m_nIndex(index) { m_Map.LockBucket(index); }
        ~TBucketLock() { Release(); }
        void Release()
        {
            if (!m_bReleased)
                m_Map.UnlockBucket(m_nIndex);
            m_bReleased = true;
        }
        TBucketLock(const TBucketLock&) = delete;
        TBucketLock& operator=(const TBucketLock&) = delete;

    private:
        TRegisterCombinedMap& m_Map;
        uint32_t m_nIndex;
        bool m_bReleased = false;
    };

    TBucketWord& Bucket(uint32_t hash) { return m_pBuckets[hash & (m_nBucketCount - 1)]; }
    bool HasArray() const { return m_pBuckets != nullptr; }
    uint32_t BucketCount() const { return m_nBucketCount; }

    void Resize(uint32_t n, bool keep);
    bool Rehash(uint32_t n);
    void Clear();
    void ClearWithProgress(bool keepArray, std::atomic<int32_t>* counterA, std::atomic<int32_t>* counterB,
                           bool noRepaint, uint64_t threshold);
    void ReleaseBucket(uint32_t index, uint64_t threshold);
    uint64_t CountItems() const;
    uint32_t RemoveItems(uint16_t maxMate, uint16_t maxNoMate);
    bool SaveExact(std::FILE* file, uint64_t byteLimit, uint64_t& bytesWritten, uint16_t level);
    bool SaveExactToBuffer(uint8_t* buffer, uint64_t byteLimit, uint64_t& bytesWritten, uint16_t level);
    void CollectStatistics(TRegisterStatistics& statistics, bool subRegister);
    void CollectCapacities(TCapacityHistogram& histogram) const;
    // Calls f(item) for every item under each bucket's flag.
    template <typename F>
    void ForEachItem(F f);

    void Swap(TRegisterCombinedMap& other);

private:
    void FreeArray();
    void ReleaseAllBuckets();
    // The walk of the two savers: emit(item) writes one record.
    template <typename Emit>
    bool SaveLevel(uint64_t byteLimit, uint64_t& bytesWritten, uint16_t level, Emit emit);

    TBucketWord* m_pBuckets = nullptr;
    uint32_t m_nBucketCount = 0;
    // Removals run in parallel under the shared table lock: each reads and
    // moves the cursor atomically.
    std::atomic<uint32_t> m_nRemovalCursor{0};
};

template <typename F>
void TRegisterCombinedMap::ForEachItem(F f)
{
    for (uint32_t i = 0; i < m_nBucketCount; ++i) {
        TBucketLock lock(*this, i);
        ForEachItemInBucket(m_pBuckets[i], [&](TRegisterItem& item) {
            f(item);
            return true;
        });
    }
}
