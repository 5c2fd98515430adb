#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/file_utils.h"

namespace fs = std::filesystem;

namespace {

class FileUtils : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("brenmoor_files_" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    std::string Path(const std::string& name) const { return (m_Dir / name).string(); }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path m_Dir;
};

TEST_F(FileUtils, BackupNames)
{
    const std::string f = Path("c.cp");
    RotateBackupFile(f, false);  // missing: nothing
    EXPECT_FALSE(fs::exists(f + ".BAK"));
    Write(f, "one");
    RotateBackupFile(f, false);
    EXPECT_EQ(Read(f + ".BAK"), "one");
    Write(f, "two");
    RotateBackupFile(f, false);
    EXPECT_EQ(Read(f + ".BAK1"), "two");
    Write(f, "three");
    RotateBackupFile(f, true);
    EXPECT_EQ(Read(f + ".BAK"), "three");
    EXPECT_FALSE(fs::exists(f));
    Write(f, "four");
    RotateBackupFileW(std::wstring(f.begin(), f.end()));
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

}  // namespace
