#include "online/lichess_answer.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/local_http_server.h"

namespace {

struct TAnswerRow {
    const char* m_szText;
    int m_nWdl;
    int m_nDtm;
    int m_nDtz;
    int m_nMoveCount;
};

// The service's answers, and texts that are none, read by one set of rules.
TEST(LichessAnswer, PositionValues)
{
    const TAnswerRow rows[] = {
        {R"({"wdl":2,"dtm":15,"dtz":1,"moves":[]})", 1, 15, 1, 0},
        // wdl null: unknown from the first pass; the category is not consulted
        // because a dtm key exists.
        {R"({"wdl":null,"category":"draw","dtm":null,"moves":[]})", -2, LICHESS_NO_DTM, 255, 0},
        {R"({"category":"cursed-win","dtm":null,"dtz":-101,"moves":[]})", 1, LICHESS_NO_DTM, 101, 0},
        {R"({"category":"blessed-loss","dtm":-20,"dtz":-3,"moves":[]})", -1, -20, 3, 0},
        {R"({"category":"maybe-win","dtm":null,"moves":[]})", -2, LICHESS_NO_DTM, 255, 0},
        // No moves key: values kept, moves unreadable.
        {R"({"wdl":-1,"dtm":-4,"dtz":-2})", -1, -4, 2, -1},
        // Neither wdl nor category; or no usable dtm: a failed answer.
        {R"({"dtm":3,"moves":[]})", -2, LICHESS_NO_DTM, 255, -1},
        {R"({"wdl":1,"moves":[]})", -2, LICHESS_NO_DTM, 255, -1},
        {"", -2, LICHESS_NO_DTM, 255, -1},
        {"No internet connection", -2, LICHESS_NO_DTM, 255, -1},
        {"<html>502 Bad Gateway</html>", -2, LICHESS_NO_DTM, 255, -1},
    };
    for (const TAnswerRow& row : rows) {
        SCOPED_TRACE(row.m_szText);
        TLichessAnswer answer;
        ParseLichessAnswer(row.m_szText, answer);
        EXPECT_EQ(answer.m_nWdl, row.m_nWdl);
        EXPECT_EQ(answer.m_nDtm, row.m_nDtm);
        EXPECT_EQ(answer.m_nDtz, row.m_nDtz);
        EXPECT_EQ(answer.m_nMoveCount, row.m_nMoveCount);
        EXPECT_EQ(answer.m_Moves.size(), static_cast<size_t>(std::max(row.m_nMoveCount, 0)));
    }
}

TEST(LichessAnswer, DtzAndCategoryTexts)
{
    const std::pair<const char*, int> dtz[] = {{"300", 254}, {"-300", 255}, {"-254", 254}, {"-255", 255},
                                               {"254", 254}, {"0", 0},      {"null", 255}, {",", 255}};
    for (const auto& [text, expected] : dtz)
        EXPECT_EQ(ParseLichessDtz(text), expected) << text;
    const std::pair<const char*, int> categories[] = {
        {"\"win\"", 1}, {"\"cursed-win\"", 1}, {"\"loss\"", -1}, {"\"blessed-loss\"", -1},
        {"\"draw\"", 0}, {"\"maybe-win\"", -2}, {" \"win\"", -2}, {"\"winning\"", -2}};
    for (const auto& [text, expected] : categories)
        EXPECT_EQ(ParseLichessCategory(text), expected) << text;
}

// The service's own shape: uci first in every move object, category in place
// of wdl, promotions by letter.
TEST(LichessAnswer, MovesOfTheServiceShape)
{
    const std::string text =
        R"({"checkmate":false,"dtz":1,"precise_dtz":1,"dtm":3,"category":"win","moves":[)"
        R"({"uci":"e7e8q","san":"e8=Q","zeroing":true,"dtz":-2,"precise_dtz":-2,"dtm":-2,"category":"loss"},)"
        R"({"uci":"a2a1n","san":"a1=N","zeroing":true,"dtz":0,"dtm":null,"category":"draw"},)"
        R"({"uci":"c1d2","san":"Kd2","zeroing":false,"dtz":null,"dtm":null,"category":"unknown"}]})";
    TLichessAnswer answer;
    ParseLichessAnswer(text, answer);
    EXPECT_EQ(answer.m_nWdl, 1);
    EXPECT_EQ(answer.m_nDtm, 3);
    EXPECT_EQ(answer.m_nDtz, 1);
    ASSERT_EQ(answer.m_nMoveCount, 3);
    const TLichessMoveAnswer expected[] = {
        {52, 60, 12, 0, -1, -2, 2},
        {8, 0, 16, 0, 0, LICHESS_NO_DTM, 0},
        {2, 11, 0, 0, -2, LICHESS_NO_DTM, 255},
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(answer.m_Moves[i] == expected[i]) << i;
}

TEST(LichessAnswer, MalformedMovesMarkTheMovesUnreadable)
{
    const char* const texts[] = {
        R"({"wdl":1,"dtm":3,"moves":[{"uci":"e7e8k","wdl":-1,"dtm":-2}]})",   // no such promotion
        R"({"wdl":1,"dtm":3,"moves":[{"uci":"e7e8"}]})",                     // no dtm after it
        R"({"wdl":1,"dtm":3,"moves":[{"uci":"e7)",                            // text too short
    };
    for (const char* text : texts) {
        TLichessAnswer answer;
        ParseLichessAnswer(text, answer);
        EXPECT_EQ(answer.m_nMoveCount, -1) << text;
        EXPECT_TRUE(answer.m_Moves.empty()) << text;
        EXPECT_EQ(answer.m_nWdl, 1) << text;
    }
    TLichessAnswer answer;
    EXPECT_THROW(ParseLichessAnswer(R"({"wdl":1,"dtm":3,"moves":[{"uci":"z9e8q","wdl":-1,"dtm":-2}]})", answer),
                 std::string);
}

TEST(LichessAnswer, HostSettingsThatCouldChangeTheRequestAreRefused)
{
    for (const char* host : {"", "evil.example/path", "user@host", "host:81", "a b", "-x", "http://x"})
        EXPECT_FALSE(platform::IsPlainHostName(host)) << host;
    for (const char* host : {"127.0.0.1", "tablebase.lichess.ovh", "localhost"})
        EXPECT_TRUE(platform::IsPlainHostName(host)) << host;
}

// The query goes to the configured server and path; a body longer than one
// read piece arrives whole.
TEST(LichessClient, QueryReachesTheLocalServer)
{
    const std::string padding(10000, ' ');
    TLocalHttpServer server([&](const std::string&, bool&) {
        return R"({"wdl":2,"dtm":15,"dtz":1,)" + padding + R"("moves":[]})";
    });
    TLichessService service;
    service.m_Server.m_sHost = "127.0.0.1";
    service.m_Server.m_nPort = server.Port();
    const CLiChess client(service);
    TLichessAnswer answer;
    client.QueryLichess("8/8/8/8/8/8/8/K1k5_w_-_-_0_64", answer);
    EXPECT_EQ(answer.m_nWdl, 1);
    EXPECT_EQ(answer.m_nDtm, 15);
    EXPECT_EQ(answer.m_nMoveCount, 0);
    ASSERT_EQ(server.Paths().size(), 1u);
    EXPECT_EQ(server.Paths()[0], "standard?fen=8/8/8/8/8/8/8/K1k5_w_-_-_0_64");
}

TEST(LichessClient, NoServerGivesAFailedAnswer)
{
    TLichessService none;  // no host at all
    none.m_Server.m_sHost.clear();
    const CLiChess client(none);
    EXPECT_FALSE(client.IsConnected());
    TLichessAnswer answer;
    client.QueryLichess("8/8/8/8/8/8/8/K1k5_w_-_-_0_64", answer);
    EXPECT_EQ(answer.m_nMoveCount, -1);
    EXPECT_EQ(answer.m_nWdl, -2);

    TLichessService closed;  // a local port where nothing listens
    closed.m_Server.m_sHost = "127.0.0.1";
    closed.m_Server.m_nPort = 1;
    const CLiChess refused(closed);
    EXPECT_EQ(refused.GetHTMLPage("standard?fen=x"), "");
}

TEST(LichessClient, AStalledServerIsLeftAtTheTimeOut)
{
    TLocalHttpServer server(TLocalHttpServer::Stalling());
    TLichessService service;
    service.m_Server.m_sHost = "127.0.0.1";
    service.m_Server.m_nPort = server.Port();
    service.m_Server.m_nTimeoutMs = 200;
    const CLiChess client(service);
    TLichessAnswer answer;
    client.QueryLichess("8/8/8/8/8/8/8/K1k5_w_-_-_0_64", answer);
    EXPECT_EQ(answer.m_nMoveCount, -1);
}

}  // namespace
