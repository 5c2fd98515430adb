// The material searches and the promotion-run moves: worked cases, the
// promotion-run moves against the legal replies, and every call leaving the
// record and the ply slots above it as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/material_gains.h"
#include "engine/forced_mate/material_searches.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

bool CaptureAll(const char* fen, int plies, int threshold)
{
    TRootPosition root(fen, 4);
    TChessboard& p = root.Board();
    return Guarded(p, fen, [&] { return SearchCaptureAllBlackPieces(p, plies, threshold, 0); });
}

bool EveryReplyLoses(const char* fen, int plies, int threshold, int edgeLimit = 0)
{
    TRootPosition root(fen, 4);
    TChessboard& p = root.Board();
    return Guarded(p, fen, [&] { return SearchEveryBlackReplyLosesMaterial(p, plies, threshold, 0, edgeLimit); });
}

}  // namespace

TEST(MaterialSearches, BlackMustBeLeftKingAndPawns)
{
    // Qxd4 takes the knight for nothing; the rook on h7 keeps the search
    // from answering at once.
    EXPECT_TRUE(CaptureAll("7k/8/8/8/3n4/8/1R6/K2Q4 w - - 0 1", 1, 3));
    EXPECT_FALSE(CaptureAll("7k/8/8/8/3n4/8/1R6/K2Q4 w - - 0 1", 1, 4)) << "a knight is worth 3";
    EXPECT_FALSE(CaptureAll("7k/7r/8/8/3n4/8/1R6/K2Q4 w - - 0 1", 1, 3)) << "a rook is left";
    EXPECT_FALSE(CaptureAll("7k/7r/8/8/3n4/8/1R6/K2Q4 w - - 0 1", 1, 0)) << "the threshold alone is not enough";
}

TEST(MaterialSearches, PromotionGainDiffersBetweenTheSearches)
{
    const char* fen = "7k/1P6/8/8/8/8/8/K7 w - - 0 1";
    EXPECT_TRUE(CaptureAll(fen, 1, 8));
    EXPECT_FALSE(CaptureAll(fen, 1, 9));
    EXPECT_TRUE(EveryReplyLoses(fen, 1, 6));
    EXPECT_FALSE(EveryReplyLoses(fen, 1, 7));
}

TEST(MaterialSearches, BlackWithoutRepliesSucceedsOnlyInCheck)
{
    const char* stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
    const char* mate = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";
    EXPECT_FALSE(CaptureAll(stalemate, 2, 1));
    EXPECT_TRUE(CaptureAll(mate, 2, 1));
    EXPECT_FALSE(EveryReplyLoses(stalemate, 2, 1));
    EXPECT_TRUE(EveryReplyLoses(mate, 2, 1));
}

TEST(MaterialSearches, PawnOnTheSeventhCostsMoreToTheHunt)
{
    // Black's only move takes the checking pawn on g7 (a loss of 1, or of 3
    // in the hunt); then Qxa5 wins the rook: 5 - 1 = 4 against 5 - 3 = 2.
    const char* fen = "7k/4N1P1/8/r7/8/8/Q7/1B5K b - - 0 1";
    EXPECT_TRUE(CaptureAll(fen, 2, 4));
    EXPECT_FALSE(CaptureAll(fen, 2, 5));
    EXPECT_TRUE(EveryReplyLoses(fen, 2, 2));
    EXPECT_FALSE(EveryReplyLoses(fen, 2, 3));
}

TEST(MaterialSearches, BlackPromotionGains)
{
    auto gain = [](const char* fen) {
        TRootPosition root(fen, 4);
        TChessboard& p = root.Board();
        return Guarded(p, fen, [&] { return EvaluateBlackPromotions(p); });
    };
    EXPECT_EQ(gain("7k/8/8/8/8/8/8/R6K b - - 0 1"), 0) << "no pawn on the second rank";
    EXPECT_EQ(gain("7k/8/8/8/8/8/3p4/7K b - - 0 1"), 8) << "a free push";
    EXPECT_EQ(gain("7k/8/8/8/8/8/3p4/R6K b - - 0 1"), 0) << "the rook takes the new queen";
    EXPECT_EQ(gain("3r3k/8/8/8/8/8/3p4/R6K b - - 0 1"), 4) << "the rook retaken through the pawn's square";
    EXPECT_EQ(gain("7k/8/8/8/8/8/3p4/4R2K b - - 0 1"), 13) << "the rook on e1 taken";
    EXPECT_EQ(gain("7k/8/8/8/8/8/3p4/7K b - - 0 1"), 8);
    EXPECT_EQ(gain("7k/8/8/8/8/8/3p3R/7K b - - 0 1"), 0) << "in check from h8's file: no promotion counts";
}

