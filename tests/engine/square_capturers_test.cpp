// Capturers and attackers of a square and the White line pieces aimed at the
// black king, against the legal moves and the plain geometry.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/square_capturers.h"
#include "engine/predicates/piece_geometry.h"
#include "probe_test_support.h"

using namespace probe_test;

TEST(SquareCapturers, AgreeWithTheLegalMovesAndTheGeometry)
{
    std::mt19937 random(7878);
    for (int i = 0; i < 2000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        TMove legal[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        for (int t = 0; t < 64; ++t) {
            // Attacked by a White man other than the king, pins ignored.
            bool attacked = false;
            for (int s = 0; s < 64 && !attacked; ++s)
                attacked = IsWhitePiece(p.m_Squares[s]) && p.m_Squares[s] != WK && DoesPieceAttackSquare(p, t, s);
            EXPECT_EQ(IsSquareAttackedByWhiteIgnoringKing(p, SquareFile(t), SquareRank(t)), attacked) << fen << " " << t;
            if (!IsBlackPiece(p.m_Squares[t]) || p.m_Squares[t] == BK || p.m_nWhiteKingChecker >= 0)
                continue;
            // A legal capture by a man other than the king.
            bool capture = false;
            for (int j = 0; j < n && !capture; ++j)
                capture = legal[j].m_nTo == t && p.m_Squares[legal[j].m_nFrom] != WK;
            uint8_t found = 255;
            const bool any = FindLegalWhiteCapturerOfSquare(p, SquareFile(t), SquareRank(t), &found);
            const bool kingNext = KingDistance(p.WhiteKingSquare(), t) <= 1;
            if (capture) {
                EXPECT_TRUE(any) << fen << " onto " << t;
            }
            if (any && !kingNext && !(found & BATTERY_PIECE)) {
                bool legalMove = false;
                for (int j = 0; j < n && !legalMove; ++j)
                    legalMove = legal[j].m_nTo == t && legal[j].m_nFrom == found;
                EXPECT_TRUE(legalMove) << fen << " " << int(found) << " onto " << t;
            }
        }
    }
}

TEST(SquareCapturers, WorkedCases)
{
    // The rook alone attacks d5: its code, not its value.
    TRootPosition rook("7k/8/8/3p4/8/8/8/K2R4 w - - 0 1", 3);
    EXPECT_EQ(GetCheapestWhiteAttackerCode(rook.Board(), 3, 4), WR);
    // The king next to the square is the capturer even where Black guards it.
    TRootPosition king("7k/8/8/8/2p5/1pK5/8/8 w - - 0 1", 3);
    uint8_t found = 0;
    ASSERT_TRUE(FindLegalWhiteCapturerOfSquare(king.Board(), 1, 2, &found));
    EXPECT_EQ(found, MakeSquare(2, 2));
    // A rook on e1, a knight on e4 and the king on e8: an x-ray and a pin.
    TRootPosition pin("4k3/8/8/8/4n3/8/8/K3R3 w - - 0 1", 3);
    EXPECT_TRUE(DoesWhiteLinePieceXrayBlackKing(pin.Board(), 4));
    EXPECT_TRUE(DoesWhiteLinePiecePinBlackPiece(pin.Board(), 4));
    EXPECT_EQ(FindBlackPiecePinnedByWhiteLinePiece(pin.Board(), 4), MakeSquare(4, 3));
    // A pawn between: an x-ray, no pin; an empty line is a check, no x-ray.
    TRootPosition pawn("4k3/8/8/8/4p3/8/8/K3R3 w - - 0 1", 3);
    EXPECT_TRUE(DoesWhiteLinePieceXrayBlackKing(pawn.Board(), 4));
    EXPECT_EQ(FindBlackPiecePinnedByWhiteLinePiece(pawn.Board(), 4), 0);
    TRootPosition two("4k3/8/4p3/8/4n3/8/8/K3R3 w - - 0 1", 3);
    EXPECT_FALSE(DoesWhiteLinePieceXrayBlackKing(two.Board(), 4)) << "two men between";
    // Nd2-b3 attacks the queen on c5, Nd2-f3 does not; Nd2-f3 with a rook
    // on d1 behind uncovers the d-file, not the queen's line.
    TRootPosition queen("4k3/8/8/2q5/8/8/3N4/K7 w - - 0 1", 3);
    EXPECT_TRUE(DoesLastMoveAttackBlackQueen(*PlayLegal(queen.Board(), MakeMove(11, 17))));
    EXPECT_FALSE(DoesLastMoveAttackBlackQueen(*PlayLegal(queen.Board(), MakeMove(11, 21))));
    // The knight on b4 leaves the diagonal from the a3 bishop to c5.
    TRootPosition uncover("4k3/8/8/2q5/1N6/B7/8/K7 w - - 0 1", 3);
    EXPECT_TRUE(DoesLastMoveAttackBlackQueen(*PlayLegal(uncover.Board(), MakeMove(25, 42))));
}
