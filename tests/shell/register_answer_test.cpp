// The answer of the global register for a shown position: with the data of
// king and queen, and king and rook, against king generated here, the
// solutions are exactly the reference's mating moves, longer mates are told
// with their length, and a position the data do not cover is left to the
// search.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "board/validation.h"
#include "platform/text_utils.h"
#include "registers/global/generator.h"
#include "registers/global/position_type.h"
#include "registers/global/precalc_files.h"
#include "registers/global/register_cache.h"
#include "shell/current_solve.h"
#include "shell/move_values.h"
#include "shell/black_defence.h"
#include "board/perft.h"
#include <cstring>
#include "shell/register_answer.h"
#include "tests/support/brute_force.h"
#include "tests/support/precalc_data_folder.h"
#include "tests/support/solve_support.h"

namespace {

class RegisterAnswer : public TPrecalcDataSuite {
protected:
    static void SetUpTestSuite() { Prepare("register-answer", {"Q", "R"}); }
};

TEST_F(RegisterAnswer, SolutionsAreTheReferencesMatingMoves)
{
    const std::vector<const char*> fens = {
        "k7/8/1K6/8/8/8/8/7Q", "k7/8/2K5/8/8/8/8/7Q", "4k3/8/4K3/8/8/8/8/R7",
        "7k/8/5K2/8/8/8/8/1R6", "8/8/8/3k4/8/8/8/K6Q",  "8/8/8/8/3k4/8/8/R3K3",
    };
    int solved = 0;
    for (const char* fen : fens)
        for (const int moves : {2, 3}) {
            SCOPED_TRACE(std::string(fen) + " #" + std::to_string(moves));
            auto problem = solve_support::MakeProblem(std::string(fen) + " w - - 0 1", moves);
            TChessboard& position = *problem->m_pStartBoard;
            TRegisterAnswer answer;
            ASSERT_TRUE(AnswerFromGlobalRegister(position, problem->m_nStipulationPlies, answer));
            const std::vector<TMove> expected = brute::Keys(position, position.m_nMoves);
            EXPECT_EQ(solve_support::UciSet(answer.m_Solutions.m_Moves), solve_support::UciSet(expected));
            if (expected.empty()) {
                // Longer mates are told with their length in moves.
                EXPECT_EQ(answer.m_sLongerMates.rfind(" >> #", 0), 0u) << answer.m_sLongerMates;
            } else {
                ++solved;
                EXPECT_TRUE(answer.m_sLongerMates.empty());
                EXPECT_FALSE(answer.m_sResultText.empty());
            }
            // The current-position solve takes the register's answer.
            const TCurrentSolve current = SolveFromCurrentPosition(*problem, position, true);
            EXPECT_TRUE(current.m_bFromRegister);
            EXPECT_EQ(solve_support::UciSet(current.m_Solutions.m_Moves), solve_support::UciSet(expected));
        }
    EXPECT_GE(solved, 3);
}

TEST_F(RegisterAnswer, PositionsWithoutDataAreLeftToTheSearch)
{
    // Two knights: no data generated; seven men: more than any data holds.
    for (const char* fen : {"7k/8/5K2/8/8/8/8/1NN5", "7k/5ppp/8/8/8/8/PP6/KR6"}) {
        SCOPED_TRACE(fen);
        auto problem = solve_support::MakeProblem(std::string(fen) + " w - - 0 1", 2);
        TRegisterAnswer answer;
        EXPECT_FALSE(AnswerFromGlobalRegister(*problem->m_pStartBoard, problem->m_nStipulationPlies, answer));
        EXPECT_EQ(answer.m_Solutions.Size(), 0u);
        EXPECT_FALSE(SolveFromCurrentPosition(*problem, *problem->m_pStartBoard, true).m_bFromRegister);
    }
}

// The moves of a position with White to move and their values: the short
// ones are the reference's mate lengths, stalemates count as no mate.
TEST_F(RegisterAnswer, MoveValuesOfWhiteMovesMatchTheReference)
{
    int stalemates = 0;
    for (const char* fen : {"k7/8/1K6/8/8/8/8/7Q", "4k3/8/4K3/8/8/8/8/R7", "k7/8/2K5/8/8/8/8/1Q6"}) {
        SCOPED_TRACE(fen);
        auto problem = solve_support::MakeProblem(std::string(fen) + " w - - 0 1", 3);
        TChessboard& position = *problem->m_pStartBoard;
        TMoveValueMap values;
        ASSERT_TRUE(CollectMoveValuesFromGlobalRegister(position, values));
        // Printed best first for White: the quickest mate leads, stalemates
        // ("=") after every mate.
        const std::vector<std::string> lines = MoveValueLines(values, true);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.front().find(" #" + std::to_string(values.begin()->first)), std::string::npos) << lines.front();
        if (values.count(MOVE_VALUE_NO_MATE)) {
            EXPECT_EQ(lines.back().substr(lines.back().size() - 2), " =");
        }
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(position, moves, MAX_MOVES);
        int listed = 0;
        for (const auto& [key, group] : values)
            listed += static_cast<int>(group.size());
        EXPECT_EQ(listed, n) << "every legal move has its value";
        for (int i = 0; i < n; ++i) {
            uint32_t bits = 0;
            std::memcpy(&bits, &moves[i], sizeof bits);
            int16_t key = 0;
            for (const auto& [k, group] : values)
                if (group.count(bits))
                    key = k;
            SCOPED_TRACE(solve_support::Uci(moves[i]) + " key " + std::to_string(key));
            EXPECT_NE(key, MOVE_VALUE_UNSETTLED);
            EXPECT_GT(key, 0) << "Black has no mating material";
            TChessboard* after = CopyToNextPly(brute::WithRoom(position, 3));
            TMove move = moves[i];
            brute::MakeLegal(*after, &move);
            TMove replies[MAX_MOVES];
            if (GenerateLegalMoves(*after, replies, MAX_MOVES) == 0 && after->m_nBlackKingChecker < 0) {
                EXPECT_EQ(key, MOVE_VALUE_NO_MATE) << "stalemate";
                ++stalemates;
                continue;
            }
            const bool inOne = brute::MoveMates(brute::WithRoom(position, 3), moves[i], 1);
            const bool inTwo = brute::MoveMates(brute::WithRoom(position, 3), moves[i], 3);
            if (inOne)
                EXPECT_EQ(key, 1);
            else if (inTwo)
                EXPECT_EQ(key, 2);
            else
                EXPECT_GT(key, 2);
        }
    }
    EXPECT_GT(stalemates, 0);
}

