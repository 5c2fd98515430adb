#include "cli/cli_runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/precalc_commands.h"
#include "board/chess_exception.h"
#include "platform/text_utils.h"
#include "engine/search/solve_bookkeeping.h"
#include "engine/search/solve_problem.h"
#include "platform/sync.h"
#include "platform/ui/message.h"
#include "problem/chess_problem.h"
#include "problem/collection_file.h"
#include "problem/problem_collection.h"
#include "problem/problem_registers.h"
#include "registers/temporary/register_settings.h"
#include "shell/program_shell.h"

namespace {

struct TCliOptions {
    std::string m_sPath;  // as given: the file system's bytes, also when they are no UTF-8
    std::vector<int32_t> m_Numbers;
    bool m_bAll = false;
    bool m_bHelp = false;
    uint32_t m_nTimeLimit = NO_TIME_LIMIT;
    std::string m_sSolvedDbDir;  // empty: the solved-problems database is not used
    int m_nThreads = -1;         // root threads; -1: the problem's THREADS setting
    int m_nLevels = -1;          // multithreading levels; -1: the problem's setting
};

const char* const UsageText =
    "usage: brenmoor-cli [--all] [--time-limit SECONDS] [--threads N] [--levels L] [--solved-db DIR] [--]\n"
    "                    COLLECTION.cp [NUMBER...]\n"
    "Solves the mate problems of a collection file (all of them, or those numbered).\n"
    "  --all               find every key, not only the first\n"
    "  --time-limit S      stop each solve after S seconds\n"
    "  --threads N         search on N threads at the root (1 to 254; 0: one per\n"
    "                      processor core); default: each problem's THREADS setting\n"
    "  --levels L          and on N threads at each of L levels below it (0 to 127)\n"
    "  --solved-db DIR     answer from and add to the solved-problems database in\n"
    "                      DIR/SolvedProblemsDB (the desktop program's folder)\n"
    "  --                  what follows is the file name and problem numbers\n"
    "  -h, --help          this text\n"
    "Exit status: 0 all solved, 1 bad input, 2 wrong command line, 3 time limit,\n"
    "4 the results could not be written.\n";

// One line of text, made safe for the terminal.
void PrintLine(std::FILE* to, const std::string& line)
{
    const std::string safe = TerminalText(line);
    std::fwrite(safe.data(), 1, safe.size(), to);
    std::fputc('\n', to);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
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
    bool switchesEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long long value = 0;
        if (!switchesEnded && arg == "--") {
            switchesEnded = true;
        } else if (!switchesEnded && (arg == "--help" || arg == "-h")) {
            options.m_bHelp = true;
        } else if (!switchesEnded && arg == "--all") {
            options.m_bAll = true;
        } else if (!switchesEnded && arg == "--time-limit") {
            if (i + 1 >= argc || !ParseNumber(argv[i + 1], 1, 0xFFFFFFFELL, value)) {
                PrintLine(err, "brenmoor-cli: --time-limit needs a number of seconds (1 or more)");
                return false;
            }
            options.m_nTimeLimit = static_cast<uint32_t>(value);
            ++i;
        } else if (!switchesEnded && (arg == "--threads" || arg == "--levels")) {
            const bool threads = arg == "--threads";
            if (i + 1 >= argc || !ParseNumber(argv[i + 1], 0, threads ? 254 : 127, value)) {
                PrintLine(err, threads ? "brenmoor-cli: --threads needs a number of threads (0 to 254)"
                                       : "brenmoor-cli: --levels needs a number of levels (0 to 127)");
                return false;
            }
            (threads ? options.m_nThreads : options.m_nLevels) = static_cast<int>(value);
            ++i;
        } else if (!switchesEnded && arg == "--solved-db") {
            if (i + 1 >= argc || !*argv[i + 1]) {
                PrintLine(err, "brenmoor-cli: --solved-db needs a folder");
                return false;
            }
            options.m_sSolvedDbDir = argv[++i];
        } else if (!switchesEnded && arg.size() > 1 && arg[0] == '-') {
            PrintLine(err, "brenmoor-cli: unknown switch " + arg + " (a file name starting with - goes after --)");
            return false;
        } else if (options.m_sPath.empty()) {
            if (arg.empty()) {
                PrintLine(err, "brenmoor-cli: empty collection file name");
                return false;
            }
            options.m_sPath = arg;
        } else if (ParseNumber(argv[i], 0, 0x7FFFFFFF, value)) {
            options.m_Numbers.push_back(static_cast<int32_t>(value));
        } else {
            PrintLine(err, "brenmoor-cli: not a problem number: " + arg);
            return false;
        }
    }
    if (options.m_bHelp)
        return true;
    if (options.m_sPath.empty()) {
        PrintLine(err, "brenmoor-cli: no collection file given");
        return false;
    }
    if (!options.m_sSolvedDbDir.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(std::filesystem::path(options.m_sSolvedDbDir) / "SolvedProblemsDB", error)) {
            PrintLine(err, "brenmoor-cli: --solved-db: no folder SolvedProblemsDB in " + options.m_sSolvedDbDir);
            return false;
        }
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

std::string ErrorText(const std::exception_ptr& error) { return ExceptionText(error); }

// Ties the problem's start register to the solved-problems files when the
// database is used, and keeps it away from every file when not.
void PrepareSolvedData(TChessProblem& problem, bool useDb, std::FILE* err)
{
    if (!useDb) {
        StartRegisterSetNoFiles(problem.m_StartRegister, true);
        return;
    }
    try {
        ReadPendingSolvedData(problem);
    } catch (...) {
        // A database file that contradicts itself is neither trusted nor
        // overwritten; the problem is solved without it.
        PrintLine(err, Format("problem %u: solved-problems database not used: ", problem.m_nNumber) +
                           ErrorText(std::current_exception()));
        StartRegisterSetNoFiles(problem.m_StartRegister, true);
    }
}

enum class TSolveOutcome { Solved, TimedOut, Failed };

TSolveOutcome SolveOne(TChessProblem& problem, const TCliOptions& options, std::FILE* out, std::FILE* err)
{
    const uint32_t number = problem.m_nNumber;
    if (problem.m_nType != 1) {
        PrintLine(err, Format("problem %u: Only mate problems (type=1) supported currently.", number));
        return TSolveOutcome::Failed;
    }
    if (options.m_bAll)
        problem.m_nOptionFlags |= OPT_ALLSOLUTIONS;
    if (options.m_nThreads >= 0)
        problem.m_nThreadsOption = static_cast<uint8_t>(options.m_nThreads);
    if (options.m_nLevels >= 0)
        problem.m_nLevelsOption = static_cast<int8_t>(options.m_nLevels);
    const bool useDb = !options.m_sSolvedDbDir.empty();
    PrepareSolvedData(problem, useDb, err);
    uint64_t elapsed = 0;
    uint64_t questionTime = 0;
    uint8_t timedOut = 0;
    TSolvedDbInfo dbInfo{};
    TMoveList keys;
    try {
        std::fflush(out);
        keys = SolveProblem(&problem, nullptr, &elapsed, useDb ? 1 : 0, &dbInfo, &questionTime, 0, 0,
                            RestartSolveClock, &timedOut);
    } catch (...) {
        PrintLine(err, Format("problem %u: ", number) + ErrorText(std::current_exception()));
        return TSolveOutcome::Failed;
    }
    PrintLine(out, ResultText(problem, keys));
    if (dbInfo.date)
        PrintLine(out, Format("problem %u: answered from the solved-problems database (solved %04u-%02u-%02u %02u:%02u:%02u)",
                              number, dbInfo.date / 10000, dbInfo.date / 100 % 100, dbInfo.date % 100,
                              dbInfo.time / 10000, dbInfo.time / 100 % 100, dbInfo.time % 100));
    if (timedOut)
        PrintLine(out, Format("problem %u: stopped by the time limit of %u s; the keys are those found so far", number,
                              options.m_nTimeLimit));
    const std::string list = keys.Size() ? SolutionsText(*problem.m_pStartBoard, keys) : "none";
    PrintLine(out, Format("problem %u: ", number) + list +
                       Format(" (%.3f s)", static_cast<double>(elapsed) / 1000.0));
    std::fflush(out);
    return timedOut ? TSolveOutcome::TimedOut : TSolveOutcome::Solved;
}

// Whether everything written to out so far reached it; says why not on err.
bool OutputReached(std::FILE* out, std::FILE* err)
{
    errno = 0;
    if (std::fflush(out) == 0 && !std::ferror(out))
        return true;
    const int cause = errno;
    PrintLine(err, std::string("brenmoor-cli: the results could not be written") +
                       (cause ? std::string(": ") + std::strerror(cause) : std::string()));
    return false;
}

}  // namespace

