// The Black reply tests and the short forced-mate probes against brute
// force: the reply counts equal those of the legal move list, every "mate"
// of a probe is a forced mate within its bound, and the position comes back
// byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/black_reply_tests.h"
#include "engine/forced_mate/short_mate_probes.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"
#include "tests/support/test_data.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

// White to move mates at once; the reference lifts the position to where
// its makers have plies to spare.
bool MatesInOne(TChessboard& p)
{
    return brute::WhiteMatesWithin(p, 1);
}

// The legal replies and those after which White has no mate in one.
struct TReplyCount {
    int m_nLegal = 0;
    int m_nDefences = 0;
    TMove m_First{};
};

TReplyCount CountDefences(TChessboard& p)
{
    TReplyCount count;
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(p, replies, MAX_MOVES);
    count.m_nLegal = n;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = PlayLegal(p, replies[i]);
        if (!MatesInOne(*after) && count.m_nDefences++ == 0)
            count.m_First = replies[i];
    }
    return count;
}

}  // namespace

TEST(BlackReplyTests, SingleDefenceAgreesWithBruteForce)
{
    int ones = 0, mets = 0;
    // Three plies at White's turn: one left after Black's reply, where no
    // material rule of the black maker applies.
    VisitPositionsAfterWhiteMoves(515, 600, 3, false, [&](TChessboard& p, const std::string& where) {
        const TReplyCount count = CountDefences(p);
        TMove defence{};
        const int answer = Guarded(p, where, [&] { return FindSingleBlackDefenceToMateInOne(p, &defence); });
        int expected = REPLIES_UNDECIDED;
        if (count.m_nDefences == 1)
            expected = REPLIES_ONE_ESCAPE;
        else if (count.m_nDefences == 0 && (count.m_nLegal > 0 || p.m_nBlackKingChecker >= 0))
            expected = REPLIES_ALL_MET;
        EXPECT_EQ(answer, expected) << where;
        if (answer == REPLIES_ONE_ESCAPE) {
            ++ones;
            EXPECT_TRUE(SameMove(defence, count.m_First)) << where << ": " << MoveText(defence);
        }
        mets += answer == REPLIES_ALL_MET;
    });
    EXPECT_GT(ones, 10);
    EXPECT_GT(mets, 10);
}

TEST(BlackReplyTests, OnlyEscapeIsSoundAndPieceMovesAreExact)
{
    VisitPositionsAfterWhiteMoves(616, 400, 3, false, [&](TChessboard& p, const std::string& where) {
        // "All met" means every reply is mated at once: a mate in two.
        TMove escape{};
        const int only = Guarded(p, where, [&] { return FindOnlyBlackMoveAvoidingMateInOne(p, &escape, -1); });
        if (only == REPLIES_ALL_MET) {
            EXPECT_EQ(CountDefences(p).m_nDefences, 0) << where;
        }
        // A black piece's move after which White has no mate in one.
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(p.m_Squares[s]))
                continue;
            for (bool capturesOnly : {false, true}) {
                bool expected = false;
                TMove replies[MAX_MOVES];
                const int n = GenerateLegalMoves(p, replies, MAX_MOVES);
                for (int i = 0; i < n && !expected; ++i) {
                    if (replies[i].m_nFrom != s)
                        continue;
                    const bool capture = p.m_Squares[replies[i].m_nTo] != 0 ||
                                         (PieceKind(p.m_Squares[s]) == KIND_PAWN &&
                                          SquareFile(replies[i].m_nTo) != SquareFile(s));
                    if (capturesOnly && !capture)
                        continue;
                    expected = !MatesInOne(*PlayLegal(p, replies[i]));
                }
                EXPECT_EQ(Guarded(p, where, [&] { return HasBlackPieceMoveAvoidingMateInOne(p, s, capturesOnly); }),
                          expected)
                    << where << " square " << s << (capturesOnly ? " captures" : "");
            }
        }
    });
}

// False means every reply but the excluded one loses within three plies.
TEST(BlackReplyTests, NoOtherDefenceMeansEveryOtherReplyLoses)
{
    int falses = 0;
    VisitPositionsAfterWhiteMoves(717, 300, 5, false, [&](TChessboard& p, const std::string& where) {
        TMove replies[MAX_MOVES];
        const int n = GenerateLegalMoves(p, replies, MAX_MOVES);
        if (n == 0)
            return;
        const TMove excluded = replies[0];
        const uint16_t key = static_cast<uint16_t>(excluded.m_nFrom << 8 | excluded.m_nTo);
        if (Guarded(p, where, [&] { return HasBlackDefenceOtherThanMove(p, key); }))
            return;
        ++falses;
        for (int i = 1; i < n; ++i) {
            if (replies[i].m_nFrom == excluded.m_nFrom && replies[i].m_nTo == excluded.m_nTo)
                continue;
            EXPECT_TRUE(brute::WhiteMatesWithin(*PlayLegal(p, replies[i]), 3))
                << where << ": " << MoveText(replies[i]) << " defends";
        }
    });
    EXPECT_GT(falses, 5);
}

