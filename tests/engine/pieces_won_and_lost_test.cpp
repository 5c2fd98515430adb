// Exchange tests after a Black defence: built positions for the answers,
// and every predicate leaves the position as it found it on positions
// after random Black moves.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "defence_positions.h"
#include "engine/black/pieces_won_and_lost.h"
#include "engine/black/white_capture_tests.h"
#include "predicate_guard.h"
#include "square_rows.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

struct TMoveRow {
    const char* m_Fen;  // Black to move
    const char* m_Move;
    bool m_bAnswer;
    const char* m_Note;
};

template <size_t N, class TTest>
void ExpectAfterMoves(const char* what, const TMoveRow (&rows)[N], TTest test)
{
    for (const TMoveRow& row : rows) {
        TRootPosition root(row.m_Fen, 6);
        TChessboard* after = probe_test::PlayLegalText(root.Board(), row.m_Move);
        ASSERT_NE(after, &root.Board()) << row.m_Fen << " " << row.m_Move;
        EXPECT_EQ(Guarded(*after, row.m_Fen, [&] { return static_cast<bool>(test(*after)); }), row.m_bAnswer)
            << what << " " << row.m_Fen << " " << row.m_Move << ": " << row.m_Note;
    }
}

}  // namespace

TEST(PiecesWonAndLost, LastMovedPieceEnPrise)
{
    const TMoveRow rows[] = {
        {"k7/8/2n5/8/8/4P3/8/K7 b - - 0 1", "c6d4", true, "a knight onto a square the pawn attacks"},
        {"k7/8/8/8/1q6/8/3Q4/K7 b - - 0 1", "b4d2", false, "the queen took a queen"},
        {"8/8/8/8/8/2k5/8/K2R4 b - - 0 1", "c3c4", false, "the king moved"},
        {"8/8/8/2k5/8/8/3n4/K2R4 b - - 0 1", "d2c4", false, "left the rook's file"},
        {"8/8/8/8/2k5/8/1n6/K2R4 b - - 0 1", "b2d3", false, "one attacker, the black king next to the square"},
        {"8/8/8/8/8/2k5/4n3/K2R4 b - - 0 1", "e2d4", false, "defended by the king next to it, one attacker"},
        {"k7/8/8/8/8/8/4n3/K2R4 b - - 0 1", "e2d4", true, "undefended on the rook's file"},
    };
    ExpectAfterMoves("en prise", rows, [](TChessboard& p) { return IsLastMovedPieceEnPrise(p); });
}

TEST(PiecesWonAndLost, WinningAPieceWithACheck)
{
    // A check that takes the piece: Qxb5+ with the king far off.
    {
        // Qe2+ and the queen takes the knight on b5 next: nothing saves it.
        TRootPosition root("4k3/8/8/1n6/8/8/8/K2Q4 w - - 0 1", 5);
        TChessboard& p = root.Board();
        EXPECT_TRUE(Guarded(p, "Qe2+", [&] { return CanWhiteWinPieceOnSquare(p, Sq("b5")); }));
    }
    {
        TRootPosition root("8/8/3k4/1n6/8/8/8/K2Q4 w - - 0 1", 5);
        TChessboard& p = root.Board();
        EXPECT_FALSE(Guarded(p, "Qd3+ Kc5", [&] { return CanWhiteWinPieceOnSquare(p, Sq("b5")); }));
    }
    {
        TRootPosition root("4k3/8/8/1n6/8/8/8/K3Q3 w - - 0 1", 5);
        TChessboard& p = root.Board();
        EXPECT_TRUE(Guarded(p, "Qxb5+", [&] { return CanWhiteWinPieceOnSquare(p, Sq("b5")); })) << "Qe1xb5+";
    }
    {
        // A knight fork: Nc7+ wins the rook on a8 whatever Black answers
        // (the pawn keeps White's mating material: the search's maker
        // refuses every move of a lone knight).
        TRootPosition root("r3k3/8/8/1N6/8/8/P7/K7 w - - 0 1", 5);
        TChessboard& p = root.Board();
        EXPECT_TRUE(Guarded(p, "Nc7+", [&] { return CanWhiteWinPieceOnSquare(p, Sq("a8")); })) << "Nc7+ forks";
    }
    {
        // With the king on b8, Nc7 gives no check and nothing wins a8.
        TRootPosition root("rk6/8/8/1N6/8/8/P7/K7 w - - 0 1", 5);
        TChessboard& p = root.Board();
        EXPECT_FALSE(Guarded(p, "Nc7 no check", [&] { return CanWhiteWinPieceOnSquare(p, Sq("a8")); }));
    }
}

