// The sea snake's pendulum search: one black bishop, rook or queen with a
// single other square, every other black man tied or harmless.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/sea_snake_candidates.h"
#include "engine/runtime/search_data.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

struct TSets {
    TSmallByteSet guards, answers, skip, freeFigures, pawnRoutes, depths;
    TSquareSet tied;
    uint8_t kind = 0;
    TSeaSnakeCandidateSets view{&guards, &tied, &answers, &skip, &freeFigures, &pawnRoutes, &depths, &kind};

    TSets()
    {
        for (TSmallByteSet* s : {&guards, &answers, &skip, &freeFigures, &pawnRoutes, &depths})
            s->Clear();
        tied.Clear();
    }
};

struct TCandidate {
    bool found;
    uint8_t two, one, piece;
};

TCandidate Search(const char* fen)
{
    TRootPosition root(fen, 15);
    TSets sets;
    TSeaSnakeRecord record;
    record.Clear();
    const bool found = FindSeaSnakeCandidate(root.Board(), record, 9, sets.view, false);
    return {found, record.m_Record[SS_PENDULUM_2], record.m_Record[SS_PENDULUM_1], record.m_Record[SS_PIECE]};
}

TEST(SeaSnakeCandidates, ABishopWithOneOtherSquareIsThePendulum)
{
    // Kh8 boxed in by the g6 and h6 pawns; the g8 bishop may take on e6
    // (f7 is White's, h7 lets g7 mate).
    const TCandidate c = Search("6bk/8/4B1PP/8/8/8/8/3K4 w - - 0 1");
    ASSERT_TRUE(c.found);
    EXPECT_EQ(c.two, Sq("g8"));
    EXPECT_EQ(c.one, Sq("e6"));
    EXPECT_EQ(c.piece, BB);
}

TEST(SeaSnakeCandidates, GivesUpWithoutAClearPendulum)
{
    const char* const cases[] = {
        // The black king has a flight square.
        "6b1/7k/4B1PP/8/8/8/8/3K4 w - - 0 1",
        // A second bishop with one other square of its own (a8: b7).
        "b5bk/2p5/4B1PP/8/8/8/8/3K4 w - - 0 1",
        // A black knight with a free square White cannot answer.
        "6bk/8/4B1PP/8/8/8/n7/3K4 w - - 0 1",
        // A black pawn whose run to the first rank a white piece blocks.
        "6bk/8/4B1PP/8/p7/8/8/N2K4 w - - 0 1",
    };
    for (const char* fen : cases) {
        const TCandidate c = Search(fen);
        EXPECT_FALSE(c.found) << fen;
        EXPECT_EQ(c.two, NoSquare) << fen;
        EXPECT_EQ(c.one, NoSquare) << fen;
    }
}

TEST(SeaSnakeCandidates, BlackToMoveIsJudgedAfterAPass)
{
    EXPECT_TRUE(Search("6bk/8/4B1PP/8/8/8/8/3K4 b - - 0 1").found);
    // In check: nothing.
    EXPECT_FALSE(Search("6bk/6P1/4B2P/8/8/8/8/3K4 b - - 0 1").found);
}

TEST(SeaSnakeCandidates, UserRecordsAreValidatedFirst)
{
    TRootPosition root("6bk/8/4B1PP/8/8/8/8/3K4 w - - 0 1", 15);
    TChessboard& p = root.Board();
    TSeaSnakeRecord& given = SearchDataOf(p)->m_SeaSnake;
    given.Clear();
    given.m_bUserRecord = 1;
    given.m_Record[SS_PENDULUM_2] = 200;
    given.m_Record[SS_PENDULUM_1] = 64;
    given.m_Record[SS_APPROACH] = 99;
    TSets sets;
    TSeaSnakeRecord record;
    EXPECT_FALSE(FindSeaSnakeCandidate(p, record, 9, sets.view, false));
    for (int i : {SS_PENDULUM_2, SS_PENDULUM_1, SS_APPROACH})
        EXPECT_EQ(record.m_Record[i], NoSquare) << i;
    // A sound user record is followed: the bishop is its pendulum.
    given.m_Record[SS_PENDULUM_2] = static_cast<uint8_t>(Sq("g8"));
    given.m_Record[SS_PENDULUM_1] = static_cast<uint8_t>(Sq("e6"));
    given.m_Record[SS_APPROACH] = NoSquare;
    EXPECT_TRUE(FindSeaSnakeCandidate(p, record, 9, sets.view, false));
    EXPECT_EQ(record.m_Record[SS_PIECE], BB);
    given.Clear();
}

