// Black mobility lists against the legal moves, and their cases.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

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
        // The White lists answer after a Black pass (0 in check) and leave
        // the board alone.
        TSquareSet white;
        white.Clear();
        const int useful = predicate_guard::Guarded(p, "ListWhitePiecesWithUsefulMove",
                                                    [&] { return ListWhitePiecesWithUsefulMove(p, &white); });
        ASSERT_EQ(useful, white.m_nCount);
        if (p.m_nBlackKingChecker >= 0) {
            ASSERT_EQ(useful, 0);
        }
        white.Clear();
        const int officers = predicate_guard::Guarded(p, "ListWhiteOfficersWithSafeMove",
                                                      [&] { return ListWhiteOfficersWithSafeMove(p, &white); });
        ASSERT_EQ(officers, white.m_nCount);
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

TEST(MobilityLists, WhiteListsWithBlackInCheckEndAtOnce)
{
    // No Black pass is possible: the lists answer 0 instead of asking the
    // same question again without end.
    TRootPosition root("k7/8/8/8/8/8/8/R6K b - - 0 1", 4);
    TSquareSet set;
    set.Clear();
    EXPECT_EQ(ListWhitePiecesWithUsefulMove(root.Board(), &set), 0);
    EXPECT_EQ(ListWhiteOfficersWithSafeMove(root.Board(), &set), 0);
    EXPECT_EQ(ProbeWhiteMovesAgainstKingFlight(root.Board(), false, &set), 0);
    EXPECT_EQ(set.m_nCount, 0);
}

TEST(MobilityLists, UsefulWhiteMoves)
{
    struct Row {
        const char* fen;
        int useful;
        const char* absent;   // a square that must not be listed, or ""
    };
    const Row rows[] = {
        // The pawn steps up to a pawn its neighbour guards, nothing to take.
        {"k7/2p5/3p4/8/3P4/8/8/7K w - - 0 1", 1, "d4"},
        {"k7/2p5/2np4/8/3P4/8/8/7K w - - 0 1", 2, ""},
        // Black to move: White answers after a Black pass.
        {"k7/2p5/3p4/8/3P4/8/8/7K b - - 0 1", 1, "d4"},
    };
    for (const Row& row : rows) {
        TRootPosition root(row.fen, row.fen[std::string(row.fen).find(' ') + 1] == 'w' ? 5 : 4);
        TChessboard& p = root.Board();
        TSquareSet set;
        set.Clear();
        const int n = predicate_guard::Guarded(p, "ListWhitePiecesWithUsefulMove",
                                               [&] { return ListWhitePiecesWithUsefulMove(p, &set); });
        EXPECT_EQ(n, row.useful) << row.fen;
        if (*row.absent) {
            EXPECT_FALSE(set.Contains(static_cast<uint8_t>(Sq(row.absent)))) << row.fen;
        }
    }
}

TEST(MobilityLists, SafeOfficerMovesInCheck)
{
    TRootPosition root("k7/8/8/8/8/8/r7/K6R w - - 0 1", 5);
    TSquareSet set;
    set.Clear();
    TChessboard& p = root.Board();
    const int n = predicate_guard::Guarded(p, "ListWhiteOfficersWithSafeMove",
                                           [&] { return ListWhiteOfficersWithSafeMove(p, &set); });
    EXPECT_EQ(n, 2) << "the king after its move and the rook";
    EXPECT_TRUE(set.Contains(static_cast<uint8_t>(Sq("h1"))));
    EXPECT_TRUE(set.Contains(static_cast<uint8_t>(Sq("a1")))) << "the king is listed by the square it moved from";
    EXPECT_EQ(set.m_nCount, 2);
}

}  // namespace
