// Checks, captures and checkers around the kings: the checker finders
// against the check markers, the move legality test and the pawn checks
// against the legal move list, Black's captures against the legal replies,
// all on random positions; then tables. Pinned fault: a black king's capture
// next to it was judged with the king still on its square, so a white line
// piece behind the king (often the one giving check) did not count as
// guarding the square the king would step to.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/attack_lists.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/escapes.h"
#include "engine/white/checks_and_captures.h"
#include "predicate_guard.h"
#include "tests/support/board_text.h"
#include "tests/support/fen_position.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

// Random legal positions with the side to move as asked.
template <class Visit>
void ForRandomPositions(uint32_t seed, int count, bool whiteToMove, Visit&& visit)
{
    std::mt19937 random(seed);
    for (int k = 0; k < count; ++k) {
        TFenPosition position("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 9);
        TChessboard& p = *position.m_Board;
        if (!test_position::PlaceRandomValidPosition(random, p, 3 + k % 9, whiteToMove ? 9 : 8))
            continue;
        SCOPED_TRACE(k);
        visit(p);
    }
}

}  // namespace

TEST(ChecksAndCaptures, CheckerFindersAgreeWithTheMarkers)
{
    int checks = 0;
    ForRandomPositions(11, 8000, false, [&](TChessboard& p) {
        const int marker = p.m_nBlackKingChecker;
        const uint8_t found = FindWhitePieceCheckingBlackKing(p);
        if (marker < 0) {
            EXPECT_EQ(found, NoSquare);
            return;
        }
        ++checks;
        if (marker < 64) {
            EXPECT_EQ(found, marker);
        } else {
            ASSERT_LT(found, 64);
            uint8_t attackers[MAX_ATTACKERS];
            const int n = ListWhiteAttackersOfSquare(p, p.m_nBlackKingFile, p.m_nBlackKingRank, attackers);
            bool listed = false;
            for (int i = 0; i < n; ++i)
                listed = listed || (attackers[i] & ATTACKER_SQUARE_MASK) == found;
            EXPECT_TRUE(listed);
        }
        EXPECT_EQ(GetBlackKingCheckerSquare(p), marker < 64 ? marker : found);
    });
    ForRandomPositions(12, 8000, true, [&](TChessboard& p) {
        const int marker = p.m_nWhiteKingChecker;
        const uint8_t found = FindBlackPieceCheckingWhiteKing(p);
        if (marker < 0) {
            EXPECT_EQ(found, NoSquare);
            return;
        }
        ++checks;
        if (marker < 64) {
            EXPECT_EQ(found, marker);
            int f = -1, r = -1;
            EXPECT_EQ(GetWhiteKingChecker(p, f, r), p.m_Squares[marker]);
            EXPECT_EQ(MakeSquare(f, r), marker);
        }
    });
    EXPECT_GT(checks, 200);
}

TEST(ChecksAndCaptures, MoveLegalityAndPawnChecksAgreeWithTheLegalList)
{
    int pawnChecks = 0;
    ForRandomPositions(13, 5000, true, [&](TChessboard& p) {
        if (p.m_nWhiteKingChecker >= 0)
            return;
        TMove legal[MAX_MOVES], pseudo[MAX_MOVES];
        const int nl = GenerateLegalMoves(p, legal, MAX_MOVES);
        const int np = GenerateWhiteMoves(p, pseudo, MAX_MOVES);
        bool pawnCheck = false;
        for (int i = 0; i < nl; ++i) {
            const int from = legal[i].m_nFrom, to = legal[i].m_nTo;
            if (p.m_Squares[from] == WP && std::abs(SquareFile(to) - p.m_nBlackKingFile) == 1 &&
                SquareRank(to) == p.m_nBlackKingRank - 1)
                pawnCheck = true;
        }
        pawnChecks += pawnCheck;
        EXPECT_EQ(CanWhitePawnGiveCheck(p), pawnCheck);
        for (int i = 0; i < np; ++i) {
            bool isLegal = false;
            for (int j = 0; j < nl; ++j)
                isLegal = isLegal || SameMove(pseudo[i], legal[j]);
            EXPECT_EQ(IsWhiteMoveLegal(p, pseudo[i]), isLegal) << MoveToCoordinateText(pseudo[i]);
        }
    });
    EXPECT_GT(pawnChecks, 20);
}