TEST(BlackReplyTests, MoveInPlaceLeavesThePositionAsItWas)
{
    std::mt19937 random(818);
    for (int i = 0; i < 300; ++i) {
        const std::string fen = RandomSmallFen(random, i % 2 == 0);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int j = 0; j < n; ++j)
            for (int s = 0; s < 64; s += 9)
                Guarded(p, fen, [&] { return TestMoveInPlace(p, SquareFile(s), SquareRank(s), moves[j]); });
    }
}

// Every "mate" of a probe is a forced mate within its bound, on random
// positions and the published problems of up to three moves.
TEST(ShortMateProbes, EveryMateIsRealWithinTheBound)
{
    std::mt19937 random(919);
    int found = 0;
    auto check = [&](const std::string& fen, int plies) {
        TRootPosition root(fen, plies);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
        SCOPED_TRACE(fen + " plies " + std::to_string(plies));
        const bool probe = Guarded(p, "probe", [&] { return ProbeWhiteMovesWithinSevenPlies(p); });
        const bool only = Guarded(p, "only moves", [&] { return HasForcedMateByOnlyMoves(p, 7); });
        const bool within = Guarded(p, "within", [&] { return FindMateWithinPlies(p, 7); });
        const bool within3 = Guarded(p, "within 3", [&] { return FindMateWithinPlies(p, 3); });
        found += probe + only + within;
        if (probe || only || within) {
            EXPECT_TRUE(brute::WhiteMatesWithin(p, plies)) << probe << only << within;
        }
        if (within3) {
            EXPECT_TRUE(brute::WhiteMatesWithin(p, 3));
        }
        // One ply: the probe proves nothing, the search only a mate in one.
        p.m_nMoves = 1;
        EXPECT_FALSE(ProbeWhiteMovesWithinSevenPlies(p));
        EXPECT_EQ(FindMateWithinPlies(p, 7), MatesInOne(p));
    };
    for (int i = 0; i < 300 && !::testing::Test::HasFailure(); ++i)
        check(RandomSmallFen(random, true), 5);
    for (const test_data::TPublishedProblem& problem : test_data::ReadProblemTable("directmates.tsv"))
        if (problem.m_nMoves <= 3 && !::testing::Test::HasFailure())
            check(problem.m_sFen, 2 * problem.m_nMoves - 1);
    EXPECT_GT(found, 20);
}

namespace {

// White wins a black piece cleanly: a legal capture of a black bishop, rook,
// queen or knight (promotions as queens) after which Black has no legal
// capture of a white one.
bool BruteCleanWin(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        const uint8_t taken = p.m_Squares[moves[i].m_nTo];
        if (!IsBlackPiece(taken) || PieceKind(taken) < KIND_BISHOP)
            continue;
        if (moves[i].PromotionKind() && moves[i].PromotionKind() != KIND_QUEEN)
            continue;
        TChessboard* after = PlayLegal(p, moves[i]);
        TMove replies[MAX_MOVES];
        const int m = GenerateLegalMoves(*after, replies, MAX_MOVES);
        bool retaken = false;
        for (int j = 0; j < m && !retaken; ++j) {
            const uint8_t code = after->m_Squares[replies[j].m_nTo];
            retaken = IsWhitePiece(code) && PieceKind(code) >= KIND_BISHOP;
        }
        if (!retaken)
            return true;
    }
    return false;
}

}  // namespace

// True means every reply but a king step towards the edge loses a piece.
TEST(BlackReplyTests, EveryReplyLosesAPiece)
{
    int trues = 0;
    VisitPositionsAfterWhiteMoves(2929, 400, 5, false, [&](TChessboard& p, const std::string& where) {
        const bool all = Guarded(p, where, [&] { return AllBlackRepliesAnswered(p); });
        TMove replies[MAX_MOVES];
        const int n = GenerateLegalMoves(p, replies, MAX_MOVES);
        const int king = p.BlackKingSquare();
        auto edge = [](int s) {
            const int f = EdgeDistance(SquareFile(s)), r = EdgeDistance(SquareRank(s));
            return f < r ? f : r;
        };
        bool expected = true;
        for (int i = 0; i < n && expected; ++i) {
            if (replies[i].m_nFrom == king && edge(replies[i].m_nTo) < edge(king))
                continue;
            TChessboard* after = PlayLegal(p, replies[i]);
            expected = p.m_Squares[replies[i].m_nTo] == 0 && after->BlackPieceCount() > 0 && BruteCleanWin(*after);
        }
        EXPECT_EQ(all, expected) << where;
        trues += all;
    });
    EXPECT_GT(trues, 3);
}
