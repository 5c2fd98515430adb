// Pins by the moved Black piece, opened lines, pieces next to the white
// king lost to a pin and the guards of a promotion square, on built
// positions after a Black move.
#include <gtest/gtest.h>

#include "board/attack_lists.h"
#include "board/perft.h"
#include "defence_positions.h"
#include "engine/black/white_king_line_threats.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

struct TRow {
    const char* m_Fen;  // Black to move
    const char* m_Move;
    int m_nFigure;
    int m_nPiece;
    const char* m_Note;
};

TChessboard* After(TRootPosition& root, const char* move)
{
    TChessboard* after = probe_test::PlayLegalText(root.Board(), move);
    EXPECT_NE(after, &root.Board()) << move;
    return after;
}

}  // namespace

TEST(WhiteKingLineThreats, PinsOfTheMovedPiece)
{
    const TRow rows[] = {
        {"k7/8/r7/8/4N3/8/8/4K3 b - - 0 1", "a6e6", 2, 2, "a lone knight three squares from its king"},
        {"k7/8/r7/8/4N3/3P4/8/4K3 b - - 0 1", "a6e6", 1, 1, "the pawn guards the knight"},
        {"k7/8/r7/8/8/4N3/8/4K3 b - - 0 1", "a6e6", 1, 1, "the king can step next to the knight"},
        {"k7/8/r7/8/4R3/8/8/4K3 b - - 0 1", "a6e6", 0, 0, "a rook can take along the line"},
        {"k7/8/r7/8/8/8/8/4K3 b - - 0 1", "a6e6", 0, 0, "a direct check"},
        {"k7/8/r7/8/4P3/3b4/8/4K3 b - - 0 1", "a6e6", 0, 2, "a pawn that a capture could take off the line"},
        {"k7/8/r7/8/4P3/8/8/4K3 b - - 0 1", "a6e6", 0, 0, "a pawn with nothing to take"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 5);
        TChessboard* p = After(root, row.m_Move);
        EXPECT_EQ(Guarded(*p, row.m_Fen, [&] { return DoesLastBlackMovePinWhiteFigure(*p); }), row.m_nFigure)
            << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(Guarded(*p, row.m_Fen, [&] { return DoesLastBlackMovePinWhitePiece(*p); }), row.m_nPiece)
            << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(WhiteKingLineThreats, LineOpenedByTheLastMove)
{
    struct TLine {
        const char* m_Fen;
        const char* m_Move;
        const char* m_Q;
        const char* m_Answer;
        const char* m_Note;
    };
    const TLine rows[] = {
        {"r1n4N/1b6/8/8/8/8/8/k3K3 b - - 0 1", "c8d6", "h8", "a8", "the rook sees h8, the bishop guards it"},
        {"r1n4N/8/8/8/8/8/8/k3K3 b - - 0 1", "c8d6", "h8", "-", "the rook hangs"},
        {"2n4N/8/8/8/8/8/8/k3K3 b - - 0 1", "c8d6", "h8", "-", "nothing behind the vacated square"},
        {"b1n4N/8/8/8/8/8/8/k3K3 b - - 0 1", "c8d6", "h8", "-", "a bishop does not move along the rank"},
    };
    for (const TLine& row : rows) {
        TRootPosition root(row.m_Fen, 5);
        TChessboard* p = After(root, row.m_Move);
        const int q = Sq(row.m_Q);
        const uint8_t expected = row.m_Answer[0] == '-' ? NoSquare : Sq(row.m_Answer);
        EXPECT_EQ(Guarded(*p, row.m_Fen, [&] { return TestLineOpenedByLastMove(*p, SquareFile(q), SquareRank(q)); }), expected)
            << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(WhiteKingLineThreats, PiecesNextToTheKingLostToAPin)
{
    const TRow rows[] = {
        {"k7/8/8/2n5/3b4/8/5N2/6K1 b - - 0 1", "c5e4", 3, 3, "the pinned knight attacked twice"},
        {"k7/8/8/2n5/3b4/8/5N2/4R1K1 b - - 0 1", "c5e4", 0, 0, "the rook guards the knight"},
        {"k7/8/8/2n5/8/8/8/6K1 b - - 0 1", "c5e4", 0, 0, "nothing next to the king"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 5);
        TChessboard* p = After(root, row.m_Move);
        EXPECT_EQ(Guarded(*p, row.m_Fen, [&] { return ThreatenedWhitePieceValueNearKing(*p); }), row.m_nFigure)
            << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(Guarded(*p, row.m_Fen, [&] { return ThreatenedWhitePieceValueNearKingByLine(*p); }), row.m_nPiece)
            << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(WhiteKingLineThreats, GuardsOfThePromotionSquare)
{
    TRootPosition root("k7/4P3/8/8/8/8/4r3/K7 w - - 0 1", 5);
    TChessboard& p = root.Board();
    uint8_t out[MAX_ATTACKERS];
    EXPECT_EQ(Guarded(p, "e7 emptied", [&] { return ListBlackGuardsOfPromotionSquare(p, 4, out, Sq("e7")); }), 1);
    EXPECT_EQ(out[0] & ATTACKER_SQUARE_MASK, Sq("e2"));
    EXPECT_EQ(Guarded(p, "e7 stays", [&] { return ListBlackGuardsOfPromotionSquare(p, 4, out, Sq("a2")); }), 0);
    EXPECT_EQ(Guarded(p, "direct", [&] { return ListDirectBlackGuardsOfPromotionSquare(p, 4, out, Sq("e7")); }), 1);
}

// The line tests leave every position after a random Black move as they
// found it.
TEST(WhiteKingLineThreats, PositionsComeBackUnchanged)
{
    defence_positions::VisitAfterBlackMoves(1211, 200, 1, [&](TChessboard& p, const std::string& where) {
        if (p.m_nMoves < 3)
            return;
        Guarded(p, where, [&] { return DoesLastBlackMovePinWhitePiece(p); });
        Guarded(p, where, [&] { return ThreatenedWhitePieceValueNearKingByLine(p); });
        for (int q = 0; q < 64; q += 5)
            Guarded(p, where, [&] { return TestLineOpenedByLastMove(p, SquareFile(q), SquareRank(q)); });
    });
}
