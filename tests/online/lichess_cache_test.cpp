#include "online/lichess_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../support/local_http_server.h"
#include "../support/shown_messages.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "platform/ui/message.h"
#include "problem/options.h"

namespace {

namespace fs = std::filesystem;

// White promotes on e8 (four moves) or steps with the king.
const char* const PromotionFen = "8/4P3/8/8/8/8/k7/2K5 w - - 0 1";

// The service's JSON for the legal moves of a position, each a loss for the
// side to move after it in moves + 1 plies.
std::string AnswerText(TChessboard& board, int extraMoves = 0)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(board, moves, MAX_MOVES);
    std::string text = R"({"checkmate":false,"dtz":1,"precise_dtz":1,"dtm":5,"category":"win","moves":[)";
    for (int i = 0; i < n + extraMoves; ++i) {
        if (i)
            text += ",";
        const std::string uci = i < n ? MoveToCoordinateText(moves[i]) : "a1b1";
        text += R"({"uci":")" + uci + R"(","san":"x","dtz":-)" + std::to_string(i % 300) +
                R"(,"dtm":-4,"category":"loss"})";
    }
    return text + "]}";
}

TLichessService LocalService(const TLocalHttpServer& server, uint32_t timeoutMs = 5000)
{
    TLichessService service;
    service.m_Server.m_sHost = "127.0.0.1";
    service.m_Server.m_nPort = server.Port();
    service.m_Server.m_nTimeoutMs = timeoutMs;
    return service;
}

class LichessCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearLichessCache();
        g_bFurtherInstance = false;
        g_nLichessLevels = 1;
        m_Path = LichessCacheFileNameOf(m_Position.Board().m_Squares);
        fs::remove(m_Path);
    }
    void TearDown() override
    {
        fs::remove(m_Path);
        ClearLichessCache();
        g_bFurtherInstance = false;
    }
    // One queued lookup as the search starts it: the gate raised first.
    int Lookup(const CLiChess& client, TLichessLookupCallback callback = nullptr)
    {
        EXPECT_TRUE(EnterLichessGate());
        const int result = LookupLichessQueued(client, LichessPositionText(m_Position.Board(), 64),
                                               m_Position.Board().m_Squares, LichessCache(), callback);
        EXPECT_EQ(g_nLichessLookupsInFlight.load(), 0);
        return result;
    }

    TRootPosition m_Position{PromotionFen, 1};
    std::string m_Path;
};

TEST_F(LichessCacheTest, PositionTextsMatchUpToTheirMoveNumber)
{
    TLichessCacheMap map;
    map["8/8/8/8/8/8/8/K1k5_w_-_-_0_64"] = std::make_shared<const TLichessAnswer>();
    EXPECT_NE(FindLichessCacheEntry("8/8/8/8/8/8/8/K1k5_w_-_-_0_1", map), map.end());
    EXPECT_EQ(FindLichessCacheEntry("8/8/8/8/8/8/8/K1k5_b_-_-_0_64", map), map.end());
    EXPECT_EQ(FindLichessCacheEntry("8/8/8/8/8/8/8/K1k5", map), map.end());  // no "_": never found
    EXPECT_EQ(FindLichessCacheEntry("8/8/8/8/8/8/8/K1k5_w_-_-_01_64", map), map.end());
}

// A local server in the service's shape fills the cache; asking again is
// answered from it without a query; the file holds the answer for the next
// solve, and reading it back gives the same record.
TEST_F(LichessCacheTest, AnswersFillTheCacheAndTheFile)
{
    const std::string body = AnswerText(m_Position.Board());
    TLocalHttpServer server([&](const std::string&, bool&) { return body; });
    const CLiChess client(LocalService(server));
    std::vector<std::pair<std::string, int>> calls;
    const auto callback = [&](const std::string& text, int result) { calls.emplace_back(text, result); };

    EXPECT_EQ(Lookup(client, callback), 1);
    EXPECT_EQ(Lookup(client, callback), 2);
    EXPECT_EQ(server.Paths().size(), 1u);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, "8/4P3/8/8/8/8/k7/2K5_w_-_-_0_64");
    EXPECT_EQ(calls[1].second, 2);

    const TLichessAnswerPtr answer = LookupLichessCache(m_Position.Board());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->m_nWdl, 1);
    EXPECT_EQ(answer->m_nDtm, 5);
    ASSERT_EQ(answer->m_nMoveCount, 7);  // four promotions, three king steps
    int promotions = 0;
    for (const TLichessMoveAnswer& move : answer->m_Moves)
        promotions += move.m_nFrom == 52 && move.m_nTo == 60 && move.m_nPromotion != 0;
    EXPECT_EQ(promotions, 4);

    const TLichessAnswer kept = *answer;
    ClearLichessCache();
    EXPECT_EQ(LookupLichessCache(m_Position.Board()), nullptr);
    EXPECT_TRUE(LoadLichessCache(nullptr, m_Position.Board(), true));
    const TLichessAnswerPtr read = LookupLichessCache(m_Position.Board());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read, kept);
}

