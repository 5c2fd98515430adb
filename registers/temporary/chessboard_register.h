// The register of solved positions of a problem, and the base of every
// temporary register.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/chessboard_id.h"
#include "registers/temporary/register_item.h"
#include "registers/temporary/rw_spin_lock.h"
#include "registers/temporary/solved_db.h"

struct TChessProblem;
class TAggregatedTemporaryChessboardRegister;

// The key: the 64 squares of a position, ordered as the register keys.
template <int>
struct TChessboardRegisterItem__ {
    uint8_t m_Squares[64];
    bool operator<(const TChessboardRegisterItem__& other) const
    {
        return CompareRegisterKeys(m_Squares, other.m_Squares);
    }
};

// 12 bytes, also the tail of a .cspdb record:
//   0-1 plies, 2-3 marker 993, 4-7 move, 8 bThereIsMate, 9-11 zero
struct TSubproblemRegisterInfo {
    uint16_t m_nPlies;
    uint16_t m_nMarker;
    TMove m_Move;
    uint8_t bThereIsMate;
    uint8_t m_Reserved[3];
};
static_assert(sizeof(TSubproblemRegisterInfo) == 12);

constexpr uint16_t REGISTER_MARKER = 993;

// Header of the .cpdb file, kept in memory in the file's layout (48 bytes,
// little-endian):
//   0-1 plies, 2 single-solution flag, 3 all-solutions flag,
//   4 single date, 8 single time, 12 single duration ms, 16 marker 993,
//   20 key-move flag, 24 from, 25 to, 26 promotion, 27 zero,
//   28 all date, 32 all time, 36 all duration ms, 40 marker 993, 44 count
struct TSolvedDbHeader {
    uint16_t m_nPlies;
    uint8_t m_bSingleValid;
    uint8_t m_bAllValid;
    uint32_t m_nSingleDate;
    uint32_t m_nSingleTime;
    int32_t m_nSingleDuration;
    uint32_t m_nSingleMarker;
    uint32_t m_nKeyMoveFlag;
    uint8_t m_nKeyFrom;
    uint8_t m_nKeyTo;
    uint8_t m_nKeyPromotion;
    uint8_t m_nReserved;
    uint32_t m_nAllDate;
    uint32_t m_nAllTime;
    int32_t m_nAllDuration;
    uint32_t m_nAllMarker;
    int32_t m_nCount;
};
static_assert(sizeof(TSolvedDbHeader) == 48);

using TChessboardRegisterInnerMap = std::map<TChessboardRegisterItem__<0>, TSubproblemRegisterInfo>;

class TChessboardRegister : public std::map<unsigned short, TChessboardRegisterInnerMap> {
public:
    TChessboardRegister();
    virtual ~TChessboardRegister() = default;
    TChessboardRegister(const TChessboardRegister&) = delete;  // the lock and counts are identity
    TChessboardRegister& operator=(const TChessboardRegister&) = delete;

    virtual void UpdateCapacity();
    virtual int32_t GetCount();
    virtual int32_t GetSubRegistersCount();
    virtual int32_t RemoveDoubtfulFromUnusedSubRegisters();

    void SetStartPosition(const uint8_t squares[64], TChessProblem* problem);
    void Insert(uint16_t plies, const uint8_t squares[64], bool bThereIsMate, const TMove* move, bool save);
    void InsertDefence(uint16_t plies, const uint8_t squares[64], bool bThereIsMate, const TMove* move, bool save);
    uint8_t Find(uint16_t plies, const uint8_t squares[64]);
    uint8_t FindDefence(uint16_t plies, const uint8_t squares[64], TMove* move);

    // Solved-problems database (the files of the start position).
    // A stopped or timed-out solve records only a key it found; its absence
    // of solutions is no fact (MayRecordSolveResult).
    void SaveSolution(const TMove* keyMove, uint16_t plies, int32_t duration, TSolveEnd end = TSolveEnd::Completed);
    bool SaveSolutions(const std::vector<TMove>& solutions, uint16_t plies, int32_t duration,
                       TSolveEnd end = TSolveEnd::Completed);
    bool WriteSolvedDbIndexFile();

    // The aggregated register this one is or belongs to, or null.
    TAggregatedTemporaryChessboardRegister* PurgeTarget();

    uint8_t m_StartPosition[64];
    uint8_t m_bPruning = 1;
    uint8_t m_bNoFiles = 0;
    std::atomic<uint8_t> m_bShortEntries{1};
    TChessboardId m_StartId;
    TSolvedDbHeader m_SolvedHeader;
    std::vector<uint32_t> m_AllSolutions;
    std::string m_CspdbPath;
    std::string m_CpdbPath;
    std::atomic<int32_t> m_nElementCount{0};          // odd-plies entries of the base map
    std::atomic<int32_t> m_nSubRegisterElementCount{0};
    TRecursiveRWSpinLock m_Lock;                       // guards the base map (and, in the
                                                       // aggregated register, its two maps)
    uint64_t m_nMemoryLimit = 0;
    uint64_t m_nUsableMemory = 0;
    uint32_t m_nCapacity = 0;
    TAggregatedTemporaryChessboardRegister* m_pOwner = nullptr;
    bool m_bIsAggregated = false;                      // set by the aggregated register
    std::atomic<uint8_t> m_bSaveFailureShown{0};       // a failed database save was reported

protected:
    // Writes the .cspdb file after an insertion; false only when a file that
    // should have been written was not.
    bool SaveSolvedDbFile();
    uint8_t FindLocked(uint16_t plies, const uint8_t squares[64], bool even, TMove* move);
};

int32_t ClearChessboardRegister(TChessboardRegister& reg);
void SwapChessboardRegisters(TChessboardRegister& a, TChessboardRegister& b);

// Memory limit, usable memory and capacity for a total physical memory and a
// temporary-register budget in MB.
void ComputeRegisterCapacity(uint64_t totalPhysical, uint64_t budgetMB, uint64_t& memoryLimit,
                             uint64_t& usableMemory, uint32_t& capacity);
