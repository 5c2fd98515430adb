// The sea snake's king steps: tempo walks end on triangles, routes are
// shortest walks (against a breadth-first search), a stop ends the walk
// search, and records with "none" or damaged square bytes never index the
// board.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <random>
#include <thread>

#include "board/perft.h"
#include "engine/forced_mate/board_services.h"
#include "engine/predicates/sea_snake_walks.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

void FillTable(TSeaSnakeTableEntry& t, int8_t plane1, int8_t plane2)
{
    std::memset(t.m_Plane1, plane1, sizeof t.m_Plane1);
    std::memset(t.m_Plane2, plane2, sizeof t.m_Plane2);
    std::memset(t.m_Plane3, -1, sizeof t.m_Plane3);
}

TSquareSet NoSquares()
{
    TSquareSet s;
    s.Clear();
    return s;
}

TSeaSnakeRecord& SnakeOf(TChessboard& p)
{
    TSearchData* sd = SearchDataOf(p);
    EXPECT_TRUE(sd && sd->m_bSearchData);
    return sd->m_SeaSnake;
}

// Steps of the shortest king walk over the mask, -1 when none.
int BreadthFirstSteps(const uint8_t* mask, int from, int to)
{
    int dist[64];
    std::fill(dist, dist + 64, -1);
    std::deque<int> queue{from};
    dist[from] = 0;
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        if (s == to)
            return dist[s];
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
                if ((df || dr) && IsOnBoard(f, r) && mask[MakeSquare(f, r)] && dist[MakeSquare(f, r)] < 0) {
                    dist[MakeSquare(f, r)] = dist[s] + 1;
                    queue.push_back(MakeSquare(f, r));
                }
            }
    }
    return -1;
}

bool ClosesTriangle(const TSeaSnakeTableEntry& t, int a, int b, int c)
{
    // The king stands on a: only the squares it walks to need be usable.
    return KingDistance(a, b) == 1 && KingDistance(b, c) == 1 && KingDistance(a, c) == 1 && t.m_Plane1[b] > 0 &&
           t.m_Plane1[c] > 0;
}

TEST(SeaSnakeWalks, RoutesAreShortestKingWalks)
{
    TRootPosition root("k7/8/8/8/8/8/8/7K w - - 0 1", 1);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = 161;   // long enough for any walk on the board
    std::mt19937 rng(1303);
    TSeaSnakeTableEntry t;
    int found = 0, none = 0;
    for (int round = 0; round < 600; ++round) {
        const int density = 45 + static_cast<int>(rng() % 50);
        uint8_t mask[64];
        for (int s = 0; s < 64; ++s) {
            mask[s] = static_cast<int>(rng() % 100) < density;
            t.m_Plane1[s] = mask[s] ? 1 : 0;
        }
        const int from = static_cast<int>(rng() % 64), to = static_cast<int>(rng() % 64);
        mask[from] = 1;
        t.m_Plane1[from] = 1;
        uint8_t path[65];
        const int steps = ProbeRouteTableUnderLock(p, t, from, to, path);
        const int expected = t.m_Plane1[to] > 0 || from == to ? BreadthFirstSteps(mask, from, to) : -1;
        ASSERT_EQ(steps, expected) << "round " << round << " from " << from << " to " << to;
        if (steps < 0) {
            ++none;
            continue;
        }
        ++found;
        ASSERT_EQ(path[0], from);
        ASSERT_EQ(path[steps], to);
        for (int i = 1; i <= steps; ++i) {
            ASSERT_EQ(KingDistance(path[i - 1], path[i]), 1);
            ASSERT_GT(t.m_Plane1[path[i]], 0);
        }
    }
    EXPECT_GT(found, 100);
    EXPECT_GT(none, 10);
}

