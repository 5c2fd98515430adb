// The two registers a problem owns, and the view of the problem that the
// register code reads through its hooks.
#include "problem/problem_registers.h"

#include <cstring>

#include "board/chessboard.h"
#include "problem/chess_problem.h"
#include "registers/temporary/chessboard_register.h"
#include "registers/temporary/register_settings.h"
#include "registers/temporary/temporary_register.h"

namespace {

bool DescribeForRegisters(const TChessProblem* problem, TRegisterProblemView& view)
{
    if (!problem)
        return false;
    view.m_bBeingSolved = problem->m_bSolving != 0;
    // The search stamps its start on the same monotonic clock.
    view.m_nSolveStartTick = problem->m_nSearchStartTicks;
    view.m_bThorough = problem->m_bThorough != 0;
    view.m_nStipulationPlies = problem->m_nStipulationPlies;
    view.m_nStartRootPlies = problem->m_pStartBoard ? problem->m_pStartBoard->m_nRootMoves : problem->m_nStipulationPlies;
    const TChessboard* current = problem->m_pCurrentBoard ? problem->m_pCurrentBoard : problem->m_pStartBoard;
    view.m_pCurrentSquares = current ? current->m_Squares : nullptr;
    view.m_nCurrentRootPlies = current ? current->m_nRootMoves : 0;
    view.m_Description = problem->m_sDescription;
    view.m_nHybridPhase = static_cast<int8_t>(problem->m_nHybridMode);
    view.m_bBruteForce = problem->m_bBruteForcePass != 0;
    view.m_bAllSolutionsBit = (problem->m_nSolveMode & 2) != 0;
    return true;
}

bool StopsAllWorkers(const TChessProblem* problem)
{
    return problem && problem->m_nInterrupt.load() == 3 && problem->m_nInterruptSlot.load() == -1;
}

uint64_t GetLastAutoSaveTick(const TChessProblem* problem) { return problem->m_nLastAutoSaveTick; }
void SetLastAutoSaveTick(TChessProblem* problem, uint64_t tick) { problem->m_nLastAutoSaveTick = tick; }
void MarkSolvedDataPending(TChessProblem* problem) { problem->m_bSolvedDatabasePending = 1; }
TAggregatedTemporaryChessboardRegister* TemporaryRegisterOf(TChessProblem* problem)
{
    return problem->m_TemporaryRegister;
}

// The hooks are installed before any problem exists.
const bool g_bHooksInstalled = [] {
    TRegisterProblemHooks& hooks = RegisterProblemHooks();
    hooks.m_pDescribe = DescribeForRegisters;
    hooks.m_pStopsAllWorkers = StopsAllWorkers;
    hooks.m_pGetLastAutoSaveTick = GetLastAutoSaveTick;
    hooks.m_pSetLastAutoSaveTick = SetLastAutoSaveTick;
    hooks.m_pMarkSolvedDataPending = MarkSolvedDataPending;
    hooks.m_pTemporaryRegisterOf = TemporaryRegisterOf;
    return true;
}();

}  // namespace

TChessboardRegister* CreateStartRegister()
{
    return new TChessboardRegister;
}

void DestroyStartRegister(TChessboardRegister* reg)
{
    delete reg;
}

void StartRegisterSetStartPosition(TChessboardRegister* reg, const TChessboard& position, TChessProblem* problem)
{
    reg->SetStartPosition(position.m_Squares, problem);
}

void StartRegisterSetNoFiles(TChessboardRegister* reg, bool noFiles)
{
    reg->m_bNoFiles = noFiles ? 1 : 0;
}

void ReadPendingSolvedData(TChessProblem& problem)
{
    if (!problem.m_bSolvedDatabasePending)
        return;
    problem.m_bSolvedDatabasePending = 0;
    TChessboardRegister* reg = problem.m_StartRegister;
    uint8_t squares[64];
    std::memcpy(squares, reg->m_StartPosition, 64);
    // Setting a position the register does not hold, without a problem,
    // names and reads its files; so the held one is forgotten first.
    std::memset(reg->m_StartPosition, 0xFF, 64);
    reg->SetStartPosition(squares, nullptr);
}

const uint8_t* StartRegisterSquares(const TChessboardRegister* reg)
{
    return reg->m_StartPosition;
}

TAggregatedTemporaryChessboardRegister* CreateTemporaryRegister(TChessProblem* owner)
{
    auto* reg = new TAggregatedTemporaryChessboardRegister;
    reg->m_pProblem = owner;
    reg->m_bNoFiles = 1;
    return reg;
}

void DestroyTemporaryRegister(TAggregatedTemporaryChessboardRegister* reg)
{
    delete reg;
}

void TemporaryRegisterSetDepth(TAggregatedTemporaryChessboardRegister* reg, uint32_t entries)
{
    SetRegisterDepth(*reg, entries, true);
}

uint32_t TemporaryRegisterDepth(const TAggregatedTemporaryChessboardRegister* reg)
{
    return reg->m_nBucketCount;
}

uint64_t TemporaryRegisterCount(const TAggregatedTemporaryChessboardRegister* reg)
{
    return static_cast<uint64_t>(const_cast<TAggregatedTemporaryChessboardRegister*>(reg)->GetCount());
}

uint64_t TemporaryRegisterCapacity(const TAggregatedTemporaryChessboardRegister* reg)
{
    return reg->m_nCapacity;
}

bool TemporaryRegisterMakeRoom(TAggregatedTemporaryChessboardRegister* reg)
{
    return EmptySomeDataWhenRegisterFull(*reg, false);
}

void TemporaryRegisterInsert(TAggregatedTemporaryChessboardRegister* reg, uint16_t plies, const TChessboard& position)
{
    InsertIntoTemporaryRegister(*reg, plies, position, true);
}
