// The white node of the mate search: does White force mate?
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "engine/forced_mate/mate_move_play.h"
#include "engine/forced_mate/white_mating_move.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/escapes.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "board/validation.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/global_register_access.h"
#include "engine/runtime/moves_log.h"
#include "engine/runtime/progress.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "engine/search/probe_services.h"
#include "engine/search/register_access.h"
#include "engine/search/solve_bookkeeping.h"
#include "engine/threads/level_driver.h"
#include "engine/threads/worker_pool.h"
#include "engine/threads/heuristics_code.h"
#include "registers/global/global_register.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"

namespace {

// The count is a byte.
constexpr int WHITE_LIST_CAPACITY = 255;
static_assert(WHITE_LIST_CAPACITY > MAX_LEGAL_MOVES);

// The move that produced `position` changed the material or moved a pawn: no
// earlier position can repeat across it.
bool IsIrreversible(const TChessboard& position)
{
    const TChessboard* parent = position.m_pParent;
    const TMove& move = position.m_LastMove;
    if (!parent || move.IsPass())
        return false;
    if (parent->m_Squares[move.m_nTo] != 0)
        return true;
    return PieceKind(parent->m_Squares[move.m_nFrom]) == KIND_PAWN;
}

bool HasBlackCastlingSetUp(const TChessboard& p)
{
    return p.m_Squares[60] == BK && (p.m_Squares[56] == BR || p.m_Squares[63] == BR);
}

// An earlier position of the line, Black to move, with the same squares as
// c, reached without a pawn move or a capture in between.
const TChessboard* FindRepetition(const TChessboard& c)
{
    const TChessboard* cur = &c;
    while (cur->m_pParent && cur->m_pParent->m_pParent) {
        if (IsIrreversible(*cur) || IsIrreversible(*cur->m_pParent))
            return nullptr;
        cur = cur->m_pParent->m_pParent;
        if (std::memcmp(cur->m_Squares, c.m_Squares, 64) != 0)
            continue;
        if (HasBlackCastlingSetUp(c) && HasBlackCastlingSetUp(*cur) &&
            BlackCastlingRightsByHistory(c) != BlackCastlingRightsByHistory(*cur))
            continue;
        return cur;
    }
    return nullptr;
}

// Whether the repetition E of child c counts as an escape at a node with p
// plies left.
bool RepetitionCounts(const TChessboard& p, const TChessboard& c, const TChessboard& e)
{
    const int plies = p.m_nMoves;
    const int ePlies = e.m_nMoves;
    const TChessProblem* problem = p.m_pProblem;
    const int startPlies = problem ? problem->m_nPlies : p.m_nRootMoves;
    if ((ePlies & 1) != (c.m_nMoves & 1) || ePlies > startPlies || ePlies == 0)
        return false;
    const bool thorough = problem && problem->m_bThorough;
    if (p.m_nPass <= 1 && !thorough)
        return true;
    if (plies <= 13)
        return false;
    if (plies > 15)
        return true;
    if (ePlies - c.m_nMoves <= 4 && SearchDataOf(p)->m_Node.m_nProbeNesting == 0)
        return true;
    // Only when E itself repeats an earlier position.
    const TChessboard* earlier = FindRepetition(e);
    return earlier && earlier->m_nMoves != 0 && earlier->m_nMoves <= startPlies;
}

// The list of candidate moves of the node, and whether more batches follow.
struct TCandidates {
    TMove m_Moves[WHITE_LIST_CAPACITY + 1];
    uint8_t m_nCount = 0;
    uint8_t m_nCursor = 0;
    bool m_bIncremental = false;
    bool m_bMore = false;
};


// The solution-tree slots of the black-defence search: per plies left / 2,
// the counter when a kind-2 node began its work and when it took up its
// current move. Written and read atomically: level workers share them.
uint64_t& EntrySlot(TChessProblem& problem, int plies) { return problem.m_PlyValues[plies / 2]; }
uint64_t& MoveSlot(TChessProblem& problem, int plies) { return problem.m_PlyValues[300 + plies / 2]; }
uint64_t LoadSlot(uint64_t& slot) { return std::atomic_ref<uint64_t>(slot).load(std::memory_order_relaxed); }
void StoreSlot(uint64_t& slot, uint64_t value) { std::atomic_ref<uint64_t>(slot).store(value, std::memory_order_relaxed); }

// A node of the black-defence search records what its own search counted
// for each fact it stores about its position.
template <int NodeKind>
void RecordNodeCount(TChessboard& P, uint32_t heuristics, uint32_t params, uint64_t entryCount)
{
    if constexpr (NodeKind != 0) {
        if (P.m_pProblem)
            P.m_pProblem->AddNodeStatistics(P, heuristics, params, entryCount);
    }
}

// A child handed to the node's worker pool instead of being searched here.
struct TChildHandOff {
    TChessboard* m_pChild = nullptr;  // set when the child is ready for its search
    bool m_bEdgeEntry = false;        // search it through the king-on-the-edge entry
};

// The outcome of the child's answer r for the node's move.
template <int NodeKind>
TCandidateOutcome ChildAnswer(TChessboard& P, int8_t r)
{
    TSearchData& sd = *SearchDataOf(P);
    const int p = P.m_nMoves;
    if (r == NODE_NO_MATE || r == NODE_NOTHING)
        return TCandidateOutcome::Next;
    if (r == NODE_DOUBTFUL)
        return TCandidateOutcome::Doubtful;
    if (r <= NODE_REPETITION) {
        if (r == NODE_REPETITION && InterruptAimsAtMe(P, 3)) {
            sd.m_PlyResult[p + 1] = static_cast<int16_t>(P.m_nRootMoves);
            return TCandidateOutcome::Stop;
        }
        sd.m_PlyResult[p + 1] = std::max(sd.m_PlyResult[p + 1], sd.m_PlyResult[p]);
        return TCandidateOutcome::Repetition;
    }
    return TCandidateOutcome::Mate;
}

// The child's search on this thread, through the entry the node chose.
template <int NodeKind>
int8_t SearchChild(TChessboard& c, bool edgeEntry)
{
    return edgeEntry ? EnterBlackNodeOfKind<NodeKind>(c) : BlackNodeOfKind<NodeKind>(c);
}

// One candidate move of the white node: the tests of pass 1, the move, the
// repetition rule and the search of the child. Every worker of a level runs
// this same step on its own copy of the node. With handOff the child is
// left for the node's worker pool.
template <int NodeKind>
TCandidateOutcome CandidateStep(TChessboard& P, const TMove& candidate, int k, TChildHandOff* handOff)
{
    TSearchData& sd = *SearchDataOf(P);
    if constexpr (NodeKind == 2) {
        if (TChessProblem* problem = P.m_pProblem)
            StoreSlot(MoveSlot(*problem, P.m_nMoves), problem->m_nCreditedNodes.load());
    }
    TSearchNodeState& node = sd.m_Node;
    const int p = P.m_nMoves;
    const int R = P.m_nRootMoves;
    TMove move = candidate;
    // 9.2 The king test of pass 1.
    if (P.m_nPass == 1 && P.m_nHeuristics != 0 && TestWhiteMoveBeforeMaking(P, move) == TMoveTestOutcome::Reject)
        return TCandidateOutcome::Doubtful;
    // 9.3 Make the move.
    TChessboard* c = CopyToNextPly(P);
    if (MakeWhiteMove(*c, &move) == MOVE_REFUSED)
        return TCandidateOutcome::Next;
    LogAnalysisMove(*c, move, true);
    // 9.4 / 9.5 Repetitions.
    if (const TChessboard* e = FindRepetition(*c)) {
        if (RepetitionCounts(P, *c, *e)) {
            sd.m_PlyResult[p + 1] = std::max<int16_t>(sd.m_PlyResult[p + 1], static_cast<int16_t>(e->m_nMoves));
            return TCandidateOutcome::Repetition;
        }
    }
    // 9.6 The tests of pass 1 (in later passes only the lost-figure mark).
    if (c->m_nHeuristics != 0 && TestWhiteMoveAfterMaking(P, *c) == TMoveTestOutcome::Reject)
        return TCandidateOutcome::Doubtful;
    // 9.7 Search the child.
    sd.m_PlyJobSlot[p] = static_cast<uint8_t>(k);
    sd.m_PlyJobMove[p] = static_cast<uint8_t>(k);
    const bool edgeEntry = p >= 17 && R - p <= 9 && P.m_nPass < 2 &&
                           !((P.m_nHeuristics & SH_KEEPKINGONTHEEDGE) && node.m_bDontLetBlackKingMove) &&
                           P.BlackEdgeDistance() == 0 && IsBlackKingCaughtOnEdgeAfterReply(*c);
    if (handOff) {
        handOff->m_pChild = c;
        handOff->m_bEdgeEntry = edgeEntry;
        return TCandidateOutcome::Next;
    }
    // 9.8 The child's answer.
    return ChildAnswer<NodeKind>(P, SearchChild<NodeKind>(*c, edgeEntry));
}

template <int NodeKind>
TCandidateOutcome SearchWhiteCandidate(TChessboard& P, const TMove& candidate, int k)
{
    return CandidateStep<NodeKind>(P, candidate, k, nullptr);
}

// The node's mating move: recorded and stored. In the black-defence search
// a kind-2 node first takes back what its earlier tries counted.
template <int NodeKind>
int8_t MateFound(TChessboard& P, const TMove& move, uint64_t entryCount)
{
    TSearchData& sd = *SearchDataOf(P);
    if constexpr (NodeKind == 2) {
        if (TChessProblem* problem = P.m_pProblem) {
            const uint64_t now = problem->m_nCreditedNodes.load();
            problem->m_nCreditedNodes.exchange(now + LoadSlot(EntrySlot(*problem, P.m_nMoves)) -
                                               LoadSlot(MoveSlot(*problem, P.m_nMoves)));
        }
    }
    TSearchNodeState& node = sd.m_Node;
    const int p = P.m_nMoves;
    if (P.m_nHeuristics & SH_ZUGZWANGTRIANGLES)
        node.m_MatingMove = move;
    const int extra = node.m_bAdditionalMovesFlag ? 2 * node.m_nProbeAdditionalMoves : 0;
    const TMove& blackMove = P.m_LastMove;
    if (P.m_pParent && blackMove.PromotionKind() && !blackMove.IsPass()) {
        const int square = blackMove.m_nTo;
        const bool captures = move.m_nTo == square;
        sd.m_bBlackMoveMark = captures ? 1 : 0;
        if (captures) {
            // The same mate answers every other promotion of that pawn.
            const uint8_t promoted = P.m_Squares[square];
            for (uint8_t kind : {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT}) {
                if (kind == PieceKind(promoted))
                    continue;
                P.m_Squares[square] = static_cast<uint8_t>(BLACK | kind);
                StoreMate(P, static_cast<uint16_t>(p + extra));
            }
            P.m_Squares[square] = promoted;
        }
    }
    StoreMate(P, static_cast<uint16_t>(p + extra));
    RecordNodeCount<NodeKind>(P, 0, 0, entryCount);
    sd.m_FoundMove = move;
    return NODE_MATE;
}

// ---- The node's worker pool -------------------------------------------------

// Whether the node opens a worker pool for its n moves: below the
// multithreading levels and within the scheduler levels, deep enough, not
// inside a probe or an auxiliary search, and from its own slot of the ply
// stack (the jobs search copies of that stack).
bool MayOpenWorkerPool(const TChessboard& P, int n)
{
    const TChessProblem* problem = P.m_pProblem;
    const TSearchData& sd = *SearchDataOf(P);
    if (!problem || n < 2 || n > WORKER_POOL_SLOTS)
        return false;
    const int W = problem->m_nSchedulerLevels, L = problem->m_nMultithreadingLevels;
    const int p = P.m_nMoves, d = P.m_nRootMoves - p;
    if (W == 0 || problem->m_bPoolVeto || !(p >= 17 || (p >= 15 && !(P.m_wClassFlags & 0x2))))
        return false;
    if (d > 2 * (L + W) - 2 || d <= 2 * L - 2)
        return false;
    if (sd.m_Node.m_nProbeNesting || sd.m_Node.m_bNoSplit || sd.m_nAuxSearchDepth || sd.m_bAuxiliaryRun ||
        sd.m_Node.m_nKeyQueenSquare >= 0)
        return false;
    if ((P.m_nHeuristics & SH_SINGLEQUEENMATE) && P.m_nPass < 2 && !problem->m_bThorough)
        return false;
    return sd.m_pPlyStack && &sd.m_pPlyStack[p + 1] == &P;
}

// Opens the node's pool and registers it under the node's plies; none when
// the thread is stopped (stopped is set), the map is full or memory runs out.
std::unique_ptr<TWorkerPool> OpenWorkerPool(TChessboard& P, uint8_t firstChoice, bool& stopped)
{
    TSearchData& sd = *SearchDataOf(P);
    TChessProblem* problem = P.m_pProblem;
    const int p = P.m_nMoves;
    // 1. Not while the thread is paused. A skip at or below this node is
    // the move loop's to take, so it does not hold the node here.
    for (;;) {
        const uint8_t run = PauseStateOf(sd);
        if (run >= 2 || InterruptAimsAtMe(P, 3) || (InterruptAimsAtMe(P, 2) && p < problem->m_nSkipMoveNumber)) {
            stopped = true;
            return nullptr;
        }
        if (run == 0 && (!InterruptAimsAtMe(P, 1) || InterruptAimsAtMe(P, 2)))
            break;
        platform::Sleep(10);
    }
    // 2. The partner: the pool of this line two plies deeper, else the
    // nearest one above the node (none right below the levels).
    TWorkerPool* partner = nullptr;
    {
        platform::TCriticalSectionLock lock(sd.m_csWorkerPools);
        if (sd.m_WorkerPools.size() >= 12)
            return nullptr;
        auto deeper = sd.m_WorkerPools.find(static_cast<uint16_t>(p - 2));
        if (deeper != sd.m_WorkerPools.end()) {
            partner = deeper->second;
        } else if (p != P.m_nRootMoves - 2 * problem->m_nMultithreadingLevels) {
            auto above = sd.m_WorkerPools.upper_bound(static_cast<uint16_t>(p));
            if (above != sd.m_WorkerPools.end())
                partner = above->second;
        }
    }
    std::unique_ptr<TWorkerPool> pool;
    try {
        pool = std::make_unique<TWorkerPool>(&P, partner, firstChoice);
    } catch (const std::bad_alloc&) {
        return nullptr;  // the node searches its moves itself
    }
    platform::TCriticalSectionLock lock(sd.m_csWorkerPools);
    sd.m_WorkerPools[static_cast<uint16_t>(p | 1)] = pool.get();
    return pool;
}

// No verdict of the node from the pool's results: the node goes on.
constexpr int8_t POOL_GO_ON = 100;

// The pool's news after a wait on slot s: a stop, a job's error, a mate of
// any job, or the result of s once collected (counted into the node's
// doubtful moves and repetitions).
template <int NodeKind>
int8_t TakePoolResult(TChessboard& P, TWorkerPool& pool, const TMove* dispatched, int s, uint8_t result, int& doubtful,
                      int& repetitions, uint64_t entryCount)
{
    TSearchData& sd = *SearchDataOf(P);
    const int p = P.m_nMoves;
    if (PauseStateOf(sd) >= 2 || InterruptAimsAtMe(P, 3))
        return NODE_NO_MATE;
    const bool collected = pool.m_FinishedSlots.count(static_cast<uint8_t>(s)) == 0;
    if (collected && pool.m_Slots[s].m_Error)
        std::rethrow_exception(pool.m_Slots[s].m_Error);
    const int8_t r = static_cast<int8_t>(result);
    if (collected && r >= NODE_MATE)
        return MateFound<NodeKind>(P, dispatched[s], entryCount);
    if (const uint8_t mating = pool.m_nMateSlot.load())
        return MateFound<NodeKind>(P, dispatched[mating - 1], entryCount);
    if (!collected)
        return POOL_GO_ON;
    if (r < NODE_NOTHING) {
        sd.m_PlyResult[p] = std::max<int16_t>(sd.m_PlyResult[p], pool.m_Slots[s].m_nPlyResult.load());
        sd.m_PlyResult[p + 1] = std::max(sd.m_PlyResult[p + 1], sd.m_PlyResult[p]);
        ++repetitions;
    } else if (r == NODE_DOUBTFUL) {
        ++doubtful;
    }
    return POOL_GO_ON;
}

// Waits for the jobs the pool chooses until it chooses none; with
// movesRemain the pool may send the node on to its next move sooner.
template <int NodeKind>
int8_t CollectPoolJobs(TChessboard& P, TWorkerPool& pool, const TMove* dispatched, bool movesRemain, bool justOne,
                       int& doubtful, int& repetitions, uint64_t entryCount)
{
    for (;;) {
        const int s = ChooseJobSlot(pool, movesRemain);
        if (s < 0)
            return POOL_GO_ON;
        const uint8_t result = WaitForWorkerJobs(pool, s);
        const int8_t verdict =
            TakePoolResult<NodeKind>(P, pool, dispatched, s, result, doubtful, repetitions, entryCount);
        if (verdict != POOL_GO_ON || justOne)
            return verdict;
    }
}

}  // namespace

