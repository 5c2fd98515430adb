// The legality filters: perft through the pseudo-legal generators and the
// filters reproduces the published counts, and the edge cases of pins,
// castling, double check and en passant keep or drop what chess says.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/line_geometry.h"
#include "tests/support/test_data.h"
#include "tests/support/test_position.h"

using test_data::TPerftRow;

namespace {

int FilteredMoves(TChessboard& p, TMove* moves)
{
    if (p.IsWhiteToMove())
        return FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves, MAX_MOVES));
    return FilterLegalBlackMoves(p, moves, GenerateBlackMoves(p, moves, MAX_MOVES));
}

uint64_t FilteredPerft(TChessboard& p, int depth)
{
    TMove moves[MAX_MOVES];
    const int n = FilteredMoves(p, moves);
    if (depth == 1)
        return static_cast<uint64_t>(n);
    uint64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        const uint8_t made = p.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(*next, &moves[i])
                                               : MakeBlackMoveForAnalysis(*next, &moves[i], 0);
        EXPECT_EQ(made, MOVE_MADE) << MoveToCoordinateText(moves[i]);
        nodes += FilteredPerft(*next, depth - 1);
    }
    return nodes;
}

class FilteredPerftRows : public ::testing::TestWithParam<TPerftRow> {};

TEST_P(FilteredPerftRows, MatchPublishedCounts)
{
    const TPerftRow& row = GetParam();
    TRootPosition root(row.m_Fen, row.m_nDepth);
    EXPECT_EQ(FilteredPerft(root.Board(), row.m_nDepth), row.m_nNodes) << row.m_Fen << " depth " << row.m_nDepth;
}

INSTANTIATE_TEST_SUITE_P(Published, FilteredPerftRows, ::testing::ValuesIn(test_data::PerftRowsUpTo(10'000'000)),
                         [](const auto& info) { return test_data::PerftRowName(info.param); });

struct TFilterRow {
    const char* m_Fen;
    std::vector<std::string> m_Kept;   // the legal moves looked at, in generation order
    const char* m_From;                // from-squares or moves looked at, "" for all
    const char* m_Note;
};

class FilterCases : public ::testing::TestWithParam<TFilterRow> {};

TEST_P(FilterCases, KeepWhatChessAllows)
{
    const TFilterRow& row = GetParam();
    TRootPosition root(row.m_Fen, 1);
    TChessboard& p = root.Board();
    TMove moves[MAX_MOVES];
    const int n = FilteredMoves(p, moves);
    std::vector<std::string> kept;
    const std::string from = row.m_From;
    for (int i = 0; i < n; ++i) {
        const std::string text = MoveToCoordinateText(moves[i]);
        // Tokens of two letters name from-squares, of four whole moves.
        std::istringstream tokens(from);
        std::string token;
        bool wanted = from.empty();
        while (tokens >> token)
            wanted = wanted || text.compare(0, token.size(), token) == 0;
        if (wanted)
            kept.push_back(text);
    }
    EXPECT_EQ(kept, row.m_Kept) << row.m_Note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterCases,
    ::testing::Values(
        TFilterRow{"4k3/4n3/8/8/8/8/8/4R2K b - - 0 1", {}, "e7", "a knight pinned on the file has no move"},
        TFilterRow{"4k3/4r3/8/8/8/8/8/4R2K b - - 0 1", {"e7e6", "e7e5", "e7e4", "e7e3", "e7e2", "e7e1"}, "e7",
                   "a rook pinned on the file moves along it"},
        TFilterRow{"r3k2r/8/8/8/8/8/8/5R1K b kq - 0 1", {"e8c8"}, "e8c8 e8g8",
                   "short castling over the attacked f8 is dropped"},
        TFilterRow{"r3k2r/8/8/8/8/8/8/1R5K b kq - 0 1", {"e8g8", "e8c8"}, "e8c8 e8g8",
                   "long castling with only b8 attacked stays"},
        TFilterRow{"4k3/8/8/8/1b6/8/3N4/4KR2 w - - 0 1", {}, "d2", "a knight pinned on a diagonal has no move"},
        TFilterRow{"2n1k3/8/8/1B6/8/8/8/4R1K1 b - - 0 1", {"e8f7", "e8d8", "e8f8"}, "",
                   "double check: king moves only"}));

TEST(LineGeometry, BetweenAndMoveDiagonal)
{
    using test_position::Sq;
    EXPECT_TRUE(IsSquareBetween(Sq("b2"), Sq("a1"), Sq("c3")));
    EXPECT_FALSE(IsSquareBetween(Sq("d4"), Sq("a1"), Sq("c3")));
    EXPECT_FALSE(IsSquareBetween(Sq("a2"), Sq("a1"), Sq("b3")));
    EXPECT_TRUE(IsSquareBetween(Sq("e4"), Sq("e1"), Sq("e8")));
    TOwnedChessboard b;
    const uint16_t a1h8 = static_cast<uint16_t>(Sq("a1") | Sq("h8") << 8);
    EXPECT_TRUE(IsSquareOnMoveDiagonal(*b, Sq("d4"), a1h8));
    EXPECT_TRUE(IsSquareOnMoveDiagonal(*b, Sq("f6"), a1h8));
    // Index differences that are multiples of 7 or 9 wrap round the edge:
    // h1 lies 7 and 56 squares from a1 and h8, a1 7 and 56 from h1 and a8;
    // neither is on a diagonal through the pair.
    EXPECT_FALSE(IsSquareOnMoveDiagonal(*b, Sq("h1"), a1h8));
    const uint16_t h1a8 = static_cast<uint16_t>(Sq("h1") | Sq("a8") << 8);
    EXPECT_FALSE(IsSquareOnMoveDiagonal(*b, Sq("a1"), h1a8));
    EXPECT_TRUE(IsSquareOnMoveDiagonal(*b, Sq("d5"), h1a8));
}

TEST(LineGeometry, SwapColoursTwiceRestoresTheSquares)
{
    TRootPosition root("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1);
    TChessboard& p = root.Board();
    uint8_t before[64];
    std::memcpy(before, p.m_Squares, 64);
    SwapColours(p);
    EXPECT_EQ(p.m_Squares[test_position::Sq("e8")], BK);   // the white king, now black
    EXPECT_EQ(p.m_Squares[test_position::Sq("a2")], WP);   // the black pawn of a7
    SwapColours(p);
    EXPECT_EQ(std::memcmp(before, p.m_Squares, 64), 0);
}

}  // namespace
