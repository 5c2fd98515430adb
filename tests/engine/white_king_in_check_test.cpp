// The white king in check after a Black defence, against the legal move
// list, and the black king's steps to the centre on built positions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "defence_positions.h"
#include "engine/black/king_steps_to_centre.h"
#include "engine/black/white_king_in_check.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

bool IsStrictlyBetween(int a, int b, int s)
{
    const int df = SquareFile(b) - SquareFile(a), dr = SquareRank(b) - SquareRank(a);
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = SquareFile(a) + sf, r = SquareRank(a) + sr; MakeSquare(f, r) != b; f += sf, r += sr)
        if (MakeSquare(f, r) == s)
            return true;
    return false;
}

struct TLegalFacts {
    int m_nMoves = 0;
    int m_nKingSteps = 0;
    bool m_bBlock = false;
};

TLegalFacts LegalFacts(TChessboard& p)
{
    TLegalFacts facts;
    TMove moves[MAX_MOVES];
    facts.m_nMoves = GenerateLegalMoves(p, moves, MAX_MOVES);
    const int king = p.WhiteKingSquare();
    for (int i = 0; i < facts.m_nMoves; ++i) {
        const TMove& m = moves[i];
        if (m.m_nFrom == king) {
            facts.m_nKingSteps += KingDistance(m.m_nFrom, m.m_nTo) == 1;
            continue;
        }
        const int checker = p.m_nWhiteKingChecker;
        if (checker >= 0 && checker < 64 && p.m_Squares[m.m_nTo] == 0 && IsStrictlyBetween(king, checker, m.m_nTo))
            facts.m_bBlock = true;
    }
    return facts;
}

}  // namespace

// Escape, the free-square count and the block answer what the legal move
// list says, on every position after a Black move that checks.
TEST(WhiteKingInCheck, AnswersAgreeWithTheLegalMoveList)
{
    int checks = 0, mates = 0, blocks = 0;
    defence_positions::VisitAfterBlackMoves(1203, 1500, 2, [&](TChessboard& p, const std::string& where) {
        const TLegalFacts facts = LegalFacts(p);
        EXPECT_EQ(Guarded(p, where, [&] { return CountWhiteKingFreeSquaresWithKingLifted(p); }),
                  static_cast<unsigned>(facts.m_nKingSteps))
            << where;
        if (p.m_nWhiteKingChecker < 0)
            return;
        ++checks;
        mates += facts.m_nMoves == 0;
        blocks += facts.m_bBlock;
        EXPECT_EQ(Guarded(p, where, [&] { return CanWhiteKingEscapeCheck(p); }), facts.m_nMoves > 0) << where;
        EXPECT_EQ(Guarded(p, where, [&] { return CanWhiteInterposeAgainstCheck(p); }), facts.m_bBlock) << where;
    });
    EXPECT_GT(checks, 1000);
    EXPECT_GT(mates, 5);
    EXPECT_GT(blocks, 100);
}

// With White not in check, a piece other than the king can be set on an
// empty square exactly when a legal non-capturing move of it ends there.
TEST(WhiteKingInCheck, BlockOnSquareAgreesWithTheLegalMoves)
{
    defence_positions::VisitAfterBlackMoves(1204, 300, 1, [&](TChessboard& p, const std::string& where) {
        if (p.m_nWhiteKingChecker >= 0)
            return;
        bool reach[64] = {};
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            const TMove& m = moves[i];
            const bool pawnCapture = p.m_Squares[m.m_nFrom] == WP && SquareFile(m.m_nFrom) != SquareFile(m.m_nTo);
            if (m.m_nFrom != p.WhiteKingSquare() && p.m_Squares[m.m_nTo] == 0 && !pawnCapture)
                reach[m.m_nTo] = true;
        }
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] != 0)
                continue;
            int8_t found[2] = {-1, -1};
            const bool answer = Guarded(p, where, [&] { return CanWhiteBlockOnSquare(p, SquareFile(s), SquareRank(s), found); });
            ASSERT_EQ(answer, reach[s]) << where << " square " << s;
            if (answer) {
                EXPECT_TRUE(IsWhitePiece(p.m_Squares[MakeSquare(found[0], found[1])])) << where;
            }
        }
    });
}

