// The white pawn advance against capture: every "safe" verdict is checked
// against an exhaustive look at the race after each Black capture, and the
// worked cases of a pawn ending hold.
#include <gtest/gtest.h>

#include <random>

#include "board/perft.h"
#include "engine/white/pawn_advance.h"
#include "pawn_race_judge.h"
#include "predicate_guard.h"
#include "tests/support/board_text.h"
#include "tests/support/random_endings.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

}  // namespace

TEST(PawnAdvance, NoCaptureOntoTheSquare)
{
    // Nothing of Black's reaches e5: the advance is safe whatever else.
    TRootPosition root("7k/8/8/4P3/8/8/8/K7 b - - 0 1", 2);
    TChessboard& p = root.Board();
    EXPECT_TRUE(Guarded(p, "advance", [&] { return IsWhitePawnAdvanceProofAgainstCapture(p, Sq("e5")); }));
}

TEST(PawnAdvance, WorkedCases)
{
    struct TCase {
        const char* m_sFen;
        const char* m_sSquare;
        int m_nPlies;
        bool m_bExpected;
        const char* m_sWhy;
    };
    const TCase cases[] = {
        // The king takes on b6; the pawn on g7 queens next move, g8 far
        // from the king.
        {"8/6P1/1P6/k7/8/8/8/7K b - - 0 1", "b6", 4, true, "another seventh-rank pawn queens"},
        // The king takes on f7 and guards g8, which White does not protect.
        {"8/5PP1/6k1/8/8/8/8/K7 b - - 0 1", "f7", 4, false, "the king guards the promotion square"},
        // The king takes on c4; the pawn on h6 walks in but with one ply
        // left the sixth rank is not looked at.
        {"8/8/7P/8/2P5/1k6/8/K7 b - - 0 1", "c4", 2, false, "one ply left: no sixth-rank pawn"},
        {"8/8/7P/8/2P5/1k6/8/K7 b - - 0 1", "c4", 4, true, "the h-pawn runs in two moves"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sFen);
        TRootPosition root(c.m_sFen, 2);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(c.m_nPlies);
        EXPECT_EQ(Guarded(p, c.m_sWhy, [&] { return IsWhitePawnAdvanceProofAgainstCapture(p, Sq(c.m_sSquare)); }),
                  c.m_bExpected)
            << c.m_sWhy;
    }
}

TEST(PawnAdvance, SafeVerdictsHoldAgainstEveryCapture)
{
    // Random pawn endings after a white pawn move (Black to move, two White
    // moves left after the reply): where the test calls the advance safe,
    // every legal Black capture of the pawn leaves White a queen Black
    // cannot take at once within two moves.
    std::mt19937 random(151);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 2);
    TChessboard& p = root.Board();
    int captures = 0, safe = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        if (!random_endings::RandomPawnEnding(random, p))
            continue;
        // Play it as Black to move after the pawn came to its square.
        p.m_nMoves = p.m_nRootMoves = 4;
        if (!ValidatePositionQuiet(p, false) || p.m_nWhiteKingChecker >= 0 || p.m_nBlackPawns != 0)
            continue;
        // The unstoppable-pawn rule leaves White's own king on a pawn's way
        // out of account (it costs a tempo the rule does not count).
        bool kingAhead = false;
        for (int s = p.WhiteKingSquare() - 8; s >= 8; s -= 8)
            kingAhead = kingAhead || p.m_Squares[s] == WP;
        if (kingAhead)
            continue;
        for (int a = 16; a < 56; ++a) {
            if (p.m_Squares[a] != WP)
                continue;
            TMove replies[MAX_MOVES];
            const int r = GenerateLegalMoves(p, replies, MAX_MOVES);
            bool capturable = false;
            for (int j = 0; j < r; ++j)
                capturable = capturable || replies[j].m_nTo == a;
            if (!capturable)
                continue;
            ++captures;
            if (!IsWhitePawnAdvanceProofAgainstCapture(p, a))
                continue;
            ++safe;
            for (int j = 0; j < r; ++j) {
                if (replies[j].m_nTo != a)
                    continue;
                TChessboard* q = CopyToNextPly(p);
                TMove reply = replies[j];
                MakeBlackMoveForAnalysis(*q, &reply, 0);
                EXPECT_TRUE(pawn_race::SafeQueenWithin(*q, 2)) << board_text::PlacementAndSide(p) << " pawn " << a;
            }
        }
    }
    EXPECT_GT(captures, 100);
    EXPECT_GT(safe, 5);
}
