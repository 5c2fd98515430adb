#include "platform/ini_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace {

TEST(IniFileTest, ReadsWritesAndKeepsOtherKeys)
{
    auto path = (std::filesystem::temp_directory_path() / ("brenmoor_ini_" + std::to_string(::getpid()) + ".ini")).string();
    {
        std::ofstream out(path);
        out << "[chess]\r\nQuickMode = 0\r\n; note\r\n[Other]\nKey=v\n";
    }
    EXPECT_EQ(platform::GetPrivateProfileInt("CHESS", "quickmode", 1, path), 0);
    EXPECT_EQ(platform::GetPrivateProfileInt("chess", "Missing", 7, path), 7);
    EXPECT_EQ(platform::GetPrivateProfileString("Nope", "Key", "d", path), "d");

    EXPECT_TRUE(platform::WritePrivateProfileString("chess", "QuickMode", "1", path));
    EXPECT_TRUE(platform::WritePrivateProfileString("chess", "LogMoves", "2", path));
    EXPECT_TRUE(platform::WritePrivateProfileString("AutoSave", "FEN", "8/8/8/8/8/8/8/K6k", path));
    EXPECT_EQ(platform::GetPrivateProfileInt("chess", "QuickMode", 0, path), 1);
    EXPECT_EQ(platform::GetPrivateProfileInt("chess", "LogMoves", 0, path), 2);
    EXPECT_EQ(platform::GetPrivateProfileString("Other", "Key", "", path), "v");
    EXPECT_EQ(platform::GetPrivateProfileString("AutoSave", "FEN", "", path), "8/8/8/8/8/8/8/K6k");

    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "[chess]\nQuickMode=1\n; note\nLogMoves=2\n[Other]\nKey=v\n[AutoSave]\nFEN=8/8/8/8/8/8/8/K6k\n");
    std::remove(path.c_str());
}

}  // namespace
