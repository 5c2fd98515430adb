// The temporary register of a problem: established facts in the main table,
// doubtful facts (no mate under one heuristics setting) in one sub-register
// per setting; their lookups, inserts, purge and clear.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <map>
#include <string>

#include "board/chessboard.h"
#include "platform/sync.h"
#include "registers/temporary/chessboard_register.h"
#include "registers/temporary/combined_map.h"

struct TChessProblem;
struct TRegisterLoadStatistics;

// N = 0: the main table (only as the base of the aggregated register);
// N = 1: a sub-register of one heuristics setting.
template <int N>
class TTemporaryChessboardRegister : public TChessboardRegister {
public:
    TTemporaryChessboardRegister() { m_bNoFiles = 1; }
    int32_t GetCount() override { return m_nItemCount.load(); }

    // 0 no mate within plies, 1 mate within plies, 254 no answer.
    uint8_t FindMateAnswer(uint16_t plies, const uint8_t squares[64], uint32_t hash);
    // 0 no mate within plies, 254 no answer.
    uint8_t FindNoMateAnswer(uint16_t plies, const uint8_t squares[64], uint32_t hash);
    uint8_t FindMateAnswerWithLimit(uint16_t plies, uint16_t secondLimit, const uint8_t squares[64], uint32_t hash);
    // Removes the items whose facts reach no further than n plies.
    uint32_t RemoveNMovers(uint16_t n);
    void Clear(bool keepArray, std::atomic<int32_t>* counter, bool noRepaint, uint64_t threshold);
    // Copies one item under the table lock and the bucket flag.
    bool CopyItem(const uint8_t squares[64], uint32_t hash, TRegisterItem& item);
    bool PeekItem(const uint8_t squares[64], TRegisterItem& item);

    TRegisterCombinedMap m_Items;          // guarded by m_TableLock (shared) + bucket flags
    std::atomic<int32_t> m_nItemCount{0};  // items in m_Items
    TRecursiveRWSpinLock m_TableLock;      // exclusive only to change the bucket array or recount
};

// The sub-registers are made and deleted as this final class, so a delete
// never goes through a base of another type.
class TSubRegister final : public TTemporaryChessboardRegister<1> {};

// Answers of TAggregatedTemporaryChessboardRegister::Find. The sub-register
// answers hold only under the heuristics and parameters words they were
// found with: 255 is "no mate, known only under this setting".
constexpr uint8_t REGISTER_NO_MATE = 0;
constexpr uint8_t REGISTER_MATE = 1;
constexpr uint8_t REGISTER_MATE_UNDER_SETTING = 253;
constexpr uint8_t REGISTER_NOT_HELD = 254;
constexpr uint8_t REGISTER_NO_MATE_UNDER_SETTING = 255;

class TAggregatedTemporaryChessboardRegister : public TTemporaryChessboardRegister<0> {
public:
    TAggregatedTemporaryChessboardRegister();
    ~TAggregatedTemporaryChessboardRegister();

    void UpdateCapacity() override;
    int32_t GetCount() override;
    int32_t GetSubRegistersCount() override;
    int32_t RemoveDoubtfulFromUnusedSubRegisters() override;

    uint8_t Find(uint16_t nMoves, const TChessboard& position, uint32_t heuristics, uint32_t params);
    uint8_t FindSquares(uint16_t nMoves, const uint8_t squares[64], uint32_t heuristics, uint32_t params);
    void Insert(uint16_t nMoves, const TChessboard& position, uint32_t heuristics, uint32_t params);
    void Insert(uint16_t nMoves, const TChessboard& position, uint32_t heuristics, uint32_t params, bool bNoMate);
    uint32_t RemoveNMovers(uint16_t n);
    uint32_t RemoveDoubtful(uint32_t heuristics, uint32_t params);
    // The main table's own count and removal.
    int32_t MainCount() { return m_nItemCount.load(); }
    TTemporaryChessboardRegister<0>& MainTable() { return *this; }

    // Inserting a doubtful fact given as squares (the file loader).
    void InsertIntoSubRegister(uint16_t plies, const uint8_t squares[64], uint32_t keyLow, uint32_t keyHigh,
                               bool noMate);

    // Files (.tmpReg): one level of every table in the plain form; the
    // logging loader (the quiet one is LoadTemporaryRegisterQuiet).
    bool SaveExact(std::FILE* file, uint64_t byteLimit, uint64_t& bytesWritten, uint16_t level);
    bool Load(std::FILE* file, uint32_t bucketCount, uint64_t fileSize, TRegisterLoadStatistics* statistics);

