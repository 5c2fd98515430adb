// Black moves that bring a piece to bear on a square, and the white king's
// walk towards the black king over squares Black cannot dispute.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/white/move_tree_scans.h"

// Black to move or not: the moves of black pieces (not on the target,
// neither fully pinned nor already attacking it) after which a black piece
// attacks (file, rank), appended piece by piece from a1 to h8. The array
// holds MAX_MOVES moves; the count is returned.
int ListBlackMovesAttackingSquare(TChessboard& position, int file, int rank, TMove* out);
// The same without the piece on the excluded square, and keeping only the
// moves after which White cannot take at once on the destination (no
// unpinned white man but the king attacks it, and the white king takes
// only where Black does not defend). The kept moves stay in order.
int ListSafeBlackMovesAttackingSquare(TChessboard& position, int file, int rank, TMove* out, int excluded);
// The first step of the shortest white king walk to the black king over
// the squares it may use: the black king's square, and squares holding no
// other white man, not in the search data's avoided set, that no black man
// but the king attacks (a promotion square only Black guards excepted);
// with barSquaresBlackCanReach also none that a black move other than a
// king step next to it would newly attack. 255 when there is no walk.
uint8_t FindWhiteKingWalkStep(TChessboard& position, bool barSquaresBlackCanReach);
// The walk above with the squares Black can reach barred.
uint8_t FindSafeWhiteKingWalkStep(TChessboard& position);
