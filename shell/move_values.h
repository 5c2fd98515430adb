// Every move of the side to move in a position of few men, with its exact
// result from the global register: mate in n, loss in n, no mate, or not
// settled. The window shows the table beside the board.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/chessboard.h"

// Keys of the table: the moves of the mating side until mate, counted from
// the position (the move itself included), positive when White mates,
// negative when Black mates.
constexpr int16_t MOVE_VALUE_NO_MATE = 0x7FFF;      // neither side forces mate (stalemate too)
constexpr int16_t MOVE_VALUE_UNSETTLED = -0x8000;   // the data do not say

// key -> (the move's four bytes -> its long text).
using TMoveValueMap = std::map<int16_t, std::map<uint32_t, std::string>>;

// The exact value of a position with White to move, in plies White needs
// to mate (0 no mate), from the global register; GLOBAL_VALUE_UNKNOWN when
// no register covers it (or castling or en passant may matter). A lone
// white king never mates.
uint16_t GetGlobalRegisterValue(TChessboard& position);

// After a move (position has the other side to move): the plies the side
// that moved needs to mate against every reply, the move included (1 when
// it mated); 0 when a reply escapes or the move stalemated;
// GLOBAL_VALUE_UNKNOWN when a reply position is covered by no register.
uint16_t MoverMatesAfter(TChessboard& position);

// Fills values with every legal move of the side to move of position under
// its key. True when every move was settled; false when some were not, or
// when fewer than 2 plies are left (values untouched then). The position
// is not changed; its plies left only decide the 2-ply limit.
bool CollectMoveValuesFromGlobalRegister(const TChessboard& position, TMoveValueMap& values);

// The table as the window prints it, best first for the side to move: each
// line is the move's text, a blank and its value ("#n" a mate in n by
// White, "-#n" by Black, "=" no mate, "n.a." not settled).
std::vector<std::string> MoveValueLines(const TMoveValueMap& values, bool whiteToMove);