TEST(SeaSnakeWalks, DepthOneEndsOnlyOnATriangle)
{
    TRootPosition root("k7/8/8/8/8/8/8/7K w - - 0 1", 1);
    TChessboard& p = root.Board();
    TSeaSnakeTableEntry t;
    // A single file of usable squares has no triangle at all.
    FillTable(t, 0, 5);
    for (int r = 0; r < 8; ++r)
        t.m_Plane1[MakeSquare(3, r)] = 1;
    EXPECT_EQ(SeaSnakeDepthSearch(p, 1, Sq("d4"), &t, NoSquares(), -1, nullptr), NoSquare);
    EXPECT_EQ(SeaSnakeDepthSearch(p, 3, Sq("d4"), &t, NoSquares(), -1, nullptr), NoSquare);
    // Random tables: whatever depth one picks closes a triangle with the
    // start and a neighbour.
    std::mt19937 rng(77);
    int picked = 0;
    for (int round = 0; round < 400; ++round) {
        for (int s = 0; s < 64; ++s) {
            t.m_Plane1[s] = rng() % 3 ? 0 : 1;
            t.m_Plane2[s] = static_cast<int8_t>(rng() % 6) - 1;
        }
        const int b = static_cast<int>(rng() % 64);
        uint8_t first = 200;
        const uint8_t end = SeaSnakeDepthSearch(p, 1, b, &t, NoSquares(), -1, &first);
        if (end == NoSquare) {
            EXPECT_EQ(first, 200);
            continue;
        }
        ++picked;
        EXPECT_EQ(first, end);
        EXPECT_NE(t.m_Plane2[end], -1);
        bool triangle = false;
        for (int x = 0; x < 64; ++x)
            triangle = triangle || (x != end && x != b && ClosesTriangle(t, b, end, x)) ||
                       (x != end && x != b && KingDistance(b, x) == 1 && ClosesTriangle(t, b, x, end));
        EXPECT_TRUE(triangle) << "start " << b << " end " << static_cast<int>(end);
    }
    EXPECT_GT(picked, 50);
}

TEST(SeaSnakeWalks, DeeperWalksTakeUsableStepsAndHonourTheStepMap)
{
    TRootPosition root("k7/8/8/8/8/8/8/7K w - - 0 1", 1);
    TChessboard& p = root.Board();
    TSeaSnakeTableEntry t;
    FillTable(t, 1, 3);
    uint8_t first = NoSquare;
    const uint8_t end = SeaSnakeDepthSearch(p, 2, Sq("e4"), &t, NoSquares(), -1, &first);
    ASSERT_NE(end, NoSquare);
    EXPECT_EQ(KingDistance(first, Sq("e4")), 1);
    // An empty step-map entry stops the walk at that square.
    t.m_Steps[static_cast<uint8_t>(Sq("e4"))].Clear();
    EXPECT_EQ(SeaSnakeDepthSearch(p, 2, Sq("e4"), &t, NoSquares(), -1, nullptr), NoSquare);
    EXPECT_EQ(SeaSnakeDepthSearch(p, 4, Sq("e4"), &t, NoSquares(), -1, nullptr), NoSquare);
    // An entry with one square sends the walk there.
    t.m_Steps[static_cast<uint8_t>(Sq("e4"))].Add(static_cast<uint8_t>(Sq("f5")));
    first = NoSquare;
    EXPECT_NE(SeaSnakeDepthSearch(p, 3, Sq("e4"), &t, NoSquares(), -1, &first), NoSquare);
    EXPECT_EQ(first, Sq("f5"));
    // The route probe honours the step map too: from e4 only f5 is allowed,
    // and the walk does not come back through e4: f5-f4-e3-d2-c2.
    uint8_t path[65];
    ASSERT_EQ(ProbeRouteTableUnderLock(p, t, Sq("e4"), Sq("c2"), path), 5);
    EXPECT_EQ(path[1], Sq("f5"));
    // A visited square is not entered again.
    TSquareSet visited = NoSquares();
    visited.Add(static_cast<uint8_t>(Sq("f5")));
    EXPECT_EQ(SeaSnakeDepthSearch(p, 3, Sq("e4"), &t, visited, -1, nullptr), NoSquare);
}

