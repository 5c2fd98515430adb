// Stalemate and blockade tests: Black stalemated against the legal move
// list on random positions, then tables for the move-to-square test, the
// pawn block and the locked minor-piece ending.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "engine/white/stalemate_tests.h"
#include "predicate_guard.h"
#include "tests/support/fen_position.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

TEST(StalemateTests, BlackStalematedAgreesWithTheLegalMoveList)
{
    std::mt19937 random(4242);
    int stalemates = 0, checked = 0;
    for (int k = 0; k < 6000; ++k) {
        TFenPosition position("4k3/8/8/8/8/8/8/4K3 b - - 0 1", 8);
        TChessboard& p = *position.m_Board;
        if (!test_position::PlaceRandomValidPosition(random, p, 3 + k % 8, 8))
            continue;
        SCOPED_TRACE(k);
        TMove moves[MAX_MOVES];
        const bool truth = p.m_nBlackKingChecker < 0 && GenerateLegalMoves(p, moves, MAX_MOVES) == 0;
        EXPECT_EQ(Guarded(p, "IsBlackStalemated", [&] { return IsBlackStalemated(p); }), truth);
        stalemates += truth;
        ++checked;
    }
    EXPECT_GT(checked, 2000);
    EXPECT_GT(stalemates, 0);
}

TEST(StalemateTests, MovesToASquare)
{
    struct TCase {
        const char* fen;
        const char* square;
        bool stalemates;
    };
    const TCase cases[] = {
        // Qc7 stalemates the king on a8 (a7 and b7 are the king's); Qb6
        // alone does too; Qc6+ does not.
        {"k7/8/K7/8/8/8/2Q5/8 w - - 0 1", "c7", true},
        {"k7/8/8/8/8/8/1Q6/7K w - - 0 1", "b6", true},
        {"k7/8/K7/8/8/8/2Q5/8 w - - 0 1", "c6", false},
        // With the king on b6, Kc7 reaches the square too and frees a7.
        {"k7/8/1K6/8/8/8/2Q5/8 w - - 0 1", "c7", false},
        // No White piece reaches h4: vacuously true.
        {"k7/8/K7/8/8/8/2Q5/8 w - - 0 1", "h4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.square);
        TFenPosition position(c.fen, 9);
        TChessboard& p = *position.m_Board;
        EXPECT_EQ(Guarded(p, "every move", [&] { return DoesEveryMoveToSquareStalemate(p, Sq(c.square)); }), c.stalemates);
    }
}

TEST(StalemateTests, BlockingTheLastPawn)
{
    struct TCase {
        const char* fen;
        const char* pawn;
        std::vector<const char*> pieces;
        bool stalemated;
    };
    const std::vector<TCase> cases = {
        // King h8 boxed by the knight on e7 and the king on g6; the pawn on
        // a5 is the only mobile man, and the knight from b3 put on a4 in
        // front of it changes nothing for the king.
        {"7k/4N3/6K1/p7/8/1N6/8/8 w - - 0 1", "a5", {"b3"}, true},
        // The king on f6 instead leaves h7 free.
        {"7k/4N3/5K2/p7/8/1N6/8/8 w - - 0 1", "a5", {"b3"}, false},
        // A second pawn blocked only by the listed piece: it leaves.
        {"7k/4N3/6K1/p7/8/8/1p6/1B6 w - - 0 1", "a5", {"b1"}, false},
        // A black figure: no.
        {"7k/4N3/6K1/p7/8/1N6/8/7n w - - 0 1", "a5", {"b3"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, 9);
        TChessboard& p = *position.m_Board;
        uint8_t squares[8];
        for (size_t i = 0; i < c.pieces.size(); ++i)
            squares[i] = static_cast<uint8_t>(Sq(c.pieces[i]));
        const int pawn = Sq(c.pawn);
        EXPECT_EQ(Guarded(p, "block", [&] {
                      return IsBlackStalematedAfterBlockingPawn(p, SquareFile(pawn), SquareRank(pawn), squares,
                                                                static_cast<int>(c.pieces.size()));
                  }),
                  c.stalemated);
        if (c.pieces.size() == 1) {
            EXPECT_EQ(TestPawnBlockStalemate(p, SquareFile(pawn), SquareRank(pawn), squares[0]), c.stalemated);
        }
    }
}

TEST(StalemateTests, LockedMinorPieceEnding)
{
    struct TCase {
        const char* fen;
        bool locked;
    };
    const TCase cases[] = {
        // Rammed pawns on the b-file; the king on a8 has only b8, whose other
        // neighbours White covers (a7 and c7 the pawn, c8 the king on d7),
        // and the white king has squares to wait on.
        {"k7/1p1K4/1P6/8/8/8/8/8 w - - 0 1", true},
        // The king on d6 leaves c8 open behind b8.
        {"k7/1p6/1P1K4/8/8/8/8/8 w - - 0 1", false},
        // A bishop tied to a black pawn above it on its file keeps the case.
        {"k7/1p1K4/1P6/8/8/6p1/8/6B1 w - - 0 1", true},
        // One free to roam does not.
        {"k7/1p1K4/1P6/8/8/8/8/6B1 w - - 0 1", false},
        // A white pawn with a capture: never.
        {"7k/8/5K2/1p6/P7/8/8/1B6 w - - 0 1", false},
        // A rook on the board: never.
        {"7k/1p6/1P3K2/8/8/8/8/1R6 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, 9);
        TChessboard& p = *position.m_Board;
        EXPECT_EQ(Guarded(p, "minor", [&] { return TestMinorPieceEndingCase(p); }), c.locked);
    }
}
