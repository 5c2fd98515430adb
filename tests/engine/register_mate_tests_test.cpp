// The register-backed mate tests of fixed depth against the plain
// exhaustive search, with the register cold and warm; positions whose
// squares do not tell their en-passant or castling state are never stored;
// stalemate is no mate of every reply.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "board/perft.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "engine/white/register_mate_tests.h"
#include "candidate_probe_bench.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/board_text.h"
#include "tests/support/brute_force.h"

namespace {

using probe_bench::TProbeBench;

// Kings and a few men, White to move, Black not in check: a lone black
// king often, so that the exhaustive search stays quick.
std::string RandomFewMen(std::mt19937& random, TProbeBench& bench, int plies, int maxMen, bool kingOnEdge = false)
{
    static const char White[] = "QRRBNPP";
    static const char Black[] = "pnbr";
    std::uniform_int_distribution<int> square(0, 63), whiteCount(1, 2), blackCount(0, 1), pick(0, 6), pickB(0, 3);
    for (;;) {
        char board[64];
        std::memset(board, 0, sizeof board);
        auto put = [&](char c) {
            for (int tries = 0; tries < 20; ++tries) {
                const int s = square(random);
                if (board[s] || ((c == 'P' || c == 'p') && (SquareRank(s) == 0 || SquareRank(s) == 7)))
                    continue;
                board[s] = c;
                return;
            }
        };
        if (kingOnEdge)
            board[56 + square(random) % 8] = 'k';
        else
            put('k');
        put('K');
        for (int i = whiteCount(random); i > 0; --i)
            put(White[pick(random)]);
        for (int i = blackCount(random); i > 0; --i)
            put(Black[pickB(random)]);
        const std::string fen = board_text::PlacementOfLetters(board) + " w - - 0 1";
        try {
            TChessboard& p = bench.Set(fen, plies);
            if (p.m_nBlackKingChecker >= 0 || p.MenCount() + 2 > maxMen ||
                KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) < 2)
                continue;
        } catch (...) {
            continue;
        }
        return fen;
    }
}

}  // namespace

TEST(RegisterMateTests, FivePliesAgreeWithBruteForceColdAndWarm)
{
    TProbeBench bench;
    std::mt19937 random(1511041);
    int mates = 0;
    for (int i = 0; i < 120 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomFewMen(random, bench, 5, 5);
        TChessboard& p = bench.Set(fen, 5);
        if (bench.Stored(p, 5) != 254)
            continue;
        const bool expected = brute::WhiteMatesWithin(bench.Set(fen, 5), 5);
        mates += expected;
        TChessboard& q = bench.Set(fen, 5);
        SCOPED_TRACE(fen);
        EXPECT_EQ(predicate_guard::Guarded(q, "cold", [&] { return IsMateInPliesByAggregatedRegister(q); }), expected);
        EXPECT_EQ(bench.Stored(q, 5), expected ? 1 : 0) << "the answer was not stored";
        EXPECT_EQ(predicate_guard::Guarded(q, "warm", [&] { return IsMateInPliesByAggregatedRegister(q); }), expected);
    }
    EXPECT_GT(mates, 10);
}

TEST(RegisterMateTests, SevenPliesAgreeWithBruteForce)
{
    TProbeBench bench;
    std::mt19937 random(1511042);
    int mates = 0, asked = 0;
    for (int i = 0; i < 40 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomFewMen(random, bench, 7, 4, true);
        const bool expected = brute::WhiteMatesWithin(bench.Set(fen, 7), 7);
        mates += expected;
        ++asked;
        TChessboard& q = bench.Set(fen, 7);
        SCOPED_TRACE(fen);
        EXPECT_EQ(predicate_guard::Guarded(q, "long", [&] { return IsMateInPliesLongByAggregatedRegister(q); }),
                  expected);
        TChessboard& r = bench.Set(fen, 7);
        const bool named = IsMateInPliesLong(r);
        EXPECT_EQ(named, expected);
        if (named) {
            const TMove key = SearchDataOf(r)->m_FoundMove;
            EXPECT_TRUE(brute::MoveMates(brute::WithRoom(r, 7), key, 7)) << probe_test::MoveText(key);
        }
    }
    EXPECT_GT(mates, 3);
    EXPECT_LT(mates, asked);
}

