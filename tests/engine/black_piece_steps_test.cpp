// Black piece steps and safe queen checks against the legal moves; the safe
// directions of a black rook or queen on worked cases.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/black_piece_steps.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

TEST(BlackPieceSteps, AgreeWithTheLegalMoves)
{
    std::mt19937 random(1313);
    int checks = 0;
    for (int i = 0; i < 3000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, false);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        if (p.m_nBlackKingChecker >= 0)
            continue;
        TMove legal[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        for (int s = 0; s < 64; ++s) {
            const uint8_t code = p.m_Squares[s];
            if (!IsBlackPiece(code) || PieceKind(code) < KIND_BISHOP)
                continue;
            bool straight = false, diagonal = false, any = false, safeCheck = false;
            for (int j = 0; j < n; ++j) {
                if (legal[j].m_nFrom != s)
                    continue;
                any = true;
                const int df = std::abs(SquareFile(legal[j].m_nTo) - SquareFile(s));
                const int dr = std::abs(SquareRank(legal[j].m_nTo) - SquareRank(s));
                straight |= df + dr == 1;
                diagonal |= df == 1 && dr == 1;
                if (code != BQ)
                    continue;
                TChessboard* after = PlayLegal(p, legal[j]);
                if (after->m_nWhiteKingChecker < 0)
                    continue;
                TMove answers[MAX_MOVES];
                const int m = GenerateLegalMoves(*after, answers, MAX_MOVES);
                bool taken = false;
                for (int k = 0; k < m && !taken; ++k)
                    taken = answers[k].m_nTo == legal[j].m_nTo;
                safeCheck |= !taken;
            }
            const std::string where = fen + " square " + std::to_string(s);
            const int f = SquareFile(s), r = SquareRank(s);
            if (code & KIND_ROOK && PieceKind(code) != KIND_KNIGHT) {
                EXPECT_EQ(HasBlackRookStep(p, f, r), straight) << where;
            }
            if (code & KIND_BISHOP && PieceKind(code) != KIND_KNIGHT) {
                EXPECT_EQ(HasBlackBishopStep(p, f, r), diagonal) << where;
            }
            if (code == BN) {
                EXPECT_EQ(HasBlackKnightJump(p, f, r), any) << where;
            }
            if (code == BQ) {
                EXPECT_EQ(Guarded(p, where, [&] { return HasSafeBlackQueenCheck(p, s); }), safeCheck) << where;
                checks += safeCheck;
            }
        }
    }
    EXPECT_GT(checks, 20);
}

TEST(BlackPieceSteps, SafeDirectionsOfARookOrQueen)
{
    // A black rook on d4. Left: its own pawn on c4, never counted. Up: a
    // white bishop on d5 defended by the e4 pawn, not counted. Right: the e4
    // pawn, which the bishop guards and no black man defends, not counted.
    // Down: d3, which White does not attack, counted.
    TRootPosition root("7k/8/8/3B4/2prP3/8/8/K7 b - - 0 1", 2);
    TChessboard& p = root.Board();
    const int d4 = MakeSquare(3, 3);
    EXPECT_EQ(Guarded(p, "rook", [&] { return CountSafeSquaresAroundSquare(p, d4, 0, KIND_ROOK); }), 1);
    // The excluded direction, down (file 0, rank -1), is left out; the
    // queen also leaves out its opposite, up.
    const uint16_t down = static_cast<uint16_t>(0xFF << 8);
    EXPECT_EQ(CountSafeSquaresAroundSquare(p, d4, down, KIND_ROOK), 0);
    const uint16_t up = static_cast<uint16_t>(0x01 << 8);
    EXPECT_EQ(CountSafeSquaresAroundSquare(p, d4, up, KIND_QUEEN), CountSafeSquaresAroundSquare(p, d4, down, KIND_QUEEN));
}
