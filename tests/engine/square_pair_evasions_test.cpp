// White's evasions that serve a pair of squares: worked cases, and every
// move listed legal, listed once, with key 0, the record left as it was.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/square_pair_services.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

std::vector<std::string> Evasions(const char* fen, const char* first, const char* second)
{
    TRootPosition root(fen, 3);
    TChessboard& p = root.Board();
    TMove out[MAX_MOVES];
    const int n = Guarded(p, fen, [&] {
        return CollectWhiteEvasionsForSquarePair(p, first[0] - 'a', first[1] - '1', second[0] - 'a', second[1] - '1',
                                                 out);
    });
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i)
        texts.push_back(MoveToCoordinateText(out[i]));
    return texts;
}

}  // namespace

TEST(SquarePairEvasions, WorkedCases)
{
    using V = std::vector<std::string>;
    // The queen on b7 checks along the long diagonal: the king may step onto
    // g1; g2 stays on the queen's line.
    EXPECT_EQ(Evasions("7k/1q6/8/8/8/8/8/R6K w - - 0 1", "g1", "g2"), V{"h1g1"});
    // Rxe1 takes the checker and then bears on e5 up the file, not on d5.
    EXPECT_EQ(Evasions("7k/8/8/8/8/8/8/R3r2K w - - 0 1", "a8", "e5"), V{"a1e1"});
    EXPECT_EQ(Evasions("7k/8/8/8/8/8/8/R3r2K w - - 0 1", "a8", "d5"), V{});
}

TEST(SquarePairEvasions, EveryMoveIsALegalEvasionListedOnce)
{
    std::mt19937 random(1140);
    int checks = 0, listed = 0;
    for (int i = 0; i < 3000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        if (p.m_nWhiteKingChecker < 0)
            continue;
        ++checks;
        for (int pair = 0; pair < 6; ++pair) {
            // Squares near the white king half the time, where the king's
            // own moves come in.
            auto near = [&] {
                const int f = p.m_nWhiteKingFile + static_cast<int>(random() % 5) - 2;
                const int r = p.m_nWhiteKingRank + static_cast<int>(random() % 5) - 2;
                return IsOnBoard(f, r) ? MakeSquare(f, r) : static_cast<int>(random() % 64);
            };
            const int h = pair % 2 ? near() : static_cast<int>(random() % 64);
            const int g = pair % 2 ? near() : static_cast<int>(random() % 64);
            TMove out[MAX_MOVES];
            const int n = Guarded(p, fen, [&] {
                return CollectWhiteEvasionsForSquarePair(p, SquareFile(h), SquareRank(h), SquareFile(g), SquareRank(g),
                                                         out);
            });
            listed += n;
            for (int j = 0; j < n; ++j) {
                TMove legal;
                EXPECT_TRUE(FindLegalMove(p, out[j], &legal)) << fen << " " << MoveToCoordinateText(out[j]);
                EXPECT_EQ(out[j].m_nScore, 0);
                for (int k = 0; k < j; ++k)
                    EXPECT_FALSE(SameMove(out[j], out[k])) << fen << " listed twice";
            }
        }
    }
    EXPECT_GT(checks, 20);
    EXPECT_GT(listed, 50);
}
