// Black's best defence in a position with Black to move, found for the
// window on a solve of its own: the analysis works in an empty temporary
// register, so that it neither uses nor spoils what earlier solves of the
// problem gathered, and the problem's register holds exactly its previous
// contents afterwards.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

struct TChessProblem;
struct TSearchData;

// Solves a copy of the problem in its heuristics-only mode (the root
// prepares its first pass and selects the special heuristics, then returns
// without searching) and answers the special-heuristics word selected for
// the copy's start position. When the word names a key white figure and the
// given search data has none yet, the copy's key-figure settings are copied
// into it. Any failure gives 0.
uint32_t SolveCopyForDefence(TChessProblem& problem, TSearchData* searchData);

struct TBlackDefence {
    TMove m_Defence{};            // the null move when Black has no legal move
    int8_t m_nVerdict = 0;        // 1 White mates after every defence, 0 one escapes
    uint8_t m_bSingleReply = 0;   // Black had a single legal move: no search ran
    uint8_t m_bStopped = 0;       // the problem was asked to stop meanwhile
    uint8_t m_bRefutationFound = 0;  // the search named a refutation (kept even when stopped)
    uint8_t m_bPreventsShortMate = 0;  // the only reply not mated in one or two: no search ran
    uint8_t m_bFromRegister = 0;  // the global register's exact values judged every defence: no search ran
};

// Position with Black to move: true, with the move, when exactly one Black
// move is not followed by White's mate in one or (with more than 3 plies
// left after it) in two; the tests are exhaustive, so the move named is the
// one that resists longest. The position's ply slots are used.
bool FindOnlyReplyAvoidingShortMate(TChessboard& position, TMove& move);

// The fallback when no search named a defence (position with Black to
// move): Black's moves mated in one, then those mated in two, are
// eliminated (exhaustive tests) while more than one is left, and the first
// left is answered; the null move when Black has no legal move.
TMove ChooseDefenceByElimination(TChessboard& position);

// Position with Black to move: when the global register holds an exact
// value for the position after every defence, the answer without search: a
// defence after which White cannot mate within the plies left refutes (the
// first such), else the defence with the longest mate is the best. False
// when some position is not covered.
bool FindBlackDefenceInGlobalRegister(TChessboard& position, TBlackDefence& answer);

// Black's best defence in position (Black to move, an even, non-zero number
// of plies left): a refutation when one exists, otherwise the defence after
// which White's mate took the search the most positions. The search runs
// without special heuristics, so its answer is exhaustive. The position is
// not changed.
TBlackDefence FindBlackDefence(TChessProblem& problem, const TChessboard& position);