TEST(SeaSnakeCandidates, PromotionPawnBesideTheBishop)
{
    struct TCase {
        const char* fen;
        const char* bishop;
        const char* pawn;   // "-" none
    };
    const TCase cases[] = {
        {"k4b2/6P1/8/8/8/8/8/K7 w - - 0 1", "f8", "-"},    // g7 and f8 share their colour
        {"k5b1/6P1/8/8/8/8/8/K7 w - - 0 1", "g8", "g7"},   // the bishop on the promotion square
        {"k7/5bP1/8/8/8/8/8/K7 w - - 0 1", "f7", "g7"},    // beside it on the seventh rank
        {"k7/8/5b2/6P1/8/8/8/K7 w - - 0 1", "f6", "-"},    // the bishop below the seventh rank
        {"k5n1/5bP1/8/8/8/8/8/K7 w - - 0 1", "f7", "-"},   // g8 taken by a knight
        {"k6r/5bP1/8/8/8/8/8/K7 w - - 0 1", "f7", "-"},    // a black rook on h8, diagonally in front
    };
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 9);
        const uint8_t w = FindWhitePromotionPawnBesideBishop(root.Board(), Sq(c.bishop));
        EXPECT_EQ(w, c.pawn[0] == '-' ? 0 : Sq(c.pawn)) << c.fen;
    }
}

TEST(SeaSnakeCandidates, FreeGuardsIgnoreTheWhiteKing)
{
    TSmallByteSet guards, answers;
    guards.Clear();
    answers.Clear();
    TSquareSet tied;
    tied.Clear();
    // Only the white king attacks d5: Black's square.
    TRootPosition king("k7/8/8/8/4K3/8/8/8 w - - 0 1", 9);
    EXPECT_TRUE(HasSeveralFreeBlackGuards(king.Board(), 3, 4, guards, answers, tied));
    EXPECT_EQ(answers.m_nCount, 0);
    // A white rook outside the guard set holds it and is named.
    TRootPosition rook("k7/8/8/8/4K3/8/8/3R4 w - - 0 1", 9);
    EXPECT_FALSE(HasSeveralFreeBlackGuards(rook.Board(), 3, 4, guards, answers, tied));
    EXPECT_TRUE(answers.Contains(static_cast<uint8_t>(Sq("d1"))));
    // In the guard set and free to leave its file: no answer.
    answers.Clear();
    guards.Add(static_cast<uint8_t>(Sq("d1")));
    EXPECT_TRUE(HasSeveralFreeBlackGuards(rook.Board(), 3, 4, guards, answers, tied));
    // Hemmed in beside its file (c1 and e1 white): confined, named.
    TRootPosition confined("k7/8/8/8/4K3/8/8/2BRN3 w - - 0 1", 9);
    EXPECT_FALSE(HasSeveralFreeBlackGuards(confined.Board(), 3, 4, guards, answers, tied));
    EXPECT_TRUE(answers.Contains(static_cast<uint8_t>(Sq("d1"))));
}

TEST(SeaSnakeCandidates, PinsByWhiteLinePieces)
{
    struct TCase {
        const char* fen;
        const char* man;
        const char* pinner;
        bool pinned;
    };
    const TCase cases[] = {
        {"k7/1n6/8/8/8/8/8/K6B w - - 0 1", "b7", "h1", true},     // a8-h1 diagonal
        {"k7/1q6/8/8/8/8/8/K6B w - - 0 1", "b7", "h1", false},    // a queen is not counted on a diagonal
        {"k7/1n6/8/3P4/8/8/8/K6B w - - 0 1", "b7", "h1", false},  // a man in between
        {"r3k3/8/8/8/8/8/8/K2R4 w - - 0 1", "a8", "d1", false},   // not on a line with the rook
        {"4k3/4n3/8/8/8/8/8/K3R3 w - - 0 1", "e7", "e1", true},   // along the file
        {"4k3/4p3/8/8/8/8/8/K3R3 w - - 0 1", "e7", "e1", false},  // a pawn on the rook's file without a capture
        {"4k3/4p3/3P4/8/8/8/8/K3R3 w - - 0 1", "e7", "e1", true}, // ... with one
    };
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 9);
        const int a = Sq(c.man), d = Sq(c.pinner);
        EXPECT_EQ(IsPinnedByWhiteLinePiece(root.Board(), SquareFile(a), SquareRank(a), SquareFile(d), SquareRank(d)),
                  c.pinned)
            << c.fen;
    }
}

}  // namespace
