// The black-king flight pattern tests on their worked cases and, for the
// counts, against a plain count on random positions.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/perft.h"
#include "engine/predicates/king_flight_patterns.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

uint8_t Sq(const char* name) { return static_cast<uint8_t>(MakeSquare(name[0] - 'a', name[1] - '1')); }

bool EdgePattern(std::vector<const char*> names)
{
    std::vector<uint8_t> squares;
    for (const char* n : names)
        squares.push_back(Sq(n));
    TChessboard unused{};
    return TestFlightSquaresEdgePattern(unused, squares.data(), static_cast<int>(squares.size()));
}

}  // namespace

TEST(KingFlightPatterns, EdgePatternOfFlightSquares)
{
    EXPECT_TRUE(EdgePattern({"a1", "b1", "c1"}));
    EXPECT_FALSE(EdgePattern({"a1", "b1", "c2"}));
    EXPECT_TRUE(EdgePattern({"h8", "g8", "h7"}));
    EXPECT_FALSE(EdgePattern({"g8", "h7"})) << "no corner";
    EXPECT_FALSE(EdgePattern({"h8", "f8"})) << "no square next to the corner";
}

TEST(KingFlightPatterns, LinePiecesOnFilesAndRanks)
{
    TRootPosition rank("8/8/8/8/R3k3/8/8/K7 b - - 0 1", 2);
    EXPECT_TRUE(HasWhiteLinePieceOnRank(rank.Board(), 3));
    TRootPosition blocked("8/8/8/8/R1n1k3/8/8/K7 b - - 0 1", 2);
    EXPECT_FALSE(HasWhiteLinePieceOnRank(blocked.Board(), 3));
    TRootPosition file("8/8/8/8/4k3/8/8/K6Q b - - 0 1", 2);
    EXPECT_TRUE(HasWhiteLinePieceOnFile(file.Board(), 7));
    EXPECT_FALSE(HasWhiteLinePieceOnFile(file.Board(), 8));
    EXPECT_FALSE(HasWhiteLinePieceOnFile(file.Board(), 6));
}

TEST(KingFlightPatterns, RookConfiningTheKing)
{
    // The rook on d1 reaches d6, one rank past the king on e5.
    TRootPosition open("8/8/8/4k3/8/8/8/K2R4 b - - 0 1", 2);
    EXPECT_TRUE(Guarded(open.Board(), "open", [&] { return IsWhiteRookConfiningBlackKing(open.Board()); }));
    TRootPosition shut("8/8/8/4k3/8/3n4/8/K2R4 b - - 0 1", 2);
    EXPECT_FALSE(IsWhiteRookConfiningBlackKing(shut.Board()));
    // Next to the king on its rank, defended by the white king: it holds.
    TRootPosition next("8/8/8/3Rk3/2K5/8/8/8 b - - 0 1", 2);
    EXPECT_TRUE(IsWhiteRookConfiningBlackKing(next.Board()));
}

TEST(KingFlightPatterns, BlackGuardOfAKingNeighbour)
{
    TRootPosition knight("8/8/8/4k3/8/4n3/8/K7 b - - 0 1", 2);
    EXPECT_TRUE(HasBlackPieceGuardingKingNeighbour(knight.Board()));
    TRootPosition pawn("8/8/8/4k3/3p4/8/8/K7 b - - 0 1", 2);
    EXPECT_FALSE(HasBlackPieceGuardingKingNeighbour(pawn.Board()));
}

TEST(KingFlightPatterns, CountsAgreeWithAPlainCount)
{
    std::mt19937 random(1212);
    for (int i = 0; i < 2000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, i % 2 == 0);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
        int far = 0;
        for (int df = -2; df <= 2; ++df)
            for (int dr = -2; dr <= 2; ++dr)
                if ((df == 2 || df == -2 || dr == 2 || dr == -2) && IsOnBoard(kf + df, kr + dr) &&
                    !IsBlackPiece(p.m_Squares[MakeSquare(kf + df, kr + dr)]) &&
                    !IsSquareAttackedByWhite(p, kf + df, kr + dr))
                    ++far;
        EXPECT_EQ(std::min(CountSafeSquaresAtDistanceTwoFromBlackKing(p), 3), far < 3 ? far : 3) << fen;
        // Around the king, the king lifted.
        const int king = p.BlackKingSquare();
        p.m_Squares[king] = 0;
        int free = 0, edge = 0;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = kf + df, r = kr + dr;
                if ((df || dr) && IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) &&
                    !IsSquareAttackedByWhite(p, f, r)) {
                    ++free;
                    edge += f == 0 || f == 7 || r == 0 || r == 7;
                }
            }
        p.m_Squares[king] = BK;
        EXPECT_EQ(Guarded(p, fen, [&] { return CountFreeSquaresAroundEdgeHalved(p, kf, kr); }), free - edge / 2) << fen;
        Guarded(p, fen, [&] { return IsWhiteRookConfiningBlackKing(p); });
    }
}
