#include "registers/temporary/temporary_register.h"

#include <gtest/gtest.h>

#include "register_test_util.h"
#include "registers/temporary/register_statistics.h"

namespace {

using namespace registertest;

constexpr uint32_t K_H = 0x204, K_W = 5;

struct TRegisterFixture : public ::testing::Test {
    TFakeProblem m_Problem;
    TAggregatedTemporaryChessboardRegister m_Reg;
    TRegisterFixture()
    {
        InstallFakeProblemHooks();
        m_Problem.m_pRegister = &m_Reg;
        m_Reg.m_pProblem = AsProblem(m_Problem);
        SetRegisterDepth(m_Reg, 0x4000, true);
    }
    void Main(const TChessboard& p, uint16_t mate, uint16_t noMate)
    {
        if (mate)
            InsertIntoTemporaryRegister(m_Reg, mate, p, true);
        if (noMate)
            InsertIntoTemporaryRegister(m_Reg, noMate, p, false);
    }
    TRegisterItem MainItem(const TChessboard& p)
    {
        TRegisterItem item{};
        m_Reg.MainTable().PeekItem(p.m_Squares, item);
        return item;
    }
};

TEST_F(TRegisterFixture, TableAnswersForCountPairs)
{
    struct TRow {
        uint16_t mate, noMate;
        uint8_t answer;
    };
    const TRow rows[] = {{3, 0, 1}, {0, 5, 0}, {7, 4, 254}, {3, 5, 0}};
    uint32_t seed = 100;
    for (const TRow& row : rows) {
        TChessboard p = Position(++seed);
        uint32_t hash = PositionHash(p.m_Squares);
        PutRawItem(m_Reg.m_Items, p, row.mate, row.noMate);
        EXPECT_EQ(m_Reg.FindMateAnswer(5, p.m_Squares, hash), row.answer) << row.mate << "," << row.noMate;
    }
}

TEST_F(TRegisterFixture, MainTableDecidesBeforeSubRegister)
{
    TChessboard p = Position(1);
    Main(p, 5, 0);
    m_Reg.Insert(9, p, K_H, K_W);
    EXPECT_EQ(m_Reg.Find(5, p, K_H, K_W), 1);
    EXPECT_EQ(m_Reg.Find(7, p, 1, 2), 1);
    EXPECT_EQ(m_Reg.Find(3, p, K_H, K_W), 255);
    EXPECT_EQ(m_Reg.Find(3, p, 1, 2), 254);
    EXPECT_EQ(m_Reg.Find(11, p, K_H, K_W), 1);

    TChessboard q = Position(2);
    Main(q, 0, 7);
    EXPECT_EQ(m_Reg.Find(7, q, K_H, K_W), 0);
    EXPECT_EQ(m_Reg.Find(5, q, K_H, K_W), 0);
    EXPECT_EQ(m_Reg.Find(9, q, K_H, K_W), 254);
}

TEST_F(TRegisterFixture, InsertRules)
{
    TChessboard p = Position(3), q = Position(4);
    m_Reg.m_bShortEntries = 0;
    EXPECT_FALSE(InsertIntoTemporaryRegister(m_Reg, 3, p, true));
    EXPECT_TRUE(InsertIntoTemporaryRegister(m_Reg, 4, p, true));
    m_Reg.m_bShortEntries = 1;

    TChessboard a = Position(5);
    for (uint16_t n : {7, 5, 9})
        InsertIntoTemporaryRegister(m_Reg, n, a, true);
    EXPECT_EQ(MainItem(a).nMovesMate, 5);
    EXPECT_EQ(MainItem(a).nMovesNoMate, 0);
    for (uint16_t n : {5, 3})
        InsertIntoTemporaryRegister(m_Reg, n, q, false);
    EXPECT_EQ(MainItem(q).nMovesNoMate, 5);

    m_Reg.Insert(5, a, K_H, K_W, false);
    m_Reg.Insert(7, a, K_H, K_W, false);
    TRegisterItem item{};
    ASSERT_TRUE(m_Reg.m_SubRegisters.at(SubRegisterKey(K_H, K_W))->PeekItem(a.m_Squares, item));
    EXPECT_EQ(item.nMovesMate, 7);
}

TEST_F(TRegisterFixture, CoherenceInFirstPassRepairsTowardMate)
{
    TChessboard p = Position(6, 1);
    Main(p, 5, 0);
    InsertIntoTemporaryRegister(m_Reg, 7, p, false);
    EXPECT_EQ(MainItem(p).nMovesMate, 5);
    EXPECT_EQ(MainItem(p).nMovesNoMate, 3);
    TChessboard q = Position(7, 1);
    Main(q, 1, 0);
    InsertIntoTemporaryRegister(m_Reg, 1, q, false);
    EXPECT_EQ(MainItem(q).nMovesMate, 1);
    EXPECT_EQ(MainItem(q).nMovesNoMate, 0);

    TChessboard r = Position(8);
    InsertIntoTemporaryRegister(m_Reg, 5, r, true);
    InsertLoadedRecord(m_Reg, 7, r.m_Squares, false);
    EXPECT_EQ(MainItem(r).nMovesNoMate, 3);
}

// Regression: a clash in a later pass left the item (5, 7), and the next
// lookup for 5 plies answered "no mate" for a proven mate in 5; a message box
// was shown from the search thread.
TEST_F(TRegisterFixture, CoherenceInLaterPassKeepsTheMateAndReportsWithoutBlocking)
{
    TMessageCapture capture;
    std::vector<std::string> logged;
    auto oldSink = platform::ui::SetProgramLogSink([&](const std::string& line) { logged.push_back(line); });
    TChessboard p = Position(9, 2);
    Main(p, 5, 0);
    InsertIntoTemporaryRegister(m_Reg, 7, p, false);
    platform::ui::SetProgramLogSink(oldSink);
    EXPECT_EQ(m_Reg.Find(5, p, 0, 0), 1);
    EXPECT_EQ(MainItem(p).nMovesNoMate, 3);
    EXPECT_TRUE(capture.m_Texts.empty());  // not the window's thread
    ASSERT_EQ(logged.size(), 1u);
    std::string expected = PlacementFen(p.m_Squares) + "\n\nnMoves=7, bThereIsMate=0\nMovesMate=5, MovesNoMate=7";
    EXPECT_NE(logged[0].find(expected), std::string::npos);

    platform::ui::SetGuiThread();
    TChessboard q = Position(10, 2);
    Main(q, 5, 0);
    InsertIntoTemporaryRegister(m_Reg, 9, q, false);
    ASSERT_EQ(capture.m_Texts.size(), 1u);
    EXPECT_EQ(capture.m_Captions[0], L"Error");
}

TEST_F(TRegisterFixture, MateDepthDescending)
{
    struct TRow {
        uint16_t mate, noMate;
        int16_t answer;
    };
    const TRow rows[] = {{5, 0, 5}, {9, 0, 9}, {0, 9, 0}, {0, 0, -2}};
    uint32_t seed = 200;
    for (const TRow& row : rows) {
        TChessboard p = Position(++seed);
        Main(p, row.mate, row.noMate);
        EXPECT_EQ(FindMateDepthDescending(m_Reg, 9, p, 0, 0), row.answer);
    }
}

TEST_F(TRegisterFixture, DoubtfulInsertsAndCounts)
{
    TChessboard p = Position(20);
    m_Reg.Insert(5, p, K_H, K_W);
    EXPECT_EQ(m_Reg.GetSubRegistersCount(), 1);
    EXPECT_EQ(m_Reg.GetCount(), 1);
    m_Reg.Insert(5, p, K_H, K_W);
    EXPECT_EQ(m_Reg.GetCount(), 1);

    EXPECT_EQ(FindInAggregatedRegisterEx(m_Reg, 5, 7, p, 1, 1), 255);
    TChessboard q = Position(21);
    m_Reg.Insert(7, q, K_H, K_W, false);
    EXPECT_EQ(FindInAggregatedRegisterEx(m_Reg, 9, 7, q, K_H, K_W), 1);
    EXPECT_EQ(FindInAggregatedRegisterEx(m_Reg, 9, 9, q, K_H, K_W), 0);

    TAggregatedTemporaryChessboardRegister empty;
    SetRegisterDepth(empty, 16, true);
    empty.m_nCapacity = 0;
    empty.Insert(5, p, K_H, K_W);
    EXPECT_EQ(empty.GetCount(), 0);
}

// ---- purging ----

TEST_F(TRegisterFixture, RemoveNMoversBounds)
{
    struct TRow {
        uint16_t mate, noMate;
        bool gone;
    };
    const TRow mainRows[] = {{5, 0, true}, {3, 5, true}, {7, 3, false}, {0, 7, false}};
    uint32_t seed = 300;
    for (const TRow& row : mainRows) {
        PutRawItem(m_Reg.m_Items, Position(++seed), row.mate, row.noMate);
        ++m_Reg.m_nItemCount;
    }
    EXPECT_EQ(m_Reg.MainTable().RemoveNMovers(5), 2u);
    EXPECT_EQ(m_Reg.MainCount(), 2);

    TChessboard a = Position(401), b = Position(402), c = Position(403);
    m_Reg.Insert(3, a, K_H, K_W, true);
    m_Reg.Insert(5, b, K_H, K_W, false);
    m_Reg.Insert(5, c, K_H, K_W, true);
    TSubRegister* sub = m_Reg.m_SubRegisters.at(SubRegisterKey(K_H, K_W));
    EXPECT_EQ(sub->RemoveNMovers(5), 2u);
    TRegisterItem item;
    EXPECT_TRUE(sub->PeekItem(c.m_Squares, item));
    EXPECT_EQ(m_Reg.GetSubRegistersCount(), 1);
}

TEST_F(TRegisterFixture, RemoveDoubtfulAndReferences)
{
    AddSubRegisterReference(m_Reg, K_H, K_W);
    AddSubRegisterReference(m_Reg, K_H, K_W);
    EXPECT_EQ(m_Reg.RemoveDoubtful(K_H, K_W), 0u);
    EXPECT_EQ(m_Reg.m_References.at(SubRegisterKey(K_H, K_W)), 1);

    for (uint32_t i = 0; i < 100; ++i)
        m_Reg.Insert(5, Position(1000 + i), 7, 8);
    EXPECT_EQ(m_Reg.GetSubRegistersCount(), 100);
    EXPECT_EQ(m_Reg.RemoveDoubtful(7, 8), 100u);
    EXPECT_EQ(m_Reg.GetSubRegistersCount(), 0);
    EXPECT_EQ(m_Reg.m_SubRegisters.count(SubRegisterKey(7, 8)), 1u);

    EXPECT_EQ(m_Reg.RemoveDoubtful(9, 9), 0u);
    EXPECT_EQ(m_Reg.m_References.at(SubRegisterKey(9, 9)), 0);

    m_Reg.Insert(5, Position(2000), K_H, K_W);  // count 1: kept
    m_Reg.Insert(5, Position(2001), 11, 12);    // never referenced: kept
    EXPECT_EQ(m_Reg.RemoveDoubtfulFromUnusedSubRegisters(), 0);
    EXPECT_EQ(m_Reg.GetSubRegistersCount(), 2);
}

TEST_F(TRegisterFixture, ClearModes)
{
    Main(Position(30), 5, 0);
    m_Reg.Insert(5, Position(31), K_H, K_W);
    AddSubRegisterReference(m_Reg, K_H, K_W);
    ClearAggregatedRegister(m_Reg, -1, true);
    EXPECT_EQ(m_Reg.MainCount(), 1);
    EXPECT_EQ(m_Reg.GetSubRegistersCount(), 0);
    EXPECT_TRUE(m_Reg.m_SubRegisters.empty());
    EXPECT_EQ(m_Reg.m_References.size(), 1u);
    ClearAggregatedRegister(m_Reg, 0, true);
    EXPECT_EQ(m_Reg.GetCount(), 0);
    EXPECT_FALSE(m_Reg.m_Items.HasArray());
}

uint64_t g_nTestTick = 1000000;
uint64_t TestClock() { return g_nTestTick; }

struct TPurgeFixture : public TRegisterFixture {
    TRegisterClock m_OldClock;
    TPurgeFixture()
    {
        m_OldClock = SetRegisterClock(&TestClock);
        m_Reg.m_nLastPurgeTick = 0;
    }
    ~TPurgeFixture() { SetRegisterClock(m_OldClock); }
};

TEST_F(TPurgeFixture, NotTwiceWithin64Milliseconds)
{
    m_Reg.m_nCapacity = 100;
    g_nTestTick += 1000;
    EXPECT_TRUE(EmptySomeDataWhenRegisterFull(m_Reg, false));
    uint64_t last = m_Reg.m_nLastPurgeTick;
    Main(Position(40), 5, 0);
    g_nTestTick += 10;
    EXPECT_TRUE(EmptySomeDataWhenRegisterFull(m_Reg, false));
    EXPECT_EQ(m_Reg.m_nLastPurgeTick, last);
    EXPECT_EQ(m_Reg.MainCount(), 1);
}

TEST_F(TPurgeFixture, LightCallWithRoomDoesNothing)
{
    m_Reg.m_nCapacity = 10;
    for (uint32_t i = 0; i < 7; ++i)
        Main(Position(500 + i), 5, 0);
    g_nTestTick += 1000;
    uint64_t last = m_Reg.m_nLastPurgeTick;
    EXPECT_TRUE(EmptySomeDataWhenRegisterFull(m_Reg, true));
    EXPECT_EQ(m_Reg.MainCount(), 7);
    EXPECT_EQ(m_Reg.m_nLastPurgeTick, last);
}

TEST_F(TPurgeFixture, LevelPairsStartTwoBelowTheLastStop)
{
    // From level 0 the first pair is (5, 4); the purge then has a fifth of
    // its capacity free and stops before the next pair.
    m_Reg.m_nCapacity = 1000000;
    SetPurgeLevel(0);
    TChessboard five = Position(600), seven = Position(601);
    Main(five, 5, 0);
    Main(seven, 7, 0);
    g_nTestTick += 1000;
    EmptySomeDataWhenRegisterFull(m_Reg, false);
    EXPECT_EQ(GetPurgeLevel(), 5);
    EXPECT_EQ(m_Reg.MainCount(), 1);
    TRegisterItem item;
    EXPECT_TRUE(m_Reg.MainTable().PeekItem(seven.m_Squares, item));

    // After a stop at (11, 10) the next purge starts with (9, 8).
    SetPurgeLevel(11);
    Main(Position(602), 9, 0);
    g_nTestTick += 1000;
    EmptySomeDataWhenRegisterFull(m_Reg, false);
    EXPECT_EQ(GetPurgeLevel(), 9);
    EXPECT_EQ(m_Reg.MainCount(), 0);
}

TEST_F(TPurgeFixture, StopOfAllWorkersEndsThePurge)
{
    SetPurgeLevel(0);
    Main(Position(610), 9, 0);
    Main(Position(611), 9, 0);
    m_Reg.m_nCapacity = 1;
    m_Problem.m_bStopAll = true;
    g_nTestTick += 1000;
    EmptySomeDataWhenRegisterFull(m_Reg, false);
    m_Problem.m_bStopAll = false;
    EXPECT_EQ(m_Reg.MainCount(), 2);
}

TEST_F(TPurgeFixture, ShortEntriesGoFirst)
{
    // 4,000 unreferenced doubtful items are not enough: the 3-ply removal follows.
    for (int removedDoubtful : {4000, 5000}) {
        TAggregatedTemporaryChessboardRegister reg;
        SetRegisterDepth(reg, 0x4000, true);
        reg.m_nCapacity = 3000000;
        for (int i = 0; i < removedDoubtful; ++i)
            reg.Insert(5, Position(10000 + i), 1, 1);
        AddSubRegisterReference(reg, 1, 1);
        reg.RemoveDoubtful(1, 1);  // back to 0: unreferenced
        for (int i = 0; i < removedDoubtful; ++i)
            reg.Insert(5, Position(10000 + i), 1, 1);
        TChessboard shortOne = Position(99);
        InsertIntoTemporaryRegister(reg, 3, shortOne, true);
        g_nTestTick += 1000;
        SetPurgeLevel(0);
        EmptySomeDataWhenRegisterFull(reg, false);
        TRegisterItem item;
        EXPECT_EQ(reg.MainTable().PeekItem(shortOne.m_Squares, item), removedDoubtful == 5000) << removedDoubtful;
    }
}

// A purge that frees nothing (here: every worker stopping) leaves a full
// register full; no insert path grows it past its capacity, and the count
// alone decides, whatever the purge answered.
TEST_F(TPurgeFixture, FullRegisterNeverGrowsPastItsCapacity)
{
    SetPurgeLevel(0);
    m_Reg.m_nCapacity = 2;
    Main(Position(620), 9, 0);
    Main(Position(621), 9, 0);
    ASSERT_EQ(m_Reg.GetCount(), 2);
    m_Problem.m_bStopAll = true;
    g_nTestTick += 1000;
    Main(Position(622), 9, 0);
    g_nTestTick += 1000;
    TryInsertIntoTemporaryRegister(m_Reg, 9, Position(623), false);
    g_nTestTick += 1000;
    m_Reg.Insert(5, Position(624), 1, 1);
    m_Problem.m_bStopAll = false;
    EXPECT_EQ(m_Reg.GetCount(), 2);
    TRegisterItem item;
    EXPECT_FALSE(m_Reg.MainTable().PeekItem(Position(622).m_Squares, item));

    // Room made by the purge is used.
    g_nTestTick += 1000;
    Main(Position(625), 9, 0);
    EXPECT_LE(m_Reg.GetCount(), 2);
}

}  // namespace
