// The private working state of one search thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "board/chessboard.h"
#include "board/small_sets.h"
#include "engine/black/defence_filter_state.h"
#include "engine/heuristics/heuristic_params.h"
#include "engine/predicates/small_probe_state.h"
#include "engine/search/probe_state.h"
#include "engine/search/search_state.h"
#include "platform/sync.h"

struct TWorkerPool;
struct TMultithreadingLevelBlock;

// Switches and small values of the heuristics selection, the blocked-figure
// analysis and black-node pruning.
struct THeuristicBytesA {
    uint8_t m_nBlockedQueens;
    uint8_t m_nBlockedRooks;
    uint8_t m_nBlockedBishops;
    uint8_t m_nBlockedKnights;
    uint8_t m_bKeepKingOnEdgeRerun;    // re-run mark of SH_KEEPKINGONTHEEDGE
    uint8_t m_nKeySquare;              // key square of SH_KEYSQUARE
    uint8_t m_nKeyWhiteFigureSquare;   // square of the key white figure
    uint8_t m_bKeyFigureOnLine;        // 1: its line is a file or rank, 0: a diagonal
    uint8_t m_bRelaxAfterCaptures;     // allows the relaxation after captures
    uint8_t m_bRelaxSwitch1;
    uint8_t m_bRelaxSwitch2;
    uint8_t m_bBlockQueenPromotionRelax;
    uint32_t m_nValueOne;              // starts at 1
    int32_t m_nValueMinusOne;          // starts at -1
    uint16_t m_nValue255;              // starts at 255
    uint8_t m_BlackKingFreeSquares[9];
    uint8_t m_nBlackKingFreeSquares;
};

// Values of the special heuristics read by the Black move maker and
// black-node pruning.
struct THeuristicBytesB {
    uint16_t m_nPruningPlies;   // non-zero while black-node pruning keeps a plies value
    uint8_t m_nPliesK;          // plies count k
    uint16_t m_nDerivedPlies;   // max(1, plies left - 2k)
};

// Capture logs of both sides and further counters.
struct TScratchE {
    uint8_t m_WhiteCaptured[3];        // black pieces taken by White
    uint8_t m_WhiteCaptureSquares[3];
    uint8_t m_BlackCaptured[3];        // white pieces taken by Black
    uint8_t m_BlackCaptureSquares[3];
    uint8_t m_nCapturedBlackPawnSquare;
    uint8_t m_nCapturedBlackPawn;
    uint8_t m_Values[8];
};

struct TProbeState {
    uint64_t m_nValue;
    uint16_t m_nProbeFlag;    // with m_bAuxiliaryRun: a probe of the global register
    uint16_t m_nValue2;
    uint8_t m_bBlockSingleQueenA;
    uint8_t m_bBlockSingleQueenB;
    uint16_t m_nValue3;
    uint8_t m_nValue4;
};

struct TRegisterProbeFlags {
    uint16_t m_nFlags;
    uint8_t m_bBlockSingleQueen;
    uint8_t m_nValue;
};

struct TZugzwangTriangle {
    uint8_t m_QueenSquares[4];   // second corner, second target, first target, first corner
    uint8_t m_RookSquares[3];
    uint8_t m_nDepth;
    uint8_t m_Squares[64];
    uint8_t m_bRunning;
    uint8_t m_bFound;
};

struct TClassifySets {
    uint8_t m_nValue;
    TSmallByteSet m_V1;   // veto set of list mode
    TSquareSet m_V2;      // veto list of list mode
};

struct TSquareList64 {
    uint8_t m_Squares[64];
    uint8_t m_nCount;
    bool Contains(uint8_t square) const
    {
        for (int i = 0; i < m_nCount; ++i)
            if (m_Squares[i] == square)
                return true;
        return false;
    }
};