TEST(RegisterMateTests, FourPliesAreSearchedAsThreeOnAFreeSlot)
{
    TProbeBench bench;
    // Qg7 mate is there; with four plies left the position is asked as a
    // mate in two and the slot below it is left alone.
    TChessboard& p = bench.Set("7k/8/6K1/8/8/8/8/6Q1 w - - 0 1", 4);
    TChessboard* below = &p.m_pSearchData->m_pPlyStack[4];
    TChessboard saved;
    std::memcpy(static_cast<void*>(&saved), below, sizeof saved);
    EXPECT_TRUE(predicate_guard::Guarded(p, "four", [&] { return IsMateInPliesByAggregatedRegister(p); }));
    EXPECT_EQ(std::memcmp(&saved, below, sizeof saved), 0) << "the slot indexed by the plies left was written";
    // A position that itself lives in that slot (a copy given four plies
    // in its parent's child slot) comes back as it was.
    std::memcpy(static_cast<void*>(below), &p, sizeof p);
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), below, sizeof before);
    EXPECT_TRUE(IsMateInPliesByAggregatedRegister(*below));
    EXPECT_EQ(std::memcmp(&before, below, sizeof before), 0) << "the position was rewritten";
    EXPECT_TRUE(IsMateInPlies(*below));
    EXPECT_EQ(std::memcmp(&before, below, sizeof before), 0) << "the position was rewritten by the plain mate test";
}

TEST(RegisterMateTests, HistoryDependentPositionsAreNeverStored)
{
    TProbeBench bench;
    // A black pawn's double step beside a white pawn: en passant possible.
    TChessboard& start = bench.Set("7k/3p4/8/4P3/8/8/8/R3K3 b - - 0 1", 8);
    TChessboard* p = probe_test::PlayLegalText(start, "d7d5");
    ASSERT_EQ(p->m_nMoves, 7);
    p->m_nMoves = 5;
    IsMateInPliesByAggregatedRegister(*p);
    EXPECT_EQ(bench.Stored(*p, 5), 254) << "an en-passant position was stored";
    // The white king back on e1 after a walk, a rook on a1: no castling,
    // though the squares alone would allow it.
    TChessboard& root = bench.Set("7k/8/8/8/8/8/8/R3K3 w - - 0 1", 11);
    TChessboard* q = &root;
    for (const char* move : {"e1e2", "h8g8", "e2e1", "g8h8"})
        q = probe_test::PlayLegalText(*q, move);
    q->m_nMoves = 5;
    IsMateInPliesByAggregatedRegister(*q);
    EXPECT_EQ(bench.Stored(*q, 5), 254) << "a position with castling lost by the line was stored";
}

TEST(RegisterMateTests, EveryReplyMatedAndTheDriveToTheEdge)
{
    struct TCase {
        const char* fen;
        bool allMated;
    };
    const TCase cases[] = {
        // Checkmated: no reply, every reply mated.
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", true},
        // Stalemated: no reply, but no mate either.
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false},
        // The king's only step is met by a mate in one.
        {"7k/8/5K2/8/8/8/8/6R1 b - - 0 1", true},
        // A free king.
        {"8/8/3k4/8/8/8/8/K6R b - - 0 1", false},
    };
    TProbeBench bench;
    for (const TCase& c : cases) {
        TChessboard& p = bench.Set(c.fen, 6);
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(predicate_guard::Guarded(p, "all", [&] { return AreAllBlackRepliesMated(p); }), c.allMated);
    }
    // Not in check: no drive. A checker the king can take: no drive.
    TChessboard& free = bench.Set("8/8/3k4/8/8/8/8/K6R b - - 0 1", 8);
    EXPECT_FALSE(DoesCheckDriveBlackKingToEdge(free));
    TChessboard& takes = bench.Set("8/8/8/8/8/8/6Qk/K7 b - - 0 1", 8);
    EXPECT_FALSE(DoesCheckDriveBlackKingToEdge(takes));
}
