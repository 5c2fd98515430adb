// Checks of a problem's start position before a solve, its transforms
// (shift, rotation, colour swap), and the readers of two option values.
#pragma once

#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "board/small_sets.h"

struct TChessProblem;
struct TSearchData;

// Sets the plies, validates, and refuses a side not to move being in check;
// counts the material of count (or of position) into its problem.
void ValidateStartPosition(TChessboard& position, uint16_t plies, bool reset, const TChessboard* count);
// The many-queens note; with a question callback (the window) the user may
// decline. Without one the note is printed and the answer is yes.
bool ConfirmManyQueens(const TChessProblem& problem, bool withWindow);
uint64_t GetPromotionPositionTypeKey(TChessboard& position);
void SwapStartColours(TChessProblem& problem);
void ShiftStartPosition(TChessProblem& problem, int direction);
void RotateStartPosition(TChessProblem& problem);
std::wstring DuplicatePositionText(int32_t number);
// Square names separated by blanks, tabs, line ends, commas or no-break
// blanks. Throws "Error in ParseSetOfSquares: " + text.
TSmallByteSet& ParseSetOfSquares(TSmallByteSet& set, const std::string& text);
int64_t HeuristicBitByName(const std::string& name);
