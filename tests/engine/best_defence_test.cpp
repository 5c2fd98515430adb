// The black-defence search (node kinds 1 and 2) reports exactly the
// defences after which White has no mate in time, each once, on one thread
// and with four threads at each of two levels.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/validation.h"
#include "engine/runtime/search_data.h"
#include "engine/threads/black_defence.h"
#include "platform/sync.h"
#include "problem/fen.h"
#include "tests/support/brute_force.h"
#include "tests/support/solve_support.h"
#include "tests/support/test_position.h"

namespace {

std::vector<std::string> g_Reported;  // the defence callback's moves, in order

void CollectDefence(uint32_t packed, const char* text, uint32_t, int)
{
    if (!text)
        return;
    TMove move{static_cast<uint8_t>(packed & 0xFF), static_cast<uint8_t>((packed >> 8) & 0xFF),
               static_cast<uint8_t>((packed >> 16) & 0xFF), 0};
    g_Reported.push_back(solve_support::Uci(move));
}

// A random legal position with Black to move and at most six men, White not
// in check.
bool RandomBlackToMove(std::mt19937& rng, TChessboard& position, uint16_t plies)
{
    test_position::PlaceRandomMen(rng, position.m_Squares, 1 + static_cast<int>(rng() % 4));
    position.m_nMoves = position.m_nRootMoves = plies;
    position.m_bTrackWhitePieces = 0;
    return ValidatePositionQuiet(position, true) && !position.IsWhiteToMove() && position.m_nWhiteKingChecker < 0;
}

// The defences of the reference: those after which White does not mate
// within the plies left.
std::set<std::string> ReferenceRefutations(TChessboard& position)
{
    std::set<std::string> refutations;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(position, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(position);
        TMove move = moves[i];
        brute::MakeLegal(*after, &move);
        if (!brute::WhiteMatesWithin(*after, position.m_nMoves - 1))
            refutations.insert(solve_support::Uci(moves[i]));
    }
    return refutations;
}

TEST(BestDefence, RefutationsEqualTheExhaustiveSearch)
{
    struct TLayout {
        uint8_t m_nThreadsPerLevel;
        uint8_t m_nLevels;
    };
    std::mt19937 rng(20261218);
    const int positions = 500;
    int withRefutations = 0, allMated = 0;
    for (int i = 0; i < positions; ++i) {
        const uint16_t plies = static_cast<uint16_t>(2 * (1 + i % 2));  // White mates in 1 or 2 after the defence
        TOwnedChessboard probe;
        while (!RandomBlackToMove(rng, *probe, plies)) {
        }
        const std::set<std::string> expected = ReferenceRefutations(*probe);
        (expected.empty() ? allMated : withRefutations) += 1;
        // Stalemate is no mate: no defence, yet nothing mated.
        TMove any[MAX_MOVES];
        const bool stalemate = GenerateLegalMoves(*probe, any, MAX_MOVES) == 0 && probe->m_nBlackKingChecker < 0;
        for (const TLayout layout : {TLayout{1, 1}, TLayout{4, 2}}) {
            TChessProblem problem;
            TChessboard& position = *problem.m_pStartBoard;
            EnsureSearchData(position);
            std::memcpy(position.m_Squares, probe->m_Squares, 64);
            position.m_nMoves = position.m_nRootMoves = plies;
            position.m_bTrackWhitePieces = 0;
            ASSERT_TRUE(ValidatePositionQuiet(position, true));
            position.m_nPass = 2;
            position.m_nHeuristics = 0;
            SearchDataOf(position)->m_nThreadsPerLevel = layout.m_nThreadsPerLevel;
            problem.m_nMultithreadingLevels = layout.m_nLevels;
            problem.m_pfnDefenceFound = CollectDefence;
            SCOPED_TRACE(PositionToFenString(position, true) + " b, " + std::to_string(plies) + " plies, " +
                         std::to_string(layout.m_nThreadsPerLevel) + "^" + std::to_string(layout.m_nLevels));
            g_Reported.clear();
            const int8_t result = RunBlackDefenceSearch(problem, position);
            const std::set<std::string> reported(g_Reported.begin(), g_Reported.end());
            ASSERT_EQ(reported, expected);
            EXPECT_EQ(reported.size(), g_Reported.size()) << "a refutation reported twice";
            EXPECT_EQ(result, expected.empty() && !stalemate ? 1 : 0);
            // Without a refutation the best defence is elected among the
            // mated ones; with one, only refutations are kept.
            for (size_t k = 0; k < problem.m_vAnalysedMoves.size(); ++k) {
                const bool best = k < problem.m_vAnalysedMoveFlags.size() && problem.m_vAnalysedMoveFlags[k];
                EXPECT_EQ(best, expected.empty());
            }
        }
    }
    EXPECT_GT(withRefutations, 100);
    EXPECT_GT(allMated, 10);
}

}  // namespace

namespace {

// A skip aimed at this thread cuts the search of the defence under way (the
// white node below answers no mate at once, its plies being below the skip
// ply); the cut answer is no refutation. After the key b2-b4 of a mate in 8 every
// defence is mated in 7, so nothing may be reported, with or without a skip.
TEST(BestDefence, ASkipAimedAtThisThreadIsNoRefutation)
{
    TOwnedChessboard parsed;
    bool castling = false, enPassant = false;
    ASSERT_TRUE(ParseFen(*parsed, "k7/2K5/8/8/1P6/8/2P5/8 b - - 0 1", castling, enPassant));
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "with a skip" : "without a skip");
        TChessProblem problem;
        TChessboard& position = *problem.m_pStartBoard;
        EnsureSearchData(position);
        std::memcpy(position.m_Squares, parsed->m_Squares, 64);
        position.m_nMoves = position.m_nRootMoves = 14;
        position.m_bTrackWhitePieces = 0;
        ASSERT_TRUE(ValidatePositionQuiet(position, true));
        position.m_nPass = 2;
        position.m_nHeuristics = 0;
        problem.m_pfnDefenceFound = CollectDefence;
        g_Reported.clear();
        std::atomic<bool> done{false};
        std::atomic<bool> skipped{false};
        std::thread skipper([&] {
            if (!skip)
                return;
            while (!done.load() && problem.m_nNodes.load() < 2000)
                platform::Sleep(1);
            if (!done.load())
                skipped = problem.SkipCurrentMove(15, SearchDataOf(position)->m_nWorkerSlot, 0, 1, TMove{});
        });
        RunBlackDefenceSearch(problem, position);
        done = true;
        skipper.join();
        EXPECT_TRUE(g_Reported.empty()) << g_Reported.front();
        if (skip) {
            EXPECT_TRUE(skipped.load());
        }
    }
}

}  // namespace
