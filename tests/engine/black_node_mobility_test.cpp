// Free squares, movable black men and the white king's discovering steps:
// hand-built positions, and the movable-piece test against the legal moves.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/perft.h"
#include "engine/predicates/black_node_mobility.h"
#include "engine/predicates/blocked_white_pieces.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/small_positions.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

struct Row {
    const char* white;
    const char* black;
    int expected;
};

TEST(BlackNodeMobility, WhiteKingFlightBehindItselfIsNotShielded)
{
    TOwnedChessboard b;
    // The rook on a1 checks along the first rank: f1 behind the king stays covered.
    test_position::PlacePieces(*b, "Ke1 Pd2 Pe2 Pf2", "Ka8 Ra1");
    EXPECT_FALSE(Guarded(*b, "boxed", [&] { return HasWhiteKingFlightSquare(*b); }));
    b->m_Squares[Sq("f2")] = 0;
    EXPECT_TRUE(HasWhiteKingFlightSquare(*b)) << "f2 is free once the pawn is gone";
}

TEST(BlackNodeMobility, FreeSquaresAtDistanceTwo)
{
    const Row rows[] = {
        {"Ka1", "Kd5", 16},
        {"Ka1", "Ke8", 9},          // 5 on the far rank and 2 on each side
        {"Kd1", "Kh8", 5},          // corner
        {"Ka1 Rf1", "Kh8", 2},      // the rook covers f6, f7 and f8
        {"Ka1", "Kh8 Pf6 Ph6", 3},  // own men block
        {"Ka1 Rh1", "Kh8", 4},      // the rook covers h6
    };
    TOwnedChessboard b;
    for (const Row& row : rows) {
        test_position::PlacePieces(*b, row.white, row.black);
        EXPECT_EQ(Guarded(*b, row.black, [&] { return CountFreeSquaresAtDistanceTwoFromBlackKing(*b); }),
                  row.expected)
            << row.white << " / " << row.black;
    }
}

TEST(BlackNodeMobility, FreeSquaresNextToTheKingStopAtTwo)
{
    const Row rows[] = {
        {"Ka1", "Ke8", 2},               // five free squares
        {"Ka1 Qf7", "Kh8", 0},           // g8, g7, h7 all covered
        {"Ka1 Rb7", "Kh8", 1},           // g8 only
        {"Ka1 Ra7 Rb6", "Ke8", 2},       // d8 and f8
        {"Ka1 Rh7 Ng6 Nb7", "Ke8", 0},   // the knights cover f8 and d8
    };
    TOwnedChessboard b;
    for (const Row& row : rows) {
        test_position::PlacePieces(*b, row.white, row.black);
        EXPECT_EQ(CountBlackKingFreeSquaresUpToTwo(*b), row.expected) << row.white << " / " << row.black;
    }
}

TEST(BlackNodeMobility, MovableBlackPieceByHand)
{
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        {"7k/5Q2/6K1/8/8/8/p7/8 b - - 0 1", 0},   // stalemated king and a pawn
        {"7k/8/6K1/8/8/8/p7/8 b - - 0 1", 1},     // the king has a step
        {"7k/5Q2/6K1/8/8/8/8/1n6 b - - 0 1", 1},  // the knight can move
        {"7k/5Q2/6K1/8/8/8/8/1n6 w - - 0 1", 1},  // White to move: as if White had passed
        {"7k/5Q2/6K1/8/8/8/p7/8 w - - 0 1", 0},
    };
    for (const Case& c : cases) {
        const bool white = std::string(c.fen).find(" w ") != std::string::npos;
        TRootPosition root(c.fen, white ? 3 : 2);
        EXPECT_EQ(Guarded(root.Board(), c.fen, [&] { return HasMovableBlackPiece(root.Board()); }), c.expected)
            << c.fen;
    }
}

TEST(BlackNodeMobility, MovableBlackPieceAgreesWithTheLegalMoves)
{
    std::mt19937 random(1811);
    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        std::string fen = small_positions::RandomMiniFen(random);
        fen.replace(fen.find(" w "), 3, " b ");
        int reference = 0;
        try {
            TRootPosition blackToMove(fen, 2);
            TChessboard& p = blackToMove.Board();
            if (p.m_nWhiteKingChecker >= 0)
                continue;
            TMove moves[MAX_MOVES];
            const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
            for (int k = 0; k < n; ++k)
                reference |= PieceKind(p.m_Squares[moves[k].m_nFrom]) != KIND_PAWN;
            EXPECT_EQ(HasMovableBlackPiece(p), reference) << fen;
        } catch (...) {
            continue;  // White in check with Black to move: not a position
        }
        std::string whiteFen = fen;
        whiteFen.replace(whiteFen.find(" b "), 3, " w ");
        TRootPosition whiteToMove(whiteFen, 3);
        if (whiteToMove.Board().m_nWhiteKingChecker < 0) {
            EXPECT_EQ(HasMovableBlackPiece(whiteToMove.Board()), reference) << whiteFen;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

TEST(BlackNodeMobility, WhiteKingStepsUncoveringADiagonalCheck)
{
    struct Case {
        const char* white;
        const char* black;
        std::vector<int> squares;
    };
    const Case cases[] = {
        // The bishop on b2 behind the king on c3 aims at h8 once the king steps off.
        {"Kc3 Bb2", "Kh8", {Sq("b3"), Sq("b4"), Sq("c2"), Sq("c4"), Sq("d2"), Sq("d3")}},
        {"Kc3 Qa1", "Kh8 Rd8", {Sq("b3"), Sq("b4"), Sq("c2"), Sq("c4")}},  // the rook covers d2 and d3
        {"Kc3 Bb2 Pe5", "Kh8", {}},  // a man between the kings
        {"Kc3", "Kh8", {}},          // nothing behind
        {"Kc3 Rb2", "Kh8", {}},      // a rook behind
        {"Kc3 Nb2", "Kh8", {}},
        {"Kc3", "Kh8 Bb2", {}},      // a black piece behind
        {"Kc4 Bb2", "Kh8", {}},      // not on one diagonal
    };
    TOwnedChessboard b;
    for (const Case& c : cases) {
        test_position::PlacePieces(*b, c.white, c.black);
        uint8_t out[8];
        const int n = Guarded(*b, c.white, [&] { return ListWhiteKingDiagonalDiscoveryMoves(*b, out); });
        EXPECT_EQ(std::vector<int>(out, out + n), c.squares) << c.white << " / " << c.black;
    }
}

}  // namespace