int RunConsoleSolver(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    if (int status; TryRunPrecalcCommand(argc, argv, out, err, status))
        return status;
    TCliOptions options;
    if (!ParseArguments(argc, argv, options, err)) {
        std::fputs(UsageText, err);
        std::fputs(PrecalcUsageText, err);
        return CLI_USAGE;
    }
    if (options.m_bHelp) {
        std::fputs(UsageText, out);
        std::fputs(PrecalcUsageText, out);
        return OutputReached(out, err) ? CLI_OK : CLI_OUTPUT_FAILED;
    }
    // Questions of the engine are answered without a window: the console
    // never blocks on one.
    platform::ui::SetHeadlessAnswer(platform::ui::IDYES);
    g_nSolveTimeLimitSeconds.store(options.m_nTimeLimit);
    const std::string workingDirectory = RegisterSettings().m_WorkingDirectory;
    if (!options.m_sSolvedDbDir.empty())
        RegisterSettings().m_WorkingDirectory = options.m_sSolvedDbDir;

    bool badInput = false;
    TProblemMap problems;
    try {
        // The path keeps its own bytes: a name that is no UTF-8 still opens.
        ReadProblemCollectionFile(options.m_sPath, problems);
    } catch (...) {
        // The problems read before the fault still run.
        PrintLine(err, "brenmoor-cli: " + ErrorText(std::current_exception()));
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
                PrintLine(err, Format("problem %d: not in the collection", number));
                badInput = true;
            } else {
                selected.push_back(it->second.get());
            }
        }
    }

    int solved = 0, failed = 0, stopped = 0;
    uint64_t totalMs = 0;
    bool outputFailed = false;
    for (TChessProblem* problem : selected) {
        const uint64_t before = platform::GetTickCount64();
        switch (SolveOne(*problem, options, out, err)) {
        case TSolveOutcome::Solved: ++solved; break;
        case TSolveOutcome::TimedOut: ++stopped; break;
        case TSolveOutcome::Failed: ++failed; break;
        }
        totalMs += platform::GetTickCount64() - before;
        // Results that cannot be written are not worth solving for.
        if (std::ferror(out)) {
            outputFailed = true;
            break;
        }
    }
    g_nSolveTimeLimitSeconds.store(NO_TIME_LIMIT);
    RegisterSettings().m_WorkingDirectory = workingDirectory;
    PrintLine(out, Format("summary: %d solved, %d stopped by the time limit, %d failed (%.3f s)", solved, stopped,
                          failed, static_cast<double>(totalMs) / 1000.0));
    if (!OutputReached(out, err) || outputFailed)
        return CLI_OUTPUT_FAILED;
    if (badInput || failed)
        return CLI_BAD_INPUT;
    return stopped ? CLI_TIMED_OUT : CLI_OK;
}

std::string TerminalText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t length = text.size();
    char escape[12];
    for (size_t i = 0; i < length;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
                std::snprintf(escape, sizeof escape, "\\x%02X", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        const size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > length || !IsValidUtf8(text.data() + i, n)) {
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
            ++i;
            continue;
        }
        const std::wstring wide = Utf8ToWide(text.data() + i, n);
        const auto cp = static_cast<uint32_t>(wide[0]);
        const bool control = cp <= 0x9F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
        if (control) {
            std::snprintf(escape, sizeof escape, "\\u%04X", cp);
            out += escape;
        } else {
            out.append(text, i, n);
        }
        i += n;
    }
    return out;
}
