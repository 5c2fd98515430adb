#include "shell/program_shell.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "online/lichess_answer.h"
#include "online/lichess_cache.h"
#include "platform/file_utils.h"
#include "platform/instance_lock.h"
#include "platform/program_log.h"
#include "platform/sync.h"
#include "platform/ui/message.h"
#include "problem/chess_problem.h"
#include "problem/options.h"
#include "registers/temporary/combined_map.h"
#include "registers/temporary/register_settings.h"
#include "tests/support/shown_messages.h"

namespace {

namespace fs = std::filesystem;

class ProgramShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = fs::temp_directory_path() / ("brenmoor_shell_" + std::to_string(getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        m_OldDirectory = ProgramDirectory;
        ProgramDirectory = m_Folder.wstring();
    }
    void TearDown() override
    {
        ProgramDirectory = m_OldDirectory;
        fs::remove_all(m_Folder);
        SetDefaultOptions();
        g_bFurtherInstance = false;
        ProgramClosing = false;
        RegisterSettings().m_bProgramClosing = false;
    }
    std::string Folder() const { return m_Folder.string(); }
    // Starts as a further instance (another holds the lock) with the options.
    void StartFurtherInstance(const std::string& options)
    {
        std::ofstream(m_Folder / "options.ini") << options;
        platform::TInstanceLock running(InstanceLockName, Folder());
        TProgramStart start;
        start.m_sLockFolder = Folder();
        start.m_bReadMessageChannel = false;
        start.m_bCheckAutoSave = false;
        start.m_bPrefillPools = false;
        StartProgram(start);
    }

    fs::path m_Folder;
    std::wstring m_OldDirectory;
    TShownMessages m_Messages;
    std::vector<std::string>& m_Shown = m_Messages.m_Shown;
};

// The first holder of the lock is the first instance; while it lives every
// other one, in this process or another, is a further instance.
TEST_F(ProgramShell, TheSecondInstanceSeesTheLock)
{
    {
        platform::TInstanceLock first("Local\\TarnvaleByQuillfeather", Folder());
        EXPECT_FALSE(first.IsFurtherInstance());
        EXPECT_EQ(first.Path(), Folder() + "/LocalTarnvaleByQuillfeather-" + std::to_string(getuid()) + ".lock");
        platform::TInstanceLock second("Local\\TarnvaleByQuillfeather", Folder());
        EXPECT_TRUE(second.IsFurtherInstance());
        const pid_t child = fork();
        if (child == 0) {
            platform::TInstanceLock other("Local\\TarnvaleByQuillfeather", Folder());
            _exit(other.IsFurtherInstance() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    platform::TInstanceLock afterwards("Local\\TarnvaleByQuillfeather", Folder());
    EXPECT_FALSE(afterwards.IsFurtherInstance());
    platform::TInstanceLock nowhere("x", Folder() + "/no/such/folder");
    EXPECT_TRUE(nowhere.IsFurtherInstance());
}

// A further instance reads the options, keeps its answer files read-only
// and, without options.ini, tells its note in Polish.
TEST_F(ProgramShell, StartOfAFurtherInstance)
{
    StartFurtherInstance("[chess]\nLichessHost=127.0.0.1\nLichessPort=1\nQuickMode=0\n");
    EXPECT_TRUE(g_bFurtherInstance.load());
    EXPECT_EQ(g_nQuickMode, 0);
    EXPECT_EQ(LichessClient()->Server().m_sHost, "127.0.0.1");
    ASSERT_EQ(m_Shown.size(), 1u);
    EXPECT_EQ(m_Shown[0], "Informacja: " + platform::ui::ToUtf8(FurtherInstanceNote(0)));
    EXPECT_EQ(LanguageId, 1);  // the options then speak English

    std::ifstream log(m_Folder / "zarorOVU.log");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_NE(line.find(", " + std::to_string(getpid()) + ": Program opened ("), std::string::npos) << line;
    EXPECT_EQ(line[4], '-');
    EXPECT_EQ(line[13], ':');
    EXPECT_TRUE(ShutdownProgram(1000));
    log.clear();
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_NE(line.find(": Program close ("), std::string::npos) << line;
}

TEST_F(ProgramShell, NoteSettingsOfAFurtherInstance)
{
    StartFurtherInstance("[chess]\nWarnAboutSecondInstanceOfProgram=1\nLichessHost=\n");
    EXPECT_TRUE(g_bFurtherInstance.load());
    EXPECT_TRUE(m_Shown.empty());  // 1: only the status line tells it
    EXPECT_EQ(g_nWarnAboutSecondInstanceOfProgram, 1);
    EXPECT_FALSE(LichessClient()->IsConnected());
}

// Shutdown stops the running solves and waits for them; a thread that does
// not end in time is reported, and the exit then skips static destructors.
TEST_F(ProgramShell, ShutdownStopsAndJoinsSolvingThreads)
{
    TChessProblem obeying, stubborn;
    std::atomic<bool> release{false};
    StartSolvingThread(obeying, [&] {
        while (obeying.m_nInterrupt.load() != 3)
            platform::Sleep(1);
    });
    StartSolvingThread(stubborn, [&] {
        while (!release.load())
            platform::Sleep(1);
    });
    EXPECT_EQ(SolvingThreadsRunning(), 2);
    EXPECT_FALSE(ShutdownProgram(200));
    EXPECT_TRUE(ProgramClosing);
    EXPECT_EQ(obeying.m_nInterrupt.load(), 3);
    EXPECT_EQ(SolvingThreadsRunning(), 1);
    release = true;
    EXPECT_TRUE(ShutdownProgram(5000));
    EXPECT_EQ(SolvingThreadsRunning(), 0);
    // A closing program leaves start records to the process's end; these
    // problems go away in a program that goes on.
    ProgramClosing = false;
}

// The auto-saved analysis at start: a record of a running process with the
// same executable shows nothing; this very process, a process that ended or
// one with another start count as closed forcibly; with the auto-saved
// collection the user is asked.
TEST_F(ProgramShell, AutoSaveOfAProgramClosedForcibly)
{
    const fs::path folder = m_Folder / "SavedTmpRegisterData";
    fs::create_directories(folder);
    std::ofstream(folder / "AutoSave.tmpReg") << "data";
    const std::string record = (folder / "AutoSave.tmpReg.ini").string();
    const pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    const std::string self = platform::ui::ToUtf8(GetProcessModulePath(getpid()));
    auto writeRecord = [&](long pid, const std::string& stamp) {
        std::ofstream(record, std::ios::trunc) << "[AutoSave]\nProcessId=" << pid << "\nProcessFileName=" << self
                                               << "\nProcessStartTime=" << stamp << "\n";
    };
    // The child still runs the same executable: its analysis is alive.
    for (int i = 0; i < 100 && platform::GetProcessStartStamp(child).empty(); ++i)
        platform::Sleep(1);
    writeRecord(child, platform::GetProcessStartStamp(static_cast<uint32_t>(child)));
    EXPECT_FALSE(CheckAutoSaveAtStart());
    EXPECT_TRUE(m_Shown.empty());

    writeRecord(child, "1@another-boot");  // the id of another process
    EXPECT_FALSE(CheckAutoSaveAtStart());
    writeRecord(getpid(), platform::GetCurrentProcessStartStamp());
    EXPECT_FALSE(CheckAutoSaveAtStart());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    writeRecord(child, "");
    EXPECT_FALSE(CheckAutoSaveAtStart());
    ASSERT_EQ(m_Shown.size(), 3u);
    for (const std::string& shown : m_Shown)
        EXPECT_EQ(shown.rfind("Information: The last program analysis seems to have been closed forcibly.", 0), 0u)
            << shown;
    EXPECT_NE(m_Shown[0].find("you can delete this file manually"), std::string::npos);

    std::ofstream(folder / "AutoSave.cp") << "UTF-8\n";
    m_Messages.m_nAnswer = platform::ui::IDNO;
    EXPECT_FALSE(CheckAutoSaveAtStart());
    m_Messages.m_nAnswer = platform::ui::IDYES;
    EXPECT_TRUE(CheckAutoSaveAtStart());
    EXPECT_TRUE(ResumeAutoSaveChosen());
    EXPECT_NE(m_Shown.back().find("Do you want to use it automatically"), std::string::npos);
}

TEST_F(ProgramShell, PoolsArePrefilledAndTheFillStopsAtShutdown)
{
    const uint64_t gib = 1ull << 30;
    EXPECT_EQ(PoolPrefillTarget(true, 16 * gib), 2097152u);
    EXPECT_EQ(PoolPrefillTarget(true, 15 * gib), 2097152u);
    EXPECT_EQ(PoolPrefillTarget(true, 15 * gib - 1), 262144u);
    EXPECT_EQ(PoolPrefillTarget(false, 64 * gib), 262144u);

    const size_t blocks = RegisterBucketPoolSize(), vectors = ItemVectorPoolSize();
    StartPoolPrefill(300);
    for (int i = 0; i < 5000 && (RegisterBucketPoolSize() < blocks + 300 || ItemVectorPoolSize() < vectors + 300); ++i)
        platform::Sleep(1);
    EXPECT_TRUE(ShutdownProgram(1000));
    EXPECT_EQ(RegisterBucketPoolSize(), blocks + 300);
    EXPECT_EQ(ItemVectorPoolSize(), vectors + 300);
    // A fill that has not ended is stopped by the shutdown.
    StartPoolPrefill(100000000);
    EXPECT_TRUE(ShutdownProgram(1000));
    ProgramClosing = false;
}

TEST_F(ProgramShell, ExitLeavesWithTheStatus)
{
    for (const bool ended : {true, false}) {
        const pid_t child = fork();
        if (child == 0)
            ExitProgram(3, ended);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << ended;
    }
}

}  // namespace
