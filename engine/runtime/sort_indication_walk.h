// Whether a problem's sort indications apply to a position being searched:
// each indicated White move must have been played on the line that led to
// the position, as the indication describes it (piece, squares, capture,
// check, promotion, the variant it came from, a board pattern).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/small_sets.h"
#include "problem/sort_indications.h"

struct TChessProblem;

using TSortIndicationMap = std::map<int16_t, std::vector<TSortIndication>>;

// The indications of exactly that move number, or null.
const std::vector<TSortIndication>* FindPlyEntry(const TSortIndicationMap& map, int16_t moveNumber);

// The board matches a placement pattern written rank 8 first: a letter must
// be the piece on its square, a digit n covers n squares that are each empty
// or hold a black pawn; one character ("/") is skipped after each rank.
bool MatchFenRankPattern(const uint8_t squares[64], const std::string& pattern);

// The last count moves that led to the position are the first count moves
// of the variant (from, to and promotion kind), the latest compared first.
bool IsSameMoveSequence(const TVariant& variant, const TChessboard& position, int count);

// The indications of the move number (or of the nearest smaller one that has
// any) and of every earlier move number above 0 are met along the line of
// the position, which stands just after White's move of that number.
bool WalkMoveTree(const TSortIndicationMap& map, int16_t moveNumber, const TChessboard& position);

// The piece that has just arrived on square t (Black to move) cannot be
// taken at once: with a check by another piece, the black king is not next
// to t or White still covers t with the king lifted; otherwise the king is
// away from t or White covers it, and no unpinned black piece attacks it.
bool IsArrivedPieceSafe(TChessboard& position, int t);

// Stores, under the move, the position the move leads to from the given
// one (a null move keeps the position) together with the move list.
void RecordIndicatedTarget(TChessProblem& problem, const TChessboard& position, const TMove& move,
                           const TMoveList& moves);
