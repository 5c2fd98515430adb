#include "registers/temporary/combined_map.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/sync.h"
#include "platform/ui/message.h"
#include "registers/temporary/register_settings.h"
#include "registers/temporary/register_statistics.h"
#include "registers/temporary/rw_spin_lock.h"

namespace {

constexpr size_t POOL_BOUND = 4194304;

// A LIFO stack of recycled storage under a one-byte spin flag.
template <typename T>
struct TStoragePool {
    std::atomic<uint8_t> m_nFlag{0};
    std::vector<T*> m_Stack;  // guarded by m_nFlag

    T* Pop()
    {
        LockSpinByte(m_nFlag);
        T* p = nullptr;
        if (!m_Stack.empty()) {
            p = m_Stack.back();
            m_Stack.pop_back();
        }
        UnlockSpinByte(m_nFlag);
        return p;
    }
    bool Push(T* p)
    {
        LockSpinByte(m_nFlag);
        bool pushed = false;
        if (m_Stack.size() < POOL_BOUND) {
            try {
                m_Stack.push_back(p);
                pushed = true;
            } catch (const std::bad_alloc&) {
            }
        }
        UnlockSpinByte(m_nFlag);
        return pushed;
    }
    size_t Size()
    {
        LockSpinByte(m_nFlag);
        size_t n = m_Stack.size();
        UnlockSpinByte(m_nFlag);
        return n;
    }
};

// Never destroyed: registers in static storage may give storage back at exit.
TStoragePool<TRegisterBucket>& BlockPool()
{
    static auto* pool = new TStoragePool<TRegisterBucket>();
    return *pool;
}
TStoragePool<TRegisterItemVector>& VectorPool()
{
    static auto* pool = new TStoragePool<TRegisterItemVector>();
    return *pool;
}

// Scratch of the removal walk, private to each thread.
thread_local TRegisterItemVector t_RemovalScratch;

inline bool MatchesRemoval(const TRegisterItem& item, uint16_t maxMate, uint16_t maxNoMate)
{
    return item.nMovesMate <= maxMate && item.nMovesNoMate <= maxNoMate;
}

inline uint16_t ItemLevel(const TRegisterItem& item)
{
    return item.nMovesMate > item.nMovesNoMate ? item.nMovesMate : item.nMovesNoMate;
}

// The record of the files: the two counts first, then the squares.
inline void EncodeRecord(const TRegisterItem& item, uint8_t record[68])
{
    record[0] = static_cast<uint8_t>(item.nMovesMate);
    record[1] = static_cast<uint8_t>(item.nMovesMate >> 8);
    record[2] = static_cast<uint8_t>(item.nMovesNoMate);
    record[3] = static_cast<uint8_t>(item.nMovesNoMate >> 8);
    std::memcpy(record + 4, item.m_Squares, 64);
}

void FreeVectorStorage(TRegisterItemVector& vector)
{
    TRegisterItemVector empty;
    vector.swap(empty);
}

// Removes the matching items of one vector, compacting through the scratch.
uint32_t RemoveFromVector(TRegisterItemVector& vector, uint16_t maxMate, uint16_t maxNoMate)
{
    size_t matching = 0;
    for (const TRegisterItem& item : vector)
        matching += MatchesRemoval(item, maxMate, maxNoMate);
    if (matching == 0)
        return 0;
    if (matching == vector.size()) {
        vector.clear();
        if (vector.capacity() > 32)
            FreeVectorStorage(vector);
        return static_cast<uint32_t>(matching);
    }
    if (matching <= 2) {
        for (size_t i = 0; i < vector.size();) {
            if (MatchesRemoval(vector[i], maxMate, maxNoMate))
                vector.erase(vector.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        return static_cast<uint32_t>(matching);
    }
    for (size_t i = 0; i < vector.size(); ++i) {
        if (MatchesRemoval(vector[i], maxMate, maxNoMate)) {
            vector.erase(vector.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    size_t survivors = vector.size() - (matching - 1);
    TRegisterItemVector& scratch = t_RemovalScratch;
    scratch.clear();
    if (scratch.capacity() > 16 * survivors && scratch.capacity() > survivors + 32)
        FreeVectorStorage(scratch);
    if (scratch.capacity() < survivors) {
        size_t want = survivors * 3 / 2 > 8 ? survivors * 3 / 2 : 8;
        if (want > vector.capacity())
            want = vector.capacity();
        if (want < survivors)
            want = survivors;
        scratch.reserve(want);
    }
    for (const TRegisterItem& item : vector)
        if (!MatchesRemoval(item, maxMate, maxNoMate))
            scratch.push_back(item);
    vector.swap(scratch);
    scratch.clear();
    return static_cast<uint32_t>(matching);
}

uint32_t RemoveFromBlock(TRegisterBucket& block, uint16_t maxMate, uint16_t maxNoMate)
{
    uint64_t kept = 0;
    for (uint64_t i = 0; i < block.m_nCount; ++i)
        if (!MatchesRemoval(block.m_Items[i], maxMate, maxNoMate))
            block.m_Items[kept++] = block.m_Items[i];
    uint32_t removed = static_cast<uint32_t>(block.m_nCount - kept);
    block.m_nCount = kept;
    return removed;
}

}  // namespace

// ---- vectors ----

TRegisterItem* LowerBoundInRegisterBucket(TRegisterItemVector& vector, const uint8_t key[64])
{
    TRegisterItem* first = vector.data();
    size_t count = vector.size();
    while (count > 0) {
        size_t half = count / 2;
        TRegisterItem* probe = first + half;
        if (CompareRegisterKeys(probe->m_Squares, key)) {
            first = probe + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

TRegisterItem* FindInRegisterBucket(TRegisterItemVector& vector, const uint8_t key[64])
{
    TRegisterItem* it = LowerBoundInRegisterBucket(vector, key);
    if (it != vector.End() && !CompareRegisterKeys(key, it->m_Squares))
        return it;
    return vector.End();
}

void TRegisterItemVector::InsertAt(TRegisterItem* position, const TRegisterItem& item)
{
    insert(begin() + (position - data()), item);
}

TRegisterItem& TRegisterItemVector::FindOrInsert(const uint8_t key[64], bool* inserted)
{
    TRegisterItem* it = LowerBoundInRegisterBucket(*this, key);
    if (it != End() && !CompareRegisterKeys(key, it->m_Squares)) {
        if (inserted)
            *inserted = false;
        return *it;
    }
    TRegisterItem item;
    std::memcpy(item.m_Squares, key, 64);
    item.SetValue(0);
    size_t index = static_cast<size_t>(it - data());
    InsertAt(it, item);
    if (inserted)
        *inserted = true;
    return (*this)[index];
}

std::pair<TRegisterItem*, bool> TRegisterItemVector::InsertUnique(const TRegisterItem& item)
{
    TRegisterItem* it = LowerBoundInRegisterBucket(*this, item.m_Squares);
    if (it != End() && !CompareRegisterKeys(item.m_Squares, it->m_Squares))
        return {it, false};
    size_t index = static_cast<size_t>(it - data());
    InsertAt(it, item);
    return {data() + index, true};
}

// ---- bucket words ----

void* TBucketWord::Storage() const
{
    uint64_t v = 0;
    std::memcpy(&v, m_Address, 6);
    if (v & (uint64_t(1) << 47))
        v |= 0xFFFF000000000000ull;
    return reinterpret_cast<void*>(v);
}

void TBucketWord::SetStorage(void* storage, bool large)
{
    uint64_t v = reinterpret_cast<uint64_t>(storage);
    std::memcpy(m_Address, &v, 6);
    m_nLarge = static_cast<uint8_t>((m_nLarge & ~1u) | (large ? 1u : 0u));
}

void* StripPointerTag(const TBucketWord& word) { return word.Storage(); }

TRegisterBucket* TakeRegisterBucket()
{
    if (TRegisterBucket* block = BlockPool().Pop())
        return block;
    TRegisterBucket* block = new TRegisterBucket;
    std::memset(block, 0, sizeof(*block));
    return block;
}

void GiveBackRegisterBucket(TRegisterBucket* block)
{
    block->m_nCount = 0;
    if (!BlockPool().Push(block))
        delete block;
}

TRegisterItemVector* TakeItemVector()
{
    if (TRegisterItemVector* vector = VectorPool().Pop())
        return vector;
    return new TRegisterItemVector();
}

void GiveBackItemVector(TRegisterItemVector* vector)
{
    vector->clear();
    if (!VectorPool().Push(vector))
        DeleteItemVector(vector);
}

void DeleteItemVector(TRegisterItemVector* vector) { delete vector; }

void PrefillRegisterPools(size_t blocks, size_t vectors)
{
    for (size_t i = 0; i < blocks; ++i) {
        TRegisterBucket* block = new TRegisterBucket;
        std::memset(block, 0, sizeof(*block));
        GiveBackRegisterBucket(block);
    }
    for (size_t i = 0; i < vectors; ++i)
        GiveBackItemVector(new TRegisterItemVector());
}

size_t RegisterBucketPoolSize() { return BlockPool().Size(); }
size_t ItemVectorPoolSize() { return VectorPool().Size(); }

void ConvertToLargeBucket(TBucketWord& word)
{
    for (int attempt = 0;; ++attempt) {
        TRegisterBucket* block = word.Block();
        word.SetStorage(nullptr, false);
        TRegisterItemVector* vector = nullptr;
        try {
            vector = TakeItemVector();
            if (vector->capacity() < 16)
                vector->reserve(16);
            for (uint64_t i = 0; i < block->m_nCount; ++i)
                vector->InsertUnique(block->m_Items[i]);
        } catch (const std::bad_alloc&) {
            // Keep the block's items; try once more, then let the caller know.
            word.SetStorage(block, false);
            if (vector)
                DeleteItemVector(vector);
            if (attempt > 0)
                throw;
            continue;
        }
        word.SetStorage(vector, true);
        GiveBackRegisterBucket(block);
        return;
    }
}

TRegisterItem& FindOrAddInBucket(TBucketWord& word, const uint8_t key[64], uint32_t initialValue, bool& added)
{
    added = false;
    if (!word.Storage()) {
        TRegisterBucket* block = TakeRegisterBucket();
        std::memcpy(block->m_Items[0].m_Squares, key, 64);
        block->m_Items[0].SetValue(initialValue);
        block->m_nCount = 1;
        word.SetStorage(block, false);
        added = true;
        return block->m_Items[0];
    }
    if (!word.IsLarge()) {
        TRegisterBucket* block = word.Block();
        for (uint64_t i = 0; i < block->m_nCount; ++i)
            if (SameRegisterKey(block->m_Items[i].m_Squares, key))
                return block->m_Items[i];
        if (block->m_nCount < 8) {
            TRegisterItem& item = block->m_Items[block->m_nCount];
            std::memcpy(item.m_Squares, key, 64);
            item.SetValue(initialValue);
            ++block->m_nCount;
            added = true;
            return item;
        }
        ConvertToLargeBucket(word);
    }
    TRegisterItem& item = word.Vector()->FindOrInsert(key, &added);
    if (added)
        item.SetValue(initialValue);
    return item;
}

void InsertOrAssignInBucket(TBucketWord& word, const TRegisterItem& item)
{
    bool added;
    FindOrAddInBucket(word, item.m_Squares, item.Value(), added).SetValue(item.Value());
}

TRegisterItem* FindInBucket(const TBucketWord& word, const uint8_t key[64])
{
    void* storage = word.Storage();
    if (!storage)
        return nullptr;
    if (!word.IsLarge()) {
        TRegisterBucket* block = static_cast<TRegisterBucket*>(storage);
        for (uint64_t i = 0; i < block->m_nCount; ++i)
            if (SameRegisterKey(block->m_Items[i].m_Squares, key))
                return &block->m_Items[i];
        return nullptr;
    }
    TRegisterItemVector* vector = static_cast<TRegisterItemVector*>(storage);
    TRegisterItem* it = FindInRegisterBucket(*vector, key);
    return it == vector->End() ? nullptr : it;
}

uint64_t RegisterBucketStatistics(const TCapacityHistogram& histogram)
{
    if (histogram.m_nVectors <= 1024 || histogram.m_Counts.empty())
        return REGISTER_NEVER_FREE;
    uint64_t target = static_cast<uint64_t>(static_cast<double>(histogram.m_nSum) / 100.0 * 10.0);
    uint64_t sum = 0;
    for (auto it = histogram.m_Counts.rbegin(); it != histogram.m_Counts.rend(); ++it) {
        sum += it->first * it->second;
        if (sum >= target)
            return it->first;
    }
    return histogram.m_Counts.begin()->first;
}

// ---- the map ----

TRegisterCombinedMap::~TRegisterCombinedMap()
{
    for (uint32_t i = 0; i < m_nBucketCount; ++i)
        ReleaseBucket(i, 64);
    FreeArray();
}

void TRegisterCombinedMap::LockBucket(uint32_t index)
{
    std::atomic_ref<uint8_t> flag(m_pBuckets[index & (m_nBucketCount - 1)].m_nSpin);
    while (flag.exchange(1, std::memory_order_acquire) != 0) {
        while (flag.load(std::memory_order_relaxed) != 0) {
        }
    }
}

void TRegisterCombinedMap::UnlockBucket(uint32_t index)
{
    std::atomic_ref<uint8_t> flag(m_pBuckets[index & (m_nBucketCount - 1)].m_nSpin);
    flag.exchange(0, std::memory_order_release);
}

void TRegisterCombinedMap::FreeArray()
{
    std::free(m_pBuckets);
    m_pBuckets = nullptr;
    m_nBucketCount = 0;
    m_nRemovalCursor = 0;
}

void TRegisterCombinedMap::ReleaseBucket(uint32_t index, uint64_t threshold)
{
    TBucketWord& word = m_pBuckets[index];
    void* storage = word.Storage();
    if (storage) {
        if (word.IsLarge()) {
            TRegisterItemVector* vector = static_cast<TRegisterItemVector*>(storage);
            vector->clear();
            if (vector->capacity() != 0 && vector->capacity() >= threshold)
                FreeVectorStorage(*vector);
            GiveBackItemVector(vector);
        } else {
            GiveBackRegisterBucket(static_cast<TRegisterBucket*>(storage));
        }
    }
    word.SetStorage(nullptr, false);
}

void TRegisterCombinedMap::ReleaseAllBuckets()
{
    // A large table takes a while: keep the window painted meanwhile.
    void* window = RegisterSettings().m_hMainWindow.load();
    uint64_t lastRepaint = RegisterTickCount64();
    for (uint32_t i = 0; i < m_nBucketCount; ++i) {
        ReleaseBucket(i, REGISTER_NEVER_FREE);
        if ((i & 0x3FF) == 0x3FF && window && RegisterTickCount64() - lastRepaint >= 600) {
            platform::ui::RepaintAndPumpMessages(window);
            lastRepaint = RegisterTickCount64();
        }
    }
}

void TRegisterCombinedMap::Clear()
{
    ReleaseAllBuckets();
    FreeArray();
}

void TRegisterCombinedMap::ClearWithProgress(bool keepArray, std::atomic<int32_t>* counterA,
                                             std::atomic<int32_t>* counterB, bool noRepaint, uint64_t threshold)
{
    void* window = RegisterSettings().m_hMainWindow.load();
    uint64_t lastRepaint = RegisterTickCount64();
    int64_t accumulator = 0;
    for (uint32_t i = 0; i < m_nBucketCount; ++i) {
        TBucketWord& word = m_pBuckets[i];
        if (word.Storage())
            accumulator += word.IsLarge() ? static_cast<int64_t>(word.Vector()->size())
                                          : static_cast<int64_t>(word.Block()->m_nCount);
        // Freeing storage stops once a repaint is overdue, so the window is not starved.
        ReleaseBucket(i, RegisterTickCount64() - lastRepaint < 750 ? threshold : REGISTER_NEVER_FREE);
        if (!noRepaint && (i & 0x3FF) == 0x3FF && window && RegisterTickCount64() - lastRepaint >= 600) {
            if (counterA)
                counterA->fetch_sub(static_cast<int32_t>(accumulator));
            if (counterB)
                counterB->fetch_sub(static_cast<int32_t>(accumulator));
            if (counterA || counterB)
                accumulator = 0;
            platform::ui::RepaintAndPumpMessages(window);
            lastRepaint = RegisterTickCount64();
        }
    }
    if (!keepArray)
        FreeArray();
}

uint64_t TRegisterCombinedMap::CountItems() const
{
    uint64_t n = 0;
    for (uint32_t i = 0; i < m_nBucketCount; ++i) {
        const TBucketWord& word = m_pBuckets[i];
        if (!word.Storage())
            continue;
        n += word.IsLarge() ? word.Vector()->size() : word.Block()->m_nCount;
    }
    return n;
}

void TRegisterCombinedMap::CollectCapacities(TCapacityHistogram& histogram) const
{
    for (uint32_t i = 0; i < m_nBucketCount; ++i) {
        const TBucketWord& word = m_pBuckets[i];
        if (!word.IsLarge() || !word.Storage())
            continue;
        uint64_t capacity = word.Vector()->capacity();
        histogram.m_nSum += capacity;
        ++histogram.m_nVectors;
        ++histogram.m_Counts[capacity];
    }
}

bool TRegisterCombinedMap::Rehash(uint32_t n)
{
    TBucketWord* fresh = static_cast<TBucketWord*>(std::calloc(n, sizeof(TBucketWord)));
    if (!fresh)
        return false;
    TBucketWord* old = m_pBuckets;
    uint32_t oldCount = m_nBucketCount;
    auto itemsOf = [](TBucketWord& word, auto f) {
        ForEachItemInBucket(word, [&](TRegisterItem& item) {
            f(item);
            return true;
        });
    };
    uint32_t done = 0;
    try {
        for (; done < oldCount; ++done) {
            itemsOf(old[done], [&](TRegisterItem& item) {
                InsertOrAssignInBucket(fresh[PositionHash(item.m_Squares) & (n - 1)], item);
            });
            m_pBuckets = old;
            ReleaseBucket(done, 64);
        }
    } catch (const std::bad_alloc&) {
        // Move everything back; the map keeps its size and all its items.
        for (uint32_t i = 0; i < n; ++i) {
            itemsOf(fresh[i], [&](TRegisterItem& item) {
                for (;;) {
                    try {
                        InsertOrAssignInBucket(old[PositionHash(item.m_Squares) & (oldCount - 1)], item);
                        break;
                    } catch (const std::bad_alloc&) {
                        platform::Sleep(1);
                    }
                }
            });
            m_pBuckets = fresh;
            ReleaseBucket(i, 64);
        }
        m_pBuckets = old;
        std::free(fresh);
        return false;
    }
    std::free(old);
    m_pBuckets = fresh;
    m_nBucketCount = n;
    m_nRemovalCursor = 0;
    return true;
}

void TRegisterCombinedMap::Resize(uint32_t n, bool keep)
{
    if (m_pBuckets && m_nBucketCount == n) {
        if (!keep)
            ReleaseAllBuckets();
        return;
    }
    if (m_pBuckets && keep && Rehash(n))
        return;
    if (m_pBuckets)
        Clear();
    m_pBuckets = static_cast<TBucketWord*>(std::calloc(n, sizeof(TBucketWord)));
    if (!m_pBuckets)
        throw std::bad_alloc();
    m_nBucketCount = n;
    m_nRemovalCursor = 0;
}

uint32_t TRegisterCombinedMap::RemoveItems(uint16_t maxMate, uint16_t maxNoMate)
{
    if (!m_pBuckets)
        return 0;
    uint32_t total = 0;
    uint32_t cursor = m_nRemovalCursor.load(std::memory_order_relaxed);
    uint32_t start = cursor < m_nBucketCount ? cursor : 0;
    uint32_t i = start;
    do {
        {
            TBucketLock lock(*this, i);
            TBucketWord& word = m_pBuckets[i];
            if (word.Storage()) {
                uint32_t removed = word.IsLarge() ? RemoveFromVector(*word.Vector(), maxMate, maxNoMate)
                                                  : RemoveFromBlock(*word.Block(), maxMate, maxNoMate);
                total = removed > 0xFFFFFFFFu - total ? 0xFFFFFFFFu : total + removed;
            }
        }
        i = (i + 1) & (m_nBucketCount - 1);
        if (total == 0xFFFFFFFFu) {
            m_nRemovalCursor = i;
            return total;
        }
    } while (i != start);
    m_nRemovalCursor = 0;
    return total;
}

template <typename Emit>
bool TRegisterCombinedMap::SaveLevel(uint64_t byteLimit, uint64_t& bytesWritten, uint16_t level, Emit emit)
{
    for (uint32_t i = 0; i < m_nBucketCount; ++i) {
        TBucketLock lock(*this, i);
        bool more = ForEachItemInBucket(m_pBuckets[i], [&](TRegisterItem& item) {
            if (ItemLevel(item) != level)
                return true;
            if (!emit(item, lock))
                return false;
            bytesWritten += 68;
            // Stop once another record would no longer fit within the limit.
            return bytesWritten + 67 < byteLimit;
        });
        if (!more)
            return false;
    }
    return true;
}

bool TRegisterCombinedMap::SaveExact(std::FILE* file, uint64_t byteLimit, uint64_t& bytesWritten, uint16_t level)
{
    uint8_t record[68];
    return SaveLevel(byteLimit, bytesWritten, level, [&](const TRegisterItem& item, TBucketLock& lock) {
        EncodeRecord(item, record);
        if (std::fwrite(record, 1, 68, file) != 68) {
            lock.Release();
            throw std::string("Cannot write to file in TRegisterCombinedMap::SaveExact");
        }
        return true;
    });
}

bool TRegisterCombinedMap::SaveExactToBuffer(uint8_t* buffer, uint64_t byteLimit, uint64_t& bytesWritten,
                                             uint16_t level)
{
    return SaveLevel(byteLimit, bytesWritten, level, [&](const TRegisterItem& item, TBucketLock&) {
        // Headers written between levels may have used the room: never
        // write a record past the buffer's end.
        if (bytesWritten + 68 > byteLimit)
            return false;
        EncodeRecord(item, buffer + bytesWritten);
        return true;
    });
}

void TRegisterCombinedMap::CollectStatistics(TRegisterStatistics& statistics, bool subRegister)
{
    auto& mate = subRegister ? statistics.m_SubMate : statistics.m_MainMate;
    auto& noMate = subRegister ? statistics.m_SubNoMate : statistics.m_MainNoMate;
    for (uint32_t i = 0; i < m_nBucketCount; ++i) {
        TBucketLock lock(*this, i);
        TBucketWord& word = m_pBuckets[i];
        if (!word.Storage())
            continue;
        try {
            statistics.m_nSlotTotal += word.IsLarge() ? word.Vector()->capacity() : 8;
            ForEachItemInBucket(word, [&](const TRegisterItem& item) {
                if (item.nMovesMate)
                    ++mate[item.nMovesMate];
                if (item.nMovesNoMate)
                    ++noMate[item.nMovesNoMate];
                return true;
            });
        } catch (const std::bad_alloc&) {
            // The rest of this bucket is missed; the walk goes on.
        }
    }
}

void TRegisterCombinedMap::Swap(TRegisterCombinedMap& other)
{
    std::swap(m_pBuckets, other.m_pBuckets);
    std::swap(m_nBucketCount, other.m_nBucketCount);
    m_nRemovalCursor.store(other.m_nRemovalCursor.exchange(m_nRemovalCursor.load()));
}
