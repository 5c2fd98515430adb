// The zugzwang triangle's queen moves and their ordering in front of the
// other White moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/triangle_moves.h"
#include "tests/support/solve_support.h"

namespace {

using solve_support::MakeProblem;
using solve_support::Uci;

constexpr uint8_t a1 = 0, b2 = 9, c3 = 18, d1 = 3;

// The triangle's queen squares: second corner, second target, first target,
// first corner (home).
std::unique_ptr<TChessProblem> TriangleProblem(const std::string& fen, std::vector<uint8_t> squares)
{
    auto problem = MakeProblem(fen, 9);
    TChessboard& P = *problem->m_pStartBoard;
    P.m_nHeuristics |= SH_ZUGZWANGTRIANGLES;
    for (int i = 0; i < 4; ++i)
        SearchDataOf(P)->m_ZugzwangTriangle.m_QueenSquares[i] = squares[i];
    return problem;
}

std::vector<std::string> TriangleMoves(TChessboard& P)
{
    TMove first{}, second{};
    const int n = GetZugzwangTriangleMoves(P, first, second);
    std::vector<std::string> moves;
    if (n > 0)
        moves.push_back(Uci(first));
    if (n > 1)
        moves.push_back(Uci(second));
    return moves;
}

TEST(ZugzwangTriangleMoves, QueenMovesFromWhereItStands)
{
    struct Row {
        const char* m_Fen;
        std::vector<uint8_t> m_Squares;
        std::vector<std::string> m_Moves;
        const char* m_Note;
    };
    const std::vector<Row> rows = {
        {"k7/r7/8/8/8/8/8/3QK3 w", {c3, 255, b2, a1}, {"d1c3"}, "away from home: to the second corner"},
        {"k7/r7/8/8/8/2Q5/8/4K3 w", {c3, 255, b2, a1}, {"c3a1"}, "on the second corner: home"},
        {"k7/r7/8/8/8/8/8/Q3K3 w", {c3, 255, b2, a1}, {"a1b2"}, "home with one target"},
        {"k7/r7/8/8/8/8/8/Q3K3 w", {c3, 255, 255, a1}, {}, "home without targets"},
        {"k7/r7/8/8/8/8/8/3QK3 w", {255, 255, 255, 255}, {}, "no corner chosen yet"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_Note);
        auto problem = TriangleProblem(row.m_Fen, row.m_Squares);
        TChessboard& P = *problem->m_pStartBoard;
        EXPECT_EQ(TriangleMoves(P), row.m_Moves);
        EXPECT_TRUE(P.m_nHeuristics & SH_ZUGZWANGTRIANGLES);
    }
}

TEST(ZugzwangTriangleMoves, WithTwoQueensOrNoRookTheHeuristicIsDropped)
{
    for (const char* fen : {"k7/r7/8/8/8/8/8/Q2QK3 w", "k7/b7/8/8/8/8/8/3QK3 w"}) {
        SCOPED_TRACE(fen);
        auto problem = TriangleProblem(fen, {c3, 255, b2, a1});
        TChessboard& P = *problem->m_pStartBoard;
        EXPECT_TRUE(TriangleMoves(P).empty());
        EXPECT_FALSE(P.m_nHeuristics & SH_ZUGZWANGTRIANGLES);
    }
}

TEST(ZugzwangTriangleMoves, TheQueenMoveGoesToTheFront)
{
    auto problem = TriangleProblem("k7/r7/8/8/8/8/8/3QK3 w", {c3, 255, b2, a1});
    TChessboard& P = *problem->m_pStartBoard;
    const TMove queen = MakeMove(d1, c3);
    struct Row {
        std::vector<TMove> m_In, m_Out;
    };
    const TMove e1d2 = MakeMove(4, 11), e1f1 = MakeMove(4, 5), d1d8 = MakeMove(d1, 59);
    const std::vector<Row> rows = {
        {{e1d2, e1f1, queen, d1d8}, {queen, e1d2, e1f1, d1d8}},
        {{queen, e1d2, e1f1}, {queen, e1d2, e1f1}},
        {{e1d2, e1f1, d1d8}, {e1d2, e1f1, d1d8}},
    };
    for (const Row& row : rows) {
        std::vector<TMove> moves = row.m_In;
        MoveIndicatedMovesFirst(P, static_cast<int>(moves.size()), moves.data());
        ASSERT_EQ(moves.size(), row.m_Out.size());
        for (size_t i = 0; i < moves.size(); ++i)
            EXPECT_EQ(Uci(moves[i]), Uci(row.m_Out[i])) << i;
    }
}

}  // namespace
