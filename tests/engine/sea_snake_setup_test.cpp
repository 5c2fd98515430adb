// The sea-snake set-up analysis: its gate, the pendulum checks after the
// candidate search, the bishop's region, and records from outside.
#include <gtest/gtest.h>

#include <vector>

#include "board/perft.h"
#include "engine/predicates/sea_snake_candidates.h"
#include "engine/predicates/sea_snake_detection.h"
#include "engine/predicates/sea_snake_setup.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

struct TAnalysis {
    bool found;
    TSeaSnakeRecord record;
    uint8_t noSeaSnake;
};

TAnalysis Analyse(const char* fen, int plies, bool userRecord = false, uint8_t userByte = NoSquare)
{
    TChessProblem problem;
    TRootPosition root(fen, plies);
    TChessboard& p = root.Board();
    p.m_pProblem = &problem;
    TSeaSnakeRecord& kept = SearchDataOf(p)->m_SeaSnake;
    kept.Clear();
    if (userRecord) {
        kept.m_bUserRecord = 1;
        for (int i = 0; i < SS_RECORD_SIZE; ++i)
            kept.m_Record[i] = userByte;
        kept.m_Record[SS_REGION_COUNT] = userByte;
    }
    TAnalysis a{};
    uint8_t table[SS_WALK_TABLE_SIZE];
    std::vector<TSeaSnakeWalkStep> walk;
    a.found = AnalyseSeaSnakeSetup(p, a.record, table, walk);
    a.noSeaSnake = kept.m_bNoSeaSnake;
    kept.Clear();
    p.m_pProblem = nullptr;
    return a;
}

// Kh8 boxed in by the g6 and h6 pawns, the g8 bishop's only other square
// e6 holds a white bishop; the a8 knight's jumps are the a5 and d6 pawns'.
const char* const kWhiteOnSecondSquare = "n5bk/8/3PB1PP/P7/8/8/8/3K4 w - - 0 1";

TEST(SeaSnakeSetup, GateAndEmptyRecords)
{
    struct TCase {
        const char* fen;
        int plies;
        const char* note;
    };
    const TCase cases[] = {
        {kWhiteOnSecondSquare, 13, "fourteen plies or fewer"},
        {"k7/8/8/8/8/8/8/KQR5 w - - 0 1", 15, "only kings, queens and rooks"},
        {"n5bk/8/3PB1PP/P7/8/8/2b5/3K4 w - - 0 1", 15, "White in check"},
        {"6bk/8/4B1PP/8/8/8/8/3K4 w - - 0 1", 15, "one mobile black figure, no pinned rook, no two-pawn pattern"},
    };
    for (const TCase& c : cases) {
        const TAnalysis a = Analyse(c.fen, c.plies);
        EXPECT_FALSE(a.found) << c.note;
        EXPECT_EQ(a.record.m_Record[SS_PENDULUM_2], NoSquare) << c.note;
        EXPECT_EQ(a.record.m_Record[SS_PENDULUM_1], NoSquare) << c.note;
    }
}

TEST(SeaSnakeSetup, APendulumWhoseOtherSquareHoldsAWhitePieceIsDropped)
{
    // The candidate search names the g8 bishop with e6 ...
    TRootPosition root(kWhiteOnSecondSquare, 15);
    TSmallByteSet guards, answers, skip, freeFigures, routes, depths;
    for (TSmallByteSet* s : {&guards, &answers, &skip, &freeFigures, &routes, &depths})
        s->Clear();
    TSquareSet tied;
    tied.Clear();
    uint8_t kind = 0;
    TSeaSnakeRecord candidate;
    ASSERT_TRUE(FindSeaSnakeCandidate(root.Board(), candidate, 9,
                                      {&guards, &tied, &answers, &skip, &freeFigures, &routes, &depths, &kind}, false));
    EXPECT_EQ(candidate.m_Record[SS_PENDULUM_2], Sq("g8"));
    EXPECT_EQ(candidate.m_Record[SS_PENDULUM_1], Sq("e6"));
    // ... which the analysis drops: e6 holds a white piece.
    const TAnalysis a = Analyse(kWhiteOnSecondSquare, 15);
    EXPECT_FALSE(a.found);
    EXPECT_EQ(a.record.m_Record[SS_PENDULUM_2], NoSquare);
    EXPECT_EQ(a.noSeaSnake, 1);
}

TSeaSnakeRecord BishopRecord(const char* two, const char* one)
{
    TSeaSnakeRecord record;
    record.Clear();
    record.m_Record[SS_PENDULUM_2] = static_cast<uint8_t>(Sq(two));
    record.m_Record[SS_PENDULUM_1] = static_cast<uint8_t>(Sq(one));
    record.m_Record[SS_PIECE] = BB;
    return record;
}

