// The tablebase answer filters: the value of each answered move, the filter
// with its edge cases, and the lookup against a local server on 127.0.0.1,
// answering, switched off and stalled.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/white/tablebase_filters.h"
#include "online/lichess_cache.h"
#include "problem/chess_problem.h"
#include "problem/options.h"
#include "tests/support/local_http_server.h"
#include "tests/support/solve_support.h"

namespace {

// White promotes on e8 (four moves) or steps with the king (c1: b1, b2 and
// d1, d2, c2 minus what the black king guards).
const char* const WhiteFen = "8/4P3/8/8/8/8/k7/2K5 w - - 0 1";

TLichessMoveAnswer Answered(const char* uci, int16_t dtm, int8_t wdl, uint8_t dtz = 7)
{
    TLichessMoveAnswer a;
    a.m_nFrom = static_cast<uint8_t>(MakeSquare(uci[0] - 'a', uci[1] - '1'));
    a.m_nTo = static_cast<uint8_t>(MakeSquare(uci[2] - 'a', uci[3] - '1'));
    a.m_nPromotion = uci[4] == 'q' ? KIND_QUEEN : uci[4] == 'r' ? KIND_ROOK : uci[4] == 'b' ? KIND_BISHOP
                     : uci[4] == 'n' ? KIND_KNIGHT : 0;
    a.m_nWdl = wdl;
    a.m_nDtm = dtm;
    a.m_nDtz = dtz;
    return a;
}

TLichessAnswer AnswerOf(const std::vector<TLichessMoveAnswer>& moves)
{
    TLichessAnswer answer;
    answer.m_nWdl = 1;
    answer.m_Moves = moves;
    answer.m_nMoveCount = static_cast<int16_t>(moves.size());
    return answer;
}

int16_t ValueOf(const TTablebaseAnswerMap& map, const char* uci)
{
    const TLichessMoveAnswer a = Answered(uci, 0, 0);
    const TMove move = MakeMove(a.m_nFrom, a.m_nTo, a.m_nPromotion);
    for (const auto& [value, moves] : map)
        if (moves.count(move))
            return value;
    ADD_FAILURE() << uci << " not grouped";
    return 0;
}

}  // namespace

// The value of a move for White from the answer's distance and result, the
// answer speaking for the side to move after the move.
TEST(TablebaseFilters, ValuesOfAnsweredMovesForWhite)
{
    TRootPosition white(WhiteFen, 5);
    const struct {
        const char* m_Move;
        int16_t m_nDtm;
        int8_t m_nWdl;
        int m_nValue;
        const char* m_Note;
    } rows[] = {
        {"e7e8q", -4, -1, 5, "Black mated in 4 plies: White's move makes 5"},
        {"e7e8r", -5, -1, 5, "an odd distance stays"},
        {"e7e8b", 0, -1, 0x7FFF, "distance 0 with a loss for Black: a win without distance"},
        {"e7e8n", LICHESS_NO_DTM, 0, 0, "a draw"},
        {"c1d1", LICHESS_NO_DTM, -2, -32768, "unknown"},
        {"c1d2", LICHESS_NO_DTM, 1, -32767, "Black wins: White loses"},
        {"c1c2", 6, 1, -6, "White mated in 6 plies"},
    };
    std::vector<TLichessMoveAnswer> moves;
    for (const auto& row : rows)
        moves.push_back(Answered(row.m_Move, row.m_nDtm, row.m_nWdl));
    const TLichessAnswer answer = AnswerOf(moves);
    TTablebaseAnswerMap map;
    ASSERT_TRUE(GroupTablebaseAnswersByValue(&answer, map, white.Board()));
    for (const auto& row : rows)
        EXPECT_EQ(ValueOf(map, row.m_Move), row.m_nValue) << row.m_Note;
    EXPECT_TRUE(HasTablebaseAnswerWithDistance(map));

    // Black to move: the distance stands as it is, the results turn round.
    TRootPosition black("8/8/8/8/8/8/k3p3/2K5 b - - 0 1", 4);
    const TLichessAnswer blackAnswer = AnswerOf({Answered("a2a1", 3, 1), Answered("a2b3", LICHESS_NO_DTM, 1),
                                                 Answered("a2a3", 0, -1)});
    TTablebaseAnswerMap blackMap;
    ASSERT_TRUE(GroupTablebaseAnswersByValue(&blackAnswer, blackMap, black.Board()));
    EXPECT_EQ(ValueOf(blackMap, "a2a1"), 3);
    EXPECT_EQ(ValueOf(blackMap, "a2b3"), 0x7FFF);
    EXPECT_EQ(ValueOf(blackMap, "a2a3"), -32767);
}

