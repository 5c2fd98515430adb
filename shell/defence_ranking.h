// Ranking Black's defences when White mates after every one of them: the
// defence worth showing makes White's task hardest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/chessboard.h"

struct TChessProblem;

struct TDefenceCandidate {
    TMove m_Move{};
    std::string m_sText;          // long notation on the shown position
    uint8_t m_bThreatOnly = 0;    // White's only mate after it is the threat
    uint16_t m_nMatePlies = 0;    // White's shortest mate after it, in plies
    uint8_t m_nMatingMoves = 0;   // White's first moves that mate that fast
};

struct TDefenceRanking {
    // The tied best defences, those without the threat-only flag first.
    std::vector<TDefenceCandidate> m_Candidates;
    size_t m_nEquivalentSplit = 0;  // candidates without the threat-only flag
    uint8_t m_bStopped = 0;
};

// The longest plies left for which the ranking runs (one exhaustive search
// per Black move); 10 with all solutions asked for.
constexpr uint16_t RankingPliesLimit = 8;
constexpr uint16_t RankingPliesLimitAllSolutions = 10;

// Ranks the defences of position (Black to move, White mating after every
// defence): the longest shortest mate first, then the fewest White mating
// first moves, a defence that leaves only the threat after the others, a
// queen promotion before an under-promotion on the same squares, then move
// order. Every mate length is found by an exhaustive search, so the
// ranking is proven. Empty when Black has no move or the problem was asked
// to stop.
TDefenceRanking RankBlackDefences(TChessProblem& problem, const TChessboard& position);
