// Services of other parts of the search that the White candidate probe
// asks. Some stand in a least form (their files end in _pending) that never
// changes a search's answer: a pruning or a refutation-removing test that
// answers "no", a search that finds nothing.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/black/defence_filter_services.h"
#include "engine/runtime/global_register_access.h"
#include "engine/black/white_capture_tests.h"
#include "board/small_sets.h"
#include "engine/white/check_chain_search.h"

// The squares of White's rooks, bishops and knights not pinned against the
// white king are added to the set.
void CollectUnpinnedWhitePieces(const TChessboard& position, TSmallByteSet& set);
// The squares of White's tracked pieces (the tracked fields while tracking
// is on, else a scan for rooks, bishops, knights and queens) into out (room
// for 16); the count.
int ListTrackedWhitePieceSquares(const TChessboard& position, uint8_t* out);
// Black to move passes (when not in check) on the next ply slot; White then
// mates at once.
bool HasWhiteMateInOneAfterBlackPass(TChessboard& position);

// ---- Least forms ------------------------------------------------------------
// White forces mate within the depth by its candidate generator. Least
// form: false (a refutation is never taken away).
bool PruneProbeWithWhiteCandidates(TChessboard& position, int depth);
// The number of black figures found blocked after the Black move. Least
// form: 0.
int FindBlockedBlackFiguresAfterBlackMove(TChessboard& position, const TMove& move);
// White mates within the plies left (at most 3), storing found mates in the
// temporary register. Least form: the register-backed mate in two.
bool ProbeWhiteMateWithRegister(TChessboard& position);
