// Move trees and small scans, by tables of positions.
#include <gtest/gtest.h>

#include <string>

#include "board/move_makers.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"
#include "engine/white/move_tree_scans.h"
#include "predicate_guard.h"
#include "tests/support/fen_position.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

TEST(MoveTreeScans, CompareOptionalBytes)
{
    EXPECT_EQ(CompareOptionalBytes(255, 255), 0);
    EXPECT_EQ(CompareOptionalBytes(255, 3), 6);
    EXPECT_EQ(CompareOptionalBytes(3, 255), 250);
    EXPECT_EQ(CompareOptionalBytes(2, 5), 253);
    EXPECT_EQ(CompareOptionalBytes(7, 5), 2);
}

TEST(MoveTreeScans, DropPieceMovesNextToSquare)
{
    TMove moves[] = {MakeMove(0, 9), MakeMove(0, 1), MakeMove(0, 27), MakeMove(5, 9), MakeMove(0, 18)};
    // The moves from a1 to b2 and b1 end next to a2; those to d4 and c3 do
    // not, and the move from f1 is another piece's.
    const int n = DropPieceMovesNextToSquare(moves, 5, 0, 8);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(moves[0], MakeMove(0, 27));
    EXPECT_EQ(moves[1], MakeMove(5, 9));
    EXPECT_EQ(moves[2], MakeMove(0, 18));
}

TEST(MoveTreeScans, FirstPiecesAndBlockedFigures)
{
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    test_position::PlacePieces(p, "Ka1 Pb2 Nc3 Rh8", "Kh1 Qa8 Rb8 Nc8 Bd8");
    EXPECT_EQ(FindFirstWhitePiece(p), Sq("c3"));
    EXPECT_EQ(FindFirstBlackFigure(p), Sq("d8"));
    test_position::PlacePieces(p, "Ka1", "Kh1 Qa8 Rb8");
    EXPECT_EQ(FindFirstBlackFigure(p), Sq("b8"));
    test_position::PlacePieces(p, "Ka1 Pb2", "Kh1");
    EXPECT_EQ(FindFirstWhitePiece(p), NoSquare);
    EXPECT_EQ(FindFirstBlackFigure(p), NoSquare);
    // A rook before a bishop, the first of two rooks.
    test_position::PlacePieces(p, "Ka1", "Kh1 Bc8 Rd8 Re8");
    for (auto& b : p.m_BlockedSquares)
        b = 0x80;
    p.m_BlockedSquares[0] = static_cast<uint8_t>(Sq("c8"));
    p.m_BlockedSquares[1] = static_cast<uint8_t>(Sq("d8"));
    p.m_BlockedSquares[2] = static_cast<uint8_t>(Sq("e8"));
    p.m_nHeuristics = SH_DONTLETFIGUREUNBLOCK;
    EXPECT_EQ(FindMostValuableBlockedFigure(p), Sq("d8"));
    p.m_nHeuristics = 0;
    EXPECT_EQ(FindMostValuableBlockedFigure(p), NoSquare);
}

TEST(MoveTreeScans, SpareWhitePawnMoves)
{
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    // The a-pawn may push safely; the h-pawn is the one asked about.
    test_position::PlacePieces(p, "Kd1 Pa2 Ph2", "Kd8");
    EXPECT_TRUE(HasSafeSpareWhitePawnMove(p, Sq("h2")));
    // The a-pawn blocked, the b3 push covered by the c4 pawn and the a3
    // pawn defended by b4.
    test_position::PlacePieces(p, "Kd1 Pa2 Pb2 Ph2", "Kd8 Pa3 Pb4 Pc4");
    EXPECT_FALSE(HasSafeSpareWhitePawnMove(p, Sq("h2")));
    // An undefended black knight to take on the same rank's diagonal.
    test_position::PlacePieces(p, "Kd1 Pa2 Ph2", "Kd8 Pa3 Nb3");
    EXPECT_TRUE(HasSafeSpareWhitePawnMove(p, Sq("h2")));
}

TEST(MoveTreeScans, LastMovedBlackFigure)
{
    TFenPosition position("4k3/8/8/8/8/8/r7/4K3 w - - 0 1", 9);
    TChessboard& p = *position.m_Board;
    auto play = [](TChessboard& from, const char* a, const char* b) {
        TMove move = MakeMove(Sq(a), Sq(b));
        TChessboard* next = CopyToNextPly(from);
        EXPECT_TRUE(from.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(*next, &move) : MakeBlackMoveForAnalysis(*next, &move, 0));
        return next;
    };
    TChessboard* a = play(p, "e1", "f1");
    TChessboard* b = play(*a, "a2", "a5");   // the rook moves
    TChessboard* c = play(*b, "f1", "g1");
    TChessboard* d = play(*c, "e8", "d8");   // then the king
    EXPECT_EQ(FindLastMovedBlackFigure(*d), Sq("a5"));
    EXPECT_EQ(FindLastMovedBlackFigure(p), NoSquare);
}

TEST(MoveTreeScans, ControlledSquaresAlongATree)
{
    // After White's king step Black's rook on a5 controls its lines; the
    // tree replays Kf1 with one black answer below it.
    TFenPosition position("4k3/8/8/r7/8/8/8/4K3 w - - 0 1", 9);
    TChessboard& p = *position.m_Board;
    std::vector<TMoveTreeNode> tree;
    PushMoveEntry(PushMoveEntry(tree, MakeMove(Sq("e1"), Sq("f1"))), MakeMove(Sq("e8"), Sq("d8")));
    TSquareSet squares;
    squares.Clear();
    Guarded(p, "collect", [&] {
        CollectBlackControlledSquaresOnTree(p, tree, squares);
        return 0;
    });
    EXPECT_TRUE(squares.Contains(static_cast<uint8_t>(Sq("a1"))));
    EXPECT_TRUE(squares.Contains(static_cast<uint8_t>(Sq("h5"))));
    EXPECT_FALSE(squares.Contains(static_cast<uint8_t>(Sq("e8"))));
    // Few plies: the shuttle squares stay empty.
    SearchDataOf(p)->m_KingRouteExcluded.Clear().Add(5);
    RecordKingShuttleSquares(p);
    EXPECT_EQ(SearchDataOf(p)->m_KingRouteExcluded.m_nCount, 0);
}