// The sea-snake record, 37 bytes read and written element by element (a
// square byte is 0-63, 255 none):
//   0 pendulum square 2 (where the pendulum piece was found)
//   1 pendulum square 1 (its other square, the one the white king approaches)
//   2 approach square   3 turn-back square   4 pendulum piece code (255 none)
//   5 pendulum essential   6 bishop region (1: region of more than 3 squares)
//   7-29 region squares   30 region count   31 pinned rook   32 pin keeper
//   33 two-pawn pattern   34 pawn run   35 pawn-run square   36 pawn-run piece
// Empty: bytes 0-4 and 35 are 255, the others 0. The square table and the
// sets the candidate search fills live beside it.
enum : int {
    SS_PENDULUM_2 = 0, SS_PENDULUM_1, SS_APPROACH, SS_TURN_BACK, SS_PIECE, SS_ESSENTIAL, SS_BISHOP_REGION,
    SS_REGION = 7, SS_REGION_COUNT = 30, SS_PINNED_ROOK, SS_PIN_KEEPER, SS_TWO_PAWNS, SS_PAWN_RUN,
    SS_PAWN_RUN_SQUARE, SS_PAWN_RUN_PIECE, SS_RECORD_SIZE
};
static_assert(SS_RECORD_SIZE == 37);
// The sets the sea-snake candidate search and set-up keep beside the record.
enum : int { SS_SET_GUARD = 0, SS_SET_PAWN_ROUTE, SS_SET_DEPTH, SS_SET_FREE_FIGURE, SS_SET_BISHOP_WALL };
// The walk table beside the record: 64 per-square values, the squares of
// the white king's walk from the turn-back square to the approach square,
// the walk's length, then further values.
enum : int { SS_WALK_SQUARES = 64, SS_WALK_LENGTH = 128, SS_WALK_TABLE_SIZE = 138 };
struct TSeaSnakeRecord {
    uint8_t m_Record[SS_RECORD_SIZE];
    int8_t m_SquareTable[64];   // -2 unset
    TSmallByteSet m_Sets[7];
    uint8_t m_WalkTable[SS_WALK_TABLE_SIZE];
    TSquareSet m_TiedFigures;   // black figures the candidate search found tied
    uint8_t m_nKind;            // the deepest answer depth the tie test needed
    uint8_t m_bNoSeaSnake;      // the analysis found no set-up
    uint8_t m_bUserSwitch;      // set from the heuristics dialog
    uint8_t m_bUserRecord;      // the record was given by the user

    void Clear();
};

// One step of the white king's walk while a bishop keeps a black rook
// pinned: the square, and where the bishop may stand then (empty: anywhere).
struct TSeaSnakeWalkStep {
    uint8_t m_nSquare;
    TSmallByteSet m_KeeperSquares;
};


// The further state of the blocked-figure list (SH_DONTLETFIGUREUNBLOCK);
// the list itself is m_nBlockedFigures with its two square arrays.
struct TBlockedFigureState {
    uint8_t m_bRelaxed;             // the relaxation loosened the rule: a figure may step next to its square
    uint8_t m_nBishopsAndKnights;   // listed black bishops and knights
    uint16_t m_nSetAtPlies;         // plies left when the list was set
    TSmallByteSet m_Candidates;     // further figures to list when the rule is switched on
};

