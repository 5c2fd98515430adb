// Whether the sort indications of a problem apply along the line that led
// to a position: board patterns, move sequences of variants and the walk
// over the indicated move numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/move_makers.h"
#include "engine/runtime/sort_indication_walk.h"
#include "tests/support/solve_support.h"

namespace {

using solve_support::FromUci;
using solve_support::MakeProblem;
using solve_support::Uci;

// Plays the moves from the problem's start on its ply stack; the last
// position reached (its parents are the line).
const TChessboard* Play(TChessProblem& problem, const std::vector<std::string>& line)
{
    const TChessboard* p = problem.m_pStartBoard;
    for (const std::string& text : line) {
        TChessboard* next = CopyToNextPly(*p);
        TMove move = FromUci(text);
        const uint8_t made = p->IsWhiteToMove() ? MakeWhiteMoveForAnalysis(*next, &move)
                                                : MakeBlackMoveForAnalysis(*next, &move, 0);
        EXPECT_TRUE(made) << text;
        p = next;
    }
    return p;
}

TSortIndicationMap Indications(const std::vector<std::string>& texts)
{
    TSortIndicationMap map;
    for (const std::string& text : texts) {
        TSortIndication x;
        ParseSortIndication(x, text);
        map[x.m_nMoveNumber].push_back(x);
    }
    return map;
}

TEST(SortIndicationWalk, BoardPatterns)
{
    struct Row {
        std::vector<std::pair<int, uint8_t>> m_Men;
        bool m_bMatches;
        const char* m_Note;
    };
    const std::string pattern = "k7/8/8/8/8/8/8/7K";
    const std::vector<Row> rows = {
        {{{56, BK}, {7, WK}}, true, "the two kings alone"},
        {{{56, BK}, {7, WK}, {27, BP}}, true, "a black pawn on a digit square"},
        {{{56, BK}, {7, WK}, {27, WN}}, false, "a white knight on a digit square"},
        {{{57, BK}, {7, WK}}, false, "the black king elsewhere"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_Note);
        uint8_t squares[64] = {};
        for (auto [square, code] : row.m_Men)
            squares[square] = code;
        EXPECT_EQ(MatchFenRankPattern(squares, pattern), row.m_bMatches);
    }
    uint8_t kings[64] = {};
    kings[56] = BK;
    kings[7] = WK;
    EXPECT_FALSE(MatchFenRankPattern(kings, "k7/8/8"));  // too short a text never matches
}

TEST(SortIndicationWalk, MoveSequenceOfAVariant)
{
    auto problem = MakeProblem("4k3/8/8/8/8/8/8/R3K3 w", 5);
    const TChessboard* p = Play(*problem, {"a1a7", "e8f8", "a7a8"});
    TVariant variant;
    for (const char* m : {"a1a7", "e8f8", "a7a8"})
        variant.m_vMoves.push_back({FromUci(m), m, L""});
    EXPECT_TRUE(IsSameMoveSequence(variant, *p, 3));
    EXPECT_TRUE(IsSameMoveSequence(variant, *p->m_pParent, 2));
    EXPECT_FALSE(IsSameMoveSequence(variant, *p, 4));  // more moves than the variant has
    variant.m_vMoves[1].m_Move = FromUci("e8d8");
    EXPECT_FALSE(IsSameMoveSequence(variant, *p, 3));
}

TEST(SortIndicationWalk, IndicatedMovesAlongTheLine)
{
    struct Row {
        const char* m_Fen;
        std::vector<std::string> m_Line;
        std::vector<std::string> m_Indications;
        bool m_bMet;
        const char* m_Note;
    };
    const std::vector<Row> rows = {
        {"4k3/8/8/8/8/8/8/R3K3 w", {"a1a7", "e8f8", "a7a8"}, {"1.a1-a7", "2.Ra8+"}, true, "both moves as played"},
        {"4k3/8/8/8/8/8/8/R3K3 w", {"a1a7", "e8f8", "a7a8"}, {"1.a1-a6", "2.Ra8+"}, false, "another first move"},
        {"4k3/8/8/8/8/8/8/R3K3 w", {"a1a7", "e8f8", "a7a8"}, {"1.a1:a7", "2.Ra8+"}, false, "no capture was made"},
        {"4k3/8/8/8/8/8/8/R3K3 w", {"a1a7", "e8f8", "a7a8"}, {"2.Ra8++"}, false, "no double check"},
        {"4k3/8/8/8/8/8/8/R3K3 w", {"a1a7", "e8f8", "a7a8"}, {"2.Na8"}, false, "another piece"},
        {"4k3/8/8/8/8/8/8/R3K3 w", {"a1a7", "e8f8", "a7a8"}, {"h1-h8", "2.a8"}, true, "move number 0 is never walked"},
        {"4k3/8/8/8/8/8/8/R3K3 w", {"a1a7", "e8f8", "a7a8"}, {"1.a7", "2.a7-a8*+"}, true, "the rook is safe"},
        {"2k5/8/8/8/8/8/8/R3K3 w", {"a1a7", "c8b8", "a7a8"}, {"2.a7-a8+"}, true, "the rook next to the king"},
        {"2k5/8/8/8/8/8/8/R3K3 w", {"a1a7", "c8b8", "a7a8"}, {"2.a7-a8*+"}, false, "the king takes the rook"},
        {"4k3/8/8/8/5p2/8/4P3/4K3 w", {"e2e4"}, {"1.e4"}, true, "a double step"},
        {"4k3/8/8/8/5p2/8/4P3/4K3 w", {"e2e4"}, {"1.e4*"}, false, "taken en passant"},
        {"4k3/8/8/8/8/8/4P3/4K3 w", {"e2e4"}, {"1.e4*"}, true, "no pawn beside it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_Note);
        auto problem = MakeProblem(row.m_Fen, 5);
        const TChessboard* p = Play(*problem, row.m_Line);
        const int16_t number = static_cast<int16_t>((row.m_Line.size() + 1) / 2);
        EXPECT_EQ(WalkMoveTree(Indications(row.m_Indications), number, *p), row.m_bMet);
    }
}

TEST(SortIndicationWalk, ExactMoveNumberLookup)
{
    const TSortIndicationMap map = Indications({"1.a7", "3.a8"});
    ASSERT_NE(FindPlyEntry(map, 3), nullptr);
    EXPECT_EQ(FindPlyEntry(map, 3)->size(), 1u);
    EXPECT_EQ(FindPlyEntry(map, 2), nullptr);
}

TEST(SortIndicationWalk, RecordedTargetIsThePositionAfterTheMove)
{
    auto problem = MakeProblem("4k3/8/8/8/8/8/8/R3K3 w", 5);
    const TChessboard& P = *problem->m_pStartBoard;
    TMoveList moves;
    moves.Add(FromUci("a7a8"));
    RecordIndicatedTarget(*problem, P, FromUci("a1a7"), moves);
    RecordIndicatedTarget(*problem, P, FromUci("e1e1"), moves);
    ASSERT_EQ(problem->m_mIndicatedTargets.size(), 2u);
    for (const auto& [key, target] : problem->m_mIndicatedTargets) {
        const bool pass = (key & 0xFF) == ((key >> 8) & 0xFF);
        EXPECT_EQ(target.m_Position.m_Squares[48], pass ? 0 : WR);
        EXPECT_EQ(target.m_Position.m_Squares[0], pass ? WR : 0);
        ASSERT_EQ(target.m_Moves.Size(), 1u);
        EXPECT_EQ(Uci(target.m_Moves.m_Moves[0]), "a7a8");
    }
}

}  // namespace
