// The root of a mate problem on one thread: White's first moves, pass by pass.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/escapes.h"
#include "board/notation.h"
#include "board/small_sets.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/moves_log.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "engine/search/register_access.h"
#include "engine/threads/heuristics_code.h"
#include "engine/threads/root_threads.h"
#include "problem/chess_problem.h"
#include "registers/temporary/register_settings.h"
#include "registers/temporary/temporary_register.h"

namespace {

constexpr int8_t VERDICT_UNDECIDED = -1;
constexpr int8_t VERDICT_REFUTED = 0;
constexpr int8_t VERDICT_SOLUTION = 1;
constexpr int8_t VERDICT_UNPLAYABLE = -2;  // 254 as a byte

bool InSolutions(const TMoveList* results, const TMove& move)
{
    return results && results->Contains(move.m_nFrom, move.m_nTo, move.m_nPromotion);
}

}  // namespace

bool RootStopRuleHolds(const TChessProblem* problem, const TMoveList* results)
{
    if (!problem || !results)
        return false;
    const size_t n = results->Size();
    const uint32_t options = problem->m_nOptionFlags;
    return ((options & OPT_STOPONDUAL) && n >= 2) || ((options & OPT_STOPON3SOL) && n >= 3) ||
           (problem->IsStopOnFourSolutions() && n >= 4);
}

void ReportMoveToCallback(TSolutionFoundCallback callback, const TChessProblem& problem, const TChessboard& position,
                          const TMove& move)
{
    if (!callback)
        return;
    char text[16];
    WriteMoveNotation(move, text, position.m_Squares[move.m_nFrom], position.m_Squares[move.m_nTo] != 0 ? 1 : 0);
    const uint32_t packed = static_cast<uint32_t>(move.m_nFrom) | (static_cast<uint32_t>(move.m_nTo) << 8) |
                            (static_cast<uint32_t>(move.m_nPromotion) << 16);
    callback(packed, text, problem.m_nNumber, 0);
}

void ReportRootSolution(TChessProblem* problem, const TChessboard& position, const TMove& move)
{
    if (!problem)
        return;
    problem->AddFoundMove(move);
    ReportMoveToCallback(problem->m_pfnSolutionFound, *problem, position, move);
}

namespace {

// A reply position proven without a search: a registered mate, a move into a
// registered mate, a mate in one or two, a short mate probe.
bool ReplyProvenWithoutSearch(TChessboard& d, bool solveFromStart)
{
    TChessProblem* problem = d.m_pProblem;
    const int plies = d.m_nMoves;
    const bool lookUp = !solveFromStart || (d.m_nRootMoves > 9 && (plies > 2 || SearchDataOf(d)->m_Node.m_nProbeNesting));
    if (lookUp && problem && problem->m_TemporaryRegister && RegisterKeyRuleHolds(d)) {
        TRestrictedRegisterKey key(d);
        if (problem->m_TemporaryRegister->Find(static_cast<uint16_t>(plies), d, 0, 0) == REGISTER_MATE)
            return true;
    }
    TMove toMate{};
    FindWhiteMoveToRegisteredMate(d, &toMate, 0);
    if (toMate.m_nFrom != 0 || toMate.m_nTo != 0)
        return true;
    if (HasWhiteMateInOne(d))
        return true;
    if (plies < 2)
        return false;
    if (plies > 3) {
        TChessboard* copy = CopyToNextPly(d);
        copy->m_pParent = d.m_pParent;
        copy->m_nMoves = 3;
        if (HasWhiteMateInTwo(*copy))
            return true;
    }
    return plies >= 4 && IsMateInPlies(d);
}

// The register pass of one root move: every legal reply proven without a
// search. 1 solution, 0 stays undecided.
int RegisterPassTest(TChessboard& c, bool solveFromStart)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(c, replies, MAX_MOVES);
    bool anyLegal = false;
    for (int i = 0; i < n; ++i) {
        TMove reply = replies[i];
        TChessboard* d = CopyToNextPly(c);
        const uint8_t made = reply.IsPass() ? MakeBlackPassMove(*d) : MakeBlackMove(*d, &reply, 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made == MOVE_NO_MATE_LEFT)
            return 0;
        anyLegal = true;
        if (InterruptAimsAtMe(c, 3))
            return 0;
        if (!ReplyProvenWithoutSearch(*d, solveFromStart))
            return 0;
    }
    if (anyLegal)
        return 1;
    return c.m_nBlackKingChecker >= 0 ? 1 : 0;
}

}  // namespace

