#include "registers/temporary/temporary_register.h"

#include <boost/container/throw_exception.hpp>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/ui/message.h"
#include "registers/temporary/register_logs.h"
#include "registers/temporary/register_settings.h"

namespace {

// The aggregated register that a table's purge and log go to.
TAggregatedTemporaryChessboardRegister* OwningAggregate(TChessboardRegister& table)
{
    return table.PurgeTarget();
}

// An incoherent main-table item found by an insert, reported after the
// table's locks are released.
struct TIncoherence {
    bool m_bFound = false;
    std::string m_Text;
};

void ReportIncoherence(const TIncoherence& incoherence)
{
    if (!incoherence.m_bFound)
        return;
    // The search thread must not block on a dialog: the program log always
    // gets the line, a message box only appears on the window's thread.
    platform::ui::WriteProgramLog("Incoherent temporary register item: " + incoherence.m_Text);
    if (platform::ui::IsGuiThread())
        platform::ui::ShowMessageBox(RegisterSettings().m_hMainWindow.load(), platform::ui::FromUtf8(incoherence.m_Text),
                                     L"Error", platform::ui::MB_OK);
}

// The insert shared by both tables. loaded: the fact comes from a file.
template <int N>
bool InsertFact(TTemporaryChessboardRegister<N>& table, uint16_t n, const uint8_t squares[64], bool mate,
                bool loaded, const TChessboard* position)
{
    if (!table.m_bShortEntries.load() && n <= 3)
        return false;
    TAggregatedTemporaryChessboardRegister* aggregate = OwningAggregate(table);
    TChessboardRegister* counted = aggregate ? static_cast<TChessboardRegister*>(aggregate) : &table;
    if (aggregate && !MakeRoomForInsert(*aggregate, *counted, table.m_nCapacity))
        return false;

    uint32_t hash = PositionHash(squares);
    TIncoherence incoherence;
    bool added = false;
    bool failed = false;
    {
        TSharedLockGuard tableGuard(&table.m_TableLock);
        if (!table.m_Items.HasArray())
            return false;
        TRegisterCombinedMap::TBucketLock bucketLock(table.m_Items, hash);
        TBucketWord& word = table.m_Items.Bucket(hash);
        TRegisterItem* item = FindInBucket(word, squares);
        if (item) {
            if (mate) {
                if (N == 0)
                    item->nMovesMate = (item->nMovesMate == 0 || n < item->nMovesMate) ? n : item->nMovesMate;
                else if (n > item->nMovesMate)
                    item->nMovesMate = n;
            } else if (n > item->nMovesNoMate) {
                item->nMovesNoMate = n;
            }
            if (N == 0 && item->nMovesMate != 0 && item->nMovesNoMate >= item->nMovesMate) {
                // A proven mate is never turned into "no mate": the no-mate
                // fact is cut back below the mate, and the clash is reported
                // where the rule asks for it.
                uint16_t mateIn = item->nMovesMate, noMateIn = item->nMovesNoMate;
                item->nMovesNoMate = mateIn > 1 ? static_cast<uint16_t>(mateIn - 2) : 0;
                bool firstPass = position ? position->m_nPass < 2 : true;
                TRegisterProblemView view;
                bool thorough = aggregate && DescribeProblem(aggregate->m_pProblem, view) && view.m_bThorough;
                if (!loaded && !(firstPass && !thorough) && RegisterSettings().m_bCheckTempRegCoherency.load()) {
                    incoherence.m_bFound = true;
                    incoherence.m_Text = PlacementFen(squares) + "\n\nnMoves=" + std::to_string(n) +
                                         ", bThereIsMate=" + (mate ? "1" : "0") +
                                         "\nMovesMate=" + std::to_string(mateIn) +
                                         ", MovesNoMate=" + std::to_string(noMateIn);
                }
            }
        } else {
            uint32_t value = mate ? n : static_cast<uint32_t>(n) << 16;
            try {
                FindOrAddInBucket(word, squares, value, added);
                if (added)
                    ++table.m_nItemCount;
            } catch (const std::bad_alloc&) {
                failed = true;
            } catch (const std::length_error&) {
                failed = true;
            }
        }
    }
    ReportIncoherence(incoherence);
    if (failed) {
        LogRegisterEvent(table, "Exception caught in method TChessboardRegister::Insert", 0);
        if (aggregate)
            EmptySomeDataWhenRegisterFull(*aggregate, false);
        return false;
    }
    return added;
}

}  // namespace