// Plain part of the search data: copied byte for byte into clones.
struct TSearchDataPlain {
    int16_t m_nLevelThreadBase;
    int16_t m_nWorkerSlot;
    uint8_t m_nThreadsPerLevel;
    uint16_t m_nRootCounter;
    uint8_t m_nRootCounterByte;
    TZugzwangTriangle m_ZugzwangTriangle;
    TMove m_ZugzwangMove;
    uint8_t m_bBlackMoveMark;
    int16_t m_nBlockedPawnsLevel;
    uint8_t m_bBlockedFiguresFromChain;
    uint8_t m_nBlockedFigures;
    uint8_t m_nBlockedFiguresAux;
    uint8_t m_BlockedFigureSquares[8];
    uint8_t m_BlockedFigureSquares2[8];
    uint8_t m_nFoundBlockedFigures;          // black figures found blocked in the node, up to 16
    uint8_t m_FoundBlockedFigureSquares[16];
    THeuristicBytesA m_HeuristicBytesA;
    TSmallByteSet m_PassedFigureSquares;
    TSquareSet m_KingRouteExcluded;
    uint8_t m_nAuxSearchDepth;
    uint8_t m_bAuxiliaryRun;
    TProbeState m_ProbeState;
    uint64_t m_nProbeValue;
    uint8_t m_PlyJobSlot[PLY_STACK_SIZE];
    uint8_t m_PlyJobMove[PLY_STACK_SIZE];
    uint8_t m_PlyMoveCount[PLY_STACK_SIZE];
    TMove* m_PlyMoveList[PLY_STACK_SIZE];
    std::vector<TMove>* m_pAssignedMoves[3];
    uint8_t m_nAbandonRequests;
    uint8_t m_nLineSquare;
    uint16_t m_nLineState;
    uint8_t m_nLineStateByte;
    TMove m_LineMove;
    THeuristicBytesB m_HeuristicBytesB;
    TSeaSnakeRecord m_SeaSnake;
    int16_t m_PlyResult[PLY_STACK_SIZE];
    uint8_t m_HeuristicBytesC[4];
    TMove m_FirstMatingMove;
    TMove m_FoundMove;                    // the mating move a finder or a white node answered true with
    uint8_t m_FirstMatingBytes[2];
    uint16_t m_nPoolPlies;
    struct TSearchData* m_pParentSearchData;
    TChessboard* m_pParentPlyStack;
    uint16_t m_bPoolWorkerFlag;
    uint8_t m_nPassLetter;
    uint8_t m_HeuristicBytesD[16];
    uint32_t m_nSingleQueenAttempts;
    uint8_t m_nSingleQueenAttempt;
    uint8_t m_nSingleQueenMode;
    TSquareList64 m_SquareListA;
    TSquareList64 m_SquareListB;
    uint8_t m_nHeuristicValue;
    uint8_t FindForcedMateLevel;
    uint8_t m_nForcedMateStateByte;
    uint32_t m_nForcedMateState;
    uint32_t m_nForcedMateRootValue;
    uint8_t m_bForcedMateCheckOnly;
    int8_t VerifyHeuristics;
    uint8_t m_bCustomHeuristics;
    uint8_t m_bForcedMateCustomLimit;
    uint8_t m_nInitialForcedMateLevel;   // the level the forced-mate cycle began at
    uint8_t m_nForcedMateExtension;      // level steps the relaxation may add to it
    uint8_t m_nCustomStepLimit;          // used instead while m_bCustomHeuristics is set
    uint8_t m_bForcedMateExtraStage;     // the forced-mate generators run one stage more
    uint16_t m_nCustomLimitCount;        // must reach 25 before the custom steps are raised
    uint8_t m_bPreliminaryPass;
    uint32_t m_nSavedHeuristics;
    uint8_t m_bRecaptureTestOff;
    int32_t m_nRecaptureValue;
    TClassifySets m_ClassifySets;
    TRegisterProbeFlags m_RegisterProbeFlags;
    uint64_t m_pRegisterProbeData;
    uint8_t m_nAssignedWhiteMoves;
    TMove* m_pAssignedWhiteMoves;
    TMultithreadingLevelBlock* m_pLevelBlock;
    TScratchE m_ScratchE;
    uint8_t m_nJobKind;
    uint8_t m_bKeyWhiteFigureDone;
    uint8_t m_ScratchF;
    bool (*m_pfnProbeCallback)(TChessboard& position);   // material-probe acceptance test; null outside a probe
    int32_t m_nDoubtfulCode;
    uint8_t m_bLogMoves;
    void* m_pMovesLog;
    int32_t m_nMovesLogSlot;
    uint64_t m_nRegisterValue;
    uint8_t m_bRaisedStop;
    uint16_t m_nBlackDefenceValue;
    uint64_t m_nStartTicks;
    uint8_t m_nLevelDriverFlag;
    uint8_t m_bResetMark;
    uint64_t m_nSolveValue;
    THeuristicParams m_HeuristicParams;   // parameters of the special heuristics
    TSearchNodeState m_Node;              // the mate search's per-thread values
    TProbeSearchState m_Probe;            // quicker-mate probes and pass-1 move tests
    uint8_t m_nHangingHeavyPieceSquare;   // White's lone queen or rook found hanging, 255 none
    int8_t m_nKeyPieceSquare;             // white piece the single-queen patterns follow; <0 none
    TSmallProbeState m_SmallProbes;       // depth, deepening and private-register probes
    TBlockedFigureState m_BlockedState;
    // The candidate list the white generator hands to its prepared-check
    // probe (ProbePreparedWhiteMoves); not owned.
    const TMove* m_pPreparedMoves;
    uint8_t m_nPreparedMoves;
    TDefenceFilterState m_DefenceFilter;  // nesting of the black defence filter
    uint8_t m_bForcedPromotion;           // set at the root when White can force a pawn's promotion
};

