// White moves onto the black king's line beyond a square, by cases, with
// the line pieces found on the board and through the tracked squares.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/material_predicates.h"
#include "board/perft.h"
#include "engine/predicates/line_moves_through_square.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

std::set<std::string> Listed(TChessboard& p, const char* square, bool tracked)
{
    TMove moves[MAX_MOVES];
    const int s = Sq(square);
    const int n = predicate_guard::Guarded(p, "ListLineMovesThroughSquare", [&] {
        return tracked ? ListLineMovesThroughSquareTracked(p, moves, SquareFile(s), SquareRank(s))
                       : ListLineMovesThroughSquare(p, moves, SquareFile(s), SquareRank(s));
    });
    std::set<std::string> out;
    for (int i = 0; i < n; ++i)
        out.insert(MoveToCoordinateText(moves[i]));
    return out;
}

TEST(LineMovesThroughSquare, Cases)
{
    struct Row {
        const char* white;
        const char* black;
        const char* square;
        std::set<std::string> moves;
    };
    const Row rows[] = {
        {"Kh1 Bc1", "Kh8", "f6", {"c1b2"}},                        // checks through the empty square
        {"Kh1 Bc1", "Kh8 Bf6", "f6", {}},                          // a black bishop cannot be pinned on its line
        {"Kh1 Bc1", "Kh8 Ng7", "f6", {}},                          // a man between the square and the king
        {"Kh1 Rc1", "Kh8", "f6", {}},                              // no diagonal piece
        {"Ka1 Rh5", "Kd8 Pd6", "d6", {}},                          // the pawn can step on
        {"Ka1 Rh5", "Kd8 Pd6 Nd5", "d6", {}},                      // blocked, but nothing to take
        {"Ka1 Rh5 Bc5", "Kd8 Pd6 Nd5", "d6", {"h5d5"}},            // blocked and able to take
        {"Kh1 Ng5 Rh5", "Ka5", "c5", {"g5e4", "g5e6", "g5f3", "g5f7", "g5h3", "g5h7"}},
        {"Kh1 Qe1 Pg7", "Kc8", "d8", {"g7g8r", "e1e8"}},           // a promotion (to a rook) and the queen onto the rank
    };
    for (const Row& row : rows) {
        for (const bool tracked : {false, true}) {
            TOwnedChessboard b;
            test_position::PlacePieces(*b, row.white, row.black);
            if (tracked)
                UpdateTrackedWhiteSquares(*b);
            EXPECT_EQ(Listed(*b, row.square, tracked), row.moves)
                << row.white << " / " << row.black << " through " << row.square << (tracked ? " (tracked)" : "");
        }
    }
}

TEST(LineMovesThroughSquare, CastlingBringsTheRookBelowTheSquare)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ke1 Ra1", "Kd8 Nd4");
    b->m_nWhiteKingChecker = -1;
    EXPECT_EQ(Listed(*b, "d4", false), (std::set<std::string>{"a1d1", "e1c1"}));
    test_position::PlacePieces(*b, "Ke1 Ra1", "Kd8 Nd4 Ba3");
    b->m_nWhiteKingChecker = -1;
    EXPECT_EQ(Listed(*b, "d4", false), (std::set<std::string>{"a1d1"})) << "Black guards c1";
    test_position::PlacePieces(*b, "Ke1 Ra1 Nb1", "Kd8 Nd4");
    b->m_nWhiteKingChecker = -1;
    EXPECT_EQ(Listed(*b, "d4", false), (std::set<std::string>{})) << "b1 must be empty to castle";
    test_position::PlacePieces(*b, "Ke1 Ra1 Rh1", "Kf8 Bf4");
    b->m_nWhiteKingChecker = -1;
    EXPECT_EQ(Listed(*b, "f4", false), (std::set<std::string>{"h1f1", "e1g1"}));
}

}  // namespace