// ---- one table ----

template <int N>
bool TTemporaryChessboardRegister<N>::CopyItem(const uint8_t squares[64], uint32_t hash, TRegisterItem& out)
{
    TSharedLockGuard guard(&m_TableLock);
    if (!m_Items.HasArray())
        return false;
    TRegisterCombinedMap::TBucketLock lock(m_Items, hash);
    const TRegisterItem* item = FindInBucket(m_Items.Bucket(hash), squares);
    if (item)
        out = *item;
    return item != nullptr;
}

template <int N>
uint8_t TTemporaryChessboardRegister<N>::FindMateAnswer(uint16_t plies, const uint8_t squares[64], uint32_t hash)
{
    TRegisterItem item;
    if (!CopyItem(squares, hash, item))
        return 254;
    if (item.nMovesNoMate != 0 && item.nMovesNoMate >= plies)
        return 0;
    if (item.nMovesMate != 0 && item.nMovesMate <= plies)
        return 1;
    return 254;
}

template <int N>
uint8_t TTemporaryChessboardRegister<N>::FindNoMateAnswer(uint16_t plies, const uint8_t squares[64], uint32_t hash)
{
    TRegisterItem item;
    return CopyItem(squares, hash, item) && item.nMovesNoMate != 0 && item.nMovesNoMate >= plies ? 0 : 254;
}

template <int N>
uint8_t TTemporaryChessboardRegister<N>::FindMateAnswerWithLimit(uint16_t plies, uint16_t, const uint8_t squares[64],
                                                                 uint32_t hash)
{
    return FindMateAnswer(plies, squares, hash);
}

template <int N>
bool TTemporaryChessboardRegister<N>::PeekItem(const uint8_t squares[64], TRegisterItem& item)
{
    return CopyItem(squares, PositionHash(squares), item);
}

template <int N>
uint32_t TTemporaryChessboardRegister<N>::RemoveNMovers(uint16_t n)
{
    LogRegisterEvent(*this, "TTemporaryChessboardRegister::RemoveNMovers start.", n);
    uint32_t removed;
    {
        TSharedLockGuard guard(&m_TableLock);
        uint16_t maxNoMate = N == 0 ? n : (n < 2 ? 0 : static_cast<uint16_t>(n - 2));
        removed = m_Items.RemoveItems(n, maxNoMate);
        if (m_nItemCount.load() < static_cast<int32_t>(removed)) {
            TRecursiveRWSpinLock::UnlockShared(guard);
            TExclusiveLockGuard exclusive(&m_TableLock);
            m_nItemCount.store(static_cast<int32_t>(m_Items.CountItems()));
        } else {
            m_nItemCount.fetch_sub(static_cast<int32_t>(removed));
        }
        if (m_pOwner)
            m_pOwner->m_nSubRegisterItems.fetch_sub(static_cast<int32_t>(removed));
    }
    LogRegisterEvent(*this, "TTemporaryChessboardRegister::RemoveNMovers complete.", n);
    return removed;
}

template <int N>
void TTemporaryChessboardRegister<N>::Clear(bool keepArray, std::atomic<int32_t>* counter, bool noRepaint,
                                            uint64_t threshold)
{
    TExclusiveLockGuard guard(&m_TableLock);
    m_Items.ClearWithProgress(keepArray, &m_nItemCount, counter, noRepaint, threshold);
    ClearChessboardRegister(*this);
    m_nItemCount.store(0);
}

template class TTemporaryChessboardRegister<0>;
template class TTemporaryChessboardRegister<1>;

// ---- the aggregated register ----

TAggregatedTemporaryChessboardRegister::TAggregatedTemporaryChessboardRegister()
    : m_nLastPurgeTick(RegisterTickCount64() - 100)
{
    m_bIsAggregated = true;
}

TAggregatedTemporaryChessboardRegister::~TAggregatedTemporaryChessboardRegister()
{
    ClearAggregatedRegister(*this, 0, true);
}

void TAggregatedTemporaryChessboardRegister::UpdateCapacity()
{
    TChessboardRegister::UpdateCapacity();
    TSharedLockGuard guard(&m_Lock);
    for (auto& [key, sub] : m_SubRegisters)
        sub->UpdateCapacity();
}

int32_t TAggregatedTemporaryChessboardRegister::GetCount()
{
    return m_nSubRegisterItems.load() + m_nItemCount.load() + m_nElementCount.load();
}

