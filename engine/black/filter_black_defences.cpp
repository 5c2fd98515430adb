// The instantiations of the black defence filter.
#include "engine/black/filter_black_defences.h"

#include "engine/black/filter_black_defences_impl.h"

template int FilterBlackDefences<FILTER_COPY_MAIN>(TChessboard&, int, TMove*);

namespace {
std::atomic<bool> g_bPlainOrder{false};  // read by every search thread, written by a bench before solving
}  // namespace

void SetDefencesInPlainOrder(bool plain)
{
    g_bPlainOrder.store(plain, std::memory_order_relaxed);
}

bool AreDefencesInPlainOrder()
{
    return g_bPlainOrder.load(std::memory_order_relaxed);
}

// The black nodes of the black-defence search keep every legal defence in
// generation order and take no verdict from a filter.
int KeepLegalBlackDefences(TChessboard& position, TMove* moves, int count)
{
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        TMove move = moves[i];
        if (!move.IsPass()) {
            TChessboard* copy = CopyToNextPly(position);
            if (MakeBlackMoveForAnalysis(*copy, &move, 0) == MOVE_REFUSED)
                continue;
        } else if (position.m_nBlackKingChecker >= 0) {
            continue;
        }
        moves[kept++] = moves[i];
    }
    return kept;
}