TEST(TablebaseFilters, GroupingRefusesMissingAndForeignAnswers)
{
    TRootPosition white(WhiteFen, 5);
    TTablebaseAnswerMap map;
    EXPECT_FALSE(GroupTablebaseAnswersByValue(nullptr, map, white.Board()));
    TLichessAnswer placeholder;   // asked, not answered
    EXPECT_FALSE(GroupTablebaseAnswersByValue(&placeholder, map, white.Board()));
    const TLichessAnswer foreign = AnswerOf({Answered("e7e8q", -1, -1), Answered("h1h8", -1, -1)});
    EXPECT_FALSE(GroupTablebaseAnswersByValue(&foreign, map, white.Board())) << "h1h8 is no move here";
    EXPECT_TRUE(map.empty());
    const TLichessAnswer none = AnswerOf({});
    EXPECT_TRUE(GroupTablebaseAnswersByValue(&none, map, white.Board()));
    EXPECT_TRUE(map.empty());
    EXPECT_FALSE(HasTablebaseAnswerWithDistance(map));
}

// With 5 plies left: 5, win and unknown stay, 7, draw and loss go, each
// kept move carrying its distance-to-zeroing byte; a move the answer does
// not rate stays; without heuristics nothing goes.
TEST(TablebaseFilters, FilterKeepsWinsWithinThePliesLeft)
{
    TRootPosition white(WhiteFen, 5);
    TChessboard& p = white.Board();
    p.m_nMoves = 5;
    const TLichessAnswer answer =
        AnswerOf({Answered("e7e8q", -4, -1, 3), Answered("e7e8r", -6, -1, 9), Answered("e7e8b", 0, -1, 4),
                  Answered("e7e8n", LICHESS_NO_DTM, 0), Answered("c1d1", LICHESS_NO_DTM, -2, 5),
                  Answered("c1d2", LICHESS_NO_DTM, 1)});
    TTablebaseAnswerMap map;
    ASSERT_TRUE(GroupTablebaseAnswersByValue(&answer, map, p));
    auto filtered = [&](uint32_t heuristics) {
        p.m_nHeuristics = heuristics;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i)
            moves[i].m_nScore = -1;
        const int kept = FilterMovesByTablebaseAnswers(p, moves, n, map);
        std::string text;
        for (int i = 0; i < kept; ++i)
            text += MoveToCoordinateText(moves[i]) + ":" + std::to_string(moves[i].m_nScore) + " ";
        p.m_nHeuristics = 0;
        return text;
    };
    // e7e8r mates in 7 plies, too slow; c1c2 is legal but not rated.
    EXPECT_EQ(filtered(0x1), "c1c2:-1 c1d1:5 e7e8q:3 e7e8b:4 ");
    EXPECT_EQ(filtered(0), "c1c2:-1 c1d2:-1 c1d1:5 e7e8q:3 e7e8r:-1 e7e8b:4 e7e8n:-1 ")
        << "an exhaustive pass only orders";
}

TEST(TablebaseFilters, AnAnswerOfDrawsAndLossesLeavesTheListAlone)
{
    TRootPosition white(WhiteFen, 5);
    TChessboard& p = white.Board();
    p.m_nHeuristics = 0x1;
    const TLichessAnswer answer = AnswerOf({Answered("e7e8q", LICHESS_NO_DTM, 0), Answered("e7e8r", 2, 1),
                                            Answered("c1d1", LICHESS_NO_DTM, 1)});
    TTablebaseAnswerMap map;
    ASSERT_TRUE(GroupTablebaseAnswersByValue(&answer, map, p));
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    EXPECT_EQ(FilterMovesByTablebaseAnswers(p, moves, n, map), n);
    EXPECT_EQ(FilterMovesByTablebaseAnswers(p, moves, 0, map), 0);
    TTablebaseAnswerMap flat{{0, {}}, {0x7FFF, {}}, {-32767, {}}};
    EXPECT_FALSE(HasTablebaseAnswerWithDistance(flat));
}

namespace {

class TablebaseLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearLichessCache();
        m_bFurtherInstance = g_bFurtherInstance.load();
        m_nLevels = g_nLichessLevels.load();
        g_bFurtherInstance = true;   // no cache files from these tests
        g_nLichessLevels = 1;
    }
    void TearDown() override
    {
        EXPECT_TRUE(WaitForLichessLookupThreads(20000));
        g_bFurtherInstance = m_bFurtherInstance;
        g_nLichessLevels = m_nLevels;
        SetLichessService(DefaultLichessService());
        ClearLichessCache();
    }
    static void UseServer(const TLocalHttpServer& server, uint32_t timeoutMs)
    {
        TLichessService service;
        service.m_Server.m_sHost = "127.0.0.1";
        service.m_Server.m_nPort = server.Port();
        service.m_Server.m_nTimeoutMs = timeoutMs;
        SetLichessService(service);
    }

    bool m_bFurtherInstance = false;
    int m_nLevels = 1;
};

