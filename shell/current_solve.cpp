#include "shell/current_solve.h"

#include <algorithm>
#include <cstring>

#include "board/perft.h"
#include "board/validation.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "problem/chess_problem.h"
#include "shell/register_answer.h"
#include "shell/scratch_register.h"

std::vector<uint16_t> CurrentPositionDepths(uint16_t pliesLeft, int registerDepth, bool withThirteen)
{
    std::vector<uint16_t> depths{pliesLeft};
    const auto add = [&depths](uint16_t depth, bool when) {
        if (when)
            depths.push_back(depth);
    };
    add(1, pliesLeft > 1);
    add(static_cast<uint16_t>(std::max(registerDepth, 0)), registerDepth > 0 && registerDepth < pliesLeft);
    add(3, pliesLeft > 4);
    add(5, pliesLeft > 6);
    add(7, pliesLeft > 9);
    add(9, pliesLeft > 11);
    add(11, pliesLeft > 13);
    add(13, pliesLeft > 15 && withThirteen);
    std::sort(depths.begin(), depths.end());
    depths.erase(std::unique(depths.begin(), depths.end()), depths.end());
    return depths;
}

namespace {

// The problem's solve mode for this search: bit 0 asks for the first
// solution only. Put back on every way out.
class TSolveModeFor {
public:
    TSolveModeFor(TChessProblem& problem, bool allSolutions) : m_Problem(problem), m_nSaved(problem.m_nSolveMode)
    {
        m_Problem.m_nSolveMode = static_cast<uint8_t>(allSolutions ? (m_nSaved & ~1u) : (m_nSaved | 1u));
    }
    ~TSolveModeFor() { m_Problem.m_nSolveMode = m_nSaved; }
    TSolveModeFor(const TSolveModeFor&) = delete;
    TSolveModeFor& operator=(const TSolveModeFor&) = delete;

private:
    TChessProblem& m_Problem;
    uint8_t m_nSaved;
};

}  // namespace

TCurrentSolve SolveFromCurrentPosition(TChessProblem& problem, const TChessboard& position, bool allSolutions)
{
    TCurrentSolve answer;
    const uint16_t pliesLeft = position.m_nMoves;
    if (pliesLeft == 0 || pliesLeft % 2 == 0 || !position.IsWhiteToMove())
        return answer;
    if (pliesLeft >= 3) {
        TOwnedChessboard work;
        std::memcpy(work->m_Squares, position.m_Squares, 64);
        work->m_nMoves = work->m_nRootMoves = pliesLeft;
        work->m_bTrackWhitePieces = 0;
        TRegisterAnswer fromRegister;
        if (ValidatePositionQuiet(*work, true) && AnswerFromGlobalRegister(*work, problem.m_nStipulationPlies, fromRegister)) {
            answer.m_Solutions = fromRegister.m_Solutions;
            answer.m_nPlies = answer.m_Solutions.Size() > 0 ? fromRegister.m_nShortestPlies : 0;
            answer.m_nShortestCount = answer.m_Solutions.Size() > 0 ? fromRegister.m_nShortestCount : 0;
            answer.m_bFromRegister = 1;
            answer.m_sRegisterText =
                answer.m_Solutions.Size() > 0 ? fromRegister.m_sResultText : fromRegister.m_sLongerMates;
            return answer;
        }
    }
    TScratchRegister scratch(problem, problem.m_pStartBoard ? problem.m_pStartBoard->m_nRootMoves : pliesLeft);
    TSolveModeFor mode(problem, allSolutions);
    // The scratch register knows no mate yet, and the search runs without
    // the heuristics that would rule out the depth 13 of long positions.
    for (const uint16_t depth : CurrentPositionDepths(pliesLeft, 0, true)) {
        // A board of its own for each depth, so that the shown position
        // and its ply stack stay as they are.
        TOwnedChessboard work;
        std::memcpy(work->m_Squares, position.m_Squares, 64);
        work->m_nMoves = work->m_nRootMoves = depth;
        work->m_bTrackWhitePieces = 0;
        if (!ValidatePositionQuiet(*work, true) || !work->IsWhiteToMove())
            return answer;
        EnsureSearchData(*work);
        work->m_pProblem = &problem;
        // Without special heuristics the search is exhaustive: every move
        // it names mates.
        work->m_nHeuristics = 0;
        work->m_nPass = 2;
        TMoveList found;
        const int8_t result = FindMateAtRoot(&*work, depth, &found, 0, 0, 0, 0, 0, 2);
        if (TakeInterruptLevel(problem) == 3) {
            answer.m_bStopped = 1;
            // Moves the stopped search named at this depth are proven.
            if (result > 0 && found.Size() > 0) {
                answer.m_Solutions = found;
                answer.m_nPlies = depth;
                answer.m_nShortestCount = static_cast<uint8_t>(std::min<size_t>(found.Size(), 255));
            }
            return answer;
        }
        if (result > 0 && found.Size() > 0) {
            answer.m_Solutions = found;
            answer.m_nPlies = depth;
            answer.m_nShortestCount = static_cast<uint8_t>(std::min<size_t>(found.Size(), 255));
            return answer;
        }
    }
    return answer;
}