TEST(PiecesWonAndLost, HangingTopPieceAndSafeChecks)
{
    {
        TRootPosition root("4k3/8/8/8/8/8/8/K7 w - - 0 1", 5);
        EXPECT_FALSE(IsWhitePieceHangingWithoutCounterplay(root.Board(), NoSquare));
    }
    struct TRow {
        const char* m_Fen;
        const char* m_Piece;
        bool m_bHanging;
        bool m_bSafeCheck;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"7k/b5pp/8/8/8/2n5/8/KQ6 w - - 0 1", "b1", true, false, "the knight attacks the queen; Qb8+ is met by the bishop"},
        {"7k/6pp/8/8/8/2n5/8/KQ6 w - - 0 1", "b1", false, true, "Qb8+ is safe"},
        {"7k/b5pp/8/8/8/2n5/8/K2Q4 w - - 0 1", "d1", false, true, "the queen on d1 is not attacked; Qd8+ is safe"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 5);
        TChessboard& p = root.Board();
        const int s = Sq(row.m_Piece);
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return HasWhitePieceSafeCheckingMove(p, s); }), row.m_bSafeCheck)
            << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return IsWhitePieceHangingWithoutCounterplay(p, s); }), row.m_bHanging)
            << row.m_Fen << ": " << row.m_Note;
    }
}

// A pinned black bishop gives no counterplay; an unpinned one that reaches
// a line to the square does.
TEST(PiecesWonAndLost, BlackCounterplayAgainstASquare)
{
    const square_rows::TSquareRow rows[] = {
        {"4k3/8/8/8/8/8/8/K5b1 w - - 0 1", "a7", true, "Bg1-d4 attacks a7, nothing takes it"},
        {"4k3/4b3/8/8/8/8/8/K3R3 w - - 0 1", "a3", false, "the bishop is pinned on the e-file"},
        {"4k3/8/8/8/8/8/8/K7 w - - 0 1", "a3", false, "only the king"},
    };
    square_rows::ExpectSquareRows(rows, [](TChessboard& p, int s) {
        return CanBlackSafelyAttackOrRescueSquare(p, SquareFile(s), SquareRank(s));
    });
}

// Every predicate leaves the position byte for byte (pieces lifted and put
// back, the king moved and moved back) on positions after Black moves.
TEST(PiecesWonAndLost, PositionsComeBackUnchanged)
{
    defence_positions::VisitAfterBlackMoves(1210, 150, 1, [&](TChessboard& p, const std::string& where) {
        if (p.m_nMoves < 3)
            return;
        const int to = p.m_LastMove.m_nTo;
        Guarded(p, where, [&] { return IsLastMovedPieceEnPrise(p); });
        Guarded(p, where, [&] { return CanWhiteWinPieceOnSquare(p, to); });
        for (int s = 0; s < 64; ++s)
            if (IsWhitePiece(p.m_Squares[s])) {
                Guarded(p, where, [&] { return IsWhitePieceHangingWithoutCounterplay(p, s); });
                Guarded(p, where, [&] { return CanWhitePieceCaptureBlackFigure(p, s); });
            }
        if (KingDistance(p.WhiteKingSquare(), to) == 1)
            Guarded(p, where, [&] { return TestBlackCounterplayAfterPieceMove(p, to, p.WhiteKingSquare(), to); });
        Guarded(p, where, [&] { return CanBlackSafelyAttackOrRescueSquare(p, SquareFile(to), SquareRank(to)); });
    });
}