int32_t TAggregatedTemporaryChessboardRegister::GetSubRegistersCount() { return m_nSubRegisterItems.load(); }

uint8_t TAggregatedTemporaryChessboardRegister::FindSquares(uint16_t nMoves, const uint8_t squares[64],
                                                            uint32_t heuristics, uint32_t params)
{
    TSharedLockGuard guard(&m_Lock);
    uint32_t hash = PositionHash(squares);
    uint8_t a = FindMateAnswer(nMoves, squares, hash);
    if (a == 0 || a == 1)
        return a;
    auto it = m_SubRegisters.find(SubRegisterKey(heuristics, params));
    if (it == m_SubRegisters.end())
        return 254;
    return it->second->FindNoMateAnswer(nMoves, squares, hash) == 0 ? 255 : 254;
}

uint8_t TAggregatedTemporaryChessboardRegister::Find(uint16_t nMoves, const TChessboard& position,
                                                     uint32_t heuristics, uint32_t params)
{
    return FindSquares(nMoves, position.m_Squares, heuristics, params);
}

void TAggregatedTemporaryChessboardRegister::Insert(uint16_t nMoves, const TChessboard& position,
                                                    uint32_t heuristics, uint32_t params)
{
    Insert(nMoves, position, heuristics, params, true);
}

void TAggregatedTemporaryChessboardRegister::Insert(uint16_t nMoves, const TChessboard& position,
                                                    uint32_t heuristics, uint32_t params, bool bNoMate)
{
    if (MayInsertDoubtful(nMoves, bNoMate))
        InsertDoubtful(nMoves, position.m_Squares, SubRegisterKey(heuristics, params), !bNoMate, false);
}

void TAggregatedTemporaryChessboardRegister::InsertIntoSubRegister(uint16_t plies, const uint8_t squares[64],
                                                                   uint32_t keyLow, uint32_t keyHigh, bool noMate)
{
    if (MayInsertDoubtful(plies, noMate))
        InsertDoubtful(plies, squares, (static_cast<uint64_t>(keyHigh) << 32) | keyLow, !noMate, true);
}

bool TAggregatedTemporaryChessboardRegister::MayInsertDoubtful(uint16_t nMoves, bool noMate)
{
    // A full register is thinned first; with no capacity nothing is stored.
    if (GetCount() >= static_cast<int32_t>(m_nCapacity) && (m_nCapacity == 0 || !MakeRoomForInsert(*this, *this, m_nCapacity)))
        return false;
    return m_bShortEntries.load() || nMoves != 3 || !noMate;
}

void TAggregatedTemporaryChessboardRegister::InsertDoubtful(uint16_t nMoves, const uint8_t squares[64], uint64_t key,
                                                            bool mate, bool loaded)
{
    TSubRegister* existing = nullptr;
    bool held = false;
    try {
        m_CreationSection.Enter();
        held = true;
        auto it = m_SubRegisters.find(key);
        if (it != m_SubRegisters.end()) {
            existing = it->second;
            // The insert below may purge: leave the creation section first.
            held = false;
            m_CreationSection.Leave();
        } else {
            auto* sub = new TSubRegister();
            sub->m_pOwner = this;
            try {
                sub->m_Items.Resize(m_nBucketCount ? m_nBucketCount : 16, false);
                bool added = InsertFact<1>(*sub, nMoves, squares, mate, loaded, nullptr);
                {
                    TExclusiveLockGuard guard(&m_Lock);
                    m_SubRegisters.emplace(key, sub);
                }
                if (added)
                    ++m_nSubRegisterItems;
            } catch (...) {
                delete sub;
                throw;
            }
            held = false;
            m_CreationSection.Leave();
            return;
        }
    } catch (...) {
        // The fact is lost; a full register is thinned.
        if (held)
            m_CreationSection.Leave();
        if (m_nCapacity != 0)
            EmptySomeDataWhenRegisterFull(*this, false);
        return;
    }
    if (InsertFact<1>(*existing, nMoves, squares, mate, loaded, nullptr))
        ++m_nSubRegisterItems;
}

