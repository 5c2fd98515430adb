// The moves of an online answer grouped by their value for the side to move
// in the shown position, with their move text: what the window lists under
// the position's details.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "online/lichess_answer.h"

// Values, from White's point of view: 0 draw, 1 .. 0x7FFE White mates in
// that many plies, 0x7FFF White wins (distance unknown), 0x8000 unknown,
// 0x8001 White loses (distance unknown), other negative values (read as
// signed) White is mated in that many plies.
constexpr uint16_t LICHESS_VALUE_WIN = 0x7FFF;
constexpr uint16_t LICHESS_VALUE_UNKNOWN = 0x8000;
constexpr uint16_t LICHESS_VALUE_LOSS = 0x8001;

// The value of a move answered with dtm and wdl (both of the position after
// the move), the move being made in a position with White (or Black) to move.
uint16_t LichessMoveValue(int16_t dtm, int8_t wdl, bool whiteToMove);

struct TAnswerMoveEntry {
    TMove m_Move{};
    std::string m_sText;   // the move as the program writes it
    uint8_t m_nDtz = LICHESS_NO_DTZ;
};
// Value -> the moves having it, ascending as unsigned 16-bit numbers.
using TAnswerMoveGroups = std::map<uint16_t, std::vector<TAnswerMoveEntry>>;

// Fills groups from the answer's moves; false (groups untouched) when there
// is no answer or its move count is negative.
bool StoredMovesToText(const TLichessAnswer* answer, TAnswerMoveGroups& groups, const TChessboard& shown);