// Double check leaves the king alone even where a piece could take a
// checker; a pinned piece does not take the checker; en passant meets a
// pawn's check after its double step.
TEST(WhiteKingInCheck, EscapeEdgeCases)
{
    struct TRow {
        const char* m_Fen;
        const char* m_Move;  // Black's move that checks
        bool m_bEscape;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"r5k1/8/8/n7/8/7R/1P6/KB6 b - - 0 1", "a5b3", false, "double check, the rook could take the knight"},
        {"q3k3/r7/8/8/8/8/6BP/7K b - - 0 1", "a7a1", false, "the bishop that would block on f1 is pinned"},
        {"8/3p4/8/4P3/4K3/8/8/k7 b - - 0 1", "d7d5", true, "e5xd6 en passant meets the check"},
        {"8/8/3p4/4P3/4K3/8/8/k7 b - - 0 1", "d6d5", true, "no double step, but the king steps away"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 4);
        TChessboard* after = probe_test::PlayLegalText(root.Board(), row.m_Move);
        ASSERT_NE(after, &root.Board()) << row.m_Fen;
        ASSERT_GE(after->m_nWhiteKingChecker, 0) << row.m_Fen << ": the move must check";
        TMove moves[MAX_MOVES];
        EXPECT_EQ(GenerateLegalMoves(*after, moves, MAX_MOVES) > 0, row.m_bEscape) << row.m_Fen << ": brute force";
        EXPECT_EQ(Guarded(*after, row.m_Fen, [&] { return CanWhiteKingEscapeCheck(*after); }), row.m_bEscape)
            << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(WhiteKingInCheck, SkeweredPieceBehindTheKing)
{
    struct TRow {
        const char* m_Fen;
        const char* m_Move;
        const char* m_Answer;  // "-" for none
        const char* m_Note;
    };
    const TRow rows[] = {
        {"k7/8/8/b7/3K4/8/5N2/8 b - - 0 1", "a5b6", "f2", "White's only minor piece, worth the bishop"},
        {"k7/5R2/8/b7/3K4/8/5N2/8 b - - 0 1", "a5b6", "-", "not the last of its class, and the rook defends it"},
        {"k6N/8/8/b7/3K4/8/5N2/8 b - - 0 1", "a5b6", "f2", "not the last of its class, but undefended"},
        {"k7/5R2/8/b7/3K4/8/5R2/8 b - - 0 1", "a5b6", "f2", "a rook is worth more than the bishop"},
        {"k7/8/8/b7/3K4/8/5P2/8 b - - 0 1", "a5b6", "-", "a pawn behind the king"},
        {"k7/8/8/b7/3K4/8/5n2/8 b - - 0 1", "a5b6", "-", "a black piece behind the king"},
        {"k7/8/8/b7/3K4/8/8/8 b - - 0 1", "a5b6", "-", "nothing behind the king"},
        {"k7/8/8/8/3K4/8/1n3N2/8 b - - 0 1", "b2c4", "-", "a knight's check skewers nothing"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 4);
        TChessboard* after = probe_test::PlayLegalText(root.Board(), row.m_Move);
        ASSERT_NE(after, &root.Board()) << row.m_Fen;
        const uint8_t expected = row.m_Answer[0] == '-' ? NoSquare : Sq(row.m_Answer);
        EXPECT_EQ(Guarded(*after, row.m_Fen, [&] { return FindWhitePieceSkeweredByCheck(*after); }), expected)
            << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(KingStepsToCentre, BuiltPositions)
{
    struct TRow {
        const char* m_Fen;
        unsigned m_nPlain;
        unsigned m_nCapture;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"8/8/8/8/3k4/8/8/K7 b - - 0 1", 0, 0, "inside the box"},
        {"8/8/8/8/3k4/8/8/K2R4 b - - 0 1", 0, 0, "inside the box, in check"},
        {"k7/8/8/8/8/8/8/K7 b - - 0 1", 2, 2, "a8 to c6 in two steps"},
        {"k7/2R5/1R6/8/8/8/8/K7 b - - 0 1", 6, 6, "every neighbour attacked"},
        {"k7/8/8/8/8/8/8/KR6 b - - 0 1", 6, 6, "the rook's file walls the king in"},
        // The king's only first step is g2, whose only open neighbour is a
        // White knight on f3 (in the box but occupied); past it lies e3.
        {"K7/8/8/8/8/5Npp/5p1b/5nnk b - - 0 1", 6, 3, "an undefended piece on the second step"},
        {"K4R2/8/8/8/8/5Npp/5p1b/5nnk b - - 0 1", 6, 6, "the same piece defended"},
        {"K7/8/8/8/8/6pp/5pNb/5nnk b - - 0 1", 6, 6, "an undefended piece on the first step"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 4);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return BlackKingStepsToCentre(p); }), row.m_nPlain) << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return BlackKingStepsToCentreWithCapture(p); }), row.m_nCapture)
            << row.m_Fen << ": " << row.m_Note;
    }
}

// The walk without captures never overestimates the true shortest king
// path over empty, unattacked squares, and finds it when it is short: on
// random positions the answer is at least the breadth-first distance, and
// equal when that distance is 0 or 1.
TEST(KingStepsToCentre, AgreesWithBreadthFirstOnShortPaths)
{
    std::mt19937 random(1204);
    for (int i = 0; i < 400; ++i) {
        const std::string fen = probe_test::RandomSmallFen(random, false);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        const int king = p.BlackKingSquare();
        p.m_Squares[king] = 0;
        bool open[64];
        for (int s = 0; s < 64; ++s)
            open[s] = p.m_Squares[s] == 0 && !IsSquareAttackedByWhiteEx(p, SquareFile(s), SquareRank(s));
        p.m_Squares[king] = BK;
        auto inBox = [](int s) { return SquareFile(s) >= 2 && SquareFile(s) <= 5 && SquareRank(s) >= 2 && SquareRank(s) <= 5; };
        int dist[64];
        std::fill(dist, dist + 64, 99);
        dist[king] = 0;
        int queue[64], head = 0, tail = 0;
        queue[tail++] = king;
        int best = inBox(king) ? 0 : 99;
        while (head < tail && best == 99) {
            const int s = queue[head++];
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr) {
                    const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
                    if ((df || dr) && IsOnBoard(f, r) && open[MakeSquare(f, r)] && dist[MakeSquare(f, r)] == 99) {
                        dist[MakeSquare(f, r)] = dist[s] + 1;
                        queue[tail++] = MakeSquare(f, r);
                        if (inBox(MakeSquare(f, r)) && best == 99)
                            best = dist[s] + 1;
                    }
                }
        }
        const unsigned steps = Guarded(p, fen, [&] { return BlackKingStepsToCentre(p); });
        const unsigned truth = best > 6 ? 6u : static_cast<unsigned>(best);
        EXPECT_GE(steps, truth) << fen;
        if (truth <= 1) {
            EXPECT_EQ(steps, truth) << fen;
        }
    }
}