TEST_F(LichessCacheTest, AFurtherInstanceKeepsAnswersInMemoryOnly)
{
    const std::string body = AnswerText(m_Position.Board());
    TLocalHttpServer server([&](const std::string&, bool&) { return body; });
    const CLiChess client(LocalService(server));
    g_bFurtherInstance = true;
    EXPECT_EQ(Lookup(client), 1);
    EXPECT_NE(LookupLichessCache(m_Position.Board()), nullptr);
    EXPECT_FALSE(fs::exists(m_Path));
    EXPECT_FALSE(AppendLichessCacheRecord("x_w_-_-_0_1", *LookupLichessCache(m_Position.Board()),
                                          m_Position.Board().m_Squares));
}

// Failed or out-of-range answers leave the placeholder: the position is not
// asked again, and the cache says "asked, not answered".
TEST_F(LichessCacheTest, RejectedAnswersLeaveThePlaceholder)
{
    struct TRow {
        const char* m_szName;
        std::string m_sBody;
    };
    const TRow rows[] = {
        {"unreadable", "<html>busy</html>"},
        {"256 moves", AnswerText(m_Position.Board(), 256 - 7)},
        {"bad square", R"({"wdl":1,"dtm":3,"moves":[{"uci":"i9a1","wdl":0,"dtm":0}]})"},
        {"same squares", R"({"wdl":1,"dtm":3,"moves":[{"uci":"a1a1","wdl":0,"dtm":0}]})"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_szName);
        ClearLichessCache();
        TLocalHttpServer server([&](const std::string&, bool&) { return row.m_sBody; });
        const CLiChess client(LocalService(server));
        EXPECT_EQ(Lookup(client), 0);
        EXPECT_EQ(Lookup(client), 2);
        EXPECT_EQ(server.Paths().size(), 1u);
        const TLichessAnswerPtr placeholder = LookupLichessCache(m_Position.Board());
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->m_nWdl, -2);
        EXPECT_EQ(placeholder->m_nMoveCount, -1);
        EXPECT_FALSE(fs::exists(m_Path));
    }
}

TEST_F(LichessCacheTest, AStalledServerGivesUpAtTheTimeOut)
{
    TLocalHttpServer server(TLocalHttpServer::Stalling());
    const CLiChess client(LocalService(server, 200));
    EXPECT_EQ(Lookup(client), 0);
    EXPECT_EQ(LookupLichessCache(m_Position.Board())->m_nMoveCount, -1);
}

TEST_F(LichessCacheTest, LookupsSwitchedOffAskNothing)
{
    TLocalHttpServer server([](const std::string&, bool&) { return std::string("{}"); });
    const CLiChess client(LocalService(server));
    g_nLichessLevels = -1;
    bool called = false;
    EXPECT_EQ(Lookup(client, [&](const std::string&, int) { called = true; }), 0);
    g_nLichessLevels = 1;
    EXPECT_FALSE(called);
    EXPECT_TRUE(server.Paths().empty());
    EXPECT_EQ(LookupLichessCache(m_Position.Board()), nullptr);
}

// A record handed out stays whole when a completing query replaces its
// entry or the cache is emptied.
TEST_F(LichessCacheTest, ARecordHandedOutOutlivesItsEntry)
{
    const std::string body = AnswerText(m_Position.Board());
    TLocalHttpServer server([&](const std::string&, bool&) { return body; });
    const CLiChess client(LocalService(server));
    ASSERT_EQ(Lookup(client), 1);
    const TLichessAnswerPtr held = LookupLichessCache(m_Position.Board());
    ASSERT_NE(held, nullptr);
    {
        TLichessCache& cache = LichessCache();
        std::lock_guard<std::mutex> lock(cache.m_Lock);
        cache.m_Map.begin()->second = std::make_shared<const TLichessAnswer>();
    }
    ClearLichessCache();
    ASSERT_EQ(held->m_Moves.size(), 7u);
    EXPECT_EQ(held->m_Moves[6].m_nDtm, -4);
}

// An answer is used only for a position whose legal moves it lists: with
// castling rights the text did not carry, the castling move is missing and
// the answer is not used.
TEST(LichessCacheUse, AnswersOfAnotherPositionAreNotUsed)
{
    ClearLichessCache();
    TRootPosition castling("4k3/8/8/8/8/8/8/4K2R w - - 0 1", 1);
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(castling.Board(), moves, MAX_MOVES);
    auto full = std::make_shared<TLichessAnswer>();
    full->m_nWdl = 1;
    full->m_nDtm = 9;
    for (int i = 0; i < n; ++i)
        full->m_Moves.push_back({moves[i].m_nFrom, moves[i].m_nTo, moves[i].PromotionKind(), 0, 0, 0, 0});
    full->m_nMoveCount = static_cast<int16_t>(n);
    auto withoutCastling = std::make_shared<TLichessAnswer>(*full);
    std::erase_if(withoutCastling->m_Moves, [](const TLichessMoveAnswer& m) { return m.m_nFrom == 4 && m.m_nTo == 6; });
    ASSERT_EQ(withoutCastling->m_Moves.size() + 1, full->m_Moves.size());
    withoutCastling->m_nMoveCount = static_cast<int16_t>(withoutCastling->m_Moves.size());

    const std::string text = LichessPositionText(castling.Board(), 0);
    EXPECT_NE(text.find("_K_"), std::string::npos) << text;
    for (const auto& [answer, used] : {std::pair{withoutCastling, false}, std::pair{full, true}}) {
        {
            std::lock_guard<std::mutex> lock(LichessCache().m_Lock);
            LichessCache().m_Map[text] = answer;
        }
        EXPECT_EQ(LookupLichessCache(castling.Board()) != nullptr, used);
    }
    ClearLichessCache();
}

