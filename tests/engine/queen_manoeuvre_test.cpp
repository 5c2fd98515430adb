// The queen manoeuvre search towards a given board: its Black node counts a
// mate, not a stalemate, as success; the target board and a safely won
// black queen end a White node; a failed search leaves no tree behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/perft.h"
#include "engine/forced_mate/queen_manoeuvre.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"

using predicate_guard::Guarded;

namespace {

bool Search(const std::string& fen, int plies, std::vector<TMoveTreeNode>& tree, const char* targetFen = nullptr)
{
    TRootPosition root(fen, plies);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies + 2);
    TChessboard target;
    std::memcpy(static_cast<void*>(&target), &p, sizeof target);
    if (targetFen) {
        TRootPosition other(targetFen, 1);
        std::memcpy(target.m_Squares, other.Board().m_Squares, sizeof target.m_Squares);
    }
    return Guarded(p, fen, [&] { return SearchForBoard(p, plies, tree, target, 1, 0); });
}

}  // namespace

// Regression: a Black node without a legal reply counted as success even
// when Black was not in check, so a stalemating queen move "reached" any
// board.
TEST(QueenManoeuvre, StalemateIsNoSuccessButMateIs)
{
    std::vector<TMoveTreeNode> tree;
    EXPECT_FALSE(Search("k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 2, tree, "8/8/8/8/8/8/8/k1K1Q3 w - - 0 1"));
    EXPECT_TRUE(tree.empty());
    EXPECT_TRUE(Search("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 2, tree, "8/8/8/8/8/8/8/k1K1Q3 w - - 0 1"));
    // The White node before it: the tree keeps one queen move, not the
    // stalemating Qc7.
    tree.clear();
    EXPECT_TRUE(Search("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", 3, tree, "8/8/8/8/8/8/8/k1K1Q3 w - - 0 1"));
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_NE(tree[0].m_Move.m_nTo, 50) << "Qc7 stalemates";
}

TEST(QueenManoeuvre, TargetBoardAndWonQueenEndTheWhiteNode)
{
    std::vector<TMoveTreeNode> tree;
    // Already the target.
    EXPECT_TRUE(Search("7k/8/8/8/8/8/8/K2Q4 w - - 0 1", 3, tree));
    EXPECT_TRUE(tree.empty());
    // The white queen takes the black queen and cannot be taken back.
    EXPECT_TRUE(Search("7k/8/8/8/3q4/8/8/K2Q4 w - - 0 1", 3, tree, "8/8/8/8/8/8/8/k1K1Q3 w - - 0 1"));
    // No queen: nothing to manoeuvre.
    EXPECT_FALSE(Search("7k/8/8/8/8/8/8/K2R4 w - - 0 1", 3, tree, "8/8/8/8/8/8/8/k1K1Q3 w - - 0 1"));
}
