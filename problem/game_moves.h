// The moves section of an engine-move entry: the game's moves from the
// initial array, played on the start position's ply stack.
#pragma once

struct TChessProblem;

// Reads moves until a lexem that is no move; the problem's current position
// ends after the last one. Throws the reader's texts.
void ReadGameMoves(TChessProblem& problem, const char*& cursor);