TEST(ChecksAndCaptures, BlackTakesAtOnceOnlyWithALegalCapture)
{
    int takes = 0;
    ForRandomPositions(14, 5000, false, [&](TChessboard& p) {
        TMove legal[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        for (int s = 0; s < 64; ++s) {
            if (!IsWhitePiece(p.m_Squares[s]) || p.m_Squares[s] == WK)
                continue;
            if (!Guarded(p, "catch", [&] { return CanBlackCatchWhitePiece(p, s, 1); }))
                continue;
            ++takes;
            bool capture = false;
            for (int i = 0; i < n; ++i)
                capture = capture || legal[i].m_nTo == s;
            EXPECT_TRUE(capture) << "square " << s << " " << board_text::PlacementAndSide(p);
        }
        if (Guarded(p, "figure", [&] { return CanBlackCaptureWhiteFigure(p); })) {
            bool capture = false;
            for (int i = 0; i < n; ++i)
                capture = capture || (IsWhitePiece(p.m_Squares[legal[i].m_nTo]) && PieceKind(p.m_Squares[legal[i].m_nTo]) >= KIND_BISHOP);
            EXPECT_TRUE(capture) << board_text::PlacementAndSide(p);
        }
    });
    EXPECT_GT(takes, 100);
}

TEST(ChecksAndCaptures, Tables)
{
    // Black takes a figure: the queen next to the king, undefended.
    TFenPosition next("8/8/8/3k4/3Q4/8/8/K7 b - - 0 1", 8);
    EXPECT_TRUE(CanBlackCaptureWhiteFigure(*next.m_Board));
    TFenPosition guarded("8/8/8/3k4/3Q4/8/3R4/K7 b - - 0 1", 8);
    EXPECT_FALSE(CanBlackCaptureWhiteFigure(*guarded.m_Board));
    // Edge squares held by knights only.
    TFenPosition knights("7k/8/8/8/8/1n6/8/K7 w - - 0 1", 9);
    EXPECT_TRUE(IsEdgeSquareGuardedOnlyByBlackKnight(*knights.m_Board, Sq("a1")) ||
                IsEdgeSquareGuardedOnlyByBlackKnight(*knights.m_Board, Sq("c1")));
    EXPECT_TRUE(IsEdgeSquareGuardedOnlyByBlackKnight(*knights.m_Board, Sq("c1")));
    EXPECT_FALSE(IsEdgeSquareGuardedOnlyByBlackKnight(*knights.m_Board, Sq("d4")));
    // The queen steps next to the black king, guarded by the rook.
    TFenPosition queen("7k/8/8/8/8/8/6Q1/6RK w - - 0 1", 9);
    EXPECT_TRUE(Guarded(*queen.m_Board, "next", [&] { return CanWhitePieceMoveNextToBlackKing(*queen.m_Board, Sq("g2")); }));
    TFenPosition alone("7k/8/8/8/8/8/6Q1/7K w - - 0 1", 9);
    EXPECT_FALSE(Guarded(*alone.m_Board, "next", [&] { return CanWhitePieceMoveNextToBlackKing(*alone.m_Board, Sq("g2")); }));
    // Occupying squares: an empty square a rook reaches; a black piece
    // attacked only by a white pawn does not count.
    TFenPosition occupy("7k/8/8/3n4/2P5/8/8/R5K1 w - - 0 1", 9);
    EXPECT_TRUE(CanWhiteOccupySquare(*occupy.m_Board, 0, 5));
    EXPECT_FALSE(CanWhiteOccupySquare(*occupy.m_Board, 3, 4));
    // Pawn checks never with the black king on the third rank or below.
    TFenPosition low("8/8/8/8/8/3k4/2P5/K7 w - - 0 1", 9);
    EXPECT_FALSE(CanWhitePawnGiveCheck(*low.m_Board));
}

TEST(ChecksAndCaptures, SurvivingChecks)
{
    // Black, stalemated after its last move has no accepted move and is not
    // in check: it survives.
    TFenPosition stalemate("k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 8);
    EXPECT_TRUE(CanBlackSurviveWhiteChecks(*stalemate.m_Board, 2));
    // White to move with a mating check that Black cannot answer.
    TFenPosition mate("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 9);
    EXPECT_FALSE(Guarded(*mate.m_Board, "survive", [&] { return CanBlackSurviveWhiteChecks(*mate.m_Board, 3); }));
    // The checker can be taken.
    TFenPosition answered("6k1/5ppp/8/8/8/8/8/3R2K1 w - - 0 1", 9);
    EXPECT_TRUE(Guarded(*answered.m_Board, "survive", [&] { return CanBlackSurviveWhiteChecks(*answered.m_Board, 1); }));
}
