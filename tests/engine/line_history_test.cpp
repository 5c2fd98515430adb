// Looking back along the line of play and finding men on the board, on lines
// built by hand: each position records the move that made it and its parent.
#include <gtest/gtest.h>

#include <vector>

#include "engine/predicates/line_history.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

// A line of positions: slot 0 is the start (no parent); each later slot
// holds the move that made it. Only the move fields and, where a test sets
// them, the squares matter.
struct TLine {
    std::vector<TChessboard> boards;

    explicit TLine(int length, int rootPlies) : boards(length)
    {
        for (int i = 0; i < length; ++i) {
            TChessboard& b = boards[i];
            std::memset(static_cast<void*>(&b), 0, sizeof b);
            b.m_pParent = i ? &boards[i - 1] : nullptr;
            b.m_nRootMoves = static_cast<uint16_t>(rootPlies);
            b.m_nMoves = static_cast<uint16_t>(rootPlies - i);
            b.m_LastMove = MakeMove(0, 0);
        }
    }
    void Move(int slot, const char* from, const char* to, int promotion = 0)
    {
        boards[slot].m_LastMove = MakeMove(Sq(from), Sq(to), promotion);
    }
    TChessboard& Last() { return boards.back(); }
};

TEST(LineHistory, WhiteQueenPromotionAmongTheLastThreeWhiteMoves)
{
    // Slots 1, 3, 5, 7 are White's moves, 2, 4, 6, 8 Black's; slot 8 is the
    // position after a Black move.
    struct Row {
        int slot;
        int kind;
        bool recent;
    };
    const Row rows[] = {
        {7, 12, true},   // the last White move
        {3, 12, true},   // the third White move back
        {1, 12, false},  // the fourth is too far back
        {5, 8, false},   // a rook promotion
        {6, 12, false},  // a Black move
    };
    for (const Row& row : rows) {
        TLine line(9, 9);
        line.Move(row.slot, "e7", "e8", row.kind);
        line.Last().m_nWhiteQueens = 1;
        EXPECT_EQ(HasWhitePromotedToQueenRecently(line.Last()), row.recent) << row.slot << " " << row.kind;
    }
    TLine line(9, 9);
    line.Move(7, "e7", "e8", 12);
    EXPECT_FALSE(HasWhitePromotedToQueenRecently(line.Last())) << "no queen left";
}

TEST(LineHistory, ForcedPromotionSwitchSilencesThePromotionTest)
{
    TOwnedChessboard b;
    TChessboard parent = *b;
    parent.m_LastMove = MakeMove(Sq("e7"), Sq("e8"), 12);
    b->m_pParent = &parent;
    b->m_nWhiteQueens = 1;
    EXPECT_TRUE(HasWhitePromotedToQueenRecently(*b));
    SearchDataOf(*b)->m_bForcedPromotion = 1;
    EXPECT_FALSE(HasWhitePromotedToQueenRecently(*b));
    SearchDataOf(*b)->m_bForcedPromotion = 0;
}

TEST(LineHistory, PromotedBlackPieces)
{
    // Black's moves in slots 2, 4 and 6: b2-b1=Q, then Qb1-b5, then Qb5-e5.
    TLine line(7, 20);
    line.Move(2, "b2", "b1", 12);
    line.boards[1].m_Squares[Sq("b2")] = BP;
    line.Move(4, "b1", "b5");
    line.Move(6, "b5", "e5");
    for (int i = 2; i < 7; ++i)
        line.boards[i].m_Squares[Sq("b2")] = 0;
    EXPECT_TRUE(IsPromotedBlackPiece(line.Last(), Sq("e5")));
    EXPECT_FALSE(IsPromotedBlackPiece(line.Last(), Sq("d5"))) << "no move reached d5";
    // A queen that stood on b1 from the start was never a pawn.
    line.boards[1].m_Squares[Sq("b2")] = 0;
    EXPECT_FALSE(IsPromotedBlackPiece(line.Last(), Sq("e5")));
    // At the root of an ordinary solve there is no history to look at.
    TLine root(1, 5);
    EXPECT_FALSE(IsPromotedBlackPiece(root.Last(), Sq("e5")));
    TLine rootWithHistory(3, 7);
    rootWithHistory.boards[1].m_Squares[Sq("b2")] = BP;
    rootWithHistory.Move(2, "b2", "b1", 12);
    rootWithHistory.Last().m_nRootMoves = rootWithHistory.Last().m_nMoves;
    EXPECT_FALSE(IsPromotedBlackPiece(rootWithHistory.Last(), Sq("b1"))) << "no problem: not solving from the board";
    TChessProblem problem;
    problem.m_bSolvingFromCurrent = 1;
    rootWithHistory.Last().m_pProblem = &problem;
    EXPECT_TRUE(IsPromotedBlackPiece(rootWithHistory.Last(), Sq("b1")));
}

TEST(LineHistory, MostAdvancedPawnAndBlackFigures)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Pc6 Ph6 Pb2", "Ke8");
    EXPECT_EQ(FindMostAdvancedWhitePawn(*b), 47);
    test_position::PlacePieces(*b, "Ka1", "Ke8 Pe7");
    EXPECT_EQ(FindMostAdvancedWhitePawn(*b), -1);
    EXPECT_EQ(FindNextBlackFigure(*b, -1), -1) << "king and pawns only";
    test_position::PlacePieces(*b, "Ka1 Qb1", "Ke8 Nc3 Rh1 Bd7 Pa7");
    std::vector<int> found;
    for (int s = FindNextBlackFigure(*b, -1); s >= 0; s = FindNextBlackFigure(*b, s))
        found.push_back(s);
    EXPECT_EQ(found, (std::vector<int>{Sq("h1"), Sq("c3"), Sq("d7")}));
}

TEST(LineHistory, PawnReachesTheEighthRankInTime)
{
    struct Row {
        const char* white;
        const char* black;
        int plies;
        bool inTime;
    };
    const Row rows[] = {
        {"Ka1 Rb1 Bc1 Pe2", "Kh8", 11, true},   // six steps, six moves
        {"Ka1 Rb1 Bc1 Pe2", "Kh8", 9, false},   // a double step is not counted on
        {"Ka1 Rb1 Pe7", "Kh8", 1, false},       // one figure only
        {"Ka1 Rb1 Bc1 Pe7", "Kh8 Pa7", 1, false},  // Black has more than his king
        {"Ka1 Rb1 Bc1 Pe7", "Ke8", 1, true},    // the king in the way plays no part
        {"Ka1 Rb1 Bc1", "Kh8", 15, false},      // no pawn
    };
    TOwnedChessboard b;
    for (const Row& row : rows) {
        test_position::PlacePieces(*b, row.white, row.black);
        b->m_nMoves = static_cast<uint16_t>(row.plies);
        EXPECT_EQ(CanWhitePawnReachEighthRankInTime(*b), row.inTime) << row.white << " " << row.plies;
    }
}

}  // namespace
