#include "engine/runtime/search_data.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/sync.h"

TSearchData::TSearchData(TChessboard* root)
{
    std::memset(static_cast<TSearchDataPlain*>(this), 0, sizeof(TSearchDataPlain));
    m_nThreadsPerLevel = 255;
    ResetSearchData(this, false);
    m_nThreadsPerLevel = 255;  // 1 only after the first reset by a solve
    m_bSearchData = true;
    m_pRootBoard = root;
}

TSearchData::~TSearchData() = default;

TSearchLine* TSearchData::CloneFor(TChessboard* board) const
{
    return CloneSearchData(this, board);
}

namespace {

TSearchLine* MakeFullSearchData(TChessboard* position)
{
    return new TSearchData(position);
}

}  // namespace

void InstallSearchDataMaker()
{
    SetSearchLineMaker(MakeFullSearchData);
}

void EnsureSearchData(TChessboard& position)
{
    TSearchLine* line = position.m_pSearchData;
    if (!line) {
        auto* data = new TSearchData(&position);
        data->m_pStartBoard = &position;
        position.m_pSearchData = data;
        return;
    }
    if (line->m_bSearchData)
        return;
    auto* data = new TSearchData(line->m_pRootBoard);
    data->m_pStartBoard = line->m_pStartBoard;
    data->CopyPlyStackFrom(*line);
    position.m_pSearchData = data;
    delete line;
}

void ResetSearchData(TSearchData* data, bool keepBoards)
{
    TSearchDataPlain& d = *data;
    void* log = d.m_pMovesLog;
    const int32_t logSlot = d.m_nMovesLogSlot;
    TSearchData* parent = d.m_pParentSearchData;
    TChessboard* parentStack = d.m_pParentPlyStack;
    const uint16_t poolPlies = d.m_nPoolPlies;

    std::memset(&d, 0, sizeof(TSearchDataPlain));
    d.m_nKeyPieceSquare = -1;
    if (!keepBoards) {
        data->m_pStartBoard = nullptr;
        data->m_pRootBoard = nullptr;
    }
    d.m_pMovesLog = log;
    d.m_nMovesLogSlot = logSlot;
    d.m_pParentSearchData = parent;
    d.m_pParentPlyStack = parentStack;
    d.m_nPoolPlies = poolPlies;

    d.m_nLevelThreadBase = -1;
    d.m_nThreadsPerLevel = 1;
    d.m_nHangingHeavyPieceSquare = NoSquare;
    d.m_ZugzwangTriangle.m_QueenSquares[3] = NoSquare;
    d.m_nBlockedPawnsLevel = -1;
    d.m_bBlockedFiguresFromChain = 1;
    d.m_HeuristicBytesA.m_nValueOne = 1;
    d.m_HeuristicBytesA.m_nValueMinusOne = -1;
    d.m_HeuristicBytesA.m_nValue255 = 255;
    d.m_HeuristicBytesA.m_nKeySquare = NoSquare;
    d.m_HeuristicBytesA.m_nKeyWhiteFigureSquare = NoSquare;
    std::memset(d.m_PlyJobSlot, 255, sizeof d.m_PlyJobSlot);
    std::memset(d.m_PlyJobMove, 255, sizeof d.m_PlyJobMove);
    d.m_nLineSquare = NoSquare;
    d.m_SeaSnake.Clear();
    d.m_HeuristicBytesC[0] = 1;
    d.m_HeuristicBytesC[1] = 1;
    d.m_HeuristicBytesC[2] = 0;
    d.m_HeuristicBytesC[3] = 1;
    for (size_t i = 0; i < sizeof d.m_HeuristicBytesD; ++i)
        d.m_HeuristicBytesD[i] = (i & 1) ? 0xff : 0x00;
    d.m_nSingleQueenAttempts = 255;
    d.m_nSingleQueenMode = 255;
    d.m_nHeuristicValue = 255;
    d.FindForcedMateLevel = 2;
    d.m_bLogMoves = 1;
    d.m_nStartTicks = platform::GetTickCount64();
    data->m_nPauseState.store(0);
    ResetHeuristicParams(d.m_HeuristicParams);
    ResetSearchNodeState(d.m_Node);
    ResetProbeSearchState(d.m_Probe);
}

void ResetThreadTables(TSearchData* data)
{
    std::memset(data->m_PlyJobSlot, 255, sizeof data->m_PlyJobSlot);
    std::memset(data->m_PlyJobMove, 255, sizeof data->m_PlyJobMove);
    std::memset(data->m_PlyMoveCount, 0, sizeof data->m_PlyMoveCount);
    for (auto& list : data->m_PlyMoveList)
        list = nullptr;
    for (auto& moves : data->m_pAssignedMoves)
        moves = nullptr;
}

void AssignSearchDataInner(TSearchData* destination, const TSearchData* source)
{
    destination->m_SolutionMoves = source->m_SolutionMoves;
    destination->m_bSolutionMovesFlag = source->m_bSolutionMovesFlag;
    {
        platform::TCriticalSectionLock lock(const_cast<TSearchData*>(source)->m_csWorkerPools);
        destination->m_WorkerPools = source->m_WorkerPools;
    }
    destination->m_ExtraRecords = source->m_ExtraRecords;
    static_cast<TSearchDataPlain&>(*destination) = static_cast<const TSearchDataPlain&>(*source);
    destination->m_nPauseState.store(source->m_nPauseState.load());
}

TSearchData* CloneSearchData(const TSearchData* source, TChessboard* board)
{
    auto* clone = new TSearchData(board);
    clone->CopyPlyStackFrom(*source);
    AssignSearchDataInner(clone, source);
    clone->m_pStartBoard = board;
    clone->m_pRootBoard = board;
    return clone;
}

void ReleaseSearchData(TSearchData* data)
{
    // The move log belongs to the search data it was opened for; a clone that
    // still shares its parent's file leaves it open.
    data->m_ExtraRecords.clear();
    data->m_WorkerPools.clear();
    data->m_SolutionMoves.clear();
}

void DeleteSearchData(TSearchData* data)
{
    if (!data)
        return;
    ReleaseSearchData(data);
    delete data;
}

void TSeaSnakeRecord::Clear()
{
    std::memset(m_Record, 0, sizeof m_Record);
    for (int i : {SS_PENDULUM_2, SS_PENDULUM_1, SS_APPROACH, SS_TURN_BACK, SS_PIECE, SS_PAWN_RUN_SQUARE})
        m_Record[i] = NoSquare;
    std::memset(m_SquareTable, -2, sizeof m_SquareTable);
    std::memset(m_WalkTable, 0, sizeof m_WalkTable);
    m_TiedFigures.Clear();
    for (TSmallByteSet& set : m_Sets)
        set.Clear();
    m_nKind = 0;
    m_bNoSeaSnake = 0;
    m_bUserSwitch = 0;
    m_bUserRecord = 0;
}