// A search with nothing to find (no square has a distance value) would run
// through every walk of the depth; a stop for this thread or for all ends it.
TEST(SeaSnakeWalks, AStopEndsTheDepthSearch)
{
    for (const bool everyThread : {true, false}) {
        TChessProblem problem;
        TRootPosition root("k7/8/8/8/8/8/8/7K w - - 0 1", 1);
        TChessboard& p = root.Board();
        p.m_pProblem = &problem;
        const int16_t slot = SearchDataOf(p)->m_nWorkerSlot;
        TSeaSnakeTableEntry t;
        FillTable(t, 1, -1);
        uint8_t end = 0;
        std::thread worker([&] {
            end = SeaSnakeDepthSearch(p, 30, Sq("e4"), &t, NoSquares(), -1, nullptr);
        });
        // Let the search start (it would run for ages); the stop ends it
        // whenever it comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        problem.RaiseInterrupt(3, everyThread ? -1 : slot);
        worker.join();
        EXPECT_EQ(end, NoSquare);
        // A stop aimed at another thread leaves a short search alone.
        problem.m_nInterrupt = 0;
        problem.RaiseInterrupt(3, static_cast<int16_t>(slot + 1));
        FillTable(t, 1, 3);
        EXPECT_NE(SeaSnakeDepthSearch(p, 3, Sq("e4"), &t, NoSquares(), -1, nullptr), NoSquare);
        p.m_pProblem = nullptr;
    }
}

// The king-step choice as a whole: a stop for the thread or for all ends
// the tempo search that would otherwise try every long walk.
TEST(SeaSnakeWalks, AStopEndsTheKingStepChoice)
{
    for (const bool everyThread : {true, false}) {
        TChessProblem problem;
        TRootPosition root("k7/8/8/8/8/8/8/7K w - - 0 1", 61);
        TChessboard& p = root.Board();
        p.m_pProblem = &problem;
        const int16_t slot = SearchDataOf(p)->m_nWorkerSlot;
        TSeaSnakeRecord& snake = SnakeOf(p);
        snake.Clear();
        snake.m_Record[SS_APPROACH] = static_cast<uint8_t>(Sq("h2"));   // one step: the wrong parity
        TSeaSnakeTableEntry t;
        FillTable(t, 1, -1);
        uint8_t next = NoSquare;
        std::thread worker([&] {
            PickSeaSnakeMoves(p, &t, -1, nullptr, &next);
        });
        // Let the tempo search start (it would run for ages); the stop
        // ends it whenever it comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        problem.RaiseInterrupt(3, everyThread ? -1 : slot);
        worker.join();
        EXPECT_EQ(next, NoSquare) << "a stopped search chooses no step";
        snake.Clear();
        p.m_pProblem = nullptr;
    }
}

TEST(SeaSnakeWalks, AdvancingBlackPawnsBesideTheWalk)
{
    TRootPosition root("k7/8/8/2p1pp2/2N2p2/8/8/K7 w - - 0 1", 9);
    TChessboard& p = root.Board();
    const uint8_t walk[] = {static_cast<uint8_t>(Sq("d4")), static_cast<uint8_t>(Sq("e4"))};
    int8_t plane[64];
    std::memset(plane, 1, sizeof plane);
    TSmallByteSet pawns;
    ASSERT_TRUE(ListAdvancingBlackPawns(p, 2, walk, plane, pawns));
    EXPECT_EQ(pawns.m_nCount, 3);
    for (const char* s : {"e5", "f5", "f4"})
        EXPECT_TRUE(pawns.Contains(static_cast<uint8_t>(Sq(s)))) << s;
    EXPECT_FALSE(pawns.Contains(static_cast<uint8_t>(Sq("c5")))) << "the c4 knight stops it";
    plane[Sq("f4")] = 0;
    ListAdvancingBlackPawns(p, 2, walk, plane, pawns);
    EXPECT_FALSE(pawns.Contains(static_cast<uint8_t>(Sq("f4"))));
    // The king goes for the first of them (e5) while it is far away.
    TSeaSnakeRecord& snake = SnakeOf(p);
    snake.Clear();
    snake.m_Record[SS_APPROACH] = static_cast<uint8_t>(Sq("h8"));
    snake.m_WalkTable[SS_WALK_LENGTH] = 2;
    snake.m_WalkTable[SS_WALK_SQUARES] = walk[0];
    snake.m_WalkTable[SS_WALK_SQUARES + 1] = walk[1];
    TSeaSnakeTableEntry t;
    FillTable(t, 1, 0);
    uint8_t next = NoSquare;
    EXPECT_EQ(PickSeaSnakeMoves(p, &t, -1, nullptr, &next), 1);
    EXPECT_EQ(KingDistance(next, Sq("a1")), 1);
    EXPECT_EQ(KingDistance(next, Sq("e5")), 3);
    snake.Clear();
}