// The service's JSON: every legal move a loss for Black in 2 plies.
std::string AnswerText(TChessboard& board)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(board, moves, MAX_MOVES);
    std::string text = R"({"checkmate":false,"dtz":1,"precise_dtz":1,"dtm":3,"category":"win","moves":[)";
    for (int i = 0; i < n; ++i)
        text += std::string(i ? "," : "") + R"({"uci":")" + MoveToCoordinateText(moves[i]) +
                R"(","san":"x","dtz":-2,"dtm":-2,"category":"loss"})";
    return text + "]}";
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST_F(TablebaseLookupTest, AnAnsweredLookupFillsTheCacheForTheFilter)
{
    TRootPosition white(WhiteFen, 5);
    const std::string body = AnswerText(white.Board());
    TLocalHttpServer server([&](const std::string&, bool&) { return body; });
    UseServer(server, 5000);
    EXPECT_EQ(RunOnlineTablebaseLookup(white.Board()), 0);
    EXPECT_EQ(server.Paths().size(), 1u);
    // The lookup thread lowers the gate just after it has answered.
    EXPECT_TRUE(WaitForLichessLookupThreads(20000));
    EXPECT_EQ(g_nLichessLookupsInFlight.load(), 0);
    TTablebaseAnswerMap map;
    ASSERT_TRUE(GroupTablebaseAnswersByValue(LookupLichessCache(white.Board()).get(), map, white.Board()));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, 3) << "mate in 2 plies after White's move: 3 with it";
    // Asked again: answered from the cache, no second query.
    EXPECT_EQ(RunOnlineTablebaseLookup(white.Board()), 0);
    EXPECT_EQ(server.Paths().size(), 1u);
}

TEST_F(TablebaseLookupTest, SwitchedOffOrTooManyMenAsksNothing)
{
    TLocalHttpServer server([](const std::string&, bool&) { return std::string("{}"); });
    UseServer(server, 5000);
    TRootPosition white(WhiteFen, 5);
    TChessProblem problem;
    white.Board().m_pProblem = &problem;
    g_nLichessLevels = -1;
    for (int levels : {-1, 0}) {
        problem.m_nLichessLevelsOption = static_cast<int16_t>(levels);
        EXPECT_EQ(RunOnlineTablebaseLookup(white.Board()), 0);
    }
    // The problem's own setting takes the gate and gives it back; nothing is
    // asked while the program's setting is off.
    problem.m_nLichessLevelsOption = 1;
    EXPECT_EQ(RunOnlineTablebaseLookup(white.Board()), 0);
    EXPECT_EQ(g_nLichessLookupsInFlight.load(), 0);
    white.Board().m_pProblem = nullptr;
    g_nLichessLevels = 1;
    TRootPosition eight("8/4P3/8/2PP4/8/7P/k1PP4/2K5 w - - 0 1", 5);
    EXPECT_EQ(RunOnlineTablebaseLookup(eight.Board()), 0);
    EXPECT_TRUE(server.Paths().empty());
}

// A stalled service: the search thread waits about 1.5 s for its own
// lookup, a second lookup gives up at the gate after about 1.5 s, and a
// solve of the position still finds its key.
TEST_F(TablebaseLookupTest, AStalledServiceHoldsNoSearch)
{
    TLocalHttpServer server(TLocalHttpServer::Stalling());
    UseServer(server, 6000);
    auto problem = solve_support::MakeProblem("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 1);
    TChessboard& start = *problem->m_pStartBoard;
    auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(RunOnlineTablebaseLookup(start), 255);
    double waited = SecondsSince(began);
    EXPECT_GT(waited, 1.0);
    EXPECT_LT(waited, 15.0);  // generous: the gate first yields 4097 times, slow on a loaded machine
    const int64_t givenUp = g_nLichessLookupsGivenUp.load();
    began = std::chrono::steady_clock::now();
    EXPECT_EQ(RunOnlineTablebaseLookup(start), 255);
    waited = SecondsSince(began);
    EXPECT_GT(waited, 1.0);
    EXPECT_LT(waited, 15.0);  // generous: the gate first yields 4097 times, slow on a loaded machine
    EXPECT_EQ(g_nLichessLookupsGivenUp.load(), givenUp + 1);
    const solve_support::TSolveRun run = solve_support::Solve(*problem, true);
    EXPECT_EQ(solve_support::UciSet(run.m_Keys), (std::set<std::string>{"a1a8"}));
}
