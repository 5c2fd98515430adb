#include "engine/predicates/white_attacking_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/move_makers.h"
#include "engine/runtime/search_data.h"
#include "tests/support/test_position.h"

namespace {

using test_position::PlacePieces;
using test_position::Sq;

std::string Text(const TMove& m)
{
    std::string t;
    t += static_cast<char>('a' + SquareFile(m.m_nFrom));
    t += static_cast<char>('1' + SquareRank(m.m_nFrom));
    t += static_cast<char>('a' + SquareFile(m.m_nTo));
    t += static_cast<char>('1' + SquareRank(m.m_nTo));
    if (m.PromotionKind())
        t += std::to_string(m.PromotionKind());
    return t;
}

struct WhiteAttackingMoves : ::testing::Test {
    TOwnedChessboard board;
    TChessboard& b() { return *board; }
    void Set(const std::string& white, const std::string& black)
    {
        PlacePieces(b(), white, black);
        b().m_nWhiteKingChecker = -1;
        b().m_nMoves = b().m_nRootMoves = 21;
        b().m_pSearchData->m_pRootBoard = board.get();
    }
    std::vector<std::string> Moves(const char* target, int capacity = WHITE_ATTACKING_MOVES_CAPACITY)
    {
        TMove moves[WHITE_ATTACKING_MOVES_CAPACITY];
        for (TMove& m : moves)
            m.m_nScore = 99;
        const int s = Sq(target);
        const int n = GenerateWhiteMovesAttackingSquare(b(), SquareFile(s), SquareRank(s), moves, capacity);
        std::vector<std::string> texts;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(moves[i].m_nScore, 0);
            texts.push_back(Text(moves[i]));
        }
        if (n < WHITE_ATTACKING_MOVES_CAPACITY) {
            EXPECT_EQ(moves[n].m_nScore, 99);  // nothing written past the count
        }
        return texts;
    }
    using V = std::vector<std::string>;
};

TEST_F(WhiteAttackingMoves, WorkedCases)
{
    Set("Ka1 Bc1", "Kh8");
    EXPECT_EQ(Moves("e5"), (V{"c1b2", "c1f4"}));
    Set("Ra1 Kh1", "Kh8");
    EXPECT_EQ(Moves("d4"), (V{"a1d1", "a1a4"}));
    Set("Ka1 Rd1", "Kh8 Nd3");
    EXPECT_EQ(Moves("d6"), (V{"d1d3"}));
    Set("Ka1 Rd1", "Kh8");
    EXPECT_EQ(Moves("d6"), (V{}));
    Set("Ka1 Pe2", "Kh8");
    EXPECT_EQ(Moves("d4"), (V{"e2e3"}));
    EXPECT_EQ(Moves("d5"), (V{"e2e4"}));
    EXPECT_EQ(Moves("e4"), (V{}));
    Set("Ka1 Pe2", "Kh8 Nd3 Bf3");
    EXPECT_EQ(Moves("e4"), (V{"e2d3", "e2f3"}));
    Set("Ka1 Pb7", "Kh1");
    EXPECT_EQ(Moves("d8"), (V{"b7b812", "b7b88"}));
    EXPECT_EQ(Moves("c6"), (V{"b7b816"}));
    Set("Ka1 Ke4", "Kh8");
    Set("Ke4", "Ka8");
    EXPECT_EQ(Moves("e6"), (V{"e4d5", "e4e5", "e4f5"}));
}

TEST_F(WhiteAttackingMoves, Castling)
{
    Set("Ke1 Rh1", "Kh8");
    const V moves = Moves("f5");
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0], "e1g1");
    EXPECT_NE(std::find(moves.begin(), moves.end(), "h1f1"), moves.end());
    Set("Ke1 Ra1 Rh1", "Kh8");
    EXPECT_EQ(Moves("d5"), (V{"a1d1", "a1a5", "e1c1", "h1h5"}));
    // Once the rook has moved in the line, no castling.
    Set("Ke1 Rh1", "Kh8");
    TChessboard* next = CopyToNextPly(b());
    next->m_LastMove = MakeMove(Sq("h2"), Sq("h1"));
    next->m_nMoves = 20;
    TMove moves2[WHITE_ATTACKING_MOVES_CAPACITY];
    const int n = GenerateWhiteMovesAttackingSquare(*next, 5, 4, moves2);
    for (int i = 0; i < n; ++i)
        EXPECT_NE(Text(moves2[i]), "e1g1");
    // The rook cannot reach past the king's new square: no castling for a
    // target behind it on the first rank.
    Set("Ke1 Ra1", "Kh8");
    const V behind = Moves("b1");
    EXPECT_EQ(std::find(behind.begin(), behind.end(), "e1c1"), behind.end());
}

TEST_F(WhiteAttackingMoves, DiscoveredAttacks)
{
    Set("Kh1 Qa1 Nc3", "Kh8");
    const V moves = Moves("e5");
    // The queen first, then all eight knight moves uncovering the diagonal.
    std::vector<std::string> knight;
    for (const auto& m : moves)
        if (m.rfind("c3", 0) == 0)
            knight.push_back(m);
    EXPECT_EQ(knight.size(), 8u);
    for (const auto& m : moves)
        EXPECT_FALSE(m == "a1b2" || m == "a1d4");
    Set("Kd4 Bb2", "Kh8");
    // The king's direct move first, then its moves off the diagonal in the
    // piece generator's order; d4-c3 keeps the line shut.
    V king = Moves("f6");
    ASSERT_FALSE(king.empty());
    EXPECT_EQ(king[0], "d4e5");
    std::sort(king.begin() + 1, king.end());
    EXPECT_EQ(king, (V{"d4e5", "d4c4", "d4c5", "d4d3", "d4d5", "d4e3", "d4e4"}));
    Set("Ka1 Re1 Be3", "Kh8");
    EXPECT_EQ(Moves("e6").size(), 11u);
    Set("Kh1 Bc4 Ra4", "Kh8");
    const V bishop = Moves("f4");
    int count = 0;
    for (const auto& m : bishop)
        count += m.rfind("c4", 0) == 0;
    EXPECT_EQ(count, 11);
}

TEST_F(WhiteAttackingMoves, PieceOnTargetAndCapacity)
{
    Set("Ka1 Bc1 Ra8", "Kh8");
    EXPECT_EQ(Moves("c1"), (V{"a1b2", "a1b1", "a8c8"}));
    Set("Kh1 Qa1 Nc3", "Kh8");
    const V all = Moves("e5");
    ASSERT_GT(all.size(), 3u);
    EXPECT_EQ(Moves("e5", 3), V(all.begin(), all.begin() + 3));
    EXPECT_EQ(Moves("e5", 0), V{});
}

}  // namespace
