// Measures of the material around a square, on built positions.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/black/pieces_around_square.h"
#include "predicate_guard.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

struct TRow {
    const char* m_Fen;
    const char* m_Square;
    int m_nAnswer;
    const char* m_Note;
};

template <size_t N, class TTest>
void ExpectRows(const char* what, const TRow (&rows)[N], TTest test)
{
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 5);
        TChessboard& p = root.Board();
        const int square = row.m_Square[0] == '-' ? NoSquare : Sq(row.m_Square);
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return static_cast<int>(test(p, square)); }), row.m_nAnswer)
            << what << " " << row.m_Fen << ": " << row.m_Note;
    }
}

}  // namespace

TEST(PiecesAroundSquare, LooseWhitePiecesAroundTheBlackKing)
{
    const TRow rows[] = {
        {"7k/6R1/8/8/8/8/8/K7 w - - 0 1", "-", 1, "one rook: the count only"},
        {"8/8/3N4/4k3/3R4/8/8/K7 w - - 0 1", "-", 0x0202, "the knight defended only by the loose rook"},
        {"KBr5/8/3N4/4k3/3R4/8/8/8 w - - 0 1", "-", 0x0102, "the knight's only defender is pinned"},
        {"8/8/3N4/4k3/3R4/8/8/K2R4 w - - 0 1", "-", 0x0002, "the rook defended by the other rook"},
    };
    ExpectRows("loose", rows, [](TChessboard& p, int) { return CountLooseWhitePiecesAroundBlackKing(p); });
}

TEST(PiecesAroundSquare, WinnableBlackPieces)
{
    const TRow rows[] = {
        {"k7/8/4p3/8/8/8/8/K7 w - - 0 1", "e4", 0, "nothing takes the pawn"},
        {"k7/8/4p3/8/8/8/8/K3R3 w - - 0 1", "e4", 1, "only a pawn"},
        {"k7/8/4b3/8/8/8/8/K3R2b w - - 0 1", "e4", 2, "a bishop, Black keeps another"},
        {"k7/8/4r3/8/8/8/8/K3R3 w - - 0 1", "e4", 3, "Black's last rook"},
        {"k7/2n5/4r3/8/8/8/8/K3R3 w - - 0 1", "e4", 0, "the rook is defended by the knight"},
    };
    ExpectRows("winnable", rows, [](TChessboard& p, int s) { return RateWinnableBlackPiecesAroundSquare(p, s); });
}

TEST(PiecesAroundSquare, QueenKeepsTheSquareSafe)
{
    const TRow rows[] = {
        {"7k/8/8/8/8/8/8/KQ1Q4 w - - 0 1", "b5", 0, "two queens"},
        {"7k/2n5/8/8/8/8/8/KQ6 w - - 0 1", "b5", 1, "a check from b2 guards b5 from afar"},
        {"6rk/2n3pp/8/8/8/8/8/KQ6 w - - 0 1", "b5", 0, "no check; the knight guards the square the queen goes to"},
        {"6rk/6pp/8/8/8/8/8/KQ6 w - - 0 1", "b5", 1, "no check; the queen steps onto the free square"},
        {"7k/8/8/8/8/8/8/KQ6 w - - 0 1", "b5", 1, "the queen steps onto the free square"},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", "b5", 0, "no queen"},
    };
    ExpectRows("keeps safe", rows, [](TChessboard& p, int s) {
        return HasWhiteMoveKeepingSquareSafe(p, SquareFile(s), SquareRank(s));
    });
}

TEST(PiecesAroundSquare, LinePieceNearTheKingAndSoleTopPiece)
{
    struct TSweep {
        const char* m_Fen;
        const char* m_Piece;
        int m_nCount;
        const char* m_Note;
    };
    const TSweep sweeps[] = {
        {"8/8/8/3Rk3/8/8/8/K7 b - - 0 1", "d5", 2, "a rook beside the king: its own square and the king's"},
        {"8/8/8/4k3/8/2B5/8/K7 b - - 0 1", "c3", 2, "a bishop on the king's diagonal: d4 and e5"},
        {"8/8/8/4k3/8/8/8/K6R b - - 0 1", "h1", 0, "a rook far off every line near the king"},
    };
    for (const TSweep& row : sweeps) {
        TRootPosition root(row.m_Fen, 4);
        TChessboard& p = root.Board();
        EXPECT_EQ(ListSquaresNearKingCoveredByLinePiece(p, p.BlackKingSquare(), Sq(row.m_Piece)), row.m_nCount)
            << row.m_Fen << ": " << row.m_Note;
    }
    const TRow tops[] = {
        {"7k/8/8/8/8/8/8/KR5R w - - 0 1", "-", NoSquare, "two rooks"},
        {"7k/8/8/8/8/8/8/K4B2 w - - 0 1", "f1", Sq("f1"), "one bishop only"},
        {"7k/8/8/8/8/8/8/K4BN1 w - - 0 1", "-", NoSquare, "two minor pieces"},
        {"7k/8/8/8/8/8/8/KQ3R2 w - - 0 1", "b1", Sq("b1"), "the queen before the rook"},
    };
    ExpectRows("top", tops, [](TChessboard& p, int) { return GetSoleTopWhitePieceSquare(p); });
}
