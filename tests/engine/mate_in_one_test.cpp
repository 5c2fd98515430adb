// The mate-in-one test and White's checking moves against the legal move
// list, on the published perft trees and on random small positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "board/checking_moves.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/runtime/search_data.h"
#include "board/validation.h"
#include "probe_test_support.h"
#include "tests/support/board_text.h"
#include "tests/support/random_endings.h"

using namespace probe_test;

namespace {

// Every listed move that is legal gives check, every legal checking move is
// listed, and none twice.
void ExpectCheckingMovesComplete(TChessboard& p, const std::string& where)
{
    TMove listed[MAX_MOVES];
    const int n = GenerateWhiteCheckingMoves(p, listed, MAX_MOVES);
    std::vector<std::string> fromGenerator;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = listed[i];
        if (!MakeWhiteMoveForAnalysis(*next, &move))
            continue;
        EXPECT_GE(next->m_nBlackKingChecker, 0) << where << ": listed " << MoveText(listed[i]) << " gives no check";
        fromGenerator.push_back(MoveText(listed[i]));
    }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            EXPECT_FALSE(SameMove(listed[i], listed[j])) << where << ": " << MoveText(listed[i]) << " listed twice";
    TMove legal[MAX_MOVES];
    const int m = GenerateLegalMoves(p, legal, MAX_MOVES);
    std::vector<std::string> checking;
    for (int i = 0; i < m; ++i) {
        TChessboard* next = CopyToNextPly(p);
        MakeWhiteMoveForAnalysis(*next, &legal[i]);
        if (next->m_nBlackKingChecker >= 0)
            checking.push_back(MoveText(legal[i]));
    }
    std::sort(fromGenerator.begin(), fromGenerator.end());
    std::sort(checking.begin(), checking.end());
    EXPECT_EQ(fromGenerator, checking) << where;
}

void ExpectMateInOneTruth(TChessboard& p, const std::string& where)
{
    const bool expected = BruteForceMateInOne(p);
    EXPECT_EQ(HasWhiteMateInOne(p), expected) << where;
}

class MateInOnePerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(MateInOnePerftTrees, AgreesWithLegalMovesAtEveryWhiteNode)
{
    TRootPosition root(GetParam(), 3);
    WalkLegalTree(root.Board(), 3, [&](TChessboard& p) {
        if (!p.IsWhiteToMove() || ::testing::Test::HasFailure())
            return;
        const std::string where = GetParam() + " after " + DescribeLine(p);
        ExpectCheckingMovesComplete(p, where);
        ExpectMateInOneTruth(p, where);
    });
}

INSTANTIATE_TEST_SUITE_P(Published, MateInOnePerftTrees, ::testing::ValuesIn(PerftFens()));

TEST(MateInOneRandom, AgreesWithLegalMovesOnSmallPositions)
{
    std::mt19937 random(20240611);
    int mates = 0;
    for (int i = 0; i < 40000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        ExpectCheckingMovesComplete(p, fen);
        const bool expected = BruteForceMateInOne(p);
        mates += expected;
        EXPECT_EQ(HasWhiteMateInOne(p), expected) << fen;
    }
    // The sample must reach the interesting cases.
    EXPECT_GT(mates, 400);
}

// Positions one move deep from random small positions, so that en passant
// and the line history take part.
TEST(MateInOneRandom, AgreesAfterABlackMove)
{
    std::mt19937 random(77);
    for (int i = 0; i < 6000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, false);
        TRootPosition root(fen, 2);
        TChessboard& p = root.Board();
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int j = 0; j < n; ++j) {
            TChessboard* next = CopyToNextPly(p);
            MakeBlackMoveForAnalysis(*next, &moves[j], 0);
            const std::string where = fen + " after " + MoveText(moves[j]);
            ExpectCheckingMovesComplete(*next, where);
            ExpectMateInOneTruth(*next, where);
        }
    }
}

struct TMateRow {
    const char* m_Fen;
    bool m_bMate;
    const char* m_Note;
};

class MateInOneTable : public ::testing::TestWithParam<TMateRow> {};

TEST_P(MateInOneTable, AnswersAsChessSays)
{
    const TMateRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    TChessboard& p = root.Board();
    EXPECT_EQ(HasWhiteMateInOne(p), row.m_bMate) << row.m_Note;
    EXPECT_EQ(BruteForceMateInOne(p), row.m_bMate) << row.m_Note;
}