TEST(SeaSnakeSetup, BishopRegion)
{
    // Along the first two ranks behind the third-rank pawns: eight squares.
    TRootPosition band("7k/8/7K/8/8/p1p1p1p1/8/b7 w - - 0 1", 15);
    TSeaSnakeRecord record = BishopRecord("a1", "b2");
    FillBishopRegion(band.Board(), record);
    EXPECT_EQ(record.m_Record[SS_REGION_COUNT], 8);
    EXPECT_EQ(record.m_Record[SS_BISHOP_REGION], 1);
    // Shut into the corner: two squares, no region flag.
    TRootPosition corner("7k/8/7K/8/8/p1p5/8/b1n5 w - - 0 1", 15);
    record = BishopRecord("a1", "b2");
    FillBishopRegion(corner.Board(), record);
    EXPECT_EQ(record.m_Record[SS_REGION_COUNT], 2);
    EXPECT_EQ(record.m_Record[SS_BISHOP_REGION], 0);
    // An open board: the region reaches three files and three ranks and is
    // none.
    TRootPosition open("7k/8/7K/8/3b4/8/8/8 w - - 0 1", 15);
    record = BishopRecord("d4", "e5");
    FillBishopRegion(open.Board(), record);
    EXPECT_EQ(record.m_Record[SS_REGION_COUNT], 0);
    EXPECT_EQ(record.m_Record[SS_BISHOP_REGION], 0);
    // Not a bishop, or an essential pendulum: no region.
    record = BishopRecord("a1", "b2");
    record.m_Record[SS_ESSENTIAL] = 1;
    FillBishopRegion(band.Board(), record);
    EXPECT_EQ(record.m_Record[SS_REGION_COUNT], 0);
}

TEST(SeaSnakeSetup, WhiteKingApproachSquare)
{
    struct TCase {
        const char* fen;
        const char* square;   // "-" none
        const char* note;
    };
    const TCase cases[] = {
        {"7k/8/8/4K3/8/8/8/8 w - - 0 1", "f6", "three steps apart, f6 is free"},
        {"7k/8/8/8/3K4/8/8/8 w - - 0 1", "-", "four steps apart"},
        {"7k/8/5N2/4K3/8/8/8/8 w - - 0 1", "-", "f6 is taken"},
        {"7k/8/8/4K3/8/8/8/5r2 w - - 0 1", "-", "the f1 rook attacks f6"},
        {"7k/8/8/4K3/8/8/8/r7 w - - 0 1", "-", "the a1 rook can come to a6 or f1 and attack f6"},
    };
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 15);
        EXPECT_EQ(FindWhiteKingApproachSquare(root.Board()), c.square[0] == '-' ? NoSquare : Sq(c.square)) << c.note;
    }
}

TEST(SeaSnakeSetup, UnstoppableBlackPawnRuns)
{
    struct TCase {
        const char* fen;
        const char* pawn;
        bool runs;
    };
    const TCase cases[] = {
        {"k7/8/8/8/p7/8/8/7K w - - 0 1", "a4", true},
        {"k7/8/8/8/p7/8/8/R6K w - - 0 1", "a4", false},    // the rook takes on a1
        {"k7/8/8/8/p7/8/1P6/7K w - - 0 1", "a4", false},   // a white pawn beside a2
        {"k7/8/8/8/p7/8/N7/7K w - - 0 1", "a4", false},    // a piece on the way
        {"k7/8/8/8/8/8/pp6/7K w - - 0 1", "a2", true},     // two second-rank pawns White cannot take
    };
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 15);
        EXPECT_EQ(IsBlackPawnRunUnstoppable(root.Board(), Sq(c.pawn)), c.runs) << c.fen;
        EXPECT_EQ(HasUnstoppableBlackPawnRun(root.Board()), c.runs) << c.fen;
    }
}

// A record from the heuristics dialog with "none" or damaged bytes
// everywhere: the analysis validates it and never indexes the board with it.
TEST(SeaSnakeRecordBounds, AnalysisOfDamagedUserRecords)
{
    for (const uint8_t bad : {uint8_t{64}, uint8_t{200}, NoSquare}) {
        const TAnalysis a = Analyse(kWhiteOnSecondSquare, 15, true, bad);
        EXPECT_FALSE(a.found);
        for (int i : {SS_PENDULUM_2, SS_PENDULUM_1, SS_APPROACH, SS_TURN_BACK})
            EXPECT_EQ(a.record.m_Record[i], NoSquare) << static_cast<int>(bad);
    }
}

}  // namespace
