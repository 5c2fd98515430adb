// Small searches beside the main recursion: the iterative-deepening probe
// of the black-defence filters, the queen-against-rook probe's Black half
// and driver, and the check of a stored key move for the root's sort
// indications.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/black_reply_scores.h"

// Decides whether the deepening probe is worth it for the position (White to
// move, far enough from the root) and how deep it may go; 0 or its verdict.
int8_t TryProbeMateByIterativeDeepening(TChessboard& position);
// Runs the auxiliary probe at first, first + 2, ... up to last plies and
// answers its first non-zero verdict; 0 when none (or when the position mates
// within three plies anyway, tested in the round of depth 6).
int8_t ProbeMateByIterativeDeepening(TChessboard& position, uint16_t first, uint16_t last, uint8_t testMateInOne);
// Black to move: every Black move loses to the queen probe within the depth
// (in White moves); checkmate counts, stalemate does not.
bool DoAllBlackMovesLoseWithin(TChessboard& position, uint16_t depth);
// The smallest depth 1..largest at which the queen probe succeeds, its first
// move in *move; 0 (and *move untouched) when none does.
uint16_t FindMoveByIncreasingDepth(TChessboard& position, TMove* move, uint16_t largest);
// White's move wins: after it every Black reply that does not lead into the
// stored queen-and-rook setup is mated within its plies (at most 13), and
// Black is not stalemated.
bool IsIndicatedMoveWinning(TChessboard& position, const TMove& move);

// ---- Services of other parts of the search, in their least forms ----------
// The auxiliary probe's white node: 0, no verdict, until the probe is built.
int8_t AuxiliaryProbeWhiteNode(TChessboard& position, uint16_t depth);
// Precalculated data for the position's material: none until it is built.
bool FindPrecalcEntryByMaterial(const TChessboard& position);
// The Black reply just made (White to move) plainly refutes White's queen
// attack: the king left the edge against the edge-keeping rule, an
// untouchable new queen, a check White cannot meet by taking the rook, no
// white queen, two free black heavy pieces far from the white king, or a
// repetition. Defined with the reply scoring.
bool IsRefutingBlackReply(TChessboard& position);
// White with a queen mates or wins the last black rook within the depth
// (the queen-against-rook probe; the stored-move form keeps the move in the
// small-probe record).
bool ProbeQueenMateFromSquare(TChessboard& position, uint16_t depth);
bool ProbeQueenMateFromSquareStoringMove(TChessboard& position, uint16_t depth);
// The position after a Black reply is the queen-and-rook setup stored in
// its search data (the zugzwang-triangle record: its board and the squares
// where queen and rook may stand instead); no while none is stored.
bool MatchesStoredQueenRookSetup(const TChessboard& position);
