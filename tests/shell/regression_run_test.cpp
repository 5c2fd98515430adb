// The regression run: every problem of a collection solved in turn, one
// line per problem in RegressionTest.log, "ok" where the keys are the
// expected ones and "failed" where they are not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "problem/collection_file.h"
#include "problem/problem_collection.h"
#include "shell/program_shell.h"
#include "shell/window_solve.h"

namespace {

const char* Collection = R"(2 #2
{
	FEN: 8/3R4/5k2/8/6B1/6N1/4N3/K1B5
	Answer:  Bg4-f5
}

3 #2
{
	FEN: 2k1r3/Qr1p4/2p1q3/Bp6/4NN1n/1P5B/1P1Q4/KR6
	Answer:  Qd2:d7
}

4 #2
{
	FEN: 8/2R5/4k3/6P1/4P3/4K1Q1/8/8
	Answer:  KEY
}
)";

// Runs the collection (with the key of problem 4 given) in a folder of its
// own and answers the lines of RegressionTest.log.
std::vector<std::string> RunRegression(const std::string& key4)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("brenmoor_regression_" + std::to_string(::getpid()) + "_" + key4);
    std::filesystem::create_directories(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::string text = Collection;
    text.replace(text.find("KEY"), 3, key4);
    std::ofstream(folder / "fixture.cp") << text;
    TProblemMap problems;
    ReadProblemCollectionFile((folder / "fixture.cp").string(), problems);
    std::vector<TChessProblem*> list;
    for (auto& [number, problem] : problems)
        list.push_back(problem.get());
    EXPECT_TRUE(StartRegressionRun(list, true));
    EXPECT_FALSE(StartRegressionRun(list, true)) << "one run at a time";
    for (int i = 0; i < 1200 && IsRegressionRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(IsRegressionRunning());
    for (int i = 0; i < 200 && SolvingThreadsRunning() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    JoinEndedSolvingThreads();
    std::vector<std::string> lines;
    std::ifstream log("RegressionTest.log");
    for (std::string line; std::getline(log, line);)
        if (line.rfind("[", 0) == 0)
            lines.push_back(line);
    std::filesystem::current_path(before);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return lines;
}

}  // namespace

TEST(RegressionRun, ExpectedKeysGiveOnlyOkLines)
{
    const std::vector<std::string> lines = RunRegression("Ke3-f4");
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find(" ok ("), std::string::npos) << line;
    EXPECT_NE(lines[0].find("Test #2 "), std::string::npos);
    EXPECT_NE(lines[2].find("Test #4 "), std::string::npos);
}

TEST(RegressionRun, OneChangedExpectedKeyGivesOneFailedLine)
{
    const std::vector<std::string> lines = RunRegression("Qg3-g4");
    ASSERT_EQ(lines.size(), 3u);
    int failed = 0;
    for (const std::string& line : lines)
        failed += line.find("failed") != std::string::npos ? 1 : 0;
    EXPECT_EQ(failed, 1);
    EXPECT_NE(lines[2].find("Test #4 M0 failed"), std::string::npos) << lines[2];
}
