#include "engine/search/serve_interrupt.h"

#include "engine/runtime/search_data.h"
#include "engine/search/register_access.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"

TInterruptAction ServeInterrupt(TChessboard& p, TMove* moves, int& count, int& i, bool allowReorder)
{
    TChessProblem* problem = p.m_pProblem;
    if (!problem)
        return TInterruptAction::Go;
    TSearchData& sd = *SearchDataOf(p);
    for (;;) {
        const uint8_t level = problem->m_nInterrupt.load(std::memory_order_relaxed);
        if (level == 0)
            return TInterruptAction::Go;
        const int16_t slot = problem->m_nInterruptSlot.load(std::memory_order_relaxed);
        if (slot != -1 && slot != sd.m_nWorkerSlot)
            return TInterruptAction::Go;
        if (level >= 3) {
            if (InterruptAimsAtMe(p, 3))
                return TInterruptAction::Leave;
            continue;
        }
        if (level == 2) {
            if (!InterruptAimsAtMe(p, 2))
                return TInterruptAction::Go;
            if (p.m_nMoves < static_cast<uint16_t>(problem->m_nSkipMoveNumber))
                return TInterruptAction::Leave;
            if (allowReorder && problem->m_nSkipMode != 0 && i > 0) {
                const TMove searched = moves[i - 1];
                if (problem->m_nSkipMode == 1) {
                    moves[i - 1] = moves[i];
                    moves[i] = searched;
                } else {
                    for (int k = i - 1; k + 1 < count; ++k)
                        moves[k] = moves[k + 1];
                    moves[count - 1] = searched;
                }
                --i;
            }
            // Give the interrupt state back as it was before the skip.
            while (!problem->SetInterrupt(problem->m_nSavedInterrupt, problem->m_nSavedInterruptSlot)) {
                if (InterruptAimsAtMe(p, 3) || PauseStateOf(sd) >= 2)
                    return TInterruptAction::Leave;
                platform::Sleep(1);  // a stop aimed at another thread is under way
            }
            return TInterruptAction::Skipped;
        }
        platform::Sleep(100);  // paused
    }
}