uint32_t TAggregatedTemporaryChessboardRegister::RemoveNMovers(uint16_t n)
{
    LogRegisterInfo(*this, "TAggregatedTemporaryChessboardRegister::RemoveNMovers start.", n, 0);
    uint32_t removed = TTemporaryChessboardRegister<0>::RemoveNMovers(n);
    {
        TSharedLockGuard guard(&m_Lock);
        for (auto& [key, sub] : m_SubRegisters) {
            if (ProblemStopsAllWorkers(m_pProblem))
                break;
            removed += sub->RemoveNMovers(n);
        }
        LogRegisterInfo(*this, "TAggregatedTemporaryChessboardRegister::RemoveNMovers complete.", n, 0);
    }
    return removed;
}

uint32_t TAggregatedTemporaryChessboardRegister::RemoveDoubtful(uint32_t heuristics, uint32_t params)
{
    LogRegisterInfo(*this, "RemoveDoubtful start.", static_cast<int32_t>(heuristics), static_cast<int32_t>(params));
    uint64_t key = SubRegisterKey(heuristics, params);
    uint32_t removed = 0;
    {
        TExclusiveLockGuard guard(&m_Lock);
        int32_t& count = m_References[key];
        if (count != 0) {
            --count;
        } else {
            auto it = m_SubRegisters.find(key);
            if (it != m_SubRegisters.end()) {
                TSubRegister* sub = it->second;
                // Inserts into the sub-register do not take this register's
                // lock: hold its table while its count is taken and it is emptied.
                TExclusiveLockGuard table(&sub->m_TableLock);
                int32_t items = sub->GetCount();
                m_nSubRegisterItems.fetch_sub(items);
                removed = static_cast<uint32_t>(items);
                sub->Clear(true, nullptr, false, REGISTER_NEVER_FREE);
            }
        }
        LogRegisterInfo(*this, "RemoveDoubtful complete.", static_cast<int32_t>(heuristics),
                        static_cast<int32_t>(params));
    }
    return removed;
}

int32_t TAggregatedTemporaryChessboardRegister::RemoveDoubtfulFromUnusedSubRegisters()
{
    uint32_t removed = 0;
    TExclusiveLockGuard guard(&m_Lock);
    for (auto& [key, count] : m_References)
        if (count == 0)
            removed += RemoveDoubtful(static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32));
    return static_cast<int32_t>(removed);
}

// ---- free functions ----

uint32_t ChooseRegisterBucketCount(uint16_t rootPlies)
{
    if (rootPlies < 15)
        return 0x4000;
    if (rootPlies < 23 || RegisterSettings().m_nTempRegBudgetMB.load() <= 8192)
        return 0x80000;
    return 0x400000;
}

void SetRegisterDepth(TAggregatedTemporaryChessboardRegister& reg, uint32_t bucketCount, bool keep)
{
    reg.m_nBucketCount = bucketCount;
    auto resize = [&](auto& table) {
        table.m_Items.Resize(bucketCount, keep);
        if (!keep)
            table.m_nItemCount.store(static_cast<int32_t>(table.m_Items.CountItems()));
    };
    resize(reg.MainTable());
    int32_t subItems = 0;
    for (auto& [key, sub] : reg.m_SubRegisters) {
        resize(*sub);
        subItems += sub->m_nItemCount.load();
    }
    if (!keep)
        reg.m_nSubRegisterItems.store(subItems);
}

uint8_t FindInAggregatedRegister(TAggregatedTemporaryChessboardRegister& reg, uint16_t nMoves, uint16_t secondLimit,
                                 const TChessboard& position, uint32_t heuristics, uint32_t params)
{
    TSharedLockGuard guard(&reg.m_Lock);
    uint32_t hash = PositionHash(position.m_Squares);
    uint8_t a = reg.FindMateAnswerWithLimit(nMoves, secondLimit, position.m_Squares, hash);
    if (a == 0 || a == 1)
        return a;
    auto it = reg.m_SubRegisters.find(SubRegisterKey(heuristics, params));
    if (it == reg.m_SubRegisters.end())
        return 254;
    return it->second->FindNoMateAnswer(nMoves, position.m_Squares, hash) == 0 ? 255 : 254;
}

uint8_t FindInTemporaryRegister(TSubRegister& sub, uint16_t nMoves, uint16_t mateLimit, const uint8_t squares[64],
                                uint32_t hash)
{
    TRegisterItem item;
    if (!sub.CopyItem(squares, hash, item))
        return 254;
    if (item.nMovesNoMate != 0 && item.nMovesNoMate >= nMoves)
        return 0;
    if (item.nMovesMate != 0 && item.nMovesMate >= mateLimit)
        return 1;
    return 0;
}

