// Capture, pin and recapture tests: taking the checker against the legal
// move list, the rest by their cases.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/recapture_tests.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

void CheckTakingTheChecker(TChessboard& p, const std::string& where)
{
    if (!p.IsWhiteToMove() || p.m_nWhiteKingChecker < 0)
        return;
    const int c = p.m_nWhiteKingChecker;
    bool truth = false;
    if (c != 64 && c == p.m_LastMove.m_nTo) {
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n && !truth; ++i)
            truth = moves[i].m_nTo == c;
    }
    ASSERT_EQ(predicate_guard::Guarded(p, where, [&] { return CanWhiteCaptureCheckingPiece(p); }), truth) << where;
}

class TakingTheChecker : public ::testing::TestWithParam<std::string> {};

TEST_P(TakingTheChecker, AgreesWithLegalMovesOnThePerftTrees)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int) { CheckTakingTheChecker(p, where); });
}

INSTANTIATE_TEST_SUITE_P(Published, TakingTheChecker, ::testing::ValuesIn(PerftFens()));

TEST(TakingTheChecker, AgreesWithLegalMovesAfterRandomBlackMoves)
{
    VisitRandomSmallPositions(117, 40000, [](TChessboard& p, const std::string& fen, int) {
        if (p.IsWhiteToMove())
            return;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); ++i)
            CheckTakingTheChecker(*PlayLegal(p, moves[i]), fen + " " + MoveText(moves[i]));
    });
}

TEST(RecaptureTests, ByTheirCases)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh1", "Ka8 Nc3 Pd4");
    const uint8_t both[2] = {static_cast<uint8_t>(Sq("c3")), static_cast<uint8_t>(Sq("d4"))};
    EXPECT_TRUE(HasListedPieceCheaperThan(*b, 2, both, 3));
    EXPECT_FALSE(HasListedPieceCheaperThan(*b, 1, both, 3));
    test_position::PlacePieces(*b, "Kh1", "Kh8 Qa8 Pa7 Bb8 Nb7");
    EXPECT_TRUE(IsBlackQueenHemmedIn(*b, Sq("a8")));
    test_position::PlacePieces(*b, "Kh1", "Kh8 Qa8 Pa7 Bb8");
    EXPECT_FALSE(IsBlackQueenHemmedIn(*b, Sq("a8"))) << "the long diagonal is open";
    test_position::PlacePieces(*b, "Kh1 Nd4", "Ka8 Pe5");
    EXPECT_EQ(FindSoleUndefendedBlackPawnAttacker(*b, Sq("d4")), Sq("e5"));
    test_position::PlacePieces(*b, "Kh1 Nd4", "Ka8 Pe5 Nb5");
    EXPECT_EQ(FindSoleUndefendedBlackPawnAttacker(*b, Sq("d4")), 0) << "a second attacker";
}

}  // namespace
