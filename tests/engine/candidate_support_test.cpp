// The candidate generator's support tests: piece moves and black pawn
// scores checked against the legal move list on the perft trees and random
// positions, and the weights by their cases.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/candidate_support.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

bool IsBlackPawnCode(uint8_t code) { return (code & 0xDF) == BP; }

// The score of a black pawn from the legal move list: each distinct target
// once, the double step and en passant left out (the score has no weight
// for them).
int ScoreFromLegalList(const TChessboard& p, const TMove* moves, int n, int from)
{
    bool counted[64] = {};
    int score = 0;
    const bool promotes = SquareRank(from) == 1;
    for (int i = 0; i < n; ++i) {
        const int to = moves[i].m_nTo;
        if (moves[i].m_nFrom != from || counted[to] || to == from - 16)
            continue;
        counted[to] = true;
        if (to == from - 8)
            score += promotes ? 4 : (SquareRank(from) == 6 && p.m_Squares[from - 16] == 0 ? 2 : 1);
        else if (IsWhitePiece(p.m_Squares[to]))
            score += promotes ? 4 : 1;
    }
    return score;
}

void CheckAgainstLegalList(TChessboard& p, const std::string& where)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    if (p.IsWhiteToMove()) {
        // A check is not the piece test's business.
        if (p.m_nWhiteKingChecker >= 0)
            return;
        for (int s = 0; s < 64; ++s) {
            const uint8_t code = p.m_Squares[s];
            if (!IsWhitePiece(code) || code == WK || code == WP)
                continue;
            for (int t = 0; t < 64; ++t) {
                bool truth = false;
                for (int i = 0; i < n && !truth; ++i)
                    truth = moves[i].m_nFrom == s && moves[i].m_nTo == t;
                ASSERT_EQ(CanWhitePieceMoveTo(p, s, t), truth) << where << " from " << s << " to " << t;
            }
        }
        return;
    }
    const uint8_t mobility = predicate_guard::Guarded(p, where, [&] { return CountBlackPawnMobility(p); });
    int expected = 0;
    if (p.m_nBlackKingChecker >= 0) {
        for (int i = 0; i < n; ++i)
            expected += IsBlackPawnCode(p.m_Squares[moves[i].m_nFrom]);
    } else {
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPawnCode(p.m_Squares[s]))
                continue;
            const int score = ScoreFromLegalList(p, moves, n, s);
            ASSERT_EQ(ScoreBlackPawnMoves(p, SquareFile(s), SquareRank(s)), score) << where << " pawn " << s;
            expected += score;
        }
    }
    ASSERT_EQ(mobility, expected) << where;
}

TEST(CandidateSupport, AgreesWithTheLegalListOnThePerftTrees)
{
    for (const std::string& fen : PerftFens())
        WalkPerftTreeToDepthThree(fen, [](TChessboard& p, const std::string& where, int layer) {
            if (layer <= 2)
                CheckAgainstLegalList(p, where);
        });
}

TEST(CandidateSupport, AgreesWithTheLegalListOnRandomPositions)
{
    VisitRandomSmallPositions(1105, 100000,
                              [](TChessboard& p, const std::string& where, int) { CheckAgainstLegalList(p, where); });
}

struct TPawnRow {
    const char* m_Fen;
    const char* m_Pawn;
    int m_nScore;
    const char* m_Note;
};

class BlackPawnScores : public ::testing::TestWithParam<TPawnRow> {};

TEST_P(BlackPawnScores, ByTheirWeights)
{
    const TPawnRow& row = GetParam();
    TRootPosition root(row.m_Fen, 2);
    TChessboard& p = root.Board();
    const int s = Sq(row.m_Pawn);
    EXPECT_EQ(ScoreBlackPawnMoves(p, SquareFile(s), SquareRank(s)), row.m_nScore) << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlackPawnScores,
    ::testing::Values(TPawnRow{"4k3/1p6/8/8/8/8/8/4K3 b - - 0 1", "b7", 2, "first step with the double step open"},
                      TPawnRow{"4k3/1p6/8/1N6/8/8/8/4K3 b - - 0 1", "b7", 1, "double step blocked"},
                      TPawnRow{"8/8/8/8/8/4k3/2p5/3NK3 b - - 0 1", "c2", 8, "promotion push and capture"},
                      TPawnRow{"4k3/8/4p3/3B1N2/8/8/8/K3R3 b - - 0 1", "e6", 1, "pinned on the file: push only"},
                      TPawnRow{"8/8/8/8/8/8/7p/4K1k1 b - - 0 1", "h2", 4, "promotion push"}));

TEST(CandidateSupport, DoubleCheckLeavesThePawnsNothing)
{
    // The rook on e1 and the knight on d6 both check; the pawns could take
    // the knight, but only the king may move.
    TRootPosition root("4k3/2p1p3/3N4/8/8/8/8/K3R3 b - - 0 1", 2);
    TChessboard& p = root.Board();
    // The set-up records one of the two checkers; the search's makers mark
    // a double check with 64.
    p.m_nBlackKingChecker = 64;
    EXPECT_EQ(CountBlackPawnMobility(p), 0);
}

struct TPieceRow {
    const char* m_Fen;
    const char* m_From;
    const char* m_To;
    bool m_bMoves;
    const char* m_Note;
};

class WhitePieceMoves : public ::testing::TestWithParam<TPieceRow> {};

TEST_P(WhitePieceMoves, ByTheirCases)
{
    const TPieceRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    TChessboard& p = root.Board();
    EXPECT_EQ(CanWhitePieceMoveTo(p, Sq(row.m_From), Sq(row.m_To)), row.m_bMoves) << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhitePieceMoves,
    ::testing::Values(TPieceRow{"7k/8/8/4b3/8/2B5/8/K7 w - - 0 1", "c3", "d4", true, "stays on the pin line"},
                      TPieceRow{"7k/8/8/4b3/8/2B5/8/K7 w - - 0 1", "c3", "d2", false, "leaves the pin line"},
                      TPieceRow{"7k/8/8/4b3/8/2B5/1P6/K7 w - - 0 1", "c3", "b2", false, "onto a white piece"},
                      TPieceRow{"7k/8/8/8/8/2N5/8/K5r1 w - - 0 1", "c3", "e4", true, "an unpinned knight"},
                      TPieceRow{"7k/8/8/8/8/8/8/KN5r w - - 0 1", "b1", "c3", false, "a pinned knight"},
                      TPieceRow{"7k/8/8/8/8/8/8/KR5r w - - 0 1", "b1", "g1", true, "a rook along its pin"},
                      TPieceRow{"7k/8/8/8/8/3p4/8/KQ6 w - - 0 1", "b1", "e4", false, "a queen's line is blocked"}));

}  // namespace
