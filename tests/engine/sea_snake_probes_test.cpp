// The sea-snake king-square probe and route trace: the position comes back
// byte for byte, a probe that holds leaves Black no reply (other than the
// pawn moves it passes over) that escapes a mate in one, and the trace's
// cases of pawn guards.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/sea_snake_probes.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/board_text.h"
#include "tests/support/brute_force.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TSeaSnakeRecord EmptyRecord()
{
    TSeaSnakeRecord record{};
    record.Clear();
    return record;
}

// The FEN of the position (Black to move) with the white king moved to the
// square.
std::string WithWhiteKingOn(const TChessboard& p, int square)
{
    char board[64];
    for (int s = 0; s < 64; ++s)
        board[s] = p.m_Squares[s] ? board_text::LetterOfCode(p.m_Squares[s]) : 0;
    board[p.WhiteKingSquare()] = 0;
    board[square] = 'K';
    return board_text::PlacementOfLetters(board) + " b - - 0 1";
}

}  // namespace

TEST(SeaSnakeProbes, AHoldingProbeLeavesNoEscapeAndTheBoardComesBack)
{
    const TSeaSnakeRecord record = EmptyRecord();
    int holds = 0;
    VisitRandomSmallPositions(3131, 400, [&](TChessboard& p, const std::string& where, int) {
        if (p.IsWhiteToMove())
            return;
        for (int s = 0; s < 64; s += 3) {
            if (p.m_Squares[s] != 0 && p.m_Squares[s] != WK)
                continue;
            TSmallByteSet route;
            route.Clear();
            const bool probe = Guarded(p, where, [&] { return ProbeBlackPawnRun(p, SquareFile(s), SquareRank(s), record, route); });
            bool flag = true;
            Guarded(p, where, [&] {
                return TraceSeaSnakeRoute(p, SquareFile(s), SquareRank(s), record, route, &flag, TSeaSnakeKind::Kind0);
            });
            if (!probe)
                continue;
            // Every reply but a black pawn's move is mated at once.
            const std::string fen = WithWhiteKingOn(p, s);
            TRootPosition moved(fen, 4);
            TChessboard& q = moved.Board();
            TMove replies[MAX_MOVES];
            const int n = GenerateLegalMoves(q, replies, MAX_MOVES);
            for (int i = 0; i < n; ++i) {
                if (q.m_Squares[replies[i].m_nFrom] == BP)
                    continue;
                EXPECT_TRUE(brute::WhiteMatesWithin(*PlayLegal(q, replies[i]), 1))
                    << where << " king on " << s << ": " << MoveText(replies[i]);
            }
            ++holds;
        }
    });
    EXPECT_GT(holds, 5);
}

TEST(SeaSnakeProbes, PawnGuardsOfTheSquare)
{
    const TSeaSnakeRecord record = EmptyRecord();
    struct TRow {
        const char* fen;  // Black to move
        const char* square;
        bool flag;        // out flag
        const char* why;
    };
    const TRow rows[] = {
        // d4 is guarded by the e5 pawn alone, which is pinned on the
        // diagonal from the a1 bishop to the h8 king: no guard counts.
        {"7k/8/8/4p3/8/8/8/B5K1 b - - 0 1", "d4", false, "a pinned guard that may not take"},
        // A white piece on the square: no square for the king.
        {"7k/8/8/4p3/3N4/8/8/6K1 b - - 0 1", "d4", false, "a white knight stands there"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.fen, 4);
        TChessboard& p = root.Board();
        TSmallByteSet route;
        route.Clear();
        bool flag = true;
        const int s = Sq(row.square);
        EXPECT_FALSE(Guarded(p, row.why, [&] {
            return TraceSeaSnakeRoute(p, SquareFile(s), SquareRank(s), record, route, &flag, TSeaSnakeKind::Kind0);
        })) << row.why;
        EXPECT_EQ(flag, row.flag) << row.why;
    }
}

TEST(SeaSnakeProbes, TimedSearchRatesEverySquareByItsTrace)
{
    TSeaSnakeRecord record = EmptyRecord();
    int usable = 0;
    VisitRandomSmallPositions(3232, 60, [&](TChessboard& p, const std::string& where, int) {
        int8_t table[64];
        std::map<uint8_t, TSmallByteSet> routes;
        Guarded(p, where, [&] {
            RunTimedSeaSnakeSearch(p, table, record, routes, TSeaSnakeKind::Kind1);
            return 0;
        });
        EXPECT_EQ(record.m_Record[SS_TURN_BACK], NoSquare) << where << ": no target, no route";
        for (int s = 0; s < 64; ++s) {
            TSmallByteSet route;
            route.Clear();
            bool flag = false;
            const bool traced =
                TraceSeaSnakeRoute(p, SquareFile(s), SquareRank(s), record, route, &flag, TSeaSnakeKind::Kind1);
            const int expected = traced ? 1 : flag ? -1 : 0;
            EXPECT_EQ(table[s], expected) << where << " square " << s;
            usable += table[s] == 1;
        }
    });
    EXPECT_GT(usable, 5);
}
