#include "engine/runtime/solve_job.h"

void DeleteSolveJob(TSolveJob* job)
{
    if (!job)
        return;
    if (job->m_pPosition) {
        ChessboardRelease(job->m_pPosition);
        delete job->m_pPosition;
    }
    delete job;
}
