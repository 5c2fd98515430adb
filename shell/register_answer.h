// Answering a shown position (White to move) from the global register
// alone, with no search: every White move is played, every Black reply
// looked up, and the moves are grouped by the length of their mate.
#pragma once

#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "board/small_sets.h"

struct TRegisterAnswer {
    TMoveList m_Solutions;       // the moves that mate within the plies left
    std::string m_sResultText;   // the solutions, then longer mates after " >> #n "
    std::string m_sLongerMates;  // without solutions: the longer mates by length
    uint16_t m_nShortestPlies = 0;  // the shortest mate of any move (0 none)
    uint8_t m_nShortestCount = 0;   // the moves that mate that fast
};

// Answers position (White to move, plies left odd and at least 3) from the
// global register: true when every White move got its exact verdict, with
// answer filled; false, answer untouched, when some reply position is
// covered by no register value (the caller searches instead). Only exact
// values count, so the answer is a proven one. stipulationPlies (made odd)
// counts the mate lengths of the text from the problem's start position.
bool AnswerFromGlobalRegister(TChessboard& position, uint16_t stipulationPlies, TRegisterAnswer& answer);