TEST(SeaSnakeWalks, KingOnTheApproachSquareGoesToThePendulum)
{
    TRootPosition root("k7/8/8/2b5/8/3K4/8/8 w - - 0 1", 9);
    TChessboard& p = root.Board();
    TSeaSnakeRecord& snake = SnakeOf(p);
    snake.Clear();
    snake.m_Record[SS_PENDULUM_1] = static_cast<uint8_t>(Sq("c5"));
    snake.m_Record[SS_PENDULUM_2] = static_cast<uint8_t>(Sq("b6"));
    snake.m_Record[SS_APPROACH] = static_cast<uint8_t>(Sq("d3"));
    uint8_t next = NoSquare;
    EXPECT_EQ(PickSeaSnakeMoves(p, nullptr, -1, nullptr, &next), 0);
    EXPECT_EQ(next, Sq("c5"));
    // Without a black man on pendulum square 1, the parity of the distance
    // decides and no step is named.
    snake.m_Record[SS_PENDULUM_1] = static_cast<uint8_t>(Sq("c4"));
    next = NoSquare;
    const int answer = PickSeaSnakeMoves(p, nullptr, -1, nullptr, &next);
    EXPECT_EQ(answer, p.m_nMoves & 1);
    EXPECT_EQ(next, NoSquare);
    snake.Clear();
}

TEST(SeaSnakeWalks, RouteStepsFollowTheTable)
{
    TRootPosition root("k7/2p5/8/8/8/8/8/7K w - - 0 1", 9);
    TChessboard& p = root.Board();
    TSeaSnakeRecord& snake = SnakeOf(p);
    TSeaSnakeTableEntry t;
    FillTable(t, 1, 0);
    for (int s = 0; s < 64; ++s)
        t.m_Plane2[s] = static_cast<int8_t>(KingDistance(s, Sq("d6")));   // no next squares: the route is probed
    for (const bool pendulumHeld : {false, true}) {
        snake.Clear();
        snake.m_Record[SS_PENDULUM_1] = static_cast<uint8_t>(Sq(pendulumHeld ? "c7" : "c6"));
        snake.m_Record[SS_APPROACH] = static_cast<uint8_t>(Sq("d6"));
        uint8_t next = NoSquare;
        bool pawn = true;
        const int answer = PickSeaSnakeMoves(p, &t, -1, &pawn, &next);
        EXPECT_FALSE(pawn);
        ASSERT_NE(next, NoSquare);
        EXPECT_EQ(KingDistance(next, p.WhiteKingSquare()), 1);
        if (pendulumHeld) {
            // Five steps to d6 with the right parity: straight along the route.
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(KingDistance(next, Sq("d6")), 4);
        } else {
            // The wrong parity: a tempo walk toward a triangle.
            EXPECT_EQ(answer, 1);
        }
    }
    // A white pawn on the route is reported.
    TRootPosition withPawn("k7/2p5/8/8/8/8/6P1/7K w - - 0 1", 9);
    TChessboard& q = withPawn.Board();
    TSeaSnakeRecord& other = SnakeOf(q);
    other.Clear();
    other.m_Record[SS_PENDULUM_1] = static_cast<uint8_t>(Sq("c7"));
    other.m_Record[SS_APPROACH] = static_cast<uint8_t>(Sq("g2"));
    bool pawn = false;
    uint8_t next = NoSquare;
    PickSeaSnakeMoves(q, &t, -1, &pawn, &next);
    EXPECT_TRUE(pawn);
    other.Clear();
    snake.Clear();
}

TEST(SeaSnakeWalks, RootMoveFilterAndTracedDutySquares)
{
    TChessProblem problem;
    TRootPosition root("k7/8/8/8/8/8/8/R6K w - - 0 1", 3);
    TChessboard& p = root.Board();
    p.m_pProblem = &problem;
    const TMove rook = MakeMove(Sq("a1"), Sq("a5"));
    EXPECT_TRUE(IsMoveInRootMoveFilter(p, rook));
    problem.m_sRootMoveFilter.insert(MakeMove(Sq("a1"), Sq("a4")));
    EXPECT_FALSE(IsMoveInRootMoveFilter(p, rook));
    TMove marked = MakeMove(Sq("a1"), Sq("a4"), MOVE_MARK_20);
    EXPECT_TRUE(IsMoveInRootMoveFilter(p, marked)) << "only the promotion kind counts";
    // Duty pieces: with a filter the keys are squares after the first move.
    problem.m_mGuardDuties[static_cast<uint8_t>(Sq("a1"))];
    problem.m_mGuardDuties[200];   // a damaged key is passed over
    TSmallByteSet squares;
    squares.Clear();
    CollectTracedDutyPieceSquares(p, squares);
    EXPECT_EQ(squares.m_nCount, 1);
    EXPECT_TRUE(squares.Contains(static_cast<uint8_t>(Sq("a1"))));
    problem.m_sRootMoveFilter.clear();
    squares.Clear();
    CollectTracedDutyPieceSquares(p, squares);
    EXPECT_TRUE(squares.Contains(static_cast<uint8_t>(Sq("a1"))));
    p.m_pProblem = nullptr;
}

