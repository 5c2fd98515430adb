// Helpers of the small mate probe tests: moves by their text and the sweep
// over random small positions.
#pragma once

#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "board/chessboard.h"
#include "board/perft.h"
#include "tests/support/brute_force.h"
#include "tests/support/small_positions.h"

namespace small_probe {

using small_positions::MatesWithin;
using small_positions::RandomMiniFen;

// A legal move of the position given as from-to text ("e2e4").
inline TMove LegalMove(TChessboard& p, const std::string& uci)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (MoveToCoordinateText(moves[i]) == uci)
            return moves[i];
    return TMove{};
}

// Plays a legal move with the analysis makers on the next ply slot.
inline TChessboard* Play(TChessboard& p, const std::string& uci)
{
    TMove move = LegalMove(p, uci);
    if (move.m_nFrom == move.m_nTo)
        return nullptr;
    TChessboard* next = CopyToNextPly(p);
    brute::MakeLegal(*next, &move);
    return next;
}

// Hands `count` random positions to check(position, bound, truth): the
// bound in plies is mostly 1 or 3, every eighth 5 and every 400th 7; the
// position has the bound as its plies left and at the root. Answers how
// many were mates. Stops at the first fatal failure.
template <typename F>
int SweepRandomPositions(uint32_t seed, int count, F check)
{
    std::mt19937 random(seed);
    int mates = 0;
    for (int i = 0; i < count && !::testing::Test::HasFatalFailure(); ++i) {
        const std::string fen = RandomMiniFen(random);
        const int d = i % 400 == 0 ? 7 : (i % 8 == 0 ? 5 : (i % 2 == 0 ? 3 : 1));
        SCOPED_TRACE(fen + " within " + std::to_string(d));
        const bool truth = MatesWithin(fen, d);
        mates += truth;
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(d);
        check(p, d, truth);
    }
    return mates;
}

}  // namespace small_probe
