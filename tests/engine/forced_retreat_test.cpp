// A White check that forces Black to take its last move back: found when
// the takeback is Black's only answer, refused when Black has another
// defence; the ply slots it borrows come back as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "board/perft.h"
#include "engine/forced_mate/forced_retreat.h"
#include "engine/runtime/search_data.h"
#include "probe_test_support.h"

using namespace probe_test;

namespace {

// After Black's Kg8-h8, with the slots at the position's plies left and one
// below filled with a marker, the search's answer and whether the slots and
// the output came back as they were.
struct TRetreat {
    int m_nAnswer;
    TMove m_Move;
    bool m_bSlotsKept;
};

TRetreat TryAfterKingMove(const char* fen)
{
    TRootPosition root(fen, 6);
    TChessboard& start = root.Board();
    start.m_nMoves = start.m_nRootMoves = 6;
    TChessboard* p = PlayLegal(start, MakeMove(62, 63));
    TChessboard* stack = p->m_pSearchData->m_pPlyStack;
    TChessboard marks[2];
    std::memset(static_cast<void*>(marks), 0x5A, sizeof marks);
    std::memcpy(static_cast<void*>(&stack[p->m_nMoves]), &marks[0], sizeof(TChessboard));
    std::memcpy(static_cast<void*>(&stack[p->m_nMoves - 1]), &marks[1], sizeof(TChessboard));
    TRetreat r{0, MakeMove(1, 1), false};
    r.m_nAnswer = FindWhiteMoveForcingBlackRetreat(*p, &r.m_Move);
    r.m_bSlotsKept = std::memcmp(&stack[p->m_nMoves], &marks[0], sizeof(TChessboard)) == 0 &&
                     std::memcmp(&stack[p->m_nMoves - 1], &marks[1], sizeof(TChessboard)) == 0;
    return r;
}

}  // namespace

TEST(ForcedRetreat, TheTakebackIsTheOnlyAnswer)
{
    // After Kg8-h8, Rb1-h1+ leaves only Kg8: the knight on e6 covers g7.
    const TRetreat r = TryAfterKingMove("6k1/8/4N3/8/8/8/8/KR6 b - - 0 1");
    EXPECT_EQ(r.m_nAnswer, 1);
    EXPECT_TRUE(r.m_bSlotsKept);
    EXPECT_NE(MoveText(r.m_Move), "b1b1");
}

TEST(ForcedRetreat, AnotherDefenceSpoilsIt)
{
    // The black rook on a2 can block on h2, and after a knight check the king
    // goes to g7: no White move qualifies; the output stays untouched.
    const TRetreat r = TryAfterKingMove("6k1/8/4N3/8/8/8/r7/KR6 b - - 0 1");
    EXPECT_EQ(r.m_nAnswer, 0);
    EXPECT_TRUE(r.m_bSlotsKept);
    EXPECT_EQ(MoveText(r.m_Move), "b1b1");
}