// The search's per-thread data: the line of play the rules of chess see,
// and the plain part every reset and clone copies as a block.
struct TSearchData : TSearchLine, TSearchDataPlain {
    // 0 run, 1 paused, 2 or more leave at once. Written by the thread that
    // drives this one (a root or level driver ending its workers) while this
    // one reads it in its move loops; kept apart from the plain part so that
    // copying that part never reads it.
    std::atomic<uint8_t> m_nPauseState{0};
    std::vector<TMove> m_SolutionMoves;
    uint8_t m_bSolutionMovesFlag = 0;
    std::map<uint16_t, TWorkerPool*> m_WorkerPools;   // guarded by m_csWorkerPools
    platform::TCriticalSection m_csWorkerPools;
    std::vector<uint64_t> m_ExtraRecords;
    std::vector<TSeaSnakeWalkStep> m_SeaSnakeWalk;   // the sea-snake keeper walk, built at the root

    explicit TSearchData(TChessboard* root);
    ~TSearchData() override;
    TSearchLine* CloneFor(TChessboard* board) const override;
};

// The search data of a position of the search. Positions reach the search
// with the search's own records (InstallSearchDataMaker, EnsureSearchData).
inline TSearchData* SearchDataOf(const TChessboard& position)
{
    return static_cast<TSearchData*>(position.m_pSearchData);
}

// The pause byte of a thread is written by the thread that drives it (a
// root or level driver ending its workers) while the thread reads it in its
// move loops: both sides go through these atomic accesses.
inline uint8_t PauseStateOf(const TSearchData& data)
{
    return data.m_nPauseState.load(std::memory_order_acquire);
}
inline void SetPauseState(TSearchData& data, uint8_t state)
{
    data.m_nPauseState.store(state, std::memory_order_release);
}

// Makes every record constructed with its own search data a full search
// data; called once at start-up by the programs that search.
void InstallSearchDataMaker();
// Gives a position whose record has no search data yet, or only a plain
// line (made before the search was installed), a full search data with the
// same line.
void EnsureSearchData(TChessboard& position);

// A new search data for a worker whose position is board.
TSearchData* CloneSearchData(const TSearchData* source, TChessboard* board);
// Releases what the record owns besides the ply stack.
void ReleaseSearchData(TSearchData* data);
// Assignment of everything but the ply stack.
void AssignSearchDataInner(TSearchData* destination, const TSearchData* source);
// Gives every field its reset value; without keepBoards also clears the
// start and root positions.
void ResetSearchData(TSearchData* data, bool keepBoards);
void ResetThreadTables(TSearchData* data);
// Frees a search data made by ChessboardConstruct or CloneSearchData together
// with its ply stack.
void DeleteSearchData(TSearchData* data);
