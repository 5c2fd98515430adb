// Storage of the register's item vectors: arrays of 16 x 2^k items come from
// a sub-allocator of fixed blocks of 128 units (1,088 bytes, 16 items each),
// every other size from the heap.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_map>

#include "registers/temporary/register_item.h"

constexpr size_t REGISTER_POOL_UNIT = 1088;
constexpr int REGISTER_POOL_UNITS = 128;
// Block layout:
//   bytes 0..139,263        128 units; unit u at u * 1,088
//   bytes 139,264..139,271  occupancy word 0 (bit b: unit b in use)
//   bytes 139,272..139,279  occupancy word 1 (bit b: unit 64 + b in use)
//   byte  139,280           free count (128 for a new block)
constexpr size_t REGISTER_POOL_BLOCK = 139288;

class TRegisterItemPool {
public:
    TRegisterItemPool() = default;
    TRegisterItemPool(const TRegisterItemPool&) = delete;  // blocks are owned by address
    TRegisterItemPool& operator=(const TRegisterItemPool&) = delete;
    ~TRegisterItemPool();

    // A run of units for a multiple of 1,088 bytes naming 1..128 units, else
    // malloc; null only when malloc fails.
    void* Allocate(size_t bytes);
    // False (and the heap's free, unless the program is closing) for a
    // pointer that lies in no block.
    bool Free(void* pointer, size_t bytes);

    // Inspection for tests: the bin of the block holding the address (-1
    // none, -2 no such block), the free-units total and the block count.
    int BinOf(const void* address);
    uint64_t FreeUnits();
    size_t BlockCount();

private:
    struct TBlockEntry {
        uint8_t* m_pBlock;
        int m_nBin;  // -1: full, in no bin
    };
    TBlockEntry* FindBlock(const void* address);
    void MoveToBin(TBlockEntry& entry, int bin);

    std::unordered_map<uintptr_t, TBlockEntry> m_BlockTable;  // key: block address / block size
    std::set<uint8_t*> m_Bins[REGISTER_POOL_UNITS];            // bin i: largest free run believed i + 1
    uint64_t m_nFreeUnits = 0;
    std::atomic<uint8_t> m_nFlag{0};          // guards everything above
    std::atomic<uint8_t> m_nCreationFlag{0};  // held while a block is made
};

TRegisterItemPool& RegisterItemPool();

// Storage for n items (the vector argument only names the caller); throws
// std::bad_alloc when no memory can be had.
TRegisterItem* AllocateRegisterItems(const void* vector, size_t n);
void FreeRegisterItems(const void* vector, TRegisterItem* pointer, size_t n);
