// White's mating move in one against the legal move list: the answer of
// FindWhiteMatingMove and HasWhiteMateInOne equals brute force, the move it
// reports mates, and the position comes back byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/white_mating_move.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;

namespace {

// The sweeps run a light count in the suite; BRENMOOR_FULL_SWEEPS=1 runs the
// full one.
int SweepCount(int light, int full)
{
    const char* full_ = std::getenv("BRENMOOR_FULL_SWEEPS");
    return full_ && *full_ == '1' ? full : light;
}

// The move, played with the analysis makers, checkmates.
bool IsLegalMate(TChessboard& p, TMove move)
{
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (SameMove(legal[i], move))
            return IsCheckmated(*PlayLegal(p, move));
    return false;
}

constexpr TMove Unset{NoSquare, NoSquare, 0x1f, 0};

// In check the first mating evasion of the evasion list is reported, its
// promotion byte with its marks; otherwise a move of the lowest square that holds a mating
// piece.
void ExpectFirstInOrder(TChessboard& p, const TMove& reported, const std::string& where)
{
    if (p.m_nWhiteKingChecker >= 0) {
        TMove evasions[MAX_MOVES];
        const int n = GenerateWhiteEvasions(p, evasions, MAX_MOVES);
        for (int i = 0; i < n; ++i)
            if (IsLegalMate(p, evasions[i])) {
                // The score byte is the generator's scratch.
                EXPECT_TRUE(SameMove(reported, evasions[i]) && reported.m_nPromotion == evasions[i].m_nPromotion)
                    << where << ": reported " << MoveText(reported) << ", first mating evasion "
                    << MoveText(evasions[i]);
                return;
            }
        return;
    }
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
    int lowest = 64;
    for (int i = 0; i < n; ++i)
        if (legal[i].m_nFrom < lowest && IsLegalMate(p, legal[i]))
            lowest = legal[i].m_nFrom;
    EXPECT_EQ(reported.m_nFrom, lowest) << where << ": reported " << MoveText(reported);
}

// Answers and the reported move, checked on one position.
void ExpectFinderTruth(TChessboard& p, const std::string& where)
{
    const bool expected = BruteForceMateInOne(p);
    TMove& slot = SearchDataOf(p)->m_FoundMove;
    slot = Unset;
    const bool found =
        predicate_guard::Guarded(p, where + " FindWhiteMatingMove", [&] { return FindWhiteMatingMove(p); });
    EXPECT_EQ(found, expected) << where;
    if (found) {
        EXPECT_TRUE(IsLegalMate(p, slot)) << where << ": reported " << MoveText(slot);
        ExpectFirstInOrder(p, slot, where);
    } else {
        EXPECT_TRUE(std::memcmp(&slot, &Unset, sizeof slot) == 0) << where << ": the slot was written on false";
    }
    EXPECT_EQ(predicate_guard::Guarded(p, where + " HasWhiteMateInOne", [&] { return HasWhiteMateInOne(p); }),
              expected)
        << where;
}

std::string Found(const std::string& fen)
{
    TRootPosition root(fen, 1);
    TChessboard& p = root.Board();
    if (!FindWhiteMatingMove(p))
        return "none";
    return MoveText(SearchDataOf(p)->m_FoundMove);
}

}  // namespace

TEST(WhiteMatingMove, AgreesWithBruteForceOnRandomPositions)
{
    std::mt19937 random(20261218);
    const int count = SweepCount(20000, 100000);
    int mates = 0;
    for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 1);
        mates += BruteForceMateInOne(root.Board());
        ExpectFinderTruth(root.Board(), fen);
    }
    EXPECT_GT(mates, count / 100);
}

// One Black move deep, so that en passant and the discovered checks after a
// black move take part; in check half the time.
TEST(WhiteMatingMove, AgreesWithBruteForceAfterABlackMove)
{
    std::mt19937 random(1812);
    const int count = SweepCount(2000, 10000);
    for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, false);
        TRootPosition root(fen, 2);
        TChessboard& p = root.Board();
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int j = 0; j < n; ++j)
            ExpectFinderTruth(*PlayLegal(p, moves[j]), fen + " after " + MoveText(moves[j]));
    }
}

TEST(WhiteMatingMove, PerftTreesAgreeWithBruteForce)
{
    for (const std::string& fen : PerftFens()) {
        TRootPosition root(fen, 3);
        WalkLegalTree(root.Board(), 2, [&](TChessboard& p) {
            if (p.IsWhiteToMove() && !::testing::Test::HasFailure())
                ExpectFinderTruth(p, fen + " after " + DescribeLine(p));
        });
    }
}

struct TFoundRow {
    const char* m_Fen;
    const char* m_Move;
    const char* m_Note;
};

class WhiteMatingMoveTable : public ::testing::TestWithParam<TFoundRow> {};

TEST_P(WhiteMatingMoveTable, ReportsTheFirstMatingMove)
{
    EXPECT_EQ(Found(GetParam().m_Fen), GetParam().m_Move) << GetParam().m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WhiteMatingMoveTable,
    ::testing::Values(TFoundRow{"7k/8/6K1/8/8/8/8/R7 w - - 0 1", "a1a8", "a plain rook mate"},
                      // Rooks on a1 and b2 both mate on the eighth rank.
                      TFoundRow{"7k/8/6K1/8/8/8/1R6/R7 w - - 0 1", "a1a8", "the piece on the lower square first"},
                      // Queen and rook promotions both mate.
                      TFoundRow{"3k4/1P6/3K4/8/8/8/8/8 w - - 0 1", "b7b8q", "the queen before the rook"},
                      TFoundRow{"7k/8/8/8/8/8/8/K7 w - - 0 1", "none", "no mate at all"}));
