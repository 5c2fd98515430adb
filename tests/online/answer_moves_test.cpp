#include "online/answer_moves.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/perft.h"

namespace {

TEST(AnswerMoves, ValuesForTheMover)
{
    struct TRow {
        int16_t m_nDtm;
        int8_t m_nWdl;
        bool m_bWhite;
        uint16_t m_nValue;
    };
    const TRow rows[] = {
        {-12, -1, true, 13},          {-13, -1, true, 13},
        {LICHESS_NO_DTM, -2, true, 0x8000}, {0, 1, true, 0x8001},
        {0, -1, true, 0x7FFF},        {LICHESS_NO_DTM, -1, true, 0x7FFF},
        {LICHESS_NO_DTM, 0, true, 0}, {5, 1, true, static_cast<uint16_t>(-5)},
        {7, 1, false, 7},             {0, 1, false, 0x7FFF},
        {0, -1, false, 0x8001},       {LICHESS_NO_DTM, -1, false, 0x8001},
        {-6, -1, false, static_cast<uint16_t>(-6)},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(LichessMoveValue(row.m_nDtm, row.m_nWdl, row.m_bWhite), row.m_nValue)
            << row.m_nDtm << " " << int(row.m_nWdl) << " " << row.m_bWhite;
}

TLichessMoveAnswer MoveAnswer(int from, int to, int16_t dtm, int8_t wdl)
{
    return {static_cast<uint8_t>(from), static_cast<uint8_t>(to), 0, 0, wdl, dtm, 3};
}

TEST(AnswerMoves, GroupsInUnsignedOrderWithTheirTexts)
{
    TRootPosition position("4k3/8/8/3pP3/8/8/8/4K1N1 w - - 0 1", 1);
    TLichessAnswer answer;
    answer.m_nMoveCount = 4;
    answer.m_Moves = {MoveAnswer(36, 43, -4, -1),             // e5:d6, a capture onto an empty square
                      MoveAnswer(6, 21, 0, 0),                // Ng1-f3, a draw
                      MoveAnswer(4, 12, 3, 1),                // Ke1-e2, a loss in 3
                      MoveAnswer(4, 3, LICHESS_NO_DTM, -2)};  // Ke1-d1, unknown
    TAnswerMoveGroups groups;
    ASSERT_TRUE(StoredMovesToText(&answer, groups, position.Board()));
    std::vector<uint16_t> order;
    for (const auto& [value, moves] : groups)
        order.push_back(value);
    EXPECT_EQ(order, (std::vector<uint16_t>{0, 5, 0x8000, static_cast<uint16_t>(-3)}));
    EXPECT_EQ(groups[5][0].m_sText, "e5:d6");
    EXPECT_EQ(groups[0][0].m_sText, "Ng1-f3");
    EXPECT_EQ(groups[5][0].m_nDtz, 3);

    TAnswerMoveGroups untouched;
    answer.m_nMoveCount = -1;
    EXPECT_FALSE(StoredMovesToText(&answer, untouched, position.Board()));
    EXPECT_FALSE(StoredMovesToText(nullptr, untouched, position.Board()));
    EXPECT_TRUE(untouched.empty());
    TLichessAnswer none;
    none.m_nMoveCount = 0;
    EXPECT_TRUE(StoredMovesToText(&none, untouched, position.Board()));
    EXPECT_TRUE(untouched.empty());
}

}  // namespace
