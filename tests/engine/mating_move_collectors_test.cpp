// The mating-move collectors against brute force on random positions with
// three plies left (a reply onto the last move's source square aside), the
// stalemate that is no mate, the repetition walk of a back move by lines,
// and the quiet moves of one piece and the answer test by tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/white/mating_move_collectors.h"
#include "engine/white/line_repetition.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

// Black's last move stands for a pass of its king, so that no reply is a
// back move and no reply lands on the last move's source square. With three
// plies left a move is collected exactly when it mates in three plies.
void CheckCollectorsAgainstBruteForce(TChessboard& p, const std::string& where, int)
{
    if (!p.IsWhiteToMove())
        return;
    p.m_nMoves = p.m_nRootMoves = 3;
    p.m_LastMove = MakeMove(p.BlackKingSquare(), p.BlackKingSquare());
    TMove legal[MAX_MOVES], collected[MAX_MOVES], quick[MAX_MOVES];
    const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
    const int c = Guarded(p, where, [&] { return CollectWhiteMovesMatingUnlessRepetition(p, collected); });
    // The quicker-mate test asks for a mate in fewer plies than are left:
    // with two more plies it finds the same mates in one.
    p.m_nMoves = p.m_nRootMoves = 5;
    const int q = Guarded(p, where, [&] { return CollectWhiteMovesQuickMatingUnlessRepetition(p, quick); });
    int expected = 0;
    for (int i = 0; i < n; ++i) {
        const bool mates = brute::MoveMates(p, legal[i], 3);
        expected += mates;
        ASSERT_EQ(IsMoveListed(collected, c, legal[i]), mates) << where << " " << MoveText(legal[i]);
        ASSERT_EQ(IsMoveListed(quick, q, legal[i]), mates) << where << " quick " << MoveText(legal[i]);
    }
    ASSERT_EQ(c, expected) << where;
    ASSERT_EQ(q, expected) << where;
}

}  // namespace

TEST(MatingMoveCollectors, AgreeWithBruteForceOnRandomPositions)
{
    VisitRandomSmallPositions(4412, 2000, CheckCollectorsAgainstBruteForce);
}

// A White move that leaves Black without a legal reply is collected only
// when it gives check.
TEST(MatingMoveCollectors, StalemateIsNoMate)
{
    TRootPosition root("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", 3);
    TChessboard& p = root.Board();
    p.m_LastMove = MakeMove(p.BlackKingSquare(), p.BlackKingSquare());
    TMove moves[MAX_MOVES];
    const int n = CollectWhiteMovesMatingUnlessRepetition(p, moves);
    EXPECT_TRUE(IsMoveListed(moves, n, MakeMove(test_position::Sq("c1"), test_position::Sq("c8")))) << "Qc8 mates";
    EXPECT_FALSE(IsMoveListed(moves, n, MakeMove(test_position::Sq("c1"), test_position::Sq("c7")))) << "Qc7 stalemates";
    const int q = CollectWhiteMovesQuickMatingUnlessRepetition(p, moves);
    EXPECT_FALSE(IsMoveListed(moves, q, MakeMove(test_position::Sq("c1"), test_position::Sq("c7"))));
}

// The same-side repetition walk over lines played from a root.
TEST(MatingMoveCollectors, BackMovesRepeatOnlyOverReversibleLines)
{
    const struct {
        const char* m_Fen;
        std::vector<const char*> m_Line;
        bool m_bRepeats;
        const char* m_Note;
    } rows[] = {
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", {"a1a2", "h8g8", "a2a1", "g8h8"}, true, "rook and king go and come back"},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", {"a1a2", "h8g8", "a2a1", "g8h7"}, false, "a different square"},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", {"a1a2", "h8g8", "a2a1", "g8h8", "a1a3", "h8g8", "a3a1", "g8h8"}, true,
         "eight plies of shuffling"},
        {"7k/p7/8/8/8/8/8/R5K1 w - - 0 1", {"a1b1", "a7a6", "b1a1", "h8h7"}, false, "a pawn move in between"},
        {"4k2r/8/8/8/8/8/8/R5K1 w k - 0 1", {"a1a2", "h8h7", "a2a1", "h7h8"}, false,
         "the rook left h8 and came back: castling is gone"},
        {"4k2r/8/8/8/8/8/8/R5K1 w k - 0 1", {"a1a2", "e8d8", "a2a1", "d8e8"}, false, "the king left e8"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 21);
        TChessboard* p = &root.Board();
        for (const char* move : row.m_Line)
            p = PlayLegalText(*p, move);
        EXPECT_EQ(FindSameSideRepetition(*p) != 0, row.m_bRepeats);
    }
}

