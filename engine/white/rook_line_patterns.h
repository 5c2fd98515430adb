// Small patterns that steer rooks, batteries and minor pieces: rook swings
// to the edge line next to the black king, rooks swapping lines, sliders
// on a ray from the black king, blocked black pawns on a file, entombed
// black pieces and a minor piece's approach to a square.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The edge rank (0 or 7) a white rook next to the black king's rank can
// swing to along a clear file, or the king's rank when Black's key minor
// piece stands on it, or a rook's own edge rank; 255 when none. The rook
// on `rook` is skipped; the chosen one is written there.
uint8_t FindRookSwingToKingRank(const TChessboard& position, int& rook);
// The file twin.
uint8_t FindRookSwingToKingFile(const TChessboard& position, int& rook);
// Two white rooks and a minor piece against a minor piece with the black
// king in or next to a corner on the edge, the rooks active.
bool TestTwoRooksNearCorner(TChessboard& position);
// Two white rooks have swapped lines over White's last two moves: the
// earlier rook's square x 256 + the later one's; 0 otherwise.
int DetectAlternatingRookMoves(const TChessboard& position);
// At least two white pieces moving along the ray stand on it, from the
// square next to the black king to the edge.
bool HasTwoWhiteSlidersOnBlackKingRay(const TChessboard& position, int fileStep, int rankStep);
// On the file a black pawn stands right above an occupied square with no
// white piece beside that square.
bool HasBlockedBlackPawnWithoutWhiteNeighbour(const TChessboard& position, int file);
// The rank of the first pawn of either colour below the square (0 for none
// or one on the first rank); passed is set when other men stand between.
int FindPawnBelowOnFile(const TChessboard& position, int file, int rank, bool& passed);
// Every man strictly between A and B (upwards on a file or rightwards on a
// rank) moves like a rook, and at most one differs in colour from the man
// on A.
bool IsLineOfRookPiecesBetween(const TChessboard& position, int fileA, int rankA, int fileB, int rankB);
// 1 for a black bishop walled in by pawns on the edge (Black having a rook
// or queen) or a black rook walled in by its own immobile, defended men; 2
// for such a bishop on the first rank with the white king there and a black
// pawn beside it away from that king; 0 otherwise.
int IsBlackPieceEntombed(const TChessboard& position, int square);
// 0 to 2: how well White's bishop (or, without bishops, knight) can come
// to the square's file and rank.
int ScoreMinorPieceApproach(const TChessboard& position, int file, int rank);
