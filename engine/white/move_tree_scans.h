// The generator's remaining tools: the squares Black controls along a tree
// of move lines (and the shuttle squares of the white king it feeds), the
// pruning of a piece's moves near a square, and small scans of the board.
#pragma once

#include <cstdint>
#include <vector>

#include "board/chessboard.h"
#include "board/small_sets.h"
#include "engine/forced_mate/queen_manoeuvre.h"

// White to move with a queen and more than 16 plies left: when the black
// king, after a White pass, has a single move and the board can be reached
// again within 11 plies, the squares Black controls along those lines go
// into the search data's set of squares the white king's walks avoid (the
// set is emptied first in every case).
void RecordKingShuttleSquares(TChessboard& position);
// Replays the tree from the position and adds, after each White move or
// pass with Black not in check, the squares Black's pieces (pawns only near
// the black king) attack, or, far from the king and unattacked, can move to.
void CollectBlackControlledSquaresOnTree(TChessboard& position, const std::vector<TMoveTreeNode>& tree,
                                         TSquareSet& squares);
// Removes the moves from `from` that end on `square` or next to it, keeping
// the order of the others; the new count.
int DropPieceMovesNextToSquare(TMove* moves, int count, int from, int square);
// The first white bishop, rook, queen or knight from a1; 255 for none.
uint8_t FindFirstWhitePiece(const TChessboard& position);
// The first black bishop, else knight, else rook, else queen; 255 for none.
uint8_t FindFirstBlackFigure(const TChessboard& position);
// Under the blocked-figure rule, the listed figure of the highest value
// (the first on ties); 255 otherwise.
uint8_t FindMostValuableBlockedFigure(const TChessboard& position);
// The square of the black figure of Black's latest figure move on the line
// (nine of Black's moves back at most), when that figure still stands
// there; 255 otherwise.
uint8_t FindLastMovedBlackFigure(const TChessboard& position);
// The blocked-figure squares of the search data that hold black pawns (at
// the root of the search unless the position is the root).
int CountBlockedBlackPawns(const TChessboard& position);
// A white pawn other than the one on `square`, from that square's rank up,
// has a safe push, or (on that rank) an undefended black piece to take.
bool HasSafeSpareWhitePawnMove(const TChessboard& position, int square);
// Compares two optional bytes (255: none): 0 both none, 6 only a none, 250
// only b none, else a - b as a byte.
uint8_t CompareOptionalBytes(uint8_t a, uint8_t b);
