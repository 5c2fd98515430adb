#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "platform/file_utils.h"
#include "platform/ini_file.h"
#include "tests/support/file_limit.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class FileUtils : public TScratchFolderTest {
protected:
    FileUtils() : TScratchFolderTest("files") {}
};

TEST_F(FileUtils, BackupNames)
{
    const std::string f = Path("c.cp");
    const std::wstring wf(f.begin(), f.end());
    EXPECT_EQ(RotateBackupFile(wf, false), L"");  // missing: nothing
    EXPECT_FALSE(fs::exists(f + ".BAK"));
    Write(f, "one");
    EXPECT_EQ(RotateBackupFile(wf, false), wf + L".BAK");
    EXPECT_EQ(Read(f + ".BAK"), "one");
    Write(f, "two");
    EXPECT_EQ(RotateBackupFile(wf, false), wf + L".BAK1");
    EXPECT_EQ(Read(f + ".BAK1"), "two");
    Write(f, "three");
    RotateBackupFile(wf, true);
    EXPECT_EQ(Read(f + ".BAK"), "three");
    EXPECT_FALSE(fs::exists(f));
    Write(f, "four");
    RotateBackupFileW(wf);
    EXPECT_EQ(Read(f + ".BAK"), "four");
}

TEST_F(FileUtils, ReadsWholeFilesAndWidens)
{
    const std::string f = Path("bytes.bin");
    Write(f, "");
    char* buffer = nullptr;
    int64_t length = 0;
    const std::wstring wf(f.begin(), f.end());
    EXPECT_FALSE(ReadWholeFileW(wf, buffer, length));
    Write(f, std::string("\x01\xFF\x00", 3));
    EXPECT_EQ(GetFileSize64(wf), 3);
    ASSERT_TRUE(ReadWholeFileW(wf, buffer, length));
    EXPECT_EQ(length, 3);
    std::free(buffer);
    const std::string h = f + ".BAK";
    ASSERT_TRUE(WidenFileToWords(wf, std::wstring(h.begin(), h.end())));
    EXPECT_EQ(Read(f), std::string("\x01\x00\xFF\x00\x00\x00", 6));
    EXPECT_EQ(Read(h), std::string("\x01\xFF\x00", 3));
    EXPECT_TRUE(FileExists(wf));
    EXPECT_FALSE(FileExists(std::wstring(m_Dir.wstring())));
    EXPECT_TRUE(DirectoryExistsCached(m_Dir.wstring()));
}

// The one writer under a full disk, for each way of treating the previous
// file: the cut bytes never reach the target, and the caller is told. The new
// text (3000 bytes) fits in the stream's buffer, so only the flush meets the
// limit: the check of the flush is what holds here.
TEST_F(FileUtils, CutWritesChangeNothing)
{
    const std::string big(3000, 'n');
    const struct {
        const char* m_Name;
        platform::TPreviousFile m_Previous;
    } rows[] = {
        {"no backup", platform::TPreviousFile::Replace},
        {"backup, old one deleted", platform::TPreviousFile::BackUp},
        {"backup, old one kept", platform::TPreviousFile::BackUpKeepingOld},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_Name);
        const std::string f = Path("data.bin");
        const std::wstring wf(f.begin(), f.end());
        Write(f, "previous");
        Write(f + ".BAK", "older");
        file_limit::ExpectFailedSavesChangeNothing(m_Dir, 1024, [&] {
            return platform::WriteWholeFile(wf, row.m_Previous, big) != platform::TWriteResult::NotWritten;
        });
        ASSERT_EQ(platform::WriteWholeFile(wf, row.m_Previous, big), platform::TWriteResult::Written);
        std::map<std::string, std::string> expected = {{"data.bin", big}};
        switch (row.m_Previous) {
        case platform::TPreviousFile::Replace:
            expected["data.bin.BAK"] = "older";
            break;
        case platform::TPreviousFile::BackUp:
            expected["data.bin.BAK"] = "previous";
            break;
        case platform::TPreviousFile::BackUpKeepingOld:
            expected["data.bin.BAK"] = "older";
            expected["data.bin.BAK1"] = "previous";
            break;
        }
        EXPECT_EQ(file_limit::FolderContents(m_Dir), expected);
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
}

TEST_F(FileUtils, WriterFailuresLeaveNoTemporaryFile)
{
    const std::string f = Path("kept.txt");
    const std::wstring wf(f.begin(), f.end());
    Write(f, "kept");
    ::chmod(f.c_str(), 0640);
    // A filler that gives up, and one that throws.
    EXPECT_EQ(platform::WriteWholeFile(wf, platform::TPreviousFile::BackUp, [](std::FILE*) { return false; }),
              platform::TWriteResult::NotWritten);
    EXPECT_THROW(platform::WriteWholeFile(wf, platform::TPreviousFile::BackUp,
                                          [](std::FILE*) -> bool { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    EXPECT_EQ(file_limit::FolderContents(m_Dir), (std::map<std::string, std::string>{{"kept.txt", "kept"}}));
    // A folder that does not exist.
    const std::string missing = Path("no/such.txt");
    EXPECT_EQ(platform::WriteWholeFile(std::wstring(missing.begin(), missing.end()), platform::TPreviousFile::Replace,
                                       std::string("x")),
              platform::TWriteResult::NotOpened);
    // A good save keeps the access rights of the file it replaces.
    ASSERT_EQ(platform::WriteWholeFile(wf, platform::TPreviousFile::Replace, std::string("new")),
              platform::TWriteResult::Written);
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// An ini record written under a full disk keeps every key as it was.
TEST_F(FileUtils, CutIniWriteKeepsTheRecord)
{
    const std::string ini = Path("record.ini");
    Write(ini, "[AutoSave]\nFEN=8/8/8/8/8/8/8/K6k\nProcessId=1\n");
    file_limit::ExpectFailedSavesChangeNothing(m_Dir, 16, [&] {
        return platform::WritePrivateProfileStrings("AutoSave", {{"FEN", "x"}, {"ProcessId", "2"}}, ini);
    });
}

TEST_F(FileUtils, ProcessStartStampIsSteady)
{
    const std::string& stamp = platform::GetCurrentProcessStartStamp();
    EXPECT_FALSE(stamp.empty());
    EXPECT_EQ(stamp, platform::GetCurrentProcessStartStamp());
}

}  // namespace
