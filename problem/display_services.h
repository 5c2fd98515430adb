// What the problem code uses of the window's move display: playing a move
// given as text, the text of a position's last move, terminal and check
// tests, and the game array of engine-move problems.
#pragma once

#include <cstdint>
#include <string>

#include "board/chessboard.h"

// Plays the move on a copy of the position in its ply stack (slot m_nMoves)
// and answers the new position, or null when the move cannot be played.
TChessboard* MakeMove(const TChessboard* position, const char* moveText);
// The same for a move given by squares and promotion kind.
TChessboard* PlayMove(const TChessboard* position, const TMove& move);
// The text of the position's last move ("0-0" and "0-0-0" for castling).
std::string MoveToText(const TChessboard* position);
// 0 when the side to move is not mated; else 1, or for a mated Black with
// withKind the mate kind plus one (1 plain, 2 model, 3 ideal).
uint8_t IsTerminalPosition(const TChessboard* position, bool withKind);
bool IsBlackStalemated(const TChessboard* position);
// The suffix a variant writes after a move that reached position: "x" and
// the mate kind, "++", "+", "=" or nothing.
std::wstring MoveSuffix(const TChessboard& position);
// White's and Black's pieces of the initial game array on ranks 1, 2, 7 and
// 8; kings on e1 and e8, the white king not in check.
void SetupGameArray(TChessboard* position);
// The squares of the analysis position the window shows.
extern uint8_t ShownAnalysisSquares[64];
