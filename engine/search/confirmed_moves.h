// White moves the temporary register already proves, the pinned black piece
// on a line of the black king, and two small services of the candidate
// probes and the window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/chessboard.h"
#include "board/notation.h"
#include "board/small_sets.h"

struct TChessProblem;

// The White moves of a position the register holds as a mate that mate at
// once or after which every Black reply is a registered mate in the plies
// left less two. With moves, all of them are collected (count set); the
// answer is the first, or an empty move (from = to = 0) when there is none.
// Works only where the register is asked: a root above 9 plies and more
// than 2 plies left, or an auxiliary run.
TMove FindRegisteredMatingMoves(TChessboard& position, TMoveList* moves, int* count);

// The black piece pinned against the black king by the white line piece on
// square s (rook or queen on a file or rank, bishop or queen on a diagonal),
// that cannot move along the pinning line; 0 for none.
int FindPinnedBlackPieceOnKingLine(const TChessboard& position, int s);

// White, to move, mates in one, or promotes to a queen that Black cannot
// take at once: not next to the black king or defended, and attacked by no
// unpinned black piece; when another piece gives check, a queen next to the
// king counts only when White defends its square with the king lifted.
bool HasUnansweredQueenPromotion(TChessboard& position);

// Whether c is the code of an empty square, a piece of either colour, or a
// fixed black pawn.
bool IsValidSquareCode(uint8_t c);

// The position's last move with its text: the moving piece taken from the
// parent's from-square, a capture marked when the parent had a piece on the
// target square or a pawn changed file; without a parent the piece on the
// target square moved and no capture is marked.
TMoveWithText LastMoveText(const TChessboard& position);
// The same text written into a caller's buffer of the given size, cut to
// fit and always ended by a NUL (nothing written for a size of 0); answers
// the move.
TMove LastMoveTextBuf(const TChessboard& position, char* buffer, size_t size);

// The candidate probes of a problem: each position with its value once.
void RecordCandidateProbe(TChessProblem& problem, const TChessboard& position, uint16_t value);
