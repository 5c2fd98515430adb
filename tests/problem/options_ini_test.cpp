#include "problem/options_ini.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "platform/ini_file.h"
#include "platform/ui/message.h"
#include "problem/chess_problem.h"
#include "problem/options.h"
#include "registers/temporary/register_settings.h"
#include "tests/support/shown_messages.h"

namespace {

namespace fs = std::filesystem;

// Each test has a program directory of its own and leaves the options at
// their defaults.
class OptionsIni : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldDirectory = ProgramDirectory;
        m_Folder = fs::temp_directory_path() / ("brenmoor_options_" + std::to_string(getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        ProgramDirectory = m_Folder.wstring();
    }
    void TearDown() override
    {
        ProgramDirectory = m_OldDirectory;
        fs::remove_all(m_Folder);
        SetDefaultOptions();
        ReadOptionsIniDefaultsIntoSettings();
    }
    // The register settings back to their defaults too.
    static void ReadOptionsIniDefaultsIntoSettings()
    {
        const std::wstring old = ProgramDirectory;
        ProgramDirectory = L"/nonexistent-brenmoor-folder";
        ReadOptionsIni();
        ProgramDirectory = old;
    }
    void WriteFile(const std::string& text) { std::ofstream(Path()) << text; }
    std::string ReadFile()
    {
        std::ifstream in(Path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Path() const { return (m_Folder / "options.ini").string(); }
    std::string Key(const char* key) { return platform::GetPrivateProfileString("chess", key, "?", Path()); }

    std::wstring m_OldDirectory;
    fs::path m_Folder;
    TShownMessages m_Messages;
    std::vector<std::string>& m_Shown = m_Messages.m_Texts;
};

TEST_F(OptionsIni, WithoutAFileTheStartValuesAreTheDefaults)
{
    LanguageId = 0;
    g_nQuickMode = 0;
    g_nLichessLevels = 7;
    ReadOptionsIni();
    EXPECT_EQ(GetOptionsIniPath(), Path());
    const TRegisterSettings& settings = RegisterSettings();
    EXPECT_EQ(LanguageId, 1);
    EXPECT_EQ(g_nQuickMode, 1);
    TChessProblem problem;
    EXPECT_EQ(problem.m_nSchedulerLevels, 6);
    EXPECT_EQ(settings.m_nMaxMemRatioForTempReg.load(), 20);
    EXPECT_EQ(settings.m_nAutoSaveMinutes.load(), 240);
    EXPECT_EQ(settings.m_nAutoSaveMB.load(), 256);
    EXPECT_EQ(g_nLichessLevels.load(), 1);
    EXPECT_EQ(g_nWarnAboutSecondInstanceOfProgram, 2);
    EXPECT_EQ(g_nMinimizeToTray, 2);
    EXPECT_EQ(g_nUseDataPackedForRandomAccess, 2);
    EXPECT_EQ(g_nGlobalRegisterForceDiskAccess, 1);
    EXPECT_EQ(g_nMultithreadingLevels, 1);
    EXPECT_EQ(g_nShowMainVariant, 1);
    EXPECT_TRUE(settings.m_bCheckTempRegCoherency.load());
    EXPECT_EQ(g_sLichessHost, "tablebase.lichess.ovh");
    EXPECT_TRUE(m_Shown.empty());
    EXPECT_FALSE(fs::exists(Path()));  // reading creates nothing
}

// Values read and written back: the stored form of each key.
TEST_F(OptionsIni, ValuesReadAndWrittenBack)
{
    struct TRow {
        const char* m_szLine;
        const char* m_szKey;
        const char* m_szWritten;
    };
    const TRow rows[] = {
        {"SchedulerLevels=0", "SchedulerLevels", "0"},
        {"SchedulerLevels=-1", "SchedulerLevels", "-1"},
        {"UseMainVariantAsSortIndications=7", "UseMainVariantAsSortIndications", "2"},
        {"MultithreadingLevels=3", "MultithreadingLevels", "3"},
        {"MultithreadingLevels=0", "MultithreadingLevels", "1"},
        {"MultithreadingLevels=300", "MultithreadingLevels", "64"},
        {"QuickMode=abc", "QuickMode", "0"},
        {"QuickMode=5", "QuickMode", "1"},
        {"LichessLevels=-1", "LichessLevels", "-1"},
        {"WarnAboutSecondInstanceOfProgram=9", "WarnAboutSecondInstanceOfProgram", "2"},
        {"UsePredefinedIndications=5", "UsePredefinedIndications", "2"},
        {"AutoSaveMinutes=15", "AutoSaveMinutes", "15"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_szLine);
        WriteFile(std::string("[chess]\n") + row.m_szLine + "\n");
        ReadOptionsIni();
        ASSERT_TRUE(WriteOptionsIni());
        EXPECT_EQ(Key(row.m_szKey), row.m_szWritten);
        SetDefaultOptions();
    }
    WriteFile("[chess]\nSchedulerLevels=0\nMultithreadingLevels=3\n");
    ReadOptionsIni();
    TChessProblem problem;
    EXPECT_EQ(problem.m_nSchedulerLevels, 1);
    EXPECT_EQ(problem.m_nMultithreadingLevels, 3);
}

// A write replaces the program's keys in place and keeps everything else;
// Python's configparser reads the result.
TEST_F(OptionsIni, WritingKeepsOtherKeysAndSections)
{
    WriteFile("; my notes\n[view]\nZoom=3\n\n[chess]\nLanguageId=0\nQuickMode=0\nMyOwnKey=kept\n[other]\nx=1\n");
    ReadOptionsIni();
    EXPECT_EQ(LanguageId, 0);
    g_nMultithreadingLevels = 5;
    ASSERT_TRUE(WriteOptionsIni());
    const std::string text = ReadFile();
    EXPECT_NE(text.find("; my notes\n[view]\nZoom=3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[other]\nx=1\n"), std::string::npos) << text;
    EXPECT_EQ(Key("MyOwnKey"), "kept");
    EXPECT_EQ(Key("LanguageId"), "0");  // not the dialog's to write
    EXPECT_EQ(Key("QuickMode"), "0");
    EXPECT_EQ(Key("MultithreadingLevels"), "5");
    EXPECT_EQ(Key("AutoSaveMB"), "256");

    const std::string command = "python3 -c \"import configparser,sys; c=configparser.ConfigParser(); "
                                "c.read(sys.argv[1]); s=c['chess']; "
                                "print(s['multithreadinglevels'], s['myownkey'], s['schedulerlevels'], "
                                "c['view']['zoom'], len(s))\" '" + Path() + "' > '" + Path() + ".out' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(Path() + ".out");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "5 kept 5 3 27");  // the 25 written keys, LanguageId and MyOwnKey
}

TEST_F(OptionsIni, StartWarnings)
{
    WriteFile("[chess]\nAskForGlobalRegisterRecompression=3\nUseDataPackedForRandomAccess=2\nLogMoves=1\n");
    ReadOptionsIni();
    EXPECT_EQ(g_nAskForGlobalRegisterRecompression, 2);
    ASSERT_EQ(m_Shown.size(), 2u);
    EXPECT_EQ(m_Shown[0], "Value of parameter AskForGlobalRegisterRecompression should not be greater than "
                          "UseDataPackedForRandomAccess.");
    EXPECT_EQ(m_Shown[1].rfind("Program has been opened with the option to write log of full analysis", 0), 0u);
    m_Shown.clear();
    WriteFile("[chess]\nLanguageId=0\nLogMoves=1\n");
    ReadOptionsIni();
    ASSERT_EQ(m_Shown.size(), 1u);
    EXPECT_EQ(m_Shown[0].rfind("Program został otwarty", 0), 0u);
}

TEST_F(OptionsIni, PrecalcPathIsCut)
{
    const std::string longPath(300, 'p');
    WriteFile("[chess]\nPrecalcPath=" + longPath + "\n");
    ReadOptionsIni();
    EXPECT_EQ(g_sPrecalcPath, std::wstring(254, L'p'));
}

TEST(OptionsDerived, MemoryLimitsAndThreadLayout)
{
    const uint64_t sixteenGiB = 16ull << 30;
    EXPECT_EQ(TempRegLimitMB(sixteenGiB, 20), 3276u);
    EXPECT_EQ(PrecalcBudgetBytes(sixteenGiB, 20), 3435973836u);
    const unsigned layouts[][3] = {{8, 8, 4}, {25, 25, 5}, {36, 72, 6}, {6, 12, 4}, {6, 6, 0}, {4, 8, 0}};
    for (const auto& row : layouts)
        EXPECT_EQ(ThreadLayoutOverride(row[0], row[1]), row[2]) << row[0] << " cores, " << row[1] << " logical";
}

}  // namespace
