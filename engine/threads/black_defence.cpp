#include "engine/threads/black_defence.h"

#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "problem/chess_problem.h"

namespace {

// Clears the node-count flag on every way out.
struct TDefenceSearchFlag {
    uint8_t& m_nFlag;
    explicit TDefenceSearchFlag(uint8_t& flag) : m_nFlag(flag) { m_nFlag = 1; }
    ~TDefenceSearchFlag() { m_nFlag = 0; }
    TDefenceSearchFlag(const TDefenceSearchFlag&) = delete;  // one flag, set once
    TDefenceSearchFlag& operator=(const TDefenceSearchFlag&) = delete;
};

}  // namespace

int8_t RunBlackDefenceSearch(TChessProblem& problem, TChessboard& position)
{
    EnsureSearchData(position);
    position.m_pProblem = &problem;
    problem.m_vAnalysedMoves.clear();
    problem.m_vAnalysedMoveFlags.clear();
    problem.ClearNodeStatistics();
    problem.m_nNodes.store(0);
    problem.m_nCreditedNodes.store(0);
    problem.m_nDefenceStartPlies = static_cast<int16_t>(position.m_nMoves);
    SearchDataOf(position)->m_pRootBoard = &position;
    TDefenceSearchFlag flag(problem.m_bBlackDefenceRunning);
    return FindMateBlackNodeKind1(position);
}