TEST_F(RegisterAnswer, MoveValuesOfBlackMovesAndTheirLimits)
{
    // Black's queen mates: every Black move is a win for Black or, when it
    // gives the queen away or stalemates, no mate.
    auto problem = solve_support::MakeProblem("7K/8/5k2/8/8/8/8/q7 w - - 0 1", 3);
    TChessboard& position = *problem->m_pStartBoard;
    position.m_nMoves = position.m_nRootMoves = 4;
    ASSERT_TRUE(ValidatePositionQuiet(position, true));
    TMoveValueMap values;
    ASSERT_TRUE(CollectMoveValuesFromGlobalRegister(position, values));
    ASSERT_FALSE(values.empty());
    EXPECT_LT(values.begin()->first, 0) << "Black mates after its best move";
    for (const auto& [key, group] : values)
        EXPECT_TRUE(key < 0 || key == MOVE_VALUE_NO_MATE) << key;
    // Printed best first for Black: its quickest mate leads.
    const std::vector<std::string> lines = MoveValueLines(values, false);
    ASSERT_FALSE(lines.empty());
    int16_t quickest = values.begin()->first;
    for (const auto& [key, group] : values)
        if (key < 0)
            quickest = key;  // the keys ascend: the last negative one is nearest 0
    EXPECT_NE(lines.front().find(" -#" + std::to_string(-quickest)), std::string::npos) << lines.front();
    // Fewer than 2 plies: nothing.
    auto one = solve_support::MakeProblem("k7/8/1K6/8/8/8/8/7Q w - - 0 1", 1);
    TMoveValueMap none;
    EXPECT_FALSE(CollectMoveValuesFromGlobalRegister(*one->m_pStartBoard, none));
    EXPECT_TRUE(none.empty());
    // Two knights: no data, so the moves are not settled.
    auto knights = solve_support::MakeProblem("7k/8/5K2/8/8/8/8/1NN5 w - - 0 1", 3);
    TMoveValueMap unsettled;
    EXPECT_FALSE(CollectMoveValuesFromGlobalRegister(*knights->m_pStartBoard, unsettled));
    EXPECT_TRUE(unsettled.count(MOVE_VALUE_UNSETTLED));
}

// Black's defence from the register alone: the reply with the longest
// mate, or the first after which White cannot mate in time, as the
// reference finds them.
TEST_F(RegisterAnswer, BlackDefenceFromTheRegister)
{
    for (const uint16_t plies : {6, 2}) {
        SCOPED_TRACE(plies);
        auto problem = solve_support::MakeProblem("2k5/8/2K5/8/8/8/8/7Q w - - 0 1", 4);
        TChessboard& position = *problem->m_pStartBoard;
        position.m_nMoves = position.m_nRootMoves = plies;
        ASSERT_TRUE(ValidatePositionQuiet(position, true));
        TMove replies[MAX_MOVES];
        const int n = GenerateLegalMoves(position, replies, MAX_MOVES);
        ASSERT_GT(n, 1);
        std::string refutation;
        std::set<std::string> longest;
        int longestPlies = 0;
        for (int i = 0; i < n; ++i) {
            TChessboard* after = CopyToNextPly(position);
            TMove reply = replies[i];
            brute::MakeLegal(*after, &reply);
            int mate = 0;
            for (int p = 1; p <= after->m_nMoves && !mate; p += 2)
                mate = brute::WhiteMatesWithin(*after, p) ? p : 0;
            if (!mate) {
                if (refutation.empty())
                    refutation = solve_support::Uci(replies[i]);
                continue;
            }
            if (mate > longestPlies)
                longest.clear(), longestPlies = mate;
            if (mate == longestPlies)
                longest.insert(solve_support::Uci(replies[i]));
        }
        const TBlackDefence found = FindBlackDefence(*problem, position);
        EXPECT_TRUE(found.m_bFromRegister);
        if (!refutation.empty()) {
            EXPECT_EQ(found.m_nVerdict, 0);
            EXPECT_EQ(solve_support::Uci(found.m_Defence), refutation);
        } else {
            EXPECT_EQ(found.m_nVerdict, 1);
            EXPECT_TRUE(longest.count(solve_support::Uci(found.m_Defence))) << solve_support::Uci(found.m_Defence);
        }
    }
}

}  // namespace