// The white node of every node kind (see the black node): kinds 1 and 2
// measure the solution tree of the black-defence search. WithMove: the node
// names its mating move (m_FoundMove) and takes no register answer at entry.
template <int NodeKind, bool WithMove>
int8_t WhiteNodeBody(TChessboard& P, bool probe)
{
    TSearchData& sd = *SearchDataOf(P);
    const uint64_t entryCount = NodeKind != 0 && P.m_pProblem ? P.m_pProblem->m_nCreditedNodes.load() : 0;
    TChessProblem* problem = P.m_pProblem;
    TAggregatedTemporaryChessboardRegister* reg = problem ? problem->m_TemporaryRegister : nullptr;
    const int p = P.m_nMoves;
    const int R = P.m_nRootMoves;
    TSearchNodeState& node = sd.m_Node;

    // 1. Global register: its values are exact, so they answer whatever the
    //    heuristics (not inside a probe that allows extra moves).
    if ((P.m_wClassFlags & CLASS_GLOBAL_REGISTER) && !node.m_nProbeNesting && !WithMove) {
        const uint16_t v = ProbeLoadedGlobalRegister(P);
        if (v != GLOBAL_VALUE_UNKNOWN)
            return v != 0 && v <= p ? NODE_MATE : NODE_NO_MATE;
    }
    // 2. Temporary register.
    if (probe && reg && R > 9 && (p >= 3 || (node.m_nProbeNesting && node.m_nProbeAdditionalMoves)) &&
        RegisterKeyRuleHolds(P)) {
        int8_t r;
        {
            TRestrictedRegisterKey key(P);
            if (node.m_nProbeNesting && node.m_nProbeAdditionalMoves)
                r = static_cast<int8_t>(FindInAggregatedRegister(
                    *reg, static_cast<uint16_t>(p), static_cast<uint16_t>(p + 2 * node.m_nProbeAdditionalMoves), P,
                    P.m_nHeuristics, P.m_nHeurParams));
            else
                r = static_cast<int8_t>(reg->Find(static_cast<uint16_t>(p), P, P.m_nHeuristics, P.m_nHeurParams));
        }
        // While the black-defence search measures, an answer counts only
        // with the node count stored for the position.
        const bool counted = NodeKind == 0 || !problem || !problem->m_bBlackDefenceRunning || node.m_nProbeNesting ||
                             problem->AddStoredNodeCountBoth(P, P.m_nHeuristics, P.m_nHeurParams);
        if (counted && r > NODE_NOTHING && !(r == NODE_DOUBTFUL && P.m_nPass >= 2)) {
            if (r == 2) {
                node.m_bAdditionalMovesFlag = 1;
                return NODE_MATE;
            }
            return r;
        }
    }
    // 3. Leaves.
    if constexpr (NodeKind == 2) {
        if (problem)
            StoreSlot(EntrySlot(*problem, p), problem->m_nCreditedNodes.load());
    }
    if (p <= 3 && problem) {
        problem->m_nNodes.fetch_add(1, std::memory_order_relaxed);
        if constexpr (NodeKind == 2)
            problem->m_nCreditedNodes.fetch_add(1, std::memory_order_relaxed);
    }
    if (p == 1)
        return (WithMove ? FindWhiteMatingMove(P) : HasWhiteMateInOne(P)) ? NODE_MATE : NODE_NO_MATE;

    // 5. Progress, and root moves another thread has proven meanwhile.
    if (p % 16 == 9 && (p == 9 || R - p >= 9)) {
        if (TProgressCallback progress = GetProgressCallback()) {
            progress(&P, nullptr);
            node.m_nLastProgressTick = platform::GetTickCount64();
        }
        if (RootMoveProvenElsewhere(P)) {
            while (!StopSearchOfProvenRootMove(P)) {
                if (InterruptAimsAtMe(P, 3) || PauseStateOf(sd) >= 2)
                    return NODE_NO_MATE;
                platform::Sleep(1);  // another thread's stop is under way
            }
        }
    }

    // 6. Candidate moves.
    TCandidates list;
    int doubtful = 0, repetitions = 0;
    const uint32_t special =
        SH_ZUGZWANGTRIANGLES | SH_SEASNAKE | SH_ZUGZWANG | SH_KEYWHITEFIGURE | SH_ONECOLORPLAYPOSSIBLE;
    const int wq = P.m_nWhiteQueens, wr = P.m_nWhiteRooks, wb = P.m_nWhiteBishops, wn = P.m_nWhiteKnights;
    bool nearEnd;
    if (p < 9)
        nearEnd = p == 7 && wq >= 3;
    else
        nearEnd = p < 11 || (p < 13 && !(P.m_wClassFlags & 0x20) && wq + wr + P.m_nBlackBishops < 4) ||
                  ((P.m_wClassFlags & 0x2) && p == 13);
    bool scoring = P.m_nPass == 2 && p <= 15;
    const uint32_t edgeHeuristics =
        SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_DONTLETFIGUREUNBLOCK | SH_ASSERTBLACKKINGSURROUNDED;
    if (P.m_nHeuristics & special) {
        // The special generators are not built yet: the full list is searched
        // and a no-mate answer stays doubtful.
        ++doubtful;
    } else if (p < 9 && !nearEnd) {
        list.m_bIncremental = true;
    } else if (nearEnd && (P.m_nHeuristics & edgeHeuristics)) {
        const int strength = wq + wr + wb + wn + (KingDistance(P.WhiteKingSquare(), P.BlackKingSquare()) <= 3 ? 1 : 0);
        if (p < 9 || strength < 4)
            list.m_bIncremental = true;
        else
            scoring = true;
    }
    bool retry = false;
    uint8_t firstChoice = 0;  // the generator's count of leading moves
    if (list.m_bIncremental) {
        list.m_bMore = GenerateNextWhitePieceMoves(P, list.m_Moves, WHITE_LIST_CAPACITY, list.m_nCount, list.m_nCursor);
    } else {
        int n = GenerateWhiteMoves(P, list.m_Moves, WHITE_LIST_CAPACITY);
        if (!(P.m_nHeuristics & SH_USEBLOCKBLACKPAWNSLEVEL)) {
            if (scoring) {
                ScoreAndSortWhiteMoves(P, n, list.m_Moves);
            } else {
                bool mate = false;
                uint8_t generatorFlag = 0;
                n = GenerateWhiteMovesWithHeuristics(P, n, list.m_Moves, &mate, &generatorFlag, nearEnd, &retry);
                firstChoice = generatorFlag;
                if (mate) {
                    if constexpr (!WithMove)
                        return NODE_MATE;
                    // The generator's mate names no move: the whole list
                    // is searched for it.
                    n = GenerateWhiteMoves(P, list.m_Moves, WHITE_LIST_CAPACITY);
                }
            }
        }
        list.m_nCount = static_cast<uint8_t>(n);
    }
    const int firstCount = list.m_nCount;
    // The node's worker pool (the mate search only): its jobs search the
    // children on other threads while the node hands out further moves.
    std::unique_ptr<TWorkerPool> pool;
    TMove dispatched[WORKER_POOL_SLOTS];
    bool poolTried = false;

    for (;;) {
        // 9. The move loop.
        int n = list.m_nCount;
        sd.m_PlyMoveCount[p] = static_cast<uint8_t>(n);
        sd.m_PlyMoveList[p] = list.m_Moves;
        // 8. A node deep enough and within the levels hands its moves to a
        // level's workers and then ends as if it had searched them itself.
        if (!list.m_bIncremental && MayHandOverToLevel(P, n)) {
            TMoveLoopTally tally;
            const int level = RunMultithreadingLevel(P, n, list.m_Moves, SearchWhiteCandidate<NodeKind>, tally);
            if (level != LEVEL_NOT_STARTED) {
                if (tally.m_bMate)
                    return MateFound<NodeKind>(P, tally.m_MatingMove, entryCount);
                if (tally.m_bCut)
                    return NODE_NO_MATE;  // stopped: no answer is stored
                doubtful += tally.m_nDoubtful;
                repetitions += tally.m_nRepetitions;
                sd.m_PlyResult[p + 1] = std::max(sd.m_PlyResult[p + 1], tally.m_nReachedDepth);
                n = 0;
            }
        }
        if constexpr (NodeKind == 0) {
            if (!poolTried && n > 0 && !list.m_bIncremental && MayOpenWorkerPool(P, n)) {
                poolTried = true;
                bool stopped = false;
                pool = OpenWorkerPool(P, firstChoice, stopped);
                if (stopped)
                    return NODE_NO_MATE;
            }
        }
        for (int k = 0; k < n; ++k) {
            // 9.1 Interrupt.
            if (problem && problem->m_nInterrupt.load(std::memory_order_relaxed) != 0) {
                bool go = false;
                while (!go) {
                    const int16_t slot = problem->m_nInterruptSlot.load();
                    if (slot != -1 && slot != sd.m_nWorkerSlot)
                        break;
                    if (InterruptAimsAtMe(P, 3))
                        return NODE_NO_MATE;
                    if (InterruptAimsAtMe(P, 2)) {
                        const int target = problem->m_nSkipMoveNumber;
                        if (p < target)
                            return target - p == 1 ? NODE_MATE : NODE_NO_MATE;
                        if (problem->m_nSkipMode != 0 && k > 0) {
                            const TMove searched = list.m_Moves[k - 1];
                            if (problem->m_nSkipMode == 1) {
                                list.m_Moves[k - 1] = list.m_Moves[k];
                                list.m_Moves[k] = searched;
                            } else {
                                for (int j = k - 1; j + 1 < n; ++j)
                                    list.m_Moves[j] = list.m_Moves[j + 1];
                                list.m_Moves[n - 1] = searched;
                            }
                            --k;
                        }
                        while (!problem->SetInterrupt(problem->m_nSavedInterrupt, problem->m_nSavedInterruptSlot)) {
                            if (InterruptAimsAtMe(P, 3) || PauseStateOf(sd) >= 2)
                                return NODE_NO_MATE;
                            platform::Sleep(1);  // a stop aimed at another thread is under way
                        }
                        break;
                    }
                    platform::Sleep(100);
                    if (problem->m_nInterrupt.load() == 0)
                        go = true;
                }
            }
            const TMove move = list.m_Moves[k];
            TCandidateOutcome outcome;
            if (pool) {
                TChildHandOff handOff;
                outcome = CandidateStep<NodeKind>(P, move, k, &handOff);
                if (handOff.m_pChild) {
                    dispatched[k] = move;
                    bool here = false;
                    for (int refusals = 0;
                         !DispatchWorkerJob(*pool, *handOff.m_pChild, k, n, handOff.m_bEdgeEntry); ++refusals) {
                        if (IsWorkerPoolStopping(*pool))
                            return NODE_NO_MATE;
                        if (refusals < 3) {
                            if (reg)
                                EmptySomeDataWhenRegisterFull(*reg, true);
                        } else if (pool->m_nRunningJobs.load() == 0) {
                            here = true;
                            break;
                        } else {
                            // Collect a result, then offer the move again.
                            const int8_t v = CollectPoolJobs<NodeKind>(P, *pool, dispatched, false, true, doubtful,
                                                                       repetitions, entryCount);
                            if (v != POOL_GO_ON)
                                return v;
                        }
                    }
                    if (here) {
                        outcome = ChildAnswer<NodeKind>(P, SearchChild<NodeKind>(*handOff.m_pChild,
                                                                                 handOff.m_bEdgeEntry));
                    } else {
                        const uint8_t result = WaitForWorkerJobs(*pool, k);
                        int8_t v = TakePoolResult<NodeKind>(P, *pool, dispatched, k, result, doubtful, repetitions,
                                                            entryCount);
                        if (v == POOL_GO_ON && pool->m_FinishedSlots.count(static_cast<uint8_t>(k)))
                            v = CollectPoolJobs<NodeKind>(P, *pool, dispatched, k + 1 < n, false, doubtful,
                                                          repetitions, entryCount);
                        if (v != POOL_GO_ON)
                            return v;
                        continue;
                    }
                }
            } else {
                outcome = SearchWhiteCandidate<NodeKind>(P, move, k);
            }
            switch (outcome) {
            case TCandidateOutcome::Next: break;
            case TCandidateOutcome::Doubtful: ++doubtful; break;
            case TCandidateOutcome::Repetition: ++repetitions; break;
            case TCandidateOutcome::Stop: return NODE_REPETITION;
            case TCandidateOutcome::Mate: return MateFound<NodeKind>(P, move, entryCount);
            }
        }
        // The jobs still running, until none is left.
        if (pool) {
            const int8_t v =
                CollectPoolJobs<NodeKind>(P, *pool, dispatched, false, false, doubtful, repetitions, entryCount);
            if (v != POOL_GO_ON)
                return v;
        }
        // 10. Next batch of the incremental generator.
        if (list.m_bIncremental && list.m_bMore) {
            list.m_bMore =
                GenerateNextWhitePieceMoves(P, list.m_Moves, WHITE_LIST_CAPACITY, list.m_nCount, list.m_nCursor);
            if (list.m_bMore)
                continue;
        }
        // 11. End of the node: no move mated.
        if (InterruptAimsAtMe(P, 2) || PauseStateOf(sd) > 1)
            return NODE_NO_MATE;
        const bool thorough = problem && problem->m_bThorough;
        if (P.m_nPass <= 1 && !thorough) {
            int8_t result;
            if (repetitions) {
                sd.m_PlyResult[p + 1] = std::max(sd.m_PlyResult[p + 1], sd.m_PlyResult[p]);
                ++doubtful;
                result = NODE_REPETITION;
            } else {
                result = doubtful ? NODE_DOUBTFUL : NODE_NO_MATE;
            }
            if (doubtful) {
                StoreDoubtful(P);
                RecordNodeCount<NodeKind>(P, P.m_nHeuristics, P.m_nHeurParams, entryCount);
            } else {
                StoreNoMate(P, static_cast<uint16_t>(p));
                RecordNodeCount<NodeKind>(P, 0, 0, entryCount);
            }
            // 12. Once more without SH_DONTLETFIGUREUNBLOCK.
            if (retry && (P.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK)) {
                retry = false;
                P.m_nHeuristics &= ~SH_DONTLETFIGUREUNBLOCK;
                P.m_nHeurParams = ComputeHeuristicsCode(P);
                list.m_nCount = static_cast<uint8_t>(firstCount);
                list.m_bIncremental = false;
                continue;
            }
            return result;
        }
        if (sd.m_PlyResult[p + 1] > p) {
            sd.m_PlyResult[p + 1] = std::max(sd.m_PlyResult[p + 1], sd.m_PlyResult[p]);
            return NODE_REPETITION;
        }
        if (doubtful == 0 && sd.m_PlyResult[p + 1] == 0) {
            StoreNoMate(P, static_cast<uint16_t>(p));
            RecordNodeCount<NodeKind>(P, 0, 0, entryCount);
            return NODE_NO_MATE;
        }
        if (P.m_nHeuristics == 0) {
            if (doubtful == 0) {
                StoreNoMate(P, static_cast<uint16_t>(p));
                RecordNodeCount<NodeKind>(P, 0, 0, entryCount);
            }
        } else {
            StoreDoubtful(P);
            RecordNodeCount<NodeKind>(P, P.m_nHeuristics, P.m_nHeurParams, entryCount);
        }
        return (doubtful || P.m_nHeuristics) ? NODE_DOUBTFUL : NODE_NO_MATE;
    }
}

template <int NodeKind>
int8_t WhiteNodeOfKind(TChessboard& P, bool probe)
{
    return WhiteNodeBody<NodeKind, false>(P, probe);
}

template <int NodeKind>
int8_t FindMateWhiteNodeWithMove(TChessboard& P)
{
    return WhiteNodeBody<NodeKind, true>(P, false);
}

int8_t FindMateWhiteNode(TChessboard& P, bool probe)
{
    return WhiteNodeOfKind<0>(P, probe);
}

template int8_t WhiteNodeOfKind<0>(TChessboard&, bool);
template int8_t WhiteNodeOfKind<1>(TChessboard&, bool);
template int8_t WhiteNodeOfKind<2>(TChessboard&, bool);
template int8_t FindMateWhiteNodeWithMove<0>(TChessboard&);
template int8_t FindMateWhiteNodeWithMove<1>(TChessboard&);
template int8_t FindMateWhiteNodeWithMove<2>(TChessboard&);
