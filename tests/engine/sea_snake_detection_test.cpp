// The sea snake at the root: the gate, the heuristics word kept, the stop
// for every thread, and White's moves that leave Black one reply.
#include <gtest/gtest.h>

#include <random>

#include "board/perft.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/sea_snake_detection.h"
#include "engine/runtime/search_data.h"
#include "probe_test_support.h"
#include "problem/chess_problem.h"
#include "tests/support/test_position.h"

namespace {

// The g8 bishop's only other square e6 holds a white bishop; the a8
// knight's jumps are the a5 and d6 pawns'.
const char* const kSetUp = "n5bk/8/3PB1PP/P7/8/8/8/3K4 w - - 0 1";

struct TDetection {
    bool found;
    size_t filtered;
    uint32_t heuristics;
    uint32_t params;
};

TDetection Detect(const char* fen, int plies, bool stop = false)
{
    TChessProblem problem;
    TRootPosition root(fen, plies);
    TChessboard& p = root.Board();
    p.m_pProblem = &problem;
    p.m_nHeuristics = SH_DONTLETFIGUREUNBLOCK | SH_SEASNAKE;
    p.m_nHeurParams = 0x1234;
    if (stop)
        problem.RaiseInterrupt(3, -1);
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    TDetection d{DetectSeaSnake(p, n, moves), problem.m_sRootMoveFilter.size(), p.m_nHeuristics, p.m_nHeurParams};
    p.m_pProblem = nullptr;
    return d;
}

TEST(SeaSnakeDetection, GateAndHeuristicsWord)
{
    struct TCase {
        const char* fen;
        int plies;
        bool stop;
        const char* note;
    };
    const TCase cases[] = {
        {kSetUp, 13, false, "a root with fewer than fifteen plies is not examined"},
        {"k7/8/8/8/8/8/8/KQR5 w - - 0 1", 15, false, "only kings, queens and rooks"},
        {"k7/8/8/8/p7/8/8/7K w - - 0 1", 15, false, "a black pawn runs through"},
        {kSetUp, 15, true, "a stop for every thread ends the loop at once"},
        {kSetUp, 17, false, "no set-up arises after any White move"},
    };
    for (const TCase& c : cases) {
        const TDetection d = Detect(c.fen, c.plies, c.stop);
        EXPECT_FALSE(d.found) << c.note;
        EXPECT_EQ(d.filtered, 0u) << c.note;
        EXPECT_EQ(d.heuristics, SH_DONTLETFIGUREUNBLOCK | SH_SEASNAKE) << c.note;
        EXPECT_EQ(d.params, 0x1234u) << c.note;
    }
}

// Every move kept leaves Black exactly one reply without an immediate mate
// against it, by brute force over the legal moves.
TEST(SeaSnakeDetection, ForcedRepliesByBruteForce)
{
    std::mt19937 rng(1729);
    int kept = 0;
    for (int round = 0; round < 120; ++round) {
        const std::string fen = probe_test::RandomSmallFen(rng, true);
        TChessProblem problem;
        TRootPosition root(fen, 15);
        TChessboard& p = root.Board();
        p.m_pProblem = &problem;
        TMove out[MAX_MOVES];
        const int n = ListWhiteMovesWithForcedReply(p, out);
        for (int i = 0; i < n; ++i) {
            ++kept;
            TChessboard* after = probe_test::PlayLegal(p, out[i]);
            TMove replies[MAX_MOVES];
            const int r = GenerateLegalMoves(*after, replies, MAX_MOVES);
            int holding = 0;
            for (int j = 0; j < r; ++j) {
                TChessboard* reply = probe_test::PlayLegal(*after, replies[j]);
                holding += !probe_test::BruteForceMateInOne(*reply);
            }
            EXPECT_EQ(holding, 1) << fen << " " << probe_test::MoveText(out[i]);
        }
        p.m_pProblem = nullptr;
    }
    EXPECT_GT(kept, 0);
}

}  // namespace
