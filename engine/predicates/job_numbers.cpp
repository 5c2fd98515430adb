#include "engine/predicates/job_numbers.h"

#include <algorithm>

#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"

namespace {

int LevelWidth(const TJobNumbering& j)
{
    if (j.m_bTwoThreads)
        return 2;
    if (j.m_nProblemThreads > 1 && j.m_bStartRecord && j.m_nSavedThreads > 1)
        return static_cast<int>(std::min<uint32_t>(j.m_nSavedThreads, j.m_nThreadsPerLevel));
    return j.m_nThreadsPerLevel;
}

TJobNumbering NumberingOf(const TChessboard& p)
{
    TJobNumbering j{0, 1, 0, 1, false, false, 0};
    if (p.m_pSearchData && p.m_pSearchData->m_bSearchData) {
        const TSearchData& sd = *static_cast<const TSearchData*>(p.m_pSearchData);
        j.m_nThreadJob = sd.m_nWorkerSlot;
        j.m_nThreadsPerLevel = sd.m_nThreadsPerLevel;
    }
    if (p.m_pProblem) {
        j.m_nLevels = p.m_pProblem->m_nMultithreadingLevels;
        j.m_nProblemThreads = p.m_pProblem->m_nThreads;
        j.m_bStartRecord = p.m_pProblem->m_pStartBoard != nullptr;
    }
    return j;
}

int MoveNumber(const TChessboard& p) { return (p.m_nRootMoves - p.m_nMoves) / 2; }

}  // namespace

int32_t ThreadJobBase(const TJobNumbering& j, int n)
{
    const uint32_t m = static_cast<uint32_t>(LevelWidth(j));
    uint32_t c = j.m_nThreadsPerLevel, previous = 0;
    for (int i = 1; i < n; ++i) {
        previous = c;
        c *= m + 1;
    }
    return static_cast<int32_t>(c + (static_cast<uint32_t>(j.m_nThreadJob) - previous) * m);
}

bool IsJobInRange(const TJobNumbering& j, int n, int16_t job)
{
    if (n >= j.m_nLevels)
        return false;
    const int16_t base = static_cast<int16_t>(ThreadJobBase(j, n));
    const int16_t range = j.m_nProblemThreads > 1 && j.m_bStartRecord ? static_cast<int16_t>(j.m_nSavedThreads) : 0;
    const int16_t last = static_cast<int16_t>(base + range);
    return base <= job && job <= last;
}

int32_t GetThreadJobBase(const TChessboard& p)
{
    return ThreadJobBase(NumberingOf(p), MoveNumber(p));
}

bool IsJobAssignedToThread(const TChessboard& p, int16_t job)
{
    return IsJobInRange(NumberingOf(p), MoveNumber(p), job);
}
