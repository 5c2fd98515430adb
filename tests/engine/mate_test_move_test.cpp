// The White move maker of the mate tests on its own cases: the colour
// modes, en passant along a rank, castling after the rook has moved, the
// bare king against one-coloured bishops, double checks and promotions.
#include <gtest/gtest.h>

#include <string>

#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "probe_test_support.h"

using namespace probe_test;

namespace {

struct TPlayRow {
    const char* m_Fen;
    const char* m_Line;  // moves played first with the analysis makers, "" none
    uint8_t m_nMode;
    const char* m_Move;
    bool m_bPlayed;
    int m_nChecker;  // black king's checker after it (-1 none, 64 double); any when not played
    const char* m_Note;
};

int Square(const char* text) { return MakeSquare(text[0] - 'a', text[1] - '1'); }

TMove ParseMove(const char* text)
{
    int promotion = 0;
    switch (text[4]) {
    case 'q': promotion = KIND_QUEEN; break;
    case 'r': promotion = KIND_ROOK; break;
    case 'b': promotion = KIND_BISHOP; break;
    case 'n': promotion = KIND_KNIGHT; break;
    default: break;
    }
    return MakeMove(Square(text), Square(text + 2), promotion);
}

class MateTestMove : public ::testing::TestWithParam<TPlayRow> {};

}  // namespace

TEST_P(MateTestMove, PlaysOrRefusesAsTheRulesSay)
{
    const TPlayRow& row = GetParam();
    TRootPosition root(row.m_Fen, 5);
    TChessboard* p = &root.Board();
    p->m_nMoves = p->m_nRootMoves = 5;
    for (const char* m = row.m_Line; *m; m += *(m + 4) == ' ' ? 5 : 4) {
        while (*m == ' ')
            ++m;
        if (!*m)
            break;
        p = PlayLegal(*p, ParseMove(m));
    }
    p->m_nVetoMode = row.m_nMode;
    const uint16_t plies = p->m_nMoves;
    TChessboard* next = CopyToNextPly(*p);
    TMove move = ParseMove(row.m_Move);
    const bool played = PlayWhiteMoveForMateTest(*next, &move);
    EXPECT_EQ(played, row.m_bPlayed) << row.m_Note;
    if (played) {
        EXPECT_EQ(next->m_nBlackKingChecker, row.m_nChecker) << row.m_Note;
        EXPECT_EQ(next->m_nWhiteKingChecker, -1) << row.m_Note;
        EXPECT_EQ(next->m_nMoves, plies - 1) << row.m_Note;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MateTestMove,
    ::testing::Values(
        // f3 is light (5 + 2 odd), d4 dark.
        TPlayRow{"7k/8/8/8/8/8/8/3QK1N1 w - - 0 1", "", 1, "g1f3", true, -1, "mode 1: a knight onto a light square"},
        TPlayRow{"7k/8/8/8/8/8/8/3QK1N1 w - - 0 1", "", 1, "d1d4", false, -1, "mode 1: a queen onto a dark square"},
        TPlayRow{"7k/8/8/8/8/8/8/3QK1N1 w - - 0 1", "", 2, "d1d4", true, 27, "mode 2: the queen onto d4, checking"},
        TPlayRow{"7k/8/8/8/8/8/8/3QK1N1 w - - 0 1", "", 2, "g1f3", false, -1, "mode 2: the knight refused"},
        // e4 is light, yet the double step is refused under a colour mode.
        TPlayRow{"7k/8/8/8/8/8/4P3/4K3 w - - 0 1", "", 1, "e2e4", false, -1, "mode 1: no double step"},
        TPlayRow{"7k/8/8/8/8/8/4P3/4K3 w - - 0 1", "", 0, "e2e4", true, -1, "no mode: the double step"},
        // After d7-d5 the capture e5xd6 would leave the a5 king open to the
        // h5 rook.
        TPlayRow{"7k/3p4/8/K3P2r/8/8/8/8 b - - 0 1", "d7d5", 0, "e5d6", false, -1, "en passant exposing the king"},
        TPlayRow{"7k/3p4/8/K3P3/8/8/8/8 b - - 0 1", "d7d5", 0, "e5d6", true, -1, "en passant"},
        // The rook went h1-h2-h1: no castling.
        TPlayRow{"5k2/8/8/p7/8/8/8/4K2R w K - 0 1", "h1h2 a5a4 h2h1 a4a3", 0, "e1g1", false, -1,
                 "castling after the rook moved"},
        TPlayRow{"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "", 0, "e1g1", true, 5, "castling, the rook checks on f1"},
        // Taking the last black man with a lone bishop, or bishops of one
        // colour, leaves a bare king: refused; bishops of both colours stand.
        TPlayRow{"7k/8/8/8/8/8/1p6/B3K3 w - - 0 1", "", 0, "a1b2", false, -1, "a lone bishop takes the last man"},
        TPlayRow{"7k/8/8/8/8/2B5/1p6/B3K3 w - - 0 1", "", 0, "a1b2", false, -1, "bishops of one colour"},
        TPlayRow{"7k/8/8/8/8/8/1p6/B3KB2 w - - 0 1", "", 0, "a1b2", true, 9, "bishops of both colours"},
        // Rd4-d8 checks and uncovers the a1 bishop: a double check.
        TPlayRow{"7k/8/8/8/3R4/8/8/B5K1 w - - 0 1", "", 0, "d4d8", true, 64, "a rook check uncovering a bishop"},
        TPlayRow{"8/4P3/8/8/8/6k1/8/K7 w - - 0 1", "", 0, "e7e8n", true, -1, "a knight promotion without check"},
        TPlayRow{"8/4P1k1/8/8/8/8/8/K7 w - - 0 1", "", 0, "e7e8n", true, 60, "a knight promotion that checks"}));
