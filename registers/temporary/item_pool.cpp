#include "registers/temporary/item_pool.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "registers/temporary/register_settings.h"
#include "registers/temporary/rw_spin_lock.h"

namespace {

constexpr size_t WORD0_OFFSET = 139264;
constexpr size_t FREE_COUNT_OFFSET = 139280;

uint64_t& OccupancyWord(uint8_t* block, int w)
{
    return *reinterpret_cast<uint64_t*>(block + WORD0_OFFSET + 8 * w);
}
uint8_t& FreeCount(uint8_t* block) { return block[FREE_COUNT_OFFSET]; }

bool UnitUsed(uint8_t* block, int u) { return (OccupancyWord(block, u >> 6) >> (u & 63)) & 1; }
void SetUnits(uint8_t* block, int first, int count, bool used)
{
    for (int u = first; u < first + count; ++u) {
        uint64_t bit = uint64_t(1) << (u & 63);
        if (used)
            OccupancyWord(block, u >> 6) |= bit;
        else
            OccupancyWord(block, u >> 6) &= ~bit;
    }
}

int LargestFreeRun(uint8_t* block)
{
    int best = 0, run = 0;
    for (int u = 0; u < REGISTER_POOL_UNITS; ++u) {
        run = UnitUsed(block, u) ? 0 : run + 1;
        if (run > best)
            best = run;
    }
    return best;
}

// First fit of d units: within one word first, then across the two words.
int FindRun(uint8_t* block, int d)
{
    if (d <= 64) {
        uint64_t mask = d == 64 ? ~uint64_t(0) : (uint64_t(1) << d) - 1;
        for (int w = 0; w < 2; ++w) {
            uint64_t word = OccupancyWord(block, w);
            for (int u = 0; u <= 64 - d; ++u)
                if ((word & (mask << u)) == 0)
                    return 64 * w + u;
        }
    }
    int k = std::countl_zero(OccupancyWord(block, 0));
    int j = std::countr_zero(OccupancyWord(block, 1));
    if (k > 0 && k + j >= d)
        return 64 - k;
    return -1;
}

std::atomic<uint8_t> g_nHeapFlag{0};  // serialises heap calls for item arrays

bool IsPoolSize(size_t bytes)
{
    if (bytes == 0 || bytes % REGISTER_POOL_UNIT)
        return false;
    size_t d = bytes / REGISTER_POOL_UNIT;
    return (d & (d - 1)) == 0;
}

}  // namespace

TRegisterItemPool::~TRegisterItemPool()
{
    for (auto& entry : m_BlockTable)
        std::free(entry.second.m_pBlock);
}

TRegisterItemPool::TBlockEntry* TRegisterItemPool::FindBlock(const void* address)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(address);
    uintptr_t key = a / REGISTER_POOL_BLOCK;
    for (uintptr_t k : {key, key - 1}) {
        auto it = m_BlockTable.find(k);
        if (it == m_BlockTable.end())
            continue;
        uintptr_t b = reinterpret_cast<uintptr_t>(it->second.m_pBlock);
        if (b <= a && a < b + REGISTER_POOL_BLOCK)
            return &it->second;
    }
    return nullptr;
}

void TRegisterItemPool::MoveToBin(TBlockEntry& entry, int bin)
{
    if (entry.m_nBin == bin)
        return;
    if (entry.m_nBin >= 0)
        m_Bins[entry.m_nBin].erase(entry.m_pBlock);
    if (bin >= 0)
        m_Bins[bin].insert(entry.m_pBlock);
    entry.m_nBin = bin;
}

