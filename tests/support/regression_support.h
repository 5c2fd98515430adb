// Runs a collection through the window's regression run in a folder of its
// own and answers the whole RegressionTest.log that the run wrote.
#pragma once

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

namespace regression_support {

inline std::string RunRegressionLog(const std::string& collection, const std::string& tag, bool mirror = false)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brenmoor_regression_" + std::to_string(::getpid()) + "_" + tag);
    std::filesystem::create_directories(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ofstream(folder / "fixture.cp") << collection;
    TProblemMap problems;
    try {
        ReadProblemCollectionFile((folder / "fixture.cp").string(), problems);
    } catch (const std::string& error) {
        ADD_FAILURE() << error;
    }
    std::vector<TChessProblem*> list;
    for (auto& [number, problem] : problems)
        list.push_back(problem.get());
    EXPECT_TRUE(StartRegressionRun(list, true, mirror));
    EXPECT_FALSE(StartRegressionRun(list, true)) << "one run at a time";
    for (int i = 0; i < 1200 && IsRegressionRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(IsRegressionRunning());
    for (int i = 0; i < 200 && SolvingThreadsRunning() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    JoinEndedSolvingThreads();
    std::stringstream log;
    log << std::ifstream("RegressionTest.log").rdbuf();
    std::filesystem::current_path(before);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return log.str();
}

}  // namespace regression_support