uint8_t FindInAggregatedRegisterEx(TAggregatedTemporaryChessboardRegister& reg, uint16_t nMoves, uint16_t mateLimit,
                                   const TChessboard& position, uint32_t heuristics, uint32_t params)
{
    TSharedLockGuard guard(&reg.m_Lock);
    uint32_t hash = PositionHash(position.m_Squares);
    auto it = reg.m_SubRegisters.find(SubRegisterKey(heuristics, params));
    if (it == reg.m_SubRegisters.end())
        return 255;
    uint8_t a = FindInTemporaryRegister(*it->second, nMoves, mateLimit, position.m_Squares, hash);
    return a == 254 ? 255 : a;
}

int16_t FindMateDepthDescending(TAggregatedTemporaryChessboardRegister& reg, int16_t nMoves,
                                const TChessboard& position, uint32_t heuristics, uint32_t params)
{
    int8_t a = static_cast<int8_t>(reg.Find(static_cast<uint16_t>(nMoves), position, heuristics, params));
    if (a <= 0 || nMoves <= 1)
        return a;
    int16_t d = FindMateDepthDescending(reg, static_cast<int16_t>(nMoves - 2), position, heuristics, params);
    return d > 0 ? d : nMoves;
}

bool InsertIntoTemporaryRegister(TAggregatedTemporaryChessboardRegister& reg, uint16_t nMoves,
                                 const TChessboard& position, bool bThereIsMate)
{
    return InsertFact<0>(reg.MainTable(), nMoves, position.m_Squares, bThereIsMate, false, &position);
}

bool InsertIntoTemporaryRegisterEx(TSubRegister& sub, uint16_t nMoves, const TChessboard& position, bool bThereIsMate)
{
    return InsertFact<1>(sub, nMoves, position.m_Squares, bThereIsMate, false, &position);
}

bool InsertLoadedRecord(TAggregatedTemporaryChessboardRegister& reg, uint16_t nMoves, const uint8_t squares[64],
                        bool bThereIsMate)
{
    return InsertFact<0>(reg.MainTable(), nMoves, squares, bThereIsMate, true, nullptr);
}

bool InsertLoadedRecord(TSubRegister& sub, uint16_t nMoves, const uint8_t squares[64], bool bThereIsMate)
{
    return InsertFact<1>(sub, nMoves, squares, bThereIsMate, true, nullptr);
}

void TryInsertIntoTemporaryRegister(TAggregatedTemporaryChessboardRegister& reg, uint16_t nMoves,
                                    const TChessboard& position, bool bThereIsMate)
{
    if (MakeRoomForInsert(reg, reg, reg.m_nCapacity))
        InsertIntoTemporaryRegister(reg, nMoves, position, bThereIsMate);
}

void AddSubRegisterReference(TAggregatedTemporaryChessboardRegister& reg, uint32_t heuristics, uint32_t params)
{
    TExclusiveLockGuard guard(&reg.m_Lock);
    ++reg.m_References[SubRegisterKey(heuristics, params)];
}

namespace {

void SwapContents(TAggregatedTemporaryChessboardRegister& a, TAggregatedTemporaryChessboardRegister& b)
{
    a.m_References.swap(b.m_References);
    a.m_SubRegisters.swap(b.m_SubRegisters);
    a.m_Items.Swap(b.m_Items);
    a.m_nSubRegisterItems.store(b.m_nSubRegisterItems.exchange(a.m_nSubRegisterItems.load()));
    a.m_nItemCount.store(b.m_nItemCount.exchange(a.m_nItemCount.load()));
}

}  // namespace

void SwapTemporaryRegisters(TAggregatedTemporaryChessboardRegister& a, TAggregatedTemporaryChessboardRegister& b)
{
    SwapChessboardRegisters(a, b);
    SwapContents(a, b);
    a.m_nLastPurgeTick.store(b.m_nLastPurgeTick.exchange(a.m_nLastPurgeTick.load()));
    std::swap(a.m_pProblem, b.m_pProblem);
    std::swap(a.m_nBucketCount, b.m_nBucketCount);
}

void SwapTemporaryRegisterContents(TAggregatedTemporaryChessboardRegister& a,
                                   TAggregatedTemporaryChessboardRegister& b)
{
    SwapContents(a, b);
}

void LogRegisterEvent(TChessboardRegister& reg, const char* text, int32_t number)
{
    if (TAggregatedTemporaryChessboardRegister* target = reg.PurgeTarget())
        LogRegisterInfo(*target, text, number, 0);
}