class LichessFileTest : public LichessCacheTest {
protected:
    // A file of two good records of the position (the second differing).
    std::string TwoRecords()
    {
        TLichessAnswer answer;
        ParseLichessAnswer(AnswerText(m_Position.Board()), answer);
        const std::string text = LichessPositionText(m_Position.Board(), 64);
        EXPECT_TRUE(AppendLichessCacheRecord(text, answer, m_Position.Board().m_Squares));
        answer.m_nDtm = 7;
        EXPECT_TRUE(AppendLichessCacheRecord(text, answer, m_Position.Board().m_Squares));
        std::ifstream in(m_Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& bytes)
    {
        std::ofstream(m_Path, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(LichessFileTest, DuplicatesAreToldWhenAskedAndTheLastOneStays)
{
    const std::string bytes = TwoRecords();
    g_nWarningOnLichessDataRepetition = 1;
    TShownMessages shown;
    EXPECT_TRUE(LoadLichessCache(nullptr, m_Position.Board(), true));
    g_nWarningOnLichessDataRepetition = 0;
    ASSERT_EQ(shown.m_Texts.size(), 1u);
    EXPECT_EQ(shown.m_Texts[0], "Duplicate entry 8/4P3/8/8/8/8/k7/2K5_w_-_-_0_64\nwhile reading file " + m_Path +
                                    "\n\nEntries differ");
    EXPECT_EQ(LookupLichessCache(m_Position.Board())->m_nDtm, 7);
}

// Corrupted files are refused with a message; the records before the fault
// stay; nothing is decoded beyond the bytes read.
TEST_F(LichessFileTest, CorruptedFilesAreRefused)
{
    const std::string good = TwoRecords();
    const size_t record = good.size() / 2;
    struct TRow {
        const char* m_szName;
        std::string m_sBytes;
        bool m_bFirstKept;
    };
    std::string badFen = good;
    badFen[2] = 'X';  // "X/4P3/...": no placement
    std::string badCount = good;
    badCount[record + 1] = 3;  // three moves announced, seven stored
    std::string badWdl = good;
    badWdl[record + 2 + static_cast<unsigned char>(good[record])] = 5;
    std::string badSquare = good;
    badSquare[record + 2 + static_cast<unsigned char>(good[record]) + 6] = 64;  // first move's from-square
    const TRow rows[] = {
        {"cut in the header", good.substr(0, record + 1), true},
        {"cut in the moves", good.substr(0, good.size() - 3), true},
        {"text is no FEN", badFen, false},
        {"count disagrees", badCount, true},
        {"wdl out of range", badWdl, true},
        {"square off the board", badSquare, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_szName);
        ClearLichessCache();
        Write(row.m_sBytes);
        TShownMessages shown;
        EXPECT_FALSE(LoadLichessCache(nullptr, m_Position.Board(), true));
        ASSERT_EQ(shown.m_Texts.size(), 1u);
        EXPECT_EQ(shown.m_Texts[0], "Error reading file " + m_Path);
        EXPECT_EQ(LookupLichessCache(m_Position.Board()) != nullptr, row.m_bFirstKept);
    }
    fs::remove(m_Path);
    EXPECT_FALSE(LoadLichessCache(nullptr, m_Position.Board(), true));  // no file: false, no message
}

// Random damage to a good file: every outcome is a clean read or a refusal.
TEST_F(LichessFileTest, DamagedFilesNeverReadOutOfBounds)
{
    const std::string good = TwoRecords();
    std::mt19937 random(12345);
    TShownMessages shown;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        if (round % 3 == 0)
            bytes.resize(random() % bytes.size());
        Write(bytes);
        ClearLichessCache();
        const bool ok = LoadLichessCache(nullptr, m_Position.Board(), round % 2 == 0);
        // Whatever was kept is consistent: the count is the array's size.
        std::lock_guard<std::mutex> lock(LichessCache().m_Lock);
        for (const auto& [text, answer] : LichessCache().m_Map)
            EXPECT_EQ(answer->m_Moves.size(), static_cast<size_t>(answer->m_nMoveCount)) << ok;
    }
}

}  // namespace
