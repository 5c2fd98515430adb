#include "online/message_channel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/local_http_server.h"
#include "../support/shown_messages.h"
#include "platform/ini_file.h"
#include "platform/ui/message.h"
#include "problem/options_ini.h"

namespace {

TEST(MessageChannel, VersionPatterns)
{
    const std::pair<const char*, bool> rows[] = {
        {"*", true},        {"ANY", true},    {"all", true},     {"Any", true},   {"7.7.12", false},
        {"7.7.13", true},   {"7.8", true},    {"8.0.0", true},   {"7", false},    {"7.7.13.1", false},
        {"7.7", false},     {"6.9.99", false}, {"", false},      {"x.y", false},
    };
    for (const auto& [pattern, applies] : rows)
        EXPECT_EQ(MessageVersionApplies(pattern), applies) << pattern;
}

class MessageChannelShown : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove(GetOptionsIniPath());
    }
    void TearDown() override { std::filesystem::remove(GetOptionsIniPath()); }
    TShownMessages m_Messages;
    std::vector<std::string>& m_Shown = m_Messages.m_Shown;
};

TEST_F(MessageChannelShown, LinesThatAreNoMessages)
{
    const char* const lines[] = {
        "9;*;all;text; with a semicolon",  // five fields
        "9;*;all;",                        // three fields: the trailing one does not count
        "4;*;all;not above the last",
        "9;7.7.12;all;too old a version",
        "9;7;all;one part only",
    };
    for (const char* line : lines)
        EXPECT_EQ(ProcessMessageLine(line, 5, "host"), 0u) << line;
    EXPECT_TRUE(m_Shown.empty());
    EXPECT_EQ(ProcessMessageLine(" 9 ; any ; all ; Hello ", 5, "host"), 9u);
    EXPECT_EQ(ProcessMessageLine("10;;;x;", 5, "host"), 0u);  // empty version field
    ASSERT_EQ(m_Shown.size(), 1u);
    EXPECT_EQ(m_Shown[0], "Message received from host: Hello");
}

// Served from a local host: each new message once, in order, one per start.
TEST_F(MessageChannelShown, EachMessageOnceInOrder)
{
    platform::WritePrivateProfileString("chess", "LastProcessedMsgId", "5", GetOptionsIniPath());
    const std::string file = "// the maker's messages\r\n"
                             "   // an indented comment\n"
                             "\n"
                             "5;*;all;already seen\n"
                             "6;*;all;First news\n"
                             "7;ALL;all;Second news\r\n";
    TLocalHttpServer server([&](const std::string& path, bool&) {
        return path == MessageChannelPath ? file : std::string("not found");
    });
    platform::THttpServer host;
    host.m_sHost = "127.0.0.1";
    host.m_nPort = server.Port();
    for (int start = 0; start < 3; ++start)
        ReadMessageChannel(host);
    ASSERT_EQ(m_Shown.size(), 2u);
    EXPECT_EQ(m_Shown[0], "Message received from 127.0.0.1: First news");
    EXPECT_EQ(m_Shown[1], "Message received from 127.0.0.1: Second news");
    EXPECT_EQ(platform::GetPrivateProfileString("chess", "LastProcessedMsgId", "", GetOptionsIniPath()), "7");
    EXPECT_EQ(server.Paths().size(), 3u);

    platform::THttpServer none;  // no host: nothing asked, nothing shown
    ReadMessageChannel(none);
    EXPECT_EQ(m_Shown.size(), 2u);
}

}  // namespace
