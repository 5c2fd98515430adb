// The black defence filter: at a black node, makes each of Black's moves,
// drops the illegal ones (key 127), keys the others by how dangerous they
// are for White (lower first), sorts the list and answers how many moves to
// search, or a negative verdict that settles the node:
//   n >= 0  search the first n moves (0: Black has no legal move)
//   1       a move after which White can no longer mate stands first
//   -1      doubtful (known only under the heuristics setting)
//   -2      no mate through this node
//   -3      repetition (the per-ply result values say up to where)
//   -r      a pruning or probe verdict r, passed on
#pragma once

#include <atomic>

#include "board/chessboard.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_filter_services.h"

// The pruning tests the filter runs for a copy.
struct TFilterServices {
    static int8_t Prune(TChessboard& next, TMove* entry, TFilterPruning test)
    {
        return test == TFilterPruning::Logging ? PruneBlackNodeLogged(next, entry) : PruneBlackNode(next, entry);
    }
};

// For timing the ordering against the generator's order (bench/): with
// plain order set, the filter still drops illegal moves and gives its
// verdicts, but the legal moves keep their generated order. Off by default.
void SetDefencesInPlainOrder(bool plain);
bool AreDefencesInPlainOrder();

// One template for every copy; the copies are explicit instantiations.
template <TFilterCopy Copy, typename Services = TFilterServices>
int FilterBlackDefences(TChessboard& position, int count, TMove* moves);

// The copy of the main search: the move log, the logging pruning test and
// the end-phase probes.
inline constexpr TFilterCopy FILTER_COPY_MAIN{true, TFilterPruning::Logging, true, true};

extern template int FilterBlackDefences<FILTER_COPY_MAIN>(TChessboard&, int, TMove*);
