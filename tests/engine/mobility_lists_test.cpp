// Black mobility lists against the legal moves, and their cases.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/mobility_lists.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/board_text.h"
#include "tests/support/test_position.h"

using board_text::PlacementAndSide;
using test_position::Sq;

namespace {

TEST(MobilityLists, LegalMobilityAgreesWithTheLegalMoves)
{
    std::mt19937 rng(9235);
    int positions = 0;
    for (int tries = 0; tries < 20000 && positions < 400; ++tries) {
        TOwnedChessboard b;
        if (!test_position::PlaceRandomValidPosition(rng, *b, 2 + static_cast<int>(rng() % 8), 4))
            continue;
        TChessboard& p = *b;
        ++positions;
        SCOPED_TRACE(PlacementAndSide(p));
        TMove legal[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        std::set<int> mobile;
        for (int i = 0; i < n; ++i) {
            const TMove& m = legal[i];
            const bool pawn = PieceKind(p.m_Squares[m.m_nFrom]) == KIND_PAWN;
            if (!pawn || p.m_Squares[m.m_nTo] || SquareFile(m.m_nFrom) != SquareFile(m.m_nTo))
                mobile.insert(m.m_nFrom);
        }
        TSmallByteSet set;
        set.Clear();
        const int count = predicate_guard::Guarded(p, "ListBlackPiecesWithLegalMoveCapturingPawns",
                                                   [&] { return ListBlackPiecesWithLegalMoveCapturingPawns(p, &set); });
        ASSERT_EQ(count, static_cast<int>(mobile.size()));
        for (const int s : mobile)
            ASSERT_TRUE(set.Contains(static_cast<uint8_t>(s))) << s;
        ASSERT_EQ(CountBlackPiecesWithLegalMoveCapturingPawns(p), count);
    }
    EXPECT_GE(positions, 400);
}

TEST(MobilityLists, PushingPawnsAndTheCheckerAfterAPass)
{
    // A black pawn that can only push counts only where pushes count.
    TRootPosition push("7k/8/8/4p3/8/8/8/K7 b - - 0 1", 4);
    TSmallByteSet set;
    EXPECT_EQ(ListBlackPiecesWithLegalMoveCapturingPawns(push.Board(), nullptr), 1);
    EXPECT_EQ(ListBlackPiecesWithSafeMoveCapturingPawns(push.Board(), nullptr), 1);
    set.Clear();
    EXPECT_EQ(ListBlackPiecesWithSafeMove(push.Board(), &set), 2);
    EXPECT_TRUE(set.Contains(static_cast<uint8_t>(Sq("e5"))));

    // White to move in check: White passes, and the checking pawn (which
    // cannot move itself) counts as mobile.
    TRootPosition check("7k/8/8/8/8/8/1p6/KN6 w - - 0 1", 5);
    set.Clear();
    TChessboard& p = check.Board();
    const int n = predicate_guard::Guarded(p, "ListBlackPiecesWithLegalMoveCapturingPawns",
                                           [&] { return ListBlackPiecesWithLegalMoveCapturingPawns(p, &set); });
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(set.Contains(static_cast<uint8_t>(Sq("b2"))));
}

TEST(MobilityLists, LeastMobilityAfterAQuietMove)
{
    TRootPosition lone("7k/8/8/8/8/8/8/K7 w - - 0 1", 5);
    EXPECT_EQ(LeastBlackMobilityAfterQuietWhiteMove(lone.Board()), 1);
    // The knight on h1 can be boxed by no quiet move; the king always moves.
    TRootPosition knight("k7/8/8/8/8/8/8/K6n w - - 0 1", 5);
    const int least = predicate_guard::Guarded(knight.Board(), "LeastBlackMobilityAfterQuietWhiteMove",
                                               [&] { return LeastBlackMobilityAfterQuietWhiteMove(knight.Board()); });
    EXPECT_EQ(least, 2);
}

}  // namespace