TEST(MateInOne, LeavesTheMatingPositionInTheNextSlot)
{
    TRootPosition root("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 1);
    TChessboard& p = root.Board();
    ASSERT_TRUE(HasWhiteMateInOne(p));
    const TChessboard& slot = p.m_pSearchData->m_pPlyStack[p.m_nMoves];
    EXPECT_EQ(MoveText(slot.m_LastMove), "a1a8");
    EXPECT_EQ(slot.m_Squares[56], WR);
}

TEST(MateInOne, CastlingIsTriedLikeAnyCheck)
{
    // The king on e1 comes before the rook on h1: the castling is found.
    TRootPosition root("4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1", 1);
    TChessboard& p = root.Board();
    ASSERT_TRUE(HasWhiteMateInOne(p));
    EXPECT_EQ(MoveText(p.m_pSearchData->m_pPlyStack[p.m_nMoves].m_LastMove), "e1g1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MateInOneTable,
    ::testing::Values(
        TMateRow{"7k/8/6K1/8/8/8/8/R7 w - - 0 1", true, "Ra8 mates"},
        TMateRow{"7k/8/8/8/4K3/8/8/8 w - - 0 1", false, "bare kings"},
        TMateRow{"8/8/8/4k3/8/8/3PP3/4K3 w - - 0 1", false, "king and pawns against a king in the open"},
        // The pawn that would promote with mate is pinned against its king.
        TMateRow{"k7/4P3/1K6/8/8/8/8/4r3 w - - 0 1", false, "pinned promotion"},
        TMateRow{"k7/4P3/1K6/8/8/8/8/8 w - - 0 1", true, "free promotion e8=Q mates"},
        // Short castling checks along the f-file; the king has no flight.
        TMateRow{"4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1", true, "castling (or Rf1) mates"},
        TMateRow{"b3rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1", false, "Bf3 (or Bxh1) answers"},
        // White in check: the evasion that takes the checker mates.
        TMateRow{"6rk/6pp/8/8/8/8/8/R5qK w - - 0 1", false, "in check, the capture Rxg1 does not mate"},
        TMateRow{"6rk/6pp/8/8/8/8/5N2/6qK w - - 0 1", false, "in check, Kxg1 only"},
        TMateRow{"R3r2k/6pp/8/8/8/8/4K3/8 w - - 0 1", true, "in check, Rxe8 takes the checker with mate"},
        // A king move that uncovers the bishop's check, with the black king
        // walled in on two free squares off one diagonal (d5, f6): Kc4 mates.
        TMateRow{"8/8/3pp3/4kp2/4pp2/2K5/8/B7 w - - 0 1", true, "discovered mate by the king with a lone bishop"},
        // The two free squares d4 and f6 lie on the a1-h8 diagonal through the
        // king: the fast flight count must let the bishop check be tried.
        TMateRow{"8/8/3pp3/3Pkp2/2P1pp2/8/8/4B2K w - - 0 1", true, "Bc3 mates along the other diagonal"},
        TMateRow{"8/8/3pp3/2pkP3/2pp1P2/8/8/K2B4 w - - 0 1", true, "its mirror image: Bf3 mates"}));

}  // namespace

namespace {

// A random light ending: kings, up to four pawns a side and at most one
// white rook, bishop or knight; White to move, Black not in check. Written
// into the squares of `board`, a1 first; false when the set-up is not chess.
bool RandomLightEnding(std::mt19937& random, uint8_t (&board)[64])
{
    std::uniform_int_distribution<int> square(0, 63), pawns(0, 4), piece(0, 3);
    std::memset(board, 0, sizeof board);
    const int bk = square(random);
    board[bk] = BK;
    random_endings::TPlacer placer(random, board, bk, 2);
    auto put = [&](uint8_t code, bool nearKing) { placer.Put(code, nearKing); };
    put(WK, true);
    constexpr uint8_t pieces[] = {0, WR, WB, WN};
    if (const uint8_t extra = pieces[piece(random)])
        put(extra, true);
    for (int i = pawns(random); i > 0; --i)
        put(WP, true);
    for (int i = pawns(random); i > 0; --i)
        put(BP, true);
    return true;
}

// Sets the position's squares from the board (mirrored left to right when
// asked) and derives its fields; false when it is not a legal White-to-move
// position with Black out of check.
bool SetUpLightEnding(TChessboard& p, const uint8_t (&board)[64], bool mirror)
{
    for (int s = 0; s < 64; ++s)
        p.m_Squares[mirror ? MakeSquare(7 - SquareFile(s), SquareRank(s)) : s] = board[s];
    p.m_LastMove = MakeMove(0, 0);
    return ValidatePositionQuiet(p, false) && p.m_nBlackKingChecker < 0;
}

}  // namespace

// The fast flight count rules out a mate only where none exists: a light
// ending and its mirror image (which swaps the two diagonals through the
// black king) must agree with the legal move list.
TEST(MateInOneLightEndings, AgreeWithLegalMovesAndTheirMirrorImages)
{
    std::mt19937 random(1206);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1);
    TChessboard& p = root.Board();
    int positions = 0, mates = 0;
    uint8_t board[64];
    while (positions < 100000 && !::testing::Test::HasFailure()) {
        RandomLightEnding(random, board);
        for (bool mirror : {false, true}) {
            if (!SetUpLightEnding(p, board, mirror))
                continue;
            ++positions;
            const bool expected = BruteForceMateInOne(p);
            mates += expected;
            ASSERT_EQ(HasWhiteMateInOne(p), expected) << board_text::PlacementAndSide(p);
        }
    }
    EXPECT_GT(mates, 1000);
}