TEST(MatingMoveCollectors, QuietMovesOfAPieceThreatenMateWithoutCheck)
{
    // The rook threatens Ra8 mate from a1 already; its moves along the
    // first rank and up the a-file keep the threat, a check is never taken.
    TRootPosition root("k7/8/1K6/8/8/8/8/R7 w - - 0 1", 5);
    TChessboard& p = root.Board();
    TMove moves[MAX_MOVES];
    const int n = Guarded(p, "quiet rook moves", [&] { return CollectQuietMovesOfWhitePiece(p, 0, 0, moves); });
    EXPECT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        TChessboard* after = PlayLegal(p, moves[i]);
        EXPECT_LT(after->m_nBlackKingChecker, 0) << MoveText(moves[i]) << " gives check";
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(SameMove(moves[i], moves[j]));
    }
    // Asked again with the list filled: nothing is added twice.
    EXPECT_EQ(CollectQuietMovesOfWhitePiece(p, 0, n, moves), n);
}

TEST(MatingMoveCollectors, AnswerToABlackMove)
{
    // Black's rook took on a1: no mate, so no answer.
    TRootPosition capture("k7/8/8/8/8/8/8/r5RK b - - 0 1", 6);
    TChessboard* after = PlayLegalText(capture.Board(), "a1g1");
    EXPECT_EQ(HasWhiteAnswerToBlackMove(*after, after->m_LastMove, nullptr, NoSquare), 0);
    // Black's king stepped into a mate in one.
    TRootPosition mate("1k6/8/1K6/8/8/8/8/7R b - - 0 1", 6);
    after = PlayLegalText(mate.Board(), "b8a8");
    EXPECT_EQ(HasWhiteAnswerToBlackMove(*after, after->m_LastMove, nullptr, NoSquare), 1);
}

// The rook's step back to h2 leaves Black only Kb8, which brings the line
// back to its first position: a repetition refutes the step, while from a
// position without a line behind it the step is collected (Kb8 is mated
// by Rh8).
TEST(MatingMoveCollectors, ABackMoveThatRepeatsRefutes)
{
    const TMove back = MakeMove(test_position::Sq("h1"), test_position::Sq("h2"));
    const TMove mate = MakeMove(test_position::Sq("h1"), test_position::Sq("h8"));
    TRootPosition line("1k6/8/1K6/8/8/8/7R/8 w - - 0 1", 4);
    TChessboard* p = PlayLegalText(line.Board(), "h2h1");
    p = PlayLegalText(*p, "b8a8");
    TMove moves[MAX_MOVES];
    int n = Guarded(*p, "after the line", [&] { return CollectWhiteMovesMatingUnlessRepetition(*p, moves); });
    EXPECT_FALSE(IsMoveListed(moves, n, back)) << "Kb8 repeats the first position";
    EXPECT_TRUE(IsMoveListed(moves, n, mate));
    TRootPosition fresh("k7/8/1K6/8/8/8/8/7R w - - 0 1", 4);
    n = CollectWhiteMovesMatingUnlessRepetition(fresh.Board(), moves);
    EXPECT_TRUE(IsMoveListed(moves, n, back)) << "no line behind: Kb8 is met by Rh8 mate";
    EXPECT_TRUE(IsMoveListed(moves, n, mate));
}
