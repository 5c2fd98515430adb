// The global-register file cache: one register per type key, loaded once,
// shared by every thread that asks. Registers are owned jointly by the cache
// and by whoever holds one (std::shared_ptr): unloading the cache, dropping a
// type or evicting for memory removes the cache's reference only, so a solve
// that still reads a register keeps it until it lets go. The map is read and
// written under the map lock only.
#pragma once

#include <condition_variable>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "board/chessboard.h"
#include "registers/global/global_register.h"

using TGlobalRegisterPtr = std::shared_ptr<TGlobalRegister>;

// Memory budget of the precalculated data in bytes (0: nothing loads into
// memory; plain files are then read from disk).
void SetPrecalcMemoryBudget(uint64_t bytes);
uint64_t GetPrecalcMemoryBudget();

// Fills a new register of its type from its files: the ".lz4" copy or the
// plain file into memory while the budget allows, else the plain file in
// disk mode. A file whose size does not match the type is refused.
bool LoadGlobalRegisterData(TGlobalRegister& reg, bool inMemory);
// Makes a ".packed.lzw" file the register's storage: the whole image in
// memory, or in disk mode only its offsets.
bool LoadPackedIntoLzwBuffer(TGlobalRegister& reg, const std::wstring& name, bool diskMode);
// The largest value in moves stored for the register's type and up to
// `limit` of the lowest indexes holding it (equal men without mappings: one
// index per position). With useCache the ".idx" file answers when present,
// and is written after a scan of disk or packed data.
int16_t CollectMaxMateIndexes(TGlobalRegister& reg, std::set<uint64_t>& indexes, uint64_t limit, bool useCache);
// Writes the ".packed.lzw" copy of the type's plain data file.
bool WritePackedLzwCopy(const TGlobalRegister& reg);
// The same for a plain file and a copy named by the caller.
bool WritePackedLzwCopy(const TGlobalRegister& reg, const std::wstring& plain, const std::wstring& packed);

class TGlobalRegisterFileCache {
public:
    TGlobalRegisterFileCache() = default;
    TGlobalRegisterFileCache(const TGlobalRegisterFileCache&) = delete;  // one cache per process
    TGlobalRegisterFileCache& operator=(const TGlobalRegisterFileCache&) = delete;

    // The register of a type key, loading it on first use; null for key 0, a
    // type without files or a failed load (remembered until dropped).
    TGlobalRegisterPtr GetGlobalRegisterForKey(uint64_t key, bool inMemory = false);
    TGlobalRegisterPtr GetGlobalRegisterForPosition(const TChessboard& position);
    // A loaded register only; never starts a load.
    TGlobalRegisterPtr FindLoadedGlobalRegister(uint64_t key);
    // Forgets a type so that the next lookup reads its files again.
    void DropGlobalRegisterOfType(uint64_t key);
    // Forgets every register (idle only: those nobody else holds).
    void UnloadGlobalRegisterFiles(bool idleOnly);
    // Memory of the cached registers and of the loads under way.
    uint64_t SumGlobalRegisterMemory();
    // Whether `size` more bytes fit into the budget, evicting idle registers
    // (least recently used first) when they must.
    bool CheckSubRegisterMemoryQuota(uint64_t size, uint64_t key);
    size_t CachedTypeCount();
    // Calls visit for every entry under the map lock, in key order (a null
    // register: a failed load); visit must not call the cache.
    void VisitEntries(const std::function<void(uint64_t key, const TGlobalRegisterPtr& reg)>& visit);
    size_t PendingLoadCount();

private:
    // Registers held plus loads under way of other types; m_MapLock held.
    uint64_t UsedMemoryLocked(uint64_t exceptKey) const;

    std::mutex m_MapLock;  // guards m_Registers and m_PendingLoads
    std::condition_variable m_LoadEnded;
    std::map<uint64_t, TGlobalRegisterPtr> m_Registers;
    std::map<uint64_t, uint64_t> m_PendingLoads;  // key -> bytes it is about to take
};

// The process's cache.
TGlobalRegisterFileCache& GlobalRegisterCache();
