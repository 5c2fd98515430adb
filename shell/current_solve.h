// Solving the position shown in the window, reached by moves from the
// problem's start position with White to move: which White moves mate
// within the plies that are left, the shortest mates first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/small_sets.h"

struct TChessProblem;

// The depths (plies, odd) tried for a position with pliesLeft plies left,
// in ascending order: always pliesLeft, then 1, 3, 5, ... 13 where the
// position is long enough for each to be worth a search of its own, and a
// mate length the registers already know (registerDepth, 0 for none).
// withThirteen allows the depth 13 on long positions.
std::vector<uint16_t> CurrentPositionDepths(uint16_t pliesLeft, int registerDepth, bool withThirteen);

struct TCurrentSolve {
    TMoveList m_Solutions;      // the mating moves of the shortest depth that has any
    uint16_t m_nPlies = 0;      // that depth (0 when none mates)
    uint8_t m_nShortestCount = 0;  // the moves that mate in that many plies
    uint8_t m_bStopped = 0;     // the problem was asked to stop meanwhile
    // Answered by the global register alone (no search): every move that
    // mates within the plies left, and the texts of the answer.
    uint8_t m_bFromRegister = 0;
    std::string m_sRegisterText;  // the solutions and longer mates, or only the longer mates
};

// Solves position (White to move, an odd number of plies left): from the
// global register alone when its exact values judge every reply, else over
// the depths above, shortest first, and stops at the first depth that has a
// mate; allSolutions lists every mating move of that depth, else the first
// found. The search runs without special heuristics on an empty register
// exchanged for the problem's, so every move named is proven and the
// problem's register keeps its contents. The position is not changed.
TCurrentSolve SolveFromCurrentPosition(TChessProblem& problem, const TChessboard& position, bool allSolutions);
