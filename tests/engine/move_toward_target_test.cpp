// White moves toward a target position, and their collection for the
// problem's indicated targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/sort_indication_walk.h"
#include "engine/runtime/triangle_moves.h"
#include "engine/search/move_toward_target.h"
#include "tests/support/solve_support.h"

namespace {

using solve_support::FromUci;
using solve_support::MakeProblem;
using solve_support::Uci;

// The squares of a FEN placement.
std::vector<uint8_t> Target(const std::string& fen)
{
    auto problem = MakeProblem(fen, 1);
    return std::vector<uint8_t>(problem->m_pStartBoard->m_Squares, problem->m_pStartBoard->m_Squares + 64);
}

TEST(MoveTowardTarget, FindsTheMoveOrNothing)
{
    struct Row {
        const char* m_Fen;
        const char* m_Target;
        std::vector<std::string> m_Moves;
        const char* m_Note;
    };
    const std::vector<Row> rows = {
        {"k7/8/8/8/8/8/8/KR6 w", "k7/1R6/8/8/8/8/8/K7 w", {"b1b7"}, "one move reaches it"},
        {"k7/8/8/8/8/8/8/KR6 w", "k7/8/8/8/8/8/8/KRN5 w", {}, "a knight the position lacks"},
        {"k7/8/8/8/8/8/8/KR5B w", "k7/1R6/8/8/8/8/3B4/K7 w", {}, "two white men elsewhere"},
        {"k7/8/8/8/8/8/8/KR6 w", "1k6/1R6/8/8/8/8/8/K7 w", {}, "the black king must step aside by itself"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_Note);
        auto problem = MakeProblem(row.m_Fen, 7);
        TChessboard& P = *problem->m_pStartBoard;
        const std::vector<uint8_t> target = Target(row.m_Target);
        TOrderedMoveSet moves;
        TSmallByteSet anywhere{};
        EXPECT_EQ(FindMoveTowardTargetBoard(P, target.data(), anywhere, moves), !row.m_Moves.empty());
        std::vector<std::string> found;
        for (const TMove& m : moves)
            found.push_back(Uci(m));
        EXPECT_EQ(found, row.m_Moves);
    }
}

TEST(MoveTowardTarget, IndicatedMovesOfTheProblem)
{
    auto problem = MakeProblem("k7/8/8/8/8/8/8/KR6 w", 8);
    TChessboard& P = *problem->m_pStartBoard;
    TMove out[MAX_MOVES];
    EXPECT_EQ(CollectIndicatedMoves(P, out), 0);  // no target recorded
    RecordIndicatedTarget(*problem, P, FromUci("b1b7"), TMoveList());
    ASSERT_EQ(CollectIndicatedMoves(P, out), 1);
    EXPECT_EQ(Uci(out[0]), "b1b7");
    P.m_nMoves = 13;  // too close to the end to pay
    EXPECT_EQ(CollectIndicatedMoves(P, out), 0);
}

}  // namespace