// Records can come from the heuristics dialog: "none" (255) and any other
// byte of 64 or more must never index the board.
TEST(SeaSnakeRecordBounds, ValidationTurnsDamagedSquaresIntoNone)
{
    TSeaSnakeRecord record;
    record.Clear();
    EXPECT_TRUE(ValidateSeaSnakeRecord(record));
    record.m_Record[SS_PENDULUM_1] = 64;
    record.m_Record[SS_APPROACH] = 200;
    record.m_Record[SS_PIECE] = WQ;
    record.m_Record[SS_REGION_COUNT] = 200;
    record.m_Record[SS_REGION] = 99;
    record.m_WalkTable[SS_WALK_LENGTH] = 250;
    EXPECT_FALSE(ValidateSeaSnakeRecord(record));
    EXPECT_EQ(record.m_Record[SS_PENDULUM_1], NoSquare);
    EXPECT_EQ(record.m_Record[SS_APPROACH], NoSquare);
    EXPECT_EQ(record.m_Record[SS_PIECE], NoSquare);
    EXPECT_EQ(record.m_Record[SS_REGION_COUNT], SS_REGION_COUNT - SS_REGION);
    EXPECT_EQ(record.m_Record[SS_REGION], NoSquare);
    EXPECT_EQ(record.m_WalkTable[SS_WALK_LENGTH], 0);
    EXPECT_TRUE(ValidateSeaSnakeRecord(record));
}

TEST(SeaSnakeRecordBounds, NoneAndDamagedSquaresNeverIndexTheBoard)
{
    TRootPosition root("k7/8/8/2b5/8/3K4/8/8 w - - 0 1", 9);
    TChessboard& p = root.Board();
    TSeaSnakeRecord& snake = SnakeOf(p);
    TSeaSnakeTableEntry t;
    FillTable(t, 1, 2);
    for (const uint8_t bad : {uint8_t{64}, uint8_t{200}, NoSquare}) {
        snake.Clear();
        for (int i = 0; i < SS_RECORD_SIZE; ++i)
            snake.m_Record[i] = bad;
        snake.m_Record[SS_PIECE] = BB;
        snake.m_Record[SS_BISHOP_REGION] = 1;
        snake.m_Record[SS_REGION_COUNT] = 200;
        snake.m_WalkTable[SS_WALK_LENGTH] = 250;
        std::memset(snake.m_WalkTable + SS_WALK_SQUARES, bad, SS_WALK_LENGTH - SS_WALK_SQUARES);
        for (const TSeaSnakeTableEntry* table : {static_cast<const TSeaSnakeTableEntry*>(nullptr),
                                                     static_cast<const TSeaSnakeTableEntry*>(&t)})
            for (int check : {-1, 255, Sq("c5")}) {
                uint8_t next = 0;
                bool pawn = false;
                PickSeaSnakeMoves(p, table, check, &pawn, &next);
                EXPECT_TRUE(next == 0 || next == NoSquare || next < 64);
            }
        EXPECT_EQ(FindTrackedPieceSquare(p, snake), NoSquare);
        EXPECT_EQ(SeaSnakeDepthSearch(p, 2, bad, &t, NoSquares(), bad, nullptr), NoSquare);
        EXPECT_EQ(TraceSquareFromFirstMove(p, bad), NoSquare);
        uint8_t path[65];
        EXPECT_EQ(ProbeRouteTableUnderLock(p, t, bad, Sq("a1"), path), -1);
        EXPECT_EQ(ProbeRouteTableUnderLock(p, t, Sq("a1"), bad, path), -1);
    }
    snake.Clear();
}

}  // namespace
