#include "cli/cli_runner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "board/chess_exception.h"
#include "platform/text_utils.h"
#include "engine/search/solve_bookkeeping.h"
#include "engine/search/solve_problem.h"
#include "platform/sync.h"
#include "platform/ui/message.h"
#include "problem/chess_problem.h"
#include "problem/collection_file.h"
#include "problem/problem_collection.h"

namespace {

struct TCliOptions {
    std::string m_sPath;
    std::vector<int32_t> m_Numbers;
    bool m_bAll = false;
    uint32_t m_nTimeLimit = NO_TIME_LIMIT;
};

void PrintUsage(std::FILE* err)
{
    std::fputs("usage: brenmoor-cli COLLECTION.cp [NUMBER...] [--all] [--time-limit SECONDS]\n", err);
}

bool ParseNumber(const char* text, long long low, long long high, long long& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && *end == 0 && value >= low && value <= high;
}

bool ParseArguments(int argc, const char* const* argv, TCliOptions& options, std::FILE* err)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long long value = 0;
        if (arg == "--all") {
            options.m_bAll = true;
        } else if (arg == "--time-limit") {
            if (i + 1 >= argc || !ParseNumber(argv[i + 1], 1, 0xFFFFFFFELL, value)) {
                std::fputs("brenmoor-cli: --time-limit needs a number of seconds (1 or more)\n", err);
                return false;
            }
            options.m_nTimeLimit = static_cast<uint32_t>(value);
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(err, "brenmoor-cli: unknown switch %s\n", arg.c_str());
            return false;
        } else if (options.m_sPath.empty()) {
            options.m_sPath = arg;
        } else if (ParseNumber(argv[i], 0, 0x7FFFFFFF, value)) {
            options.m_Numbers.push_back(static_cast<int32_t>(value));
        } else {
            std::fprintf(err, "brenmoor-cli: not a problem number: %s\n", arg.c_str());
            return false;
        }
    }
    if (options.m_sPath.empty()) {
        std::fputs("brenmoor-cli: no collection file given\n", err);
        return false;
    }
    return true;
}

// The result text the window shows for a finished solve.
std::string ResultText(const TChessProblem& problem, const TMoveList& keys)
{
    const std::string number = std::to_string(problem.m_nNumber);
    const std::string description = platform::ui::ToUtf8(problem.m_sDescription);
    if (keys.Size() == 0)
        return "No solution found of the problem " + number + ". " + description;
    return std::to_string(keys.Size()) + " solution(s) found of the problem " + number + ". " + description + ": " +
           SolutionsText(*problem.m_pStartBoard, keys);
}

std::string ErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ChessException& e) {
        return e.m_Message;
    } catch (const std::string& e) {
        return e;
    } catch (const std::wstring& e) {
        return platform::ui::ToUtf8(e);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

enum class TSolveOutcome { Solved, TimedOut, Failed };

TSolveOutcome SolveOne(TChessProblem& problem, const TCliOptions& options, std::FILE* out, std::FILE* err)
{
    const uint32_t number = problem.m_nNumber;
    if (problem.m_nType != 1) {
        std::fprintf(err, "problem %u: Only mate problems (type=1) supported currently.\n", number);
        return TSolveOutcome::Failed;
    }
    if (options.m_bAll)
        problem.m_nOptionFlags |= OPT_ALLSOLUTIONS;
    uint64_t elapsed = 0;
    uint64_t questionTime = 0;
    uint8_t timedOut = 0;
    TSolvedDbInfo dbInfo{};
    TMoveList keys;
    try {
        std::fflush(out);
        keys = SolveProblem(&problem, nullptr, &elapsed, 0, &dbInfo, &questionTime, 0, 0, RestartSolveClock,
                            &timedOut);
    } catch (...) {
        std::fprintf(err, "problem %u: %s\n", number, ErrorText(std::current_exception()).c_str());
        return TSolveOutcome::Failed;
    }
    std::fprintf(out, "%s\n", ResultText(problem, keys).c_str());
    if (timedOut)
        std::fprintf(out, "problem %u: stopped by the time limit of %u s; the keys are those found so far\n", number,
                     options.m_nTimeLimit);
    const std::string list = keys.Size() ? SolutionsText(*problem.m_pStartBoard, keys) : "none";
    std::fprintf(out, "problem %u: %s (%.3f s)\n", number, list.c_str(), static_cast<double>(elapsed) / 1000.0);
    std::fflush(out);
    return timedOut ? TSolveOutcome::TimedOut : TSolveOutcome::Solved;
}

}  // namespace

int RunConsoleSolver(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    TCliOptions options;
    if (!ParseArguments(argc, argv, options, err)) {
        PrintUsage(err);
        return CLI_USAGE;
    }
    // Questions of the engine are answered without a window: the console
    // never blocks on one.
    platform::ui::SetHeadlessAnswer(platform::ui::IDYES);
    g_nSolveTimeLimitSeconds.store(options.m_nTimeLimit);

    bool badInput = false;
    TProblemMap problems;
    try {
        ReadProblemCollection(ToWide(options.m_sPath), problems, false);
    } catch (...) {
        // The problems read before the fault still run.
        std::fprintf(err, "brenmoor-cli: %s\n", ErrorText(std::current_exception()).c_str());
        badInput = true;
    }

    std::vector<TChessProblem*> selected;
    if (options.m_Numbers.empty()) {
        for (auto& [number, problem] : problems)
            selected.push_back(problem.get());
    } else {
        for (int32_t number : options.m_Numbers) {
            const auto it = problems.find(number);
            if (it == problems.end()) {
                std::fprintf(err, "problem %d: not in the collection\n", number);
                badInput = true;
            } else {
                selected.push_back(it->second.get());
            }
        }
    }

    int solved = 0, failed = 0, stopped = 0;
    uint64_t totalMs = 0;
    for (TChessProblem* problem : selected) {
        const uint64_t before = platform::GetTickCount64();
        switch (SolveOne(*problem, options, out, err)) {
        case TSolveOutcome::Solved: ++solved; break;
        case TSolveOutcome::TimedOut: ++stopped; break;
        case TSolveOutcome::Failed: ++failed; break;
        }
        totalMs += platform::GetTickCount64() - before;
    }
    g_nSolveTimeLimitSeconds.store(NO_TIME_LIMIT);
    std::fprintf(out, "summary: %d solved, %d stopped by the time limit, %d failed (%.3f s)\n", solved, stopped, failed,
                 static_cast<double>(totalMs) / 1000.0);
    std::fflush(out);
    if (badInput || failed)
        return CLI_BAD_INPUT;
    return stopped ? CLI_TIMED_OUT : CLI_OK;
}
