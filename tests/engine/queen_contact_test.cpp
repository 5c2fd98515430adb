// White queen contact tests: a safe move, a defended contact square, and
// nearness to the black king; every call leaves the record as it was.
#include <gtest/gtest.h>

#include <string>

#include "board/material_predicates.h"
#include "board/perft.h"
#include "engine/predicates/queen_contact.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;

namespace {

struct TContactCase {
    const char* fen;
    bool safe;
    const char* why;
};

TEST(QueenContact, ContactSquaresDefendedAndUntakeable)
{
    const TContactCase cases[] = {
        {"R4rk1/8/8/7B/8/8/Q7/7K w - - 0 1", true, "f7 held by the h5 bishop; the f8 rook is pinned"},
        {"5rk1/8/8/7B/8/8/Q7/7K w - - 0 1", false, "the free f8 rook takes on f7"},
        {"R4rk1/8/8/8/8/8/Q7/7K w - - 0 1", false, "f7 is guarded by the queen alone"},
        {"6k1/8/8/8/8/8/8/Q1B4K w - - 0 1", false, "no contact square lies on a queen line"},
        {"6k1/8/8/8/8/8/8/Q6K w - - 0 1", false, "a lone queen is never defended"},
    };
    for (const TContactCase& c : cases) {
        SCOPED_TRACE(c.fen);
        TRootPosition root(c.fen, 1);
        TChessboard& p = root.Board();
        int queen = -1;
        for (int s = 0; s < 64; ++s)
            if (p.m_Squares[s] == WQ)
                queen = s;
        ASSERT_GE(queen, 0);
        EXPECT_EQ(predicate_guard::Guarded(p, c.fen, [&] { return HasSafeQueenContactMoveFrom(p, queen); }), c.safe)
            << c.why;
        EXPECT_EQ(predicate_guard::Guarded(p, c.fen, [&] { return HasWhiteQueenSafeContactMove(p); }), c.safe)
            << c.why;
        UpdateTrackedWhiteSquares(p);
        EXPECT_EQ(HasWhiteQueenSafeContactMove(p), c.safe) << "tracked: " << c.why;
    }
}

TEST(QueenContact, NoSafeQueenMoveInADoubleCheck)
{
    TRootPosition doubleCheck("k7/8/1N6/8/8/8/8/Q6K b - - 0 1", 2);
    ASSERT_EQ(doubleCheck.Board().m_nBlackKingChecker, 64);
    EXPECT_FALSE(HasWhiteQueenSafeMove(doubleCheck.Board()));
    TRootPosition open("6k1/8/8/8/8/8/8/Q6K w - - 0 1", 1);
    EXPECT_TRUE(HasWhiteQueenSafeMove(open.Board())) << "Qa8+ cannot be taken";
    TRootPosition noQueen("k7/8/8/8/8/8/8/R6K w - - 0 1", 1);
    EXPECT_FALSE(HasWhiteQueenSafeMove(noQueen.Board()));
}

struct TCloseCase {
    const char* fen;
    int close;
    const char* why;
};

TEST(QueenContact, NearnessRules)
{
    const TCloseCase cases[] = {
        {"8/8/8/8/Q2p3k/8/8/K7 w - - 0 1", 0, "on the king's rank behind a pawn, far away"},
        {"8/8/8/8/Q6k/8/8/K7 w - - 0 1", 1, "an open rank up to the square beside the king"},
        {"8/8/5Q2/8/7k/8/8/K7 w - - 0 1", 1, "two king steps away"},
        {"7k/8/8/8/8/8/8/K5Q1 w - - 0 1", 1, "an open file up to the rank below the king"},
        {"7k/8/8/8/6p1/8/8/K5Q1 w - - 0 1", 0, "the file is shut and the diagonal walk does not run"},
        {"8/7k/8/8/8/8/8/Q6K w - - 0 1", 1, "a diagonal walk to g7"},
        {"8/7k/8/8/3p4/8/8/Q6K w - - 0 1", 0, "the walk stops at d4"},
        {"8/7k/8/8/3p4/8/8/Q5QK w - - 0 1", 1, "the g1 queen is close by its file"},
        {"Q7/7k/8/8/8/8/8/Q5QK w - - 0 1", 3, "three close queens counted"},
    };
    for (const TCloseCase& c : cases) {
        SCOPED_TRACE(c.fen);
        TRootPosition root(c.fen, 1);
        TChessboard& p = root.Board();
        EXPECT_EQ(IsWhiteQueenCloseToBlackKing(p), c.close) << c.why;
    }
    // Tracking on: only the first queen (a1 here) is asked.
    TRootPosition two("8/7k/8/8/3p4/8/8/Q5QK w - - 0 1", 1);
    two.Board().m_bTrackWhitePieces = 1;
    two.Board().m_nWhiteQueenSquare = static_cast<uint8_t>(test_position::Sq("a1"));
    EXPECT_EQ(IsWhiteQueenCloseToBlackKing(two.Board()), 0);
    TRootPosition none("8/7k/8/8/8/8/8/R6K w - - 0 1", 1);
    UpdateTrackedWhiteSquares(none.Board());
    EXPECT_EQ(IsWhiteQueenCloseToBlackKing(none.Board()), 0);
}

// The record and the ply slots above the position stay untouched on the
// perft trees and on random small positions.
TEST(QueenContact, LeaveTheRecordAsItWas)
{
    const TNodeVisitor visit = [](TChessboard& p, const std::string& where, int) {
        predicate_guard::Guarded(p, where, [&] { return HasWhiteQueenSafeMove(p); });
        predicate_guard::Guarded(p, where, [&] { return HasWhiteQueenSafeContactMove(p); });
        predicate_guard::Guarded(p, where, [&] { return IsWhiteQueenCloseToBlackKing(p); });
    };
    VisitPerftLayersAndRandomPositions(2, 15120, 3000, visit);
}

}  // namespace
