// Slow white pawns: wherever AreWhitePawnsTooSlow says no white pawn can
// matter in the moves left, the plain exhaustive search finds no mate
// within those plies (king-and-pawn positions, up to five plies here; the
// longer sweep runs in bench/).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/material_predicates.h"
#include "board/validation.h"
#include "tests/support/brute_force.h"

namespace {

// Kings with one to three white pawns and up to three black pawns, White
// to move, Black not in check.
bool RandomPawnEnding(std::mt19937& random, TChessboard& p)
{
    std::uniform_int_distribution<int> square(0, 63), count(0, 2), near(-3, 3);
    std::memset(p.m_Squares, 0, sizeof p.m_Squares);
    const int bk = square(random);
    p.m_Squares[bk] = BK;
    auto put = [&](uint8_t code, bool nearKing) {
        for (int tries = 0; tries < 30; ++tries) {
            int s = square(random);
            if (nearKing) {
                const int f = SquareFile(bk) + near(random), r = SquareRank(bk) + near(random);
                if (!IsOnBoard(f, r))
                    continue;
                s = MakeSquare(f, r);
            }
            if (p.m_Squares[s] || (PieceKind(code) == KIND_PAWN && (SquareRank(s) == 0 || SquareRank(s) == 7)))
                continue;
            p.m_Squares[s] = code;
            return;
        }
    };
    put(WK, true);
    for (int i = count(random) + 1; i > 0; --i)
        put(WP, true);
    for (int i = count(random) + count(random) / 2; i > 0; --i)
        put(BP, true);
    p.m_pParent = nullptr;
    p.m_LastMove = MakeMove(0, 0);
    return ValidatePositionQuiet(p, false) && p.m_nBlackKingChecker < 0 &&
           KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) > 1;
}

TEST(PawnRace, SlowPawnsLeaveNoMateWithinThePliesLeft)
{
    std::mt19937 random(121);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 3);
    TChessboard& p = root.Board();
    int fired = 0;
    for (int i = 0; i < 100000 && fired < 3000 && !::testing::Test::HasFailure(); ++i) {
        if (!RandomPawnEnding(random, p))
            continue;
        for (int plies : {1, 3, 5}) {
            p.m_nMoves = static_cast<uint16_t>(plies);
            p.m_nRootMoves = p.m_nMoves;
            if (!AreWhitePawnsTooSlow(p))
                continue;
            ++fired;
            EXPECT_FALSE(brute::WhiteMatesWithin(p, plies)) << "plies " << plies;
        }
    }
    EXPECT_GT(fired, 100);
}

struct TSlowRow {
    const char* m_Fen;
    int m_nPlies;
    bool m_bSlow;
    const char* m_Note;
};

class SlowPawnCases : public ::testing::TestWithParam<TSlowRow> {};

TEST_P(SlowPawnCases, AsTheMovesLeftSay)
{
    const TSlowRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    TChessboard& p = root.Board();
    p.m_nMoves = static_cast<uint16_t>(row.m_nPlies);
    EXPECT_EQ(AreWhitePawnsTooSlow(p), row.m_bSlow) << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowPawnCases,
    ::testing::Values(TSlowRow{"k7/8/8/8/8/8/4P3/4K3 w - - 0 1", 9, false, "e2 promotes in five moves"},
                      TSlowRow{"k7/8/8/8/8/8/4P3/4K3 w - - 0 1", 5, true, "too slow, the king too far above it"},
                      TSlowRow{"8/8/8/8/4k3/8/4P3/4K3 w - - 0 1", 3, false, "the king just above the pawn"}));

}  // namespace