void* TRegisterItemPool::Allocate(size_t bytes)
{
    if (bytes == 0 || bytes % REGISTER_POOL_UNIT || bytes / REGISTER_POOL_UNIT > REGISTER_POOL_UNITS)
        return std::malloc(bytes);
    int d = static_cast<int>(bytes / REGISTER_POOL_UNIT);
    LockSpinByte(m_nFlag);
    for (;;) {
        if (m_nFreeUnits >= static_cast<uint64_t>(d)) {
            for (int bin = d - 1; bin < REGISTER_POOL_UNITS; ++bin) {
                for (auto it = m_Bins[bin].begin(); it != m_Bins[bin].end();) {
                    uint8_t* block = *it;
                    ++it;  // the block may leave this bin below
                    if (FreeCount(block) < d)
                        continue;
                    TBlockEntry& entry = *FindBlock(block);
                    int u = FindRun(block, d);
                    if (u < 0) {
                        // The bin overrated the block: put it where its true run says.
                        MoveToBin(entry, LargestFreeRun(block) - 1);
                        continue;
                    }
                    SetUnits(block, u, d, true);
                    FreeCount(block) = static_cast<uint8_t>(FreeCount(block) - d);
                    m_nFreeUnits -= d;
                    MoveToBin(entry, FreeCount(block) ? FreeCount(block) - 1 : -1);
                    UnlockSpinByte(m_nFlag);
                    return block + u * REGISTER_POOL_UNIT;
                }
            }
        }
        // No block can serve: make one with the pool released.
        UnlockSpinByte(m_nFlag);
        LockSpinByte(m_nCreationFlag);
        uint8_t* block = static_cast<uint8_t*>(std::calloc(1, REGISTER_POOL_BLOCK));
        UnlockSpinByte(m_nCreationFlag);
        if (!block)
            return std::malloc(bytes);
        FreeCount(block) = REGISTER_POOL_UNITS;
        LockSpinByte(m_nFlag);
        TBlockEntry& entry = m_BlockTable[reinterpret_cast<uintptr_t>(block) / REGISTER_POOL_BLOCK];
        entry = TBlockEntry{block, -1};
        MoveToBin(entry, REGISTER_POOL_UNITS - 1);
        m_nFreeUnits += REGISTER_POOL_UNITS;
    }
}

bool TRegisterItemPool::Free(void* pointer, size_t bytes)
{
    LockSpinByte(m_nFlag);
    TBlockEntry* entry = FindBlock(pointer);
    if (!entry) {
        UnlockSpinByte(m_nFlag);
        if (!RegisterSettings().m_bProgramClosing.load())
            std::free(pointer);
        return false;
    }
    uint8_t* block = entry->m_pBlock;
    int a = static_cast<int>(bytes / REGISTER_POOL_UNIT);
    int f = static_cast<int>((static_cast<uint8_t*>(pointer) - block) / REGISTER_POOL_UNIT);
    int oldFree = FreeCount(block);
    FreeCount(block) = static_cast<uint8_t>(oldFree + a);
    SetUnits(block, f, a, false);
    int below = 0, above = 0;
    for (int u = f - 1; u >= 0 && !UnitUsed(block, u); --u)
        ++below;
    for (int u = f + a; u < REGISTER_POOL_UNITS && !UnitUsed(block, u); ++u)
        ++above;
    int merged = below + a + above;
    int bin;
    if (entry->m_nBin == oldFree - 1 || entry->m_nBin < 0)
        bin = FreeCount(block) - 1;
    else
        bin = merged - 1 > entry->m_nBin ? merged - 1 : entry->m_nBin;
    MoveToBin(*entry, bin);
    m_nFreeUnits += a;
    UnlockSpinByte(m_nFlag);
    return true;
}

int TRegisterItemPool::BinOf(const void* address)
{
    LockSpinByte(m_nFlag);
    TBlockEntry* entry = FindBlock(address);
    int bin = entry ? entry->m_nBin : -2;
    UnlockSpinByte(m_nFlag);
    return bin;
}

uint64_t TRegisterItemPool::FreeUnits()
{
    LockSpinByte(m_nFlag);
    uint64_t n = m_nFreeUnits;
    UnlockSpinByte(m_nFlag);
    return n;
}

size_t TRegisterItemPool::BlockCount()
{
    LockSpinByte(m_nFlag);
    size_t n = m_BlockTable.size();
    UnlockSpinByte(m_nFlag);
    return n;
}

TRegisterItemPool& RegisterItemPool()
{
    // Built before first use and never destroyed: vectors in static storage
    // may still give storage back while the process ends.
    static TRegisterItemPool* pool = new TRegisterItemPool();
    return *pool;
}

TRegisterItem* AllocateRegisterItems(const void*, size_t n)
{
    size_t bytes = n * sizeof(TRegisterItem);
    if (IsPoolSize(bytes)) {
        if (void* p = RegisterItemPool().Allocate(bytes))
            return static_cast<TRegisterItem*>(p);
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        LockSpinByte(g_nHeapFlag);
        void* p = std::malloc(bytes ? bytes : 1);
        UnlockSpinByte(g_nHeapFlag);
        if (p)
            return static_cast<TRegisterItem*>(p);
    }
    throw std::bad_alloc();
}

void FreeRegisterItems(const void*, TRegisterItem* pointer, size_t n)
{
    if (!pointer)
        return;
    size_t bytes = n * sizeof(TRegisterItem);
    if (IsPoolSize(bytes)) {
        RegisterItemPool().Free(pointer, bytes);
        return;
    }
    LockSpinByte(g_nHeapFlag);
    std::free(pointer);
    UnlockSpinByte(g_nHeapFlag);
}
