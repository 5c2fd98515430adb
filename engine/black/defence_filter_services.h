// Services the black defence filter calls that belong with its copies:
// sorting by key, small counts and finds over the board, and the
// black-node pruning test with its logging twin.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/black/pieces_won_and_lost.h"
#include "engine/white/checks_and_captures.h"
#include "engine/black/active_material.h"
#include "engine/white/move_tree_scans.h"
#include "engine/black/white_king_in_check.h"
#include "board/small_sets.h"

// Sorts the moves ascending by their signed key; moves of equal keys keep
// their order, so an unscored list keeps the generator's order. No
// allocation.
void SortMovesByKey(TMove* first, TMove* end, int count);

// Among White's pawns on the highest rank they reach, the one with the
// fewest men ahead on its file (black men count 2, white 1); 255 without a
// white pawn.
uint8_t FindMostAdvancedFreeWhitePawn(const TChessboard& position);

// ---- Services of later parts of the search, in their least forms ----------
// The black-node pruning test after a Black move and its logging twin:
// positive answers prune the node; 0 until the pruning is built.
int8_t PruneBlackNode(TChessboard& next, TMove* entry);
int8_t PruneBlackNodeLogged(TChessboard& next, TMove* entry);
// A black queen or rook White wins with its cheapest attacker: none known.
uint8_t FindWinnableBlackQueenOrRook(TChessboard& position);
// The filters' black-pawn lists: empty until the pawn tests are built.
void ClassifyBlackPawns(TChessboard& position, TSmallByteSet& first, uint8_t* flags, TSmallByteSet& second);
void ScanBlackPawnsWithWhiteAnswers(TChessboard& position, TSmallByteSet& first, uint8_t* flags,
                                    TSmallByteSet& second);
// A White move keeps the white king's line towards the black king: taken
// as yes, so the rule that needs a no stays silent.
bool TestWhiteMovesKeepingKingLine(TChessboard& position, uint8_t square, uint8_t flag);