int8_t FindMateAtRoot(TChessboard* position, uint16_t plies, TMoveList* results, uint8_t stopBeforeFinalPass,
                      uint8_t mayAskThreads, uint8_t clearRegister, uint8_t prepareOnly, uint8_t reportRootEnd,
                      uint8_t firstPass)
{
    TChessboard& P = *position;
    TSearchData& sd = *SearchDataOf(P);
    TChessProblem* problem = P.m_pProblem;
    const bool fromCurrent = problem && problem->m_bSolvingFromCurrent;
    const bool clearOption = RegisterSettings().m_nClearRegisterOnStartSolving.load() != 0;
    TAggregatedTemporaryChessboardRegister* reg = problem ? problem->m_TemporaryRegister : nullptr;

    // 2. A position at its root starts a fresh search data.
    if (P.m_nMoves == P.m_nRootMoves) {
        if (!fromCurrent)
            ResetSearchData(&sd, true);
        sd.m_pRootBoard = &P;
    }
    // 3. / 4. The register and the per-solve state.
    const uint16_t startPlies = problem && problem->m_pStartBoard ? problem->m_pStartBoard->m_nRootMoves : plies;
    if (reg) {
        if (clearOption && clearRegister && !problem->GetBruteForceControl())
            ClearAggregatedRegister(*reg, 0, false);
        SetRegisterDepth(*reg, ChooseRegisterBucketCount(startPlies), true);
    }
    if (problem) {
        problem->m_FoundMoves.m_Moves.clear();
        problem->m_nInterrupt.store(0);
        problem->m_nFinishedRootThreads = 0;
        problem->m_nThreadsUsed.store(1);
        problem->m_nLevelsUsed.store(1);
    }
    // The problem's root record with several root threads runs its passes on
    // them (a root reached inside a probe stays on this thread).
    const TRootBoard* rootBoard = problem ? problem->RootBoard() : nullptr;
    const bool onRootThreads = rootBoard == &P && rootBoard->m_nRootThreads > 1 && P.m_nMoves == P.m_nRootMoves &&
                               sd.m_Node.m_nProbeNesting == 0 && !prepareOnly;
    P.m_nMoves = plies;
    P.m_nPass = firstPass;
    sd.m_nWorkerSlot = 0;
    sd.m_nThreadsPerLevel = 1;

    // 5. Whether a global register answers the position.
    DecideGlobalRegisterFlag(P, TGlobalRegisterVariant::Standard);

    // 7. Root moves, at most 255: the search data keeps the count in a byte.
    std::vector<TMove> moves(MAX_MOVES);
    int count = GenerateWhiteMoves(P, moves.data(), UINT8_MAX);
    int8_t result = 0;
    if (plies > 3) {
        if (P.m_nMoves == P.m_nRootMoves) {
            int proven = 0;
            if (fromCurrent) {
                bool mate = false, retry = false;
                uint8_t flag = 0;
                count = GenerateWhiteMovesWithHeuristics(P, count, moves.data(), &mate, &flag, false, &retry);
            } else if (plies > 5) {
                proven = PrepareRootPass(P, moves.data(), &count);
            } else {
                ScoreAndSortWhiteMoves(P, count, moves.data());
            }
            if (P.m_nHeuristics == 0 && !mayAskThreads)
                P.m_nPass = 2;
            if (proven > 0) {
                for (int i = 0; i < proven; ++i) {
                    if (results)
                        results->Add(moves[i]);
                    ReportRootSolution(problem, P, moves[i]);
                }
                if ((problem && (problem->m_nSolveMode & 1)) || RootStopRuleHolds(problem, results))
                    return 1;
                moves.erase(moves.begin(), moves.begin() + proven);
                count -= proven;
                result = 1;
            }
            if (problem && (problem->m_nRequiredHeuristics & ~P.m_nHeuristics))
                return 127;
            if (prepareOnly)
                return -1;
        } else {
            P.m_nHeurParams = ComputeHeuristicsCode(P);
        }
    }
    moves.resize(static_cast<size_t>(count));

    // 8. Verdicts.
    std::vector<int8_t> verdict(moves.size(), VERDICT_UNDECIDED);
    int undecided = count;
    const int startPass = (clearOption && clearRegister) ? firstPass : 0;
    // 10. / 11.
    if (clearRegister && reg) {
        ClearAggregatedRegister(*reg, 0, false);
        SetRegisterDepth(*reg, ChooseRegisterBucketCount(startPlies), true);
        problem->CopySolvedIntoTemporaryRegister(P);
    }
    sd.m_PlyMoveCount[P.m_nMoves] = static_cast<uint8_t>(count);
    sd.m_PlyMoveList[P.m_nMoves] = moves.data();
    // 12. The first pass.
    int pass = (startPass == 1 && P.m_nHeuristics == 0 && P.m_nPass == 2) ? 2 : startPass;

    while (pass <= 2) {
        // 13. The final pass.
        if (firstPass == 2 && pass == 1)
            pass = 2;
        if (pass == 2 && stopBeforeFinalPass && !(P.m_nHeuristics & (SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED)))
            break;
        // 14. Relaxing the heuristics is not built yet: the final pass drops them.
        if (pass == 2 && P.m_nHeuristics != 0) {
            if (reg)
                reg->RemoveDoubtful(P.m_nHeuristics, P.m_nHeurParams);
            P.m_nHeuristics = 0;
            P.m_nHeurParams = ComputeHeuristicsCode(P);
        }
        // 15.
        if (pass == 2 && !sd.m_Node.m_bFinalPassSwitch)
            break;
        // 17.
        if (undecided == 0)
            break;
        // 18'. Every pass after the register pass on the root threads.
        if (pass != 0 && onRootThreads) {
            P.m_nPass = static_cast<uint8_t>(pass);
            bool stop = false;
            if (SolveMultithreaded(P, moves, verdict, results, stopBeforeFinalPass, stop) > 0)
                result = 1;
            if (stop)
                return 1;
            break;
        }
        if (pass != 0) {
            P.m_nPass = static_cast<uint8_t>(pass);
            undecided = 0;
        }
        // 18. Every root move.
        for (int i = 0; i < count; ++i) {
            if (problem && problem->m_nInterrupt.load() != 0) {
                if (InterruptAimsAtMe(P, 3))
                    goto end;
                if (InterruptAimsAtMe(P, 2)) {
                    if (i > 0 && problem->m_nSkipMode != 0) {
                        const TMove skipped = moves[i - 1];
                        const int8_t skippedVerdict = verdict[i - 1];
                        if (problem->m_nSkipMode == 1) {
                            moves[i - 1] = moves[i];
                            verdict[i - 1] = verdict[i];
                            moves[i] = skipped;
                            verdict[i] = skippedVerdict;
                        } else {
                            moves.erase(moves.begin() + (i - 1));
                            verdict.erase(verdict.begin() + (i - 1));
                            moves.push_back(skipped);
                            verdict.push_back(skippedVerdict);
                            sd.m_PlyMoveList[P.m_nMoves] = moves.data();
                        }
                        --i;
                    }
                    problem->m_nInterrupt.store(0);
                }
            }
            if (verdict[i] >= 0 || verdict[i] == VERDICT_UNPLAYABLE)
                continue;
            TMove move = moves[i];
            TChessboard* c = CopyToNextPly(P);
            if (MakeWhiteMove(*c, &move) == MOVE_REFUSED) {
                verdict[i] = VERDICT_UNPLAYABLE;
                continue;
            }
            if (pass != 0)
                LogAnalysisMove(*c, move, true);
            sd.m_Node.m_CurrentRootMove = move;
            sd.m_PlyJobSlot[P.m_nMoves] = static_cast<uint8_t>(i);
            sd.m_PlyJobMove[P.m_nMoves] = static_cast<uint8_t>(i);
            int8_t r = VERDICT_UNDECIDED;
            if (pass == 0) {
                if (plies > 1 && RegisterPassTest(*c, !fromCurrent))
                    r = VERDICT_SOLUTION;
            } else {
                const TMoveTestOutcome outcome =
                    (pass == 1 && c->m_nHeuristics != 0) ? TestRootMove(P, *c) : TMoveTestOutcome::Pass;
                if (outcome == TMoveTestOutcome::Reject) {
                    ++undecided;
                    if (problem)
                        problem->UpdateProgress();
                    continue;
                }
                const int8_t answer = FindMateBlackNode(*c);
                if (answer == NODE_MATE)
                    r = VERDICT_SOLUTION;
                else if (answer == NODE_NO_MATE && (pass == 2 || c->m_nHeuristics == 0))
                    // A refutation found under special heuristics may hide a
                    // mate: only one found without them is final.
                    r = VERDICT_REFUTED;
            }
            verdict[i] = r;
            if (pass != 0 && problem)
                problem->UpdateProgress();
            // 19. A solution.
            if (r == VERDICT_SOLUTION) {
                result = 1;
                if (pass != 0 && P.m_nMoves == P.m_nRootMoves && problem)
                    problem->StoreSnapshot(P);
                if (!InSolutions(results, move)) {
                    if (results)
                        results->Add(move);
                    if (problem && (problem->m_nSolveMode & 1) && !(problem->m_nSolveMode & 2))
                        return 1;
                    if (problem && problem->GetStopRelaxOnFirstSolution())
                        problem->SetRelaxationStopped();
                    ReportRootSolution(problem, P, move);
                    if (RootStopRuleHolds(problem, results))
                        return 1;
                }
            }
            // 20.
            if (verdict[i] < 0)
                ++undecided;
        }
        // 21.
        if (problem && InterruptAimsAtMe(P, 2))
            problem->ClearInterruptLevel2();
        ++pass;
    }
end:
    // 22.
    if (P.m_nPass > 2)
        P.m_nPass = 2;
    if (P.m_nMoves == P.m_nRootMoves && sd.m_Node.m_nProbeNesting == 0)
        CloseMovesLogger(sd);
    if (reportRootEnd && problem && problem->m_pfnSolutionFound) {
        const TMove first = moves.empty() ? TMove{0, 0, 0, 0} : moves[0];
        const uint32_t packed = static_cast<uint32_t>(first.m_nFrom) | (static_cast<uint32_t>(first.m_nTo) << 8);
        problem->m_pfnSolutionFound(packed, nullptr, problem->m_nNumber, 0);
    }
    return result;
}
