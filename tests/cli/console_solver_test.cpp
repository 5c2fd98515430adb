#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/notation.h"
#include "cli/cli_runner.h"
#include "platform/text_utils.h"
#include "problem/options.h"
#include "registers/global/precalc_files.h"
#include "registers/global/register_cache.h"
#include "registers/temporary/chessboard_register.h"
#include "registers/temporary/register_settings.h"
#include "board/perft.h"
#include "tests/support/brute_force.h"
#include "tests/support/crowded_positions.h"
#include "tests/support/solve_support.h"

namespace {

struct TCliRun {
    std::string m_sStdout;  // the solve's own result lines
    int m_nExit = -1;
    std::string m_sOut;
    std::string m_sErr;
};

std::string ReadAll(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    return text;
}

TCliRun RunCli(std::vector<std::string> args, std::FILE* results = nullptr)
{
    args.insert(args.begin(), "brenmoor-cli");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::FILE* out = results ? results : std::tmpfile();
    std::FILE* err = std::tmpfile();
    TCliRun run;
    // The collection reader and the solve's own result lines go to the
    // process's standard output; the runner's lines to out.
    testing::internal::CaptureStdout();
    run.m_nExit = RunConsoleSolver(static_cast<int>(argv.size()), argv.data(), out, err);
    run.m_sStdout = testing::internal::GetCapturedStdout();
    run.m_sOut = results ? std::string() : ReadAll(out);
    run.m_sErr = ReadAll(err);
    if (!results)
        std::fclose(out);
    std::fclose(err);
    return run;
}

// Each test writes under its own name: ctest runs the tests of this file in
// parallel processes that share the temporary folder.
std::string WriteCollection(const std::string& name, const std::string& text)
{
    const std::string path =
        testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
    std::ofstream(path) << text;
    return path;
}

const char* const Collection =
    "UTF-8\n\n"
    "1 #1\n{\n\tFEN: 5k2/4p1pP/3N4/8/8/8/8/4K2R\n}\n\n"
    "2 #2\n{\n\tDescription: Bare kings\n\tFEN: 8/8/8/8/8/8/8/k1K5\n}\n\n"
    "3 #2\n{\n\tDescription: Knight promotion\n\tFEN: 8/2P4R/k7/8/2K2PP1/8/8/8\n}\n\n"
    "4 #1\n{\n\tDescription: Black in check\n\tFEN: k7/8/1K6/8/8/8/8/R7\n}\n\n"
    "5 s#2\n{\n\tFEN: 8/8/8/8/8/8/8/k1K5\n}\n";

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Strips the time: "problem 3: c7-c8N (0.001 s)" -> "problem 3: c7-c8N".
std::string WithoutTime(const std::string& line)
{
    return line.substr(0, line.rfind(" ("));
}

TEST(ConsoleSolver, SolvesChosenProblemsWithOneLineEach)
{
    const std::string path = WriteCollection("cli_ok.cp", Collection);
    const TCliRun run = RunCli({path, "2", "3", "--all"});
    EXPECT_EQ(run.m_nExit, CLI_OK) << run.m_sErr;
    EXPECT_EQ(WithoutTime(LinesStartingWith(run.m_sOut, "problem 2:").at(0)), "problem 2: none");
    EXPECT_EQ(WithoutTime(LinesStartingWith(run.m_sOut, "problem 3:").at(0)), "problem 3: c7-c8N");
    EXPECT_EQ(LinesStartingWith(run.m_sOut, "problem ").size(), 2u);
    EXPECT_NE(run.m_sOut.find("No solution found of the problem 2. Bare kings"), std::string::npos);
    EXPECT_NE(run.m_sOut.find("1 solution(s) found of the problem 3. Knight promotion: c7-c8N"), std::string::npos);
    EXPECT_EQ(LinesStartingWith(run.m_sOut, "summary: 2 solved, 0 stopped by the time limit, 0 failed").size(), 1u);
}

TEST(ConsoleSolver, AllSwitchListsEveryKeyInMoveText)
{
    const std::string path = WriteCollection("cli_all.cp", Collection);
    const TCliRun run = RunCli({path, "1", "--all"});
    EXPECT_EQ(run.m_nExit, CLI_OK) << run.m_sErr;
    const std::string line = WithoutTime(LinesStartingWith(run.m_sOut, "problem 1:").at(0));
    // Every key, in the order found.
    for (const char* key : {"0-0", "Rh1-f1", "h7-h8Q", "h7-h8R"})
        EXPECT_NE(line.find(key), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 3) << line;
}

// Bad problems are reported on stderr, the others still run, and the exit
// status says that something was wrong.
TEST(ConsoleSolver, BadProblemsAreReportedAndTheOthersRun)
{
    const std::string path = WriteCollection("cli_bad.cp", Collection);
    const TCliRun run = RunCli({path});
    EXPECT_EQ(run.m_nExit, CLI_BAD_INPUT);
    EXPECT_NE(run.m_sErr.find("problem 4: Black king cannot be checked"), std::string::npos) << run.m_sErr;
    EXPECT_NE(run.m_sErr.find("problem 5: Only mate problems (type=1) supported currently."), std::string::npos)
        << run.m_sErr;
    EXPECT_EQ(LinesStartingWith(run.m_sOut, "problem ").size(), 3u) << run.m_sOut;
    EXPECT_EQ(LinesStartingWith(run.m_sOut, "summary: 3 solved, 0 stopped by the time limit, 2 failed").size(), 1u);
}

TEST(ConsoleSolver, MissingProblemNumberIsReported)
{
    const std::string path = WriteCollection("cli_missing.cp", Collection);
    const TCliRun run = RunCli({path, "9", "3"});
    EXPECT_EQ(run.m_nExit, CLI_BAD_INPUT);
    EXPECT_NE(run.m_sErr.find("problem 9: not in the collection"), std::string::npos);
    EXPECT_EQ(LinesStartingWith(run.m_sOut, "problem 3:").size(), 1u);
}

TEST(ConsoleSolver, MissingFileIsReported)
{
    const TCliRun run = RunCli({testing::TempDir() + "no_such_collection.cp"});
    EXPECT_EQ(run.m_nExit, CLI_BAD_INPUT);
    EXPECT_NE(run.m_sErr.find("Error opening file"), std::string::npos) << run.m_sErr;
    EXPECT_NE(run.m_sOut.find("summary: 0 solved"), std::string::npos);
}

// A collection broken in its third entry: the two problems before it run.
TEST(ConsoleSolver, BrokenCollectionKeepsTheProblemsReadBefore)
{
    const std::string path = WriteCollection(
        "cli_broken.cp", "UTF-8\n\n1 #1\n{\n\tFEN: k7/8/1K6/8/8/8/8/2R5\n}\n\n2 #2\n{\n\tFEN: 8/8/8/8/8/8/8/k1K5\n}\n\n"
                         "3 #2\n{\n\tFEN: 8/8/8/8/8/8/8/k1K5\n\tNoSuchWord\n");
    const TCliRun run = RunCli({path});
    EXPECT_EQ(run.m_nExit, CLI_BAD_INPUT);
    EXPECT_NE(run.m_sErr.find("when loading file"), std::string::npos) << run.m_sErr;
    EXPECT_EQ(WithoutTime(LinesStartingWith(run.m_sOut, "problem 1:").at(0)), "problem 1: Rc1-c8");
    EXPECT_EQ(WithoutTime(LinesStartingWith(run.m_sOut, "problem 2:").at(0)), "problem 2: none");
}

TEST(ConsoleSolver, CommandLineErrors)
{
    EXPECT_EQ(RunCli({}).m_nExit, CLI_USAGE);
    EXPECT_EQ(RunCli({"a.cp", "--time-limit"}).m_nExit, CLI_USAGE);
    EXPECT_EQ(RunCli({"a.cp", "--time-limit", "0"}).m_nExit, CLI_USAGE);
    EXPECT_EQ(RunCli({"a.cp", "x1"}).m_nExit, CLI_USAGE);
    EXPECT_EQ(RunCli({"a.cp", "--fast"}).m_nExit, CLI_USAGE);
    for (const char* bad : {"255", "-1", "x"}) {
        EXPECT_EQ(RunCli({"a.cp", "--threads", bad}).m_nExit, CLI_USAGE) << bad;
        EXPECT_EQ(RunCli({"a.cp", "--levels", bad}).m_nExit, CLI_USAGE) << bad;
    }
    EXPECT_EQ(RunCli({"a.cp", "--threads"}).m_nExit, CLI_USAGE);
}

TEST(ConsoleSolver, HelpGoesToTheResultsAndSucceeds)
{
    for (const char* help : {"--help", "-h"}) {
        const TCliRun run = RunCli({help});
        EXPECT_EQ(run.m_nExit, CLI_OK);
        EXPECT_EQ(run.m_sOut.rfind("usage: brenmoor-cli", 0), 0u) << run.m_sOut;
        EXPECT_EQ(run.m_sErr, "");
    }
    const TCliRun wrong = RunCli({"--fast"});
    EXPECT_EQ(wrong.m_nExit, CLI_USAGE);
    EXPECT_EQ(wrong.m_sOut, "");
    EXPECT_NE(wrong.m_sErr.find("usage: brenmoor-cli"), std::string::npos);
}

// After "--" a name that starts with "-" is the file, and what follows are
// problem numbers.
TEST(ConsoleSolver, DoubleDashEndsTheSwitches)
{
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(testing::TempDir());
    std::ofstream("-dash.cp") << Collection;
    const TCliRun run = RunCli({"--", "-dash.cp", "3"});
    const TCliRun switchLike = RunCli({"-dash.cp", "3"});
    const TCliRun numberLike = RunCli({"--", "-dash.cp", "--all"});
    std::filesystem::remove("-dash.cp");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(run.m_nExit, CLI_OK) << run.m_sErr;
    EXPECT_EQ(WithoutTime(LinesStartingWith(run.m_sOut, "problem 3:").at(0)), "problem 3: c7-c8N");
    EXPECT_EQ(switchLike.m_nExit, CLI_USAGE);
    EXPECT_NE(switchLike.m_sErr.find("unknown switch -dash.cp"), std::string::npos);
    EXPECT_EQ(numberLike.m_nExit, CLI_USAGE);
    EXPECT_NE(numberLike.m_sErr.find("not a problem number: --all"), std::string::npos);
}

// Results that cannot be written are no success.
TEST(ConsoleSolver, FullOutputFails)
{
    const std::string path = WriteCollection("cli_full.cp", Collection);
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const TCliRun run = RunCli({path, "3"}, full);
    std::fclose(full);
    EXPECT_EQ(run.m_nExit, CLI_OUTPUT_FAILED);
    EXPECT_NE(run.m_sErr.find("brenmoor-cli: the results could not be written: No space left on device"),
              std::string::npos)
        << run.m_sErr;
}

// The same for the program itself, whose standard output is flushed and
// closed at its end; a closed standard output is no place to write either.
TEST(ConsoleSolver, ProgramFailsWhenItsOutputIsLost)
{
    const std::string path = WriteCollection("cli_lost.cp", Collection);
    const std::string program = BRENMOOR_CLI_PROGRAM;
    for (const char* redirect : {" >/dev/full", " >&-", " --help >/dev/full"}) {
        SCOPED_TRACE(redirect);
        const std::string command = "'" + program + "' '" + path + "' 3" + redirect + " 2>/dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), CLI_OUTPUT_FAILED);
    }
    const int ok = std::system(("'" + program + "' '" + path + "' 3 >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(ok) && WEXITSTATUS(ok) == CLI_OK);
}

// A collection beyond the size limit, or an endless source, is refused with
// a message; nothing grows without bound.
TEST(ConsoleSolver, FilesBeyondTheSizeLimitAreRefused)
{
    const int saved = g_nMaxCollectionFileMB;
    g_nMaxCollectionFileMB = 1;
    const std::string path = WriteCollection("cli_big.cp", std::string(Collection) + "/*" + std::string(1 << 20, ' ') + "*/");
    for (const std::string& file : {path, std::string("/dev/zero")}) {
        SCOPED_TRACE(file);
        const TCliRun run = RunCli({file});
        EXPECT_EQ(run.m_nExit, CLI_BAD_INPUT);
        EXPECT_NE(run.m_sErr.find("The file is larger than the limit of 1 MB (option MaxCollectionFileMB).\n"
                                  "when loading file " + file),
                  std::string::npos)
            << run.m_sErr;
    }
    g_nMaxCollectionFileMB = saved;
}

// Text of the file reaches the terminal with its control characters
// escaped, and long lexems of error lines cut.
TEST(ConsoleSolver, FileTextIsEscapedAndCutOnTheTerminal)
{
    const std::string path = WriteCollection(
        "cli_escape.cp", "UTF-8\n\n1 #1\n{\n\tDescription: ab\x1B]0;x\x07\xE2\x80\xAE\xC2\x9B" "cd ż\t!\n"
                         "\tFEN: k7/8/1K6/8/8/8/8/2R5\n}\n\n2 #2 " + std::string(500, 'Q') + "\x1B[2J { W: Ke1 B: Ke8 }\n");
    const TCliRun run = RunCli({path});
    EXPECT_EQ(run.m_nExit, CLI_BAD_INPUT);
    EXPECT_NE(run.m_sOut.find("problem 1. ab\\x1B]0;x\\x07\\u202E\\u009Bcd ż\t!: Rc1-c8"), std::string::npos)
        << run.m_sOut;
    EXPECT_EQ(run.m_sOut.find('\x1B'), std::string::npos);
    EXPECT_NE(run.m_sErr.find("unrecognized option encountered: " + std::string(60, 'Q') + "...\n"), std::string::npos)
        << run.m_sErr;
    EXPECT_EQ(run.m_sErr.find('\x1B'), std::string::npos);
}

TEST(ConsoleSolver, TerminalTextEscapesWhatSteersATerminal)
{
    const std::pair<std::string, std::string> rows[] = {
        {"plain text, ż and 𝄞\n\tend", "plain text, ż and 𝄞\n\tend"},
        {"\x1B[31mred", "\\x1B[31mred"},
        {"cr\rlf", "cr\\x0Dlf"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7F", "del\\x7F"},
        {"c1 \xC2\x9B", "c1 \\u009B"},
        {"bidi \xE2\x80\xAE \xE2\x81\xA6", "bidi \\u202E \\u2066"},
        {"no utf-8 \xFF\xC3", "no utf-8 \\xFF\\xC3"},
    };
    for (const auto& [text, shown] : rows)
        EXPECT_EQ(TerminalText(text), shown);
}

// A file name that is no UTF-8 opens as given.
TEST(ConsoleSolver, FileNamesThatAreNoUtf8Open)
{
    const std::string path = WriteCollection("cli_\xFF\xFE.cp", Collection);
    const TCliRun run = RunCli({path, "3"});
    EXPECT_EQ(run.m_nExit, CLI_OK) << run.m_sErr;
    std::remove(path.c_str());
}

// The solved-problems database is read (and written) only when asked for:
// a stored answer is given with its date, and without the switch the
// problem is searched.
TEST(ConsoleSolver, SolvedProblemsDatabaseOnlyWhenAsked)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "cli_solved_db";
    std::filesystem::remove_all(dir);
    const std::string path = WriteCollection("cli_db.cp", "UTF-8\n\n1 #1\n{\n\tFEN: k7/8/1K6/8/8/8/8/2R5\n}\n");
    EXPECT_EQ(RunCli({"--solved-db", dir.string(), path}).m_nExit, CLI_USAGE);
    std::filesystem::create_directories(dir / "SolvedProblemsDB");
    {
        // A stored result of the position; its key is wrong on purpose, so
        // that an answer from the database shows.
        const std::string saved = RegisterSettings().m_WorkingDirectory;
        RegisterSettings().m_WorkingDirectory = dir.string();
        TChessboardRegister reg;
        uint8_t squares[64] = {};
        squares[56] = KIND_KING | BLACK;
        squares[41] = KIND_KING | WHITE;
        squares[2] = KIND_ROOK | WHITE;
        reg.SetStartPosition(squares, nullptr);
        const TMove key = MakeMove(41, 49, 0);
        reg.SaveSolution(&key, 1, 7);
        RegisterSettings().m_WorkingDirectory = saved;
    }
    const TCliRun stored = RunCli({"--solved-db", dir.string(), path});
    EXPECT_EQ(stored.m_nExit, CLI_OK) << stored.m_sErr;
    EXPECT_EQ(WithoutTime(LinesStartingWith(stored.m_sOut, "problem 1: ").back()), "problem 1: Kb6-b7") << stored.m_sOut;
    EXPECT_NE(stored.m_sOut.find("problem 1: answered from the solved-problems database (solved "), std::string::npos);
    const TCliRun searched = RunCli({path});
    EXPECT_EQ(WithoutTime(LinesStartingWith(searched.m_sOut, "problem 1: ").back()), "problem 1: Rc1-c8");
    EXPECT_EQ(searched.m_sOut.find("solved-problems database"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(ConsoleSolver, TimeLimitStopsALongSolve)
{
    const std::string path = WriteCollection(
        "cli_time.cp", "UTF-8\n\n1 #10\n{\n\tFEN: r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R\n}\n");
    const TCliRun run = RunCli({path, "--time-limit", "1", "--all"});
    EXPECT_EQ(run.m_nExit, CLI_TIMED_OUT) << run.m_sErr;
    EXPECT_NE(run.m_sOut.find("problem 1: stopped by the time limit of 1 s"), std::string::npos) << run.m_sOut;
    EXPECT_NE(run.m_sOut.find("summary: 0 solved, 1 stopped by the time limit, 0 failed"), std::string::npos);
}

}  // namespace

namespace {

// The keys of a "problem N: KEYS (T s)" line, read back from move text.
std::set<std::string> KeysOfLine(const std::string& line)
{
    std::set<std::string> keys;
    const size_t colon = line.find(": ");
    std::string list = line.substr(colon + 2, line.rfind(" (") - colon - 2);
    if (list == "none")
        return keys;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(", ", start);
        if (end == std::string::npos)
            end = list.size();
        TMove move{};
        ParseMoveNotation(move, list.substr(start, end - start).c_str(), 1);
        keys.insert(solve_support::Uci(move));
        start = end + 2;
    }
    return keys;
}

// Every problem of a table of published direct mates, solved by the console
// front end with all solutions and no special heuristics, gives exactly its
// published keys.
// Returns the console's output.
std::string ExpectPublishedKeys(const std::string& file, const std::vector<std::string>& switches = {})
{
    const auto rows = solve_support::ReadProblemTable(file);
    EXPECT_FALSE(rows.empty()) << file << " not found";
    std::string collection = "UTF-8\n\n";
    for (size_t i = 0; i < rows.size(); ++i)
        collection += std::to_string(i + 1) + " #" + std::to_string(rows[i].m_nMoves) + "\n{\n\tFEN: " +
                      rows[i].m_sFen.substr(0, rows[i].m_sFen.find(' ')) + "\n}\n\n";
    const std::string path = WriteCollection(file + ".cp", collection);
    std::vector<std::string> arguments = switches;
    arguments.push_back(path);
    arguments.push_back("--all");
    const TCliRun run = RunCli(arguments);
    EXPECT_EQ(run.m_nExit, CLI_OK) << run.m_sErr;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto lines = LinesStartingWith(run.m_sOut, "problem " + std::to_string(i + 1) + ":");
        if (lines.size() != 1u) {
            ADD_FAILURE() << rows[i].m_sId << ": no result line";
            continue;
        }
        EXPECT_EQ(KeysOfLine(lines[0]), solve_support::UciSet(rows[i].m_sKeysUci)) << rows[i].m_sId << ": " << lines[0];
    }
    return run.m_sStdout;
}

TEST(ConsoleSolver, PublishedDirectMatesGiveTheirKeys)
{
    ExpectPublishedKeys("directmates.tsv");
}

// The threads never change an answer: the same keys on one thread, on four
// root threads and on four threads at each of two levels; the result line
// names the threads that really ran (no direct mate here is long enough to
// open a second level).
TEST(ConsoleSolver, PublishedDirectMatesGiveTheirKeysOnEveryThreadLayout)
{
    struct TLayout {
        std::vector<std::string> m_Switches;
        const char* m_sShown;    // in some result line
        const char* m_sNever;    // in no result line
    };
    const TLayout layouts[] = {
        {{"--threads", "1"}, "AllSolutions, 1thrd(s)]", "AllSolutions, 4thrd(s)]"},
        {{"--threads", "4"}, "AllSolutions, 4thrd(s)]", "AllSolutions,16thrd(s)]"},
        {{"--threads", "4", "--levels", "2"}, "AllSolutions, 4thrd(s)]", "AllSolutions,16thrd(s)]"},
    };
    for (const TLayout& layout : layouts) {
        std::string trace;
        for (const std::string& part : layout.m_Switches)
            trace += part + " ";
        SCOPED_TRACE(trace);
        const std::string out = ExpectPublishedKeys("directmates.tsv", layout.m_Switches);
        EXPECT_NE(out.find(layout.m_sShown), std::string::npos);
        EXPECT_EQ(out.find(layout.m_sNever), std::string::npos);
    }
}

// The long mates on four threads at each of two levels: too long for the
// suite, run by the ThreadSanitizer build (label tsan) and by hand.
TEST(ConsoleSolver, DISABLED_LongMatesOnTwoLevels)
{
    const std::string out = ExpectPublishedKeys("moremovers.tsv", {"--threads", "4", "--levels", "2"});
    EXPECT_NE(out.find("AllSolutions, 4^2thrd(s)]"), std::string::npos);
}

// Positions where a plausible shortcut gives a wrong answer.
TEST(ConsoleSolver, TrickyPositionsGiveTheirKeys)
{
    ExpectPublishedKeys("tricky.tsv");
}

// The endgame data commands: generate (sub-types first), check, and the
// stored value of positions of either side to move.
TEST(ConsoleSolverTest, EndgameDataCommands)
{
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("brenmoor-cli-data-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    SetPrecalcBaseDirectory(ToWide(dir.string()));
    GlobalRegisterCache().UnloadGlobalRegisterFiles(false);

    TCliRun run = RunCli({"--threads", "2", "--generate", "KQK"});
    EXPECT_EQ(run.m_nExit, CLI_OK) << run.m_sErr;
    EXPECT_NE(run.m_sOut.find("KQK: done"), std::string::npos) << run.m_sOut;
    EXPECT_NE(run.m_sOut.find("longest mate 10 moves"), std::string::npos) << run.m_sOut;
    run = RunCli({"--generate", "KQK"});
    EXPECT_NE(run.m_sOut.find("KQK: present"), std::string::npos) << run.m_sOut;

    run = RunCli({"--check", "kqk"});
    EXPECT_EQ(run.m_nExit, CLI_OK) << run.m_sErr;
    EXPECT_NE(run.m_sOut.find("KQK: 40959 positions checked, 0 faults (0 fixable, 0 fixed)"), std::string::npos)
        << run.m_sOut;
    run = RunCli({"--fix", "--check", "KQK"});
    EXPECT_EQ(run.m_nExit, CLI_OK) << run.m_sErr;
    // A second pass needs the log of a first pass with faults.
    EXPECT_EQ(RunCli({"--check", "KQK", "--second-pass"}).m_nExit, CLI_BAD_INPUT);
    EXPECT_EQ(RunCli({"--fix", "--value", "8/8/8/8/8/8/2Q5/k1K5 w - - 0 1"}).m_nExit, CLI_USAGE);
    EXPECT_EQ(RunCli({"--fix"}).m_nExit, CLI_USAGE);
    // The file check of every type: KQK checked, the missing listed (the
    // headless policy answers Yes to going on).
    run = RunCli({"--check", "all"});
    EXPECT_EQ(run.m_nExit, CLI_OK) << run.m_sErr;
    EXPECT_NE(run.m_sOut.find("KQK: 0 faults\nmissing, 3 men without pawns: KRK\nmissing, 3 men with pawns: KPK\n"),
              std::string::npos)
        << run.m_sOut;

    struct Row {
        const char* fen;
        const char* value;
    } rows[] = {
        {"8/8/8/8/8/8/2Q5/k1K5 w - - 0 1", "mate in 1"},
        {"k7/8/1K6/8/8/8/8/6Q1 w - - 0 1", "mate in 1"},
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", "no mate"},  // stalemate
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "checkmate"},
        {"kQ6/8/1K6/8/8/8/8/8 b - - 0 1", "no mate"},  // Kxb8
        {"8/8/8/8/3k4/8/8/KQ6 w - - 0 1", "mate in "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fen);
        run = RunCli({"--value", row.fen});
        EXPECT_EQ(run.m_nExit, CLI_OK) << run.m_sErr;
        EXPECT_EQ(run.m_sOut.rfind(row.value, 0), 0u) << run.m_sOut;
    }
    // Without data for the type, and for a bad type or FEN.
    EXPECT_EQ(RunCli({"--value", "8/8/8/8/8/8/1R6/K1k5 w - - 0 1"}).m_sOut, "unknown\n");
    EXPECT_EQ(RunCli({"--generate", "KXK"}).m_nExit, CLI_USAGE);
    EXPECT_EQ(RunCli({"--check", "KKQ"}).m_nExit, CLI_USAGE);
    EXPECT_EQ(RunCli({"--value", "not a fen"}).m_nExit, CLI_BAD_INPUT);
    EXPECT_EQ(RunCli({"--generate"}).m_nExit, CLI_USAGE);

    GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
    SetPrecalcBaseDirectory(L"");
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The keys of a brute-force search for a mate in n from the FEN's placement,
// White to move.
std::set<std::string> BruteForceKeys(const std::string& fen, int n)
{
    TRootPosition root(fen + " w", n);
    return solve_support::UciSet(brute::Keys(root.Board(), 2 * n - 1));
}

// Positions whose side has more moves than a legal position can give are
// refused, each with its count, while the problems around them run; the
// record positions with 218 moves are solved, and their keys are those of
// the exhaustive search.
TEST(MoveListBounds, ConsoleRefusesCrowdedPositionsAndSolvesTheRecords)
{
    const std::vector<crowded::TCrowdedPosition> rows = crowded::Positions();
    std::string collection = "UTF-8\n\n";
    int number = 0;
    for (const int n : {2, 3})
        for (const crowded::TCrowdedPosition& row : rows)
            collection += std::to_string(++number) + " #" + std::to_string(n) + "\n{\n\tFEN: " + row.m_Fen + "\n}\n\n";
    const std::string path = WriteCollection("cli_crowded.cp", collection);
    const TCliRun run = RunCli({path, "--all"});
    EXPECT_EQ(run.m_nExit, CLI_BAD_INPUT) << run.m_sErr;
    number = 0;
    int solved = 0, refused = 0;
    for (const int n : {2, 3}) {
        for (const crowded::TCrowdedPosition& row : rows) {
            const std::string problem = "problem " + std::to_string(++number) + ":";
            SCOPED_TRACE(problem + " #" + std::to_string(n) + " " + row.m_Fen);
            const auto lines = LinesStartingWith(run.m_sOut, problem);
            if (row.m_nMoves > 218) {
                ++refused;
                EXPECT_TRUE(lines.empty()) << lines.at(0);
                EXPECT_EQ(LinesStartingWith(run.m_sErr, problem + " " + crowded::RefusalText(row)).size(), 1u)
                    << run.m_sErr;
                continue;
            }
            ++solved;
            ASSERT_EQ(lines.size(), 1u) << run.m_sOut;
            EXPECT_EQ(KeysOfLine(lines[0]), BruteForceKeys(row.m_Fen, n)) << lines[0];
        }
    }
    EXPECT_EQ(LinesStartingWith(run.m_sOut, "summary: " + std::to_string(solved) +
                                                " solved, 0 stopped by the time limit, " + std::to_string(refused) +
                                                " failed")
                  .size(),
              1u)
        << run.m_sOut;
}

// The program reads options.ini from its working folder as the desktop
// program does: here a collection size limit of 1 MB refuses a larger file.
TEST(ConsoleSolver, ProgramReadsOptionsIniOfItsWorkingFolder)
{
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("cli_options_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "options.ini") << "[chess]\nMaxCollectionFileMB=1\nLichessHost=127.0.0.1\nLichessPort=1\n";
    const std::string path =
        WriteCollection("cli_options_big.cp", std::string(Collection) + "/*" + std::string(1 << 20, ' ') + "*/");
    const std::string err = (folder / "err.txt").string();
    const std::string command = "cd '" + folder.string() + "' && '" + std::string(BRENMOOR_CLI_PROGRAM) + "' '" +
                                path + "' 3 >/dev/null 2>'" + err + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == CLI_BAD_INPUT);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("larger than the limit of 1 MB"), std::string::npos) << text;
    // Its program log lies beside the options.
    EXPECT_TRUE(std::filesystem::exists(folder / "zarorOVU.log"));
    std::filesystem::remove_all(folder);
}

}  // namespace
