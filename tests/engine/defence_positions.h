// Positions after a Black defence, White to move, for the tests of the
// defence filter's predicates: every legal Black move of random small
// positions and of the published perft trees' Black-to-move nodes, so that
// checks, pins, en passant, castling and promotions all turn up.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "probe_test_support.h"

namespace defence_positions {

using TVisitor = std::function<void(TChessboard& position, const std::string& where)>;

inline void VisitChildren(TChessboard& p, const std::string& where, const TVisitor& visit)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); ++i) {
        TChessboard* next = probe_test::PlayLegal(p, moves[i]);
        visit(*next, where + " " + probe_test::MoveText(moves[i]));
    }
}

// Every position after a legal Black move: from `count` random small
// positions, and from the Black-to-move nodes of the first `layers` layers
// of the perft trees.
inline void VisitAfterBlackMoves(uint32_t seed, int count, int layers, const TVisitor& visit)
{
    std::mt19937 random(seed);
    for (int i = 0; i < count && !::testing::Test::HasFatalFailure(); ++i) {
        const std::string fen = probe_test::RandomSmallFen(random, false);
        TRootPosition root(fen, 4);
        VisitChildren(root.Board(), fen, visit);
    }
    for (const std::string& fen : probe_test::PerftFens())
        probe_test::WalkPerftTreeToDepthThree(fen, [&](TChessboard& p, const std::string& where, int layer) {
            if (layer < layers && !p.IsWhiteToMove() && p.m_nMoves > 2)
                VisitChildren(p, where, visit);
        });
}

}  // namespace defence_positions