    std::map<uint64_t, TSubRegister*> m_SubRegisters;  // changed under m_Lock exclusive + m_CreationSection
    std::atomic<int32_t> m_nSubRegisterItems{0};        // items in all sub-registers
    std::map<uint64_t, int32_t> m_References;           // under m_Lock
    platform::TCriticalSection m_LogSection;
    platform::TCriticalSection m_CreationSection;
    std::atomic<uint64_t> m_nLastPurgeTick;
    TChessProblem* m_pProblem = nullptr;
    uint32_t m_nBucketCount = 0;

private:
    bool MayInsertDoubtful(uint16_t nMoves, bool noMate);
    void InsertDoubtful(uint16_t nMoves, const uint8_t squares[64], uint64_t key, bool mate, bool loaded);
};

inline uint64_t SubRegisterKey(uint32_t heuristics, uint32_t params)
{
    return (static_cast<uint64_t>(params) << 32) | heuristics;
}

void SetRegisterDepth(TAggregatedTemporaryChessboardRegister& reg, uint32_t bucketCount, bool keep);
// The bucket count a solve gives the register for the plies at the root.
uint32_t ChooseRegisterBucketCount(uint16_t rootPlies);

uint8_t FindInAggregatedRegister(TAggregatedTemporaryChessboardRegister& reg, uint16_t nMoves, uint16_t secondLimit,
                                 const TChessboard& position, uint32_t heuristics, uint32_t params);
uint8_t FindInAggregatedRegisterEx(TAggregatedTemporaryChessboardRegister& reg, uint16_t nMoves, uint16_t mateLimit,
                                   const TChessboard& position, uint32_t heuristics, uint32_t params);
int16_t FindMateDepthDescending(TAggregatedTemporaryChessboardRegister& reg, int16_t nMoves,
                                const TChessboard& position, uint32_t heuristics, uint32_t params);
uint8_t FindInTemporaryRegister(TSubRegister& sub, uint16_t nMoves, uint16_t mateLimit, const uint8_t squares[64],
                                uint32_t hash);

bool InsertIntoTemporaryRegister(TAggregatedTemporaryChessboardRegister& reg, uint16_t nMoves,
                                 const TChessboard& position, bool bThereIsMate);
bool InsertIntoTemporaryRegisterEx(TSubRegister& sub, uint16_t nMoves, const TChessboard& position,
                                   bool bThereIsMate);
bool InsertLoadedRecord(TAggregatedTemporaryChessboardRegister& reg, uint16_t nMoves, const uint8_t squares[64],
                        bool bThereIsMate);
bool InsertLoadedRecord(TSubRegister& sub, uint16_t nMoves, const uint8_t squares[64], bool bThereIsMate);
void TryInsertIntoTemporaryRegister(TAggregatedTemporaryChessboardRegister& reg, uint16_t nMoves,
                                    const TChessboard& position, bool bThereIsMate);

void AddSubRegisterReference(TAggregatedTemporaryChessboardRegister& reg, uint32_t heuristics, uint32_t params);
void SwapTemporaryRegisters(TAggregatedTemporaryChessboardRegister& a, TAggregatedTemporaryChessboardRegister& b);
void SwapTemporaryRegisterContents(TAggregatedTemporaryChessboardRegister& a,
                                   TAggregatedTemporaryChessboardRegister& b);
void LogRegisterEvent(TChessboardRegister& reg, const char* text, int32_t number);

// Purging.
// Answers false only when another purge is under way and this call did
// nothing; true when it ran or had no need to. Either way the count, not the
// answer, tells whether there is room.
bool EmptySomeDataWhenRegisterFull(TAggregatedTemporaryChessboardRegister& reg, bool light);
// Room for one more fact in the counted register: purges the full register
// first; with capacity 0 there is no bound. An insert never grows a register
// past its capacity.
bool MakeRoomForInsert(TAggregatedTemporaryChessboardRegister& reg, TChessboardRegister& counted, uint32_t capacity);
void ClearAggregatedRegister(TAggregatedTemporaryChessboardRegister& reg, int8_t mode, bool noRepaint);
TCapacityHistogram CollectItemVectorCapacities(TAggregatedTemporaryChessboardRegister& reg, bool includeMain,
                                               bool includeSubRegisters);
uint16_t GetPurgeLevel();
void SetPurgeLevel(uint16_t level);

extern template class TTemporaryChessboardRegister<0>;
extern template class TTemporaryChessboardRegister<1>;
