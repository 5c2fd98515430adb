// The window's reading of move texts: short notation turned into long
// notation (ParseMove, FindPosFrom), the long-form checks of a typed or
// pasted move, and the plausibility test of a move stored with a variant in
// a collection file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/chessboard.h"

// For a short text (e2e4, Nf3, Nbd2, N:d2, exd5, ed, e8Q), the long text:
// the piece letter (none for a pawn), the from-square, "-", the destination
// and the promotion letter. Nothing when the text is long already (it holds
// "-", or ":" anywhere but second) or cannot be converted. The failures of
// FindPosFrom and of the piece letter propagate as thrown texts.
std::optional<std::string> ParseMove(const TChessboard& position, const std::string& text);

// The square from which the piece (a kind alone takes the side to move's
// colour) reaches the destination; hint is a file letter, a rank digit or
// ' '. Throws the text "Error in FindPosFrom()" when no single square is
// left. Pins are not considered.
int FindPosFrom(const TChessboard& position, uint8_t piece, int to, char hint);

// The long-form checks of a move text (after ParseMove): squares on the
// board, the mover's piece of the text's kind on the from-square, no own
// piece on the destination, clear lines, and a promotion letter exactly
// when a pawn reaches the last rank. The move, or nothing.
std::optional<TMove> ReadLongMoveText(const TChessboard& position, const std::string& text);

// Whether a move stored with a variant fits the position: both squares on
// the board, the mover's piece of the text's kind, no own piece on the
// destination, not pinned off its line, and a knight's jump or a line move
// with every square between empty. A move that is neither a knight's jump
// nor a line move is refused (it would step off the board).
bool CheckStoredVariantMove(const TChessboard& position, uint8_t from, uint8_t to, const std::string& text);
