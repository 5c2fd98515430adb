// The queen-and-rook setup kept in the search data answers for a position
// after a Black reply.
#include <gtest/gtest.h>

#include <cstring>

#include "board/perft.h"
#include "engine/predicates/deepening_probes.h"
#include "engine/runtime/search_data.h"
#include "tests/support/test_position.h"

namespace {

TEST(StoredQueenRookSetup, ReadFromTheSearchData)
{
    TRootPosition root("8/8/8/3k4/8/2r5/8/Q5K1 w - - 0 1", 3);
    TChessboard& p = root.Board();
    TZugzwangTriangle& setup = SearchDataOf(p)->m_ZugzwangTriangle;
    EXPECT_FALSE(MatchesStoredQueenRookSetup(p)) << "nothing stored";
    std::memcpy(setup.m_Squares, p.m_Squares, 64);
    const char* queens[] = {"a1", "b2", "h8", "a8"};
    for (int i = 0; i < 4; ++i)
        setup.m_QueenSquares[i] = static_cast<uint8_t>(test_position::Sq(queens[i]));
    const char* rooks[] = {"c3", "c4", "h1"};
    for (int i = 0; i < 3; ++i)
        setup.m_RookSquares[i] = static_cast<uint8_t>(test_position::Sq(rooks[i]));
    EXPECT_TRUE(MatchesStoredQueenRookSetup(p)) << "the stored board";
    // The queen on another listed square, the rook on another listed one.
    TRootPosition moved("8/8/8/3k4/2r5/8/1Q6/6K1 w - - 0 1", 3);
    SearchDataOf(moved.Board())->m_ZugzwangTriangle = setup;
    EXPECT_TRUE(MatchesStoredQueenRookSetup(moved.Board()));
    TRootPosition elsewhere("8/8/8/3k4/8/2r5/2Q5/6K1 w - - 0 1", 3);
    SearchDataOf(elsewhere.Board())->m_ZugzwangTriangle = setup;
    EXPECT_FALSE(MatchesStoredQueenRookSetup(elsewhere.Board())) << "c2 is not listed";
}

}  // namespace
