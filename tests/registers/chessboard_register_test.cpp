#include "registers/temporary/chessboard_register.h"

#include <gtest/gtest.h>

#include "register_test_util.h"

namespace {

using registertest::Position;

TEST(ChessboardRegisterTest, CapacityFromMemory)
{
    uint64_t limit, usable;
    uint32_t capacity;
    ComputeRegisterCapacity(16ull << 30, 384, limit, usable, capacity);
    EXPECT_EQ(limit, 402653184u);
    EXPECT_EQ(usable, 293936824u);
    EXPECT_EQ(capacity, 3061841u);
}

TEST(ChessboardRegisterTest, AnswersOfEntries)
{
    struct TRow {
        bool defence;
        uint16_t plies;
        bool mate;
        uint16_t asked;
        uint8_t answer;
    };
    const TRow rows[] = {
        {false, 5, true, 5, 1},  {false, 5, true, 7, 1},   {false, 5, true, 3, 254},
        {false, 5, false, 5, 0}, {false, 5, false, 3, 0},  {false, 5, false, 7, 254},
        {true, 4, true, 2, 1},   {true, 4, true, 4, 1},    {true, 4, true, 6, 254},
        {true, 4, false, 4, 0},  {true, 4, false, 6, 0},   {true, 4, false, 2, 254},
    };
    for (const TRow& row : rows) {
        TChessboardRegister reg;
        reg.m_bNoFiles = 1;
        TChessboard p = Position(11);
        TMove move = MakeMove(12, 28);
        if (row.defence)
            reg.InsertDefence(row.plies, p.m_Squares, row.mate, &move, false);
        else
            reg.Insert(row.plies, p.m_Squares, row.mate, &move, false);
        TMove out{};
        uint8_t answer = row.defence ? reg.FindDefence(row.asked, p.m_Squares, &out) : reg.Find(row.asked, p.m_Squares);
        EXPECT_EQ(answer, row.answer) << row.plies << " " << row.mate << " " << row.asked;
        if (row.defence && answer != 254) {
            EXPECT_TRUE(out == move);
        }
    }
}

TEST(ChessboardRegisterTest, ShorterMateReplacesLonger)
{
    TChessboardRegister reg;
    TChessboard p = Position(12);
    reg.Insert(5, p.m_Squares, true, nullptr, false);
    reg.Insert(3, p.m_Squares, true, nullptr, false);
    EXPECT_EQ(reg.GetCount(), 1);
    EXPECT_EQ(reg.count(5) ? reg[5].size() : 0u, 0u);
}

TEST(ChessboardRegisterTest, ContradictionThrows)
{
    TChessboardRegister reg;
    TChessboard p = Position(13);
    reg.Insert(5, p.m_Squares, true, nullptr, false);
    try {
        reg.Insert(5, p.m_Squares, false, nullptr, false);
        FAIL();
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Incoherent information in TChessboardRegister::Insert()");
    }
}

TEST(ChessboardRegisterTest, ShortEntriesFlag)
{
    TChessboardRegister reg;
    reg.m_bShortEntries = 0;
    TChessboard p = Position(14);
    reg.Insert(3, p.m_Squares, true, nullptr, false);
    EXPECT_EQ(reg.Find(3, p.m_Squares), 254);
    reg.InsertDefence(4, p.m_Squares, true, nullptr, false);
    EXPECT_EQ(reg.FindDefence(4, p.m_Squares, nullptr), 1);
}

TEST(ChessboardRegisterTest, StartPosition)
{
    TChessboardRegister reg;
    reg.m_bNoFiles = 1;
    TChessboard start = Position(15), other = Position(16);
    reg.SetStartPosition(start.m_Squares, nullptr);
    reg.Insert(5, other.m_Squares, true, nullptr, false);
    reg.SetStartPosition(start.m_Squares, nullptr);
    EXPECT_EQ(reg.GetCount(), 1);
    reg.SetStartPosition(other.m_Squares, nullptr);
    EXPECT_EQ(reg.GetCount(), 0);
}

}  // namespace
