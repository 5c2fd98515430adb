// Making room in a full temporary register, and clearing it.
#include <cstdlib>

#include "platform/sync.h"
#include "registers/temporary/autosave.h"
#include "registers/temporary/register_logs.h"
#include "registers/temporary/register_settings.h"
#include "registers/temporary/temporary_register.h"

namespace {

// At most one purge runs in the process.
platform::TCriticalSection& PurgeSection()
{
    static platform::TCriticalSection* section = new platform::TCriticalSection(4000);
    return *section;
}
std::atomic<uint8_t> g_nPurgeRunning{0};  // read without the section to refuse at once
std::atomic<uint16_t> g_nPurgeLevel{0};   // last n at which a purge removed items

}  // namespace

uint16_t GetPurgeLevel() { return g_nPurgeLevel.load(); }
void SetPurgeLevel(uint16_t level) { g_nPurgeLevel.exchange(level); }

bool MakeRoomForInsert(TAggregatedTemporaryChessboardRegister& reg, TChessboardRegister& counted, uint32_t capacity)
{
    if (capacity == 0 || counted.GetCount() < static_cast<int32_t>(capacity))
        return true;
    EmptySomeDataWhenRegisterFull(reg, false);
    return counted.GetCount() < static_cast<int32_t>(capacity);
}

bool EmptySomeDataWhenRegisterFull(TAggregatedTemporaryChessboardRegister& reg, bool light)
{
    // 1-3. Refuse at once while another purge runs.
    LogRegisterInfo(reg, "EmptySomeDataWhenRegisterFull started", light ? 1 : 0, 0);
    if (g_nPurgeRunning.load())
        return false;
    platform::TCriticalSectionLock section(PurgeSection());
    TValueRestorer running(&g_nPurgeRunning, 1);

    // 4-5. Not again within 64 ms; a light call only when nearly full.
    if (RegisterTickCount64() <= reg.m_nLastPurgeTick.load() + 64)
        return true;
    uint32_t capacity = reg.m_nCapacity;
    if (light) {
        uint32_t count = static_cast<uint32_t>(reg.GetCount());
        uint32_t freeItems = count < capacity ? capacity - count : 0;
        if (freeItems >= capacity / 4)
            return true;
    }

    // 6. The AutoSave comes before anything is removed.
    RunAutoSaveStep(reg);

    // 7-8. Unreferenced doubtful facts, then the short facts.
    uint32_t before = static_cast<uint32_t>(reg.GetCount());
    uint32_t removed = static_cast<uint32_t>(reg.RemoveDoubtfulFromUnusedSubRegisters());
    bool enough = light ? removed > 262144 : removed > 4096;
    if (!enough && reg.m_bShortEntries.load()) {
        removed += reg.RemoveNMovers(3);
        enough = removed > 4096;
        if (removed < capacity / 3) {
            reg.m_bShortEntries.store(0);
            TSharedLockGuard guard(&reg.m_Lock);
            for (auto& [key, sub] : reg.m_SubRegisters)
                sub->m_bShortEntries.store(0);
        }
    }

    // 9-11. Level pairs (n, n - 1), starting two plies below the last stop.
    uint16_t level = g_nPurgeLevel.load();
    uint32_t n = level <= 6 ? 5 : level - 2u;
    bool reached = false;
    for (;;) {
        if (enough && static_cast<uint32_t>(reg.GetCount()) < before) {
            if (void* probe = std::malloc(1024)) {
                std::free(probe);
                reached = true;
                break;
            }
        }
        if (ProblemStopsAllWorkers(reg.m_pProblem)) {
            reached = true;
            break;
        }
        removed += reg.RemoveNMovers(static_cast<uint16_t>(n));
        removed += reg.RemoveNMovers(static_cast<uint16_t>(n - 1));
        g_nPurgeLevel.exchange(static_cast<uint16_t>(n));
        uint32_t limit = light ? (capacity / 12 > 524288 ? capacity / 12 : 524288)
                               : (capacity / 25 > 4096 ? capacity / 25 : 4096);
        uint32_t count = static_cast<uint32_t>(reg.GetCount());
        if (removed > limit)
            enough = true;
        else if (!enough && count <= capacity && capacity - count >= capacity / 5)
            enough = true;
        if (n >= 255)
            break;
        n += 2;
    }
    if (!reached && !ProblemStopsAllWorkers(reg.m_pProblem))
        LogRegisterInfo(reg, "!!!! EmptySomeDataWhenRegisterFull failed.", 0, 0);

    // 12-13.
    LogRegisterInfo(reg, "EmptySomeDataWhenRegisterFull complete", 0, 0);
    reg.m_nLastPurgeTick.store(RegisterTickCount64());
    return true;
}

TCapacityHistogram CollectItemVectorCapacities(TAggregatedTemporaryChessboardRegister& reg, bool includeMain,
                                               bool includeSubRegisters)
{
    TCapacityHistogram histogram;
    if (includeMain)
        reg.m_Items.CollectCapacities(histogram);
    if (includeSubRegisters)
        for (auto& [key, sub] : reg.m_SubRegisters)
            sub->m_Items.CollectCapacities(histogram);
    return histogram;
}

void ClearAggregatedRegister(TAggregatedTemporaryChessboardRegister& reg, int8_t mode, bool noRepaint)
{
    TExclusiveLockGuard guard(&reg.m_Lock);
    uint64_t threshold = RegisterBucketStatistics(CollectItemVectorCapacities(reg, mode >= 0, mode <= 0));
    if (mode >= 0) {
        reg.MainTable().Clear(mode != 0, nullptr, noRepaint, threshold);
        reg.m_bShortEntries.store(1);
    }
    if (mode <= 0) {
        for (auto& [key, sub] : reg.m_SubRegisters) {
            sub->Clear(false, &reg.m_nSubRegisterItems, noRepaint, threshold);
            delete sub;
        }
        reg.m_nSubRegisterItems.store(0);
        reg.m_SubRegisters.clear();
    }
}
