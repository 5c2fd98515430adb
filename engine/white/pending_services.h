// Services the white candidate probes call whose full forms belong to other
// parts of the engine. Until those land, each is built here in a cautious
// least form (one .cpp per service, named *_pending.cpp) that may miss a
// chance but never claims one that is not there.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/white/white_moves_to_square.h"
#include "engine/white/black_moves_off_line.h"
#include "engine/white/king_region.h"
#include "engine/white/pawn_endings.h"
#include "engine/white/white_pawn_races.h"
#include "engine/white/rook_line_patterns.h"
#include "engine/black/white_king_in_check.h"

// The black king's steps from `from` to `to` over squares holding no black
// piece and not attacked by White (the king lifted); the way (the king's
// square first) goes to `way` when given (64 bytes). 255 when there is
// none.
uint8_t RunBoardScan(TChessboard& position, int from, int to, uint8_t* way);
// Breadth-first over diagonal moves from the start squares: distances
// (0 for the starts, 255 unreached) into the 64-entry table. Rays stop at
// black men (but for the target) and white men other than the white king;
// the walk goes on only from squares Black does not attack.
void WalkPiecePath(TChessboard& position, uint8_t* distances, const uint8_t* starts, int count, int target);
// The capture, played on the next ply, keeps White attacking the square
// and leaves the capturing piece safe against Black's replies.
bool IsWhiteCaptureSafe(TChessboard& position, int square, const TMove& capture);
// White, to move, mates quickly.
bool SearchQuickMateAfterBlackMove(TChessboard& position, int depth);
// White's seventh-rank pawns against the black piece on the square.
bool TestWhitePromotionSquaresAgainstPiece(TChessboard& position, int square);
