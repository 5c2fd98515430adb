// The white node of the mate search: does White force mate?
#include <algorithm>
#include <atomic>
#include <cstring>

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

// One candidate move of the white node: the tests of pass 1, the move, the
// repetition rule and the search of the child. Every worker of a level runs
// this same step on its own copy of the node.
template <int NodeKind>
TCandidateOutcome SearchWhiteCandidate(TChessboard& P, const TMove& candidate, int k)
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
    // 9.6 The tests of pass 1.
    if (P.m_nPass == 1 && c->m_nHeuristics != 0 && TestWhiteMoveAfterMaking(P, *c) == TMoveTestOutcome::Reject)
        return TCandidateOutcome::Doubtful;
    // 9.7 Search the child.
    sd.m_PlyJobSlot[p] = static_cast<uint8_t>(k);
    sd.m_PlyJobMove[p] = static_cast<uint8_t>(k);
    int8_t r;
    if (p >= 17 && R - p <= 9 && P.m_nPass < 2 &&
        !((P.m_nHeuristics & SH_KEEPKINGONTHEEDGE) && node.m_bDontLetBlackKingMove) && P.BlackEdgeDistance() == 0 &&
        IsBlackKingCaughtOnEdgeAfterReply(*c))
        r = EnterBlackNodeOfKind<NodeKind>(*c);
    else
        r = BlackNodeOfKind<NodeKind>(*c);
    // 9.8 The child's answer.
    if (r == NODE_NO_MATE || r == NODE_NOTHING)
        return TCandidateOutcome::Next;
    if (r == NODE_DOUBTFUL)
        return TCandidateOutcome::Doubtful;
    if (r <= NODE_REPETITION) {
        if (r == NODE_REPETITION && InterruptAimsAtMe(P, 3)) {
            sd.m_PlyResult[p + 1] = static_cast<int16_t>(R);
            return TCandidateOutcome::Stop;
        }
        sd.m_PlyResult[p + 1] = std::max(sd.m_PlyResult[p + 1], sd.m_PlyResult[p]);
        return TCandidateOutcome::Repetition;
    }
    return TCandidateOutcome::Mate;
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
    return NODE_MATE;
}

}  // namespace

// The white node of every node kind (see the black node): kinds 1 and 2
// measure the solution tree of the black-defence search.
template <int NodeKind>
int8_t WhiteNodeOfKind(TChessboard& P, bool probe)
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
    if ((P.m_wClassFlags & CLASS_GLOBAL_REGISTER) && !node.m_nProbeNesting) {
        const uint16_t v = ProbeLoadedGlobalRegister(P);
        if (v != GLOBAL_VALUE_UNKNOWN)
            return v != 0 && v <= p ? NODE_MATE : NODE_NO_MATE;
    }
    // 2. Temporary register.
    if (probe && reg && R > 9 && (p >= 3 || (node.m_nProbeNesting && node.m_nProbeAdditionalMoves)) &&
        RegisterKeyRuleHolds(P)) {
        int8_t r;
        {
            TRemovedBishopKey key(P);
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
        return HasWhiteMateInOne(P) ? NODE_MATE : NODE_NO_MATE;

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
                if (mate)
                    return NODE_MATE;
            }
        }
        list.m_nCount = static_cast<uint8_t>(n);
    }
    const int firstCount = list.m_nCount;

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
            switch (SearchWhiteCandidate<NodeKind>(P, move, k)) {
            case TCandidateOutcome::Next: break;
            case TCandidateOutcome::Doubtful: ++doubtful; break;
            case TCandidateOutcome::Repetition: ++repetitions; break;
            case TCandidateOutcome::Stop: return NODE_REPETITION;
            case TCandidateOutcome::Mate: return MateFound<NodeKind>(P, move, entryCount);
            }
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

int8_t FindMateWhiteNode(TChessboard& P, bool probe)
{
    return WhiteNodeOfKind<0>(P, probe);
}

template int8_t WhiteNodeOfKind<0>(TChessboard&, bool);
template int8_t WhiteNodeOfKind<1>(TChessboard&, bool);
template int8_t WhiteNodeOfKind<2>(TChessboard&, bool);
