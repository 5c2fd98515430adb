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
#include "shell/register_answer.h"
#include "tests/support/brute_force.h"
#include "tests/support/solve_support.h"

namespace {

namespace fs = std::filesystem;

class RegisterAnswer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_Folder = fs::temp_directory_path() / ("brenmoor-register-answer-" + std::to_string(::getpid()));
        fs::remove_all(s_Folder);
        fs::create_directories(s_Folder);
        SetPrecalcBaseDirectory(ToWide(s_Folder.string()));
        GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
        for (const char* type : {"Q", "R"}) {
            TGlobalRegister reg(TypeKeyFromString(type));
            TGeneratorSettings settings;
            settings.m_nThreads = 4;
            std::string error;
            ASSERT_EQ(GeneratePrecalculatedData(reg, settings, error), GENERATION_DONE) << error;
            ASSERT_TRUE(GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString(type)));
        }
    }
    static void TearDownTestSuite()
    {
        GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
        SetPrecalcBaseDirectory(L"");
        fs::remove_all(s_Folder);
    }
    static fs::path s_Folder;
};
fs::path RegisterAnswer::s_Folder;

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

}  // namespace