TEST(MaterialSearches, PromotionRunLandsBetweenTheFiles)
{
    // Pawn file a, black king on c: only the b-file, and only squares no
    // black man takes on.
    TRootPosition root("8/8/8/2k5/8/8/8/4K2R w - - 0 1", 4);
    TChessboard& p = root.Board();
    TMove out[MAX_MOVES];
    const int n = Guarded(p, "run", [&] { return TestWhitePawnPromotionRun(p, 0, out); });
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i)
        texts.push_back(MoveToCoordinateText(out[i]));
    EXPECT_EQ(texts, std::vector<std::string>{}) << "h1 reaches no b-file square";
    TRootPosition rook("8/8/8/2k5/8/8/8/R3K3 w - - 0 1", 4);
    TChessboard& r = rook.Board();
    const int m = TestWhitePawnPromotionRun(r, 0, out);
    texts.clear();
    for (int i = 0; i < m; ++i)
        texts.push_back(MoveToCoordinateText(out[i]));
    EXPECT_EQ(texts, std::vector<std::string>{"a1b1"});
    TRootPosition near("8/8/8/1k6/8/8/8/R3K3 w - - 0 1", 4);
    EXPECT_EQ(TestWhitePawnPromotionRun(near.Board(), 0, out), 0) << "the king next to the file";
}

TEST(MaterialSearches, PromotionRunAgreesWithTheLegalReplies)
{
    std::mt19937 random(1290);
    for (int i = 0; i < 600 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        if (p.m_nWhiteKingChecker >= 0)
            continue;
        for (int file = 0; file < 8; ++file) {
            TMove out[MAX_MOVES];
            const int n = Guarded(p, fen, [&] { return TestWhitePawnPromotionRun(p, file, out); });
            std::vector<std::string> got;
            for (int j = 0; j < n; ++j)
                got.push_back(MoveToCoordinateText(out[j]));
            std::vector<std::string> want;
            TMove legal[MAX_MOVES];
            const int m = GenerateLegalMoves(p, legal, MAX_MOVES);
            const int kf = p.m_nBlackKingFile;
            for (int j = 0; j < m && std::abs(kf - file) > 1; ++j) {
                const uint8_t piece = p.m_Squares[legal[j].m_nFrom];
                const int tf = SquareFile(legal[j].m_nTo);
                if ((piece != WQ && piece != WR) || tf <= std::min(file, kf) || tf >= std::max(file, kf))
                    continue;
                TChessboard* after = PlayLegal(p, legal[j]);
                // A check changes what Black may take; the test judges the
                // square alone, so checking moves are left out here.
                if (after->m_nBlackKingChecker >= 0) {
                    got.erase(std::remove(got.begin(), got.end(), MoveToCoordinateText(legal[j])), got.end());
                    continue;
                }
                TMove replies[MAX_MOVES];
                const int r = GenerateLegalMoves(*after, replies, MAX_MOVES);
                bool taken = false;
                for (int k = 0; k < r; ++k)
                    taken = taken || replies[k].m_nTo == legal[j].m_nTo;
                if (!taken)
                    want.push_back(MoveToCoordinateText(legal[j]));
            }
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want) << fen << " file " << file;
        }
    }
}

TEST(MaterialSearches, SearchesLeaveThePositionAsItWas)
{
    std::mt19937 random(1291);
    for (int i = 0; i < 300 && !::testing::Test::HasFailure(); ++i) {
        const bool white = i % 2 == 0;
        const std::string fen = RandomSmallFen(random, white);
        TRootPosition root(fen, 4);
        TChessboard& p = root.Board();
        const int plies = white ? 3 : 2;
        Guarded(p, fen, [&] { return SearchCaptureAllBlackPieces(p, plies, 3, 0); });
        Guarded(p, fen, [&] { return SearchEveryBlackReplyLosesMaterial(p, plies, 3, 0, 3); });
        Guarded(p, fen, [&] { return CanWhiteWinMaterial(p, plies, 2, 0, 0); });
        Guarded(p, fen, [&] { return EvaluateBlackPromotions(p); });
    }
}
