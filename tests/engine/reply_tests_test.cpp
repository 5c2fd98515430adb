// The check, reply and tempo tests against the legal moves of random small
// positions, and their cases by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "board/escapes.h"
#include "board/perft.h"
#include "engine/predicates/reply_tests.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/brute_force.h"
#include "tests/support/small_positions.h"

using predicate_guard::Guarded;

namespace {

std::string WithSide(std::string fen, char side)
{
    const size_t at = fen.find(" w ");
    fen[at + 1] = side;
    return fen;
}

TEST(ReplyTests, CheckAnsweredWithoutKingMoveAgreesWithTheLegalMoves)
{
    std::mt19937 random(1825);
    int checks = 0, answered = 0;
    for (int i = 0; i < 20000 && checks < 300; ++i) {
        const std::string fen = small_positions::RandomMiniFen(random);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        if (p.m_nWhiteKingChecker < 0 || p.m_nWhiteKingChecker == 64)
            continue;
        ++checks;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        bool reference = false;
        for (int k = 0; k < n; ++k)
            reference |= p.m_Squares[moves[k].m_nFrom] != WK;
        answered += reference;
        EXPECT_EQ(Guarded(p, fen, [&] { return CanWhiteAnswerCheckWithoutKingMove(p); }), reference) << fen;
    }
    EXPECT_GT(checks, 50);
    EXPECT_GT(answered, 5);
}

TEST(ReplyTests, OnlyBlackMoveAgreesWithTheCountedMoves)
{
    std::mt19937 random(1826);
    int positions = 0, onlies = 0;
    for (int i = 0; i < 600; ++i) {
        const std::string fen = WithSide(small_positions::RandomMiniFen(random), 'b');
        try {
            TRootPosition root(fen, 2);
            TChessboard& p = root.Board();
            if (p.m_nWhiteKingChecker >= 0 || p.m_nBlackKingChecker >= 0)
                continue;
            ++positions;
            TMove moves[MAX_MOVES];
            const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
            // Counted: king steps, pawn moves but the double step, knight
            // moves and captures by bishops, rooks and queens.
            std::set<std::pair<int, int>> counted;
            for (int k = 0; k < n; ++k) {
                const int from = moves[k].m_nFrom, to = moves[k].m_nTo;
                const uint8_t code = p.m_Squares[from];
                const int kind = PieceKind(code);
                const bool capture = p.m_Squares[to] != 0;
                if ((kind == KIND_PAWN && std::abs(to - from) != 16) || code == BK || code == BN || capture)
                    counted.insert({from, to});
            }
            for (int k = 0; k < n; ++k) {
                const std::pair<int, int> move{moves[k].m_nFrom, moves[k].m_nTo};
                std::set<std::pair<int, int>> others = counted;
                others.erase(move);
                const bool reference = others.empty();
                onlies += reference;
                EXPECT_EQ(IsOnlyBlackMove(p, move.first, move.second), reference)
                    << fen << " " << MoveToCoordinateText(moves[k]);
            }
        } catch (...) {
        }
    }
    EXPECT_GT(positions, 100);
    EXPECT_GT(onlies, 3);
}

TEST(ReplyTests, NearZugzwangAfterAPassAgreesWithTheLegalMoves)
{
    std::mt19937 random(1827);
    int compared = 0, nonzero = 0;
    for (int i = 0; i < 600; ++i) {
        const std::string fen = small_positions::RandomMiniFen(random);
        TRootPosition root(fen, 5);
        TChessboard& p = root.Board();
        if (p.m_nWhiteKingChecker >= 0)
            continue;
        int reference = 0;
        try {
            TRootPosition black(WithSide(fen, 'b'), 4);
            TChessboard& b = black.Board();
            TMove moves[MAX_MOVES];
            const int n = GenerateLegalMoves(b, moves, MAX_MOVES);
            if (n <= 1)
                reference = 1;
            else if (n == 2 && PieceKind(b.m_Squares[moves[0].m_nFrom]) == KIND_PAWN &&
                     PieceKind(b.m_Squares[moves[1].m_nFrom]) == KIND_PAWN && b.BlackEdgeDistance() == 0 &&
                     !HasBlackKingFlightSquare(b))
                reference = 2;
        } catch (...) {
            continue;
        }
        ++compared;
        nonzero += reference != 0;
        EXPECT_EQ(IsBlackNearZugzwangAfterWhiteAnswer(p), reference) << fen;
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(nonzero, 2);
}

TEST(ReplyTests, KingApproachByHandLeavesThePositionAsFound)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        // Kf5-g6 takes g7 and h7 away; the rook on a8 holds g8.
        {"R6k/8/8/5K2/8/8/8/8 w - - 0 1", true},
        {"R6k/8/8/8/4K3/8/8/8 w - - 0 1", false},  // four apart
        {"7k/8/8/5K2/8/8/8/8 w - - 0 1", true},    // g8 alone stays free, and Black's last move was no king move
        {"8/8/8/3k4/8/8/3K4/8 w - - 0 1", false},  // a king in the middle keeps many squares
    };
    for (const Case& c : cases) {
        TRootPosition root(c.fen, 3);
        EXPECT_EQ(Guarded(root.Board(), c.fen, [&] { return CanWhiteKingApproachToBoxBlackKing(root.Board()); }),
                  c.expected)
            << c.fen;
    }
}

TEST(ReplyTests, BlackRecaptureByHand)
{
    // Qxf7: the king takes back safely.
    {
        TRootPosition root("4k3/5p2/8/8/8/8/5Q2/K7 w - - 0 1", 3);
        EXPECT_TRUE(IsBlackRecaptureSafe(root.Board(), 13, 53, 60));
    }
    // Rxe7+ with the rook protected by the other rook: the king cannot take back.
    {
        TRootPosition root("4k3/4p3/8/8/8/8/4R3/K3R3 w - - 0 1", 3);
        EXPECT_FALSE(IsBlackRecaptureSafe(root.Board(), 12, 52, 60));
    }
    // A White move that cannot be made: true.
    {
        TRootPosition root("4k3/8/8/8/8/8/8/K3R3 w - - 0 1", 3);
        EXPECT_TRUE(IsBlackRecaptureSafe(root.Board(), 4, 13, 60));
    }
}

}  // namespace
