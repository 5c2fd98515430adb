// The black king's region and the square geometry around it: the region
// against a plain walk over the bare board on random positions (and its
// width before and after a move made on a copy), then tables of small cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/white/king_region.h"
#include "predicate_guard.h"
#include "tests/support/fen_position.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

// Squares the black king walks to over squares without a black man that no
// white man attacks on the board without the black king; its own square
// when the position says it is not in check.
std::set<int> PlainRegion(const TChessboard& p)
{
    uint8_t sq[64];
    std::memcpy(sq, p.m_Squares, 64);
    const int king = p.BlackKingSquare();
    sq[king] = 0;
    std::set<int> region;
    if (p.m_nBlackKingChecker < 0)
        region.insert(king);
    std::vector<int> frontier{king};
    while (!frontier.empty()) {
        std::vector<int> next;
        for (int s : frontier)
            for (int u = 0; u < 64; ++u)
                if (KingDistance(s, u) == 1 && !IsBlackPiece(sq[u]) && !region.count(u) && !plain_attacks::WhiteAttacks(sq, u)) {
                    region.insert(u);
                    next.push_back(u);
                }
        frontier = next;
    }
    return region;
}

int PlainWidth(const std::set<int>& region)
{
    std::set<int> files, ranks;
    for (int s : region) {
        files.insert(SquareFile(s));
        ranks.insert(SquareRank(s));
    }
    return static_cast<int>(std::min(files.size(), ranks.size()));
}

}  // namespace

TEST(KingRegion, RegionAndWidthAgreeWithPlainWalk)
{
    std::mt19937 random(77);
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    int checked = 0;
    for (int k = 0; k < 3000; ++k) {
        if (!test_position::PlaceRandomValidPosition(random, p, 2 + k % 6, 9))
            continue;
        SCOPED_TRACE(k);
        TSquareSet region;
        Guarded(p, "ListBlackKingRegion", [&] {
            ListBlackKingRegion(p, region);
            return 0;
        });
        const std::set<int> expected = PlainRegion(p);
        EXPECT_EQ(std::set<int>(region.m_Members, region.m_Members + region.m_nCount), expected);
        EXPECT_EQ(Guarded(p, "width", [&] { return GetBlackKingRegionWidth(p); }), PlainWidth(expected));
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

TEST(KingRegion, WidthAfterMoveMatchesTheMoveMadeOnACopy)
{
    const char* fens[] = {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", "3k4/8/3K4/8/8/8/1Q6/8 w - - 0 1",
                          "8/8/8/3k4/8/2N5/8/R3K2B w - - 0 1", "k7/8/1K6/8/8/8/8/1R5R w - - 0 1"};
    for (const char* fen : fens) {
        TFenPosition position(fen, 9);
        TChessboard& p = *position.m_Board;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            if (moves[i].PromotionKind() || PieceKind(p.m_Squares[moves[i].m_nFrom]) == KIND_KING)
                continue;
            SCOPED_TRACE(std::string(fen) + " " + MoveToCoordinateText(moves[i]));
            TChessboard copy;
            std::memcpy(static_cast<void*>(&copy), &p, sizeof copy);
            copy.m_Squares[moves[i].m_nTo] = copy.m_Squares[moves[i].m_nFrom];
            copy.m_Squares[moves[i].m_nFrom] = 0;
            copy.m_nBlackKingChecker = p.m_nBlackKingChecker;
            const int expected = PlainWidth(PlainRegion(copy));
            EXPECT_EQ(Guarded(p, "after move", [&] { return GetBlackKingRegionWidthAfterMove(p, moves[i].m_nFrom, moves[i].m_nTo); }),
                      expected);
        }
    }
}

TEST(KingRegion, BoxedAndCheckedKings)
{
    // Boxed on its square, not in check: width 1.
    TFenPosition boxed("k7/2K5/1R6/8/8/8/8/8 w - - 0 1", 9);
    EXPECT_EQ(GetBlackKingRegionWidth(*boxed.m_Board), 1);
    // In check the king's own square is not part of the region.
    TFenPosition checked("k7/8/8/8/8/8/8/R5K1 b - - 0 1", 8);
    TSquareSet region;
    ListBlackKingRegion(*checked.m_Board, region);
    EXPECT_FALSE(region.Contains(static_cast<uint8_t>(Sq("a8"))));
    EXPECT_TRUE(region.Contains(static_cast<uint8_t>(Sq("b8"))));
}

TEST(KingRegion, EdgeSides)
{
    struct TCase {
        const char* king;
        int side;
    };
    const TCase cases[] = {{"b2", 255}, {"g7", 255}, {"a1", 255}, {"h8", 255}, {"a4", 1}, {"h5", 3}, {"d1", 0},
                           {"e8", 2},   {"b5", 1},   {"g4", 3},   {"d2", 0},   {"e7", 2}, {"d4", 255}, {"c3", 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.king);
        TOwnedChessboard owned;
        test_position::PlacePieces(*owned, "Kh1", std::string("K") + c.king);
        EXPECT_EQ(GetBlackKingEdgeSide(*owned), c.side);
    }
}

TEST(KingRegion, SquareCountsAndDistances)
{
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    test_position::PlacePieces(p, "Ka1 Rc3", "Kf6 Nd4 Pe5 Bc5");
    EXPECT_EQ(CountBlackPiecesAroundSquare(p, 4, 4), 2);   // e5's neighbours d4 and f6
    EXPECT_EQ(HasBlackFigureNextToSquare(p, 2, 2), 1);     // c3 next to d4's knight
    EXPECT_EQ(HasBlackFigureNextToSquare(p, 7, 0), -1);
    // From c3 towards f6: d4 is occupied at once; away from it b2 then a1
    // (the white king) ends the run.
    EXPECT_EQ(CountEmptySquaresOnLineToBlackKing(p, Sq("c3")), 1);
    TSquareSet set;
    set.Clear();
    EXPECT_EQ(GetMinCombinedDistance(0, 0, set), 127);
    EXPECT_EQ(GetMaxCombinedDistance(0, 0, set), 255);
    set.Add(static_cast<uint8_t>(Sq("c2")));
    set.Add(static_cast<uint8_t>(Sq("b3")));
    set.Add(static_cast<uint8_t>(Sq("h8")));
    EXPECT_EQ(GetMinCombinedDistance(0, 0, set), 16 * 2 + 3);
    EXPECT_EQ(GetMaxCombinedDistance(0, 0, set), 16 * 7 + 14);
}

TEST(KingRegion, EscapeSquares)
{
    struct TCase {
        const char* white;
        const char* black;
        bool reachInTwo;   // towards d5
        bool leaveEdge;
        bool offEdge;
        bool centre;
    };
    const TCase cases[] = {
        // Free king on b1: it can step in, to the centre not.
        {"Kh8", "Kb1", false, true, true, false},
        // A rook on the second rank keeps it on the first.
        {"Kh8 Rh2", "Kb1", false, false, false, false},
        // A king on c4 reaches d5 in one.
        {"Kh8", "Kc4", true, true, true, true},
        // Held on the a-file, but the knight next to it is a safe capture.
        {"Kh8 Rb1 Na4", "Ka5", false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.white) + " / " + c.black);
        TOwnedChessboard owned;
        TChessboard& p = *owned;
        test_position::PlacePieces(p, c.white, c.black);
        EXPECT_EQ(Guarded(p, "two", [&] { return CanBlackKingReachSquareInTwo(p, Sq("d5")); }), c.reachInTwo);
        EXPECT_EQ(Guarded(p, "leave", [&] { return CanBlackKingLeaveEdgeOrCapture(p); }), c.leaveEdge);
        EXPECT_EQ(HasSafeBlackKingSquareOffEdge(p), c.offEdge);
        EXPECT_EQ(HasSafeBlackKingSquareInCentre(p), c.centre);
    }
}

TEST(KingRegion, UnusableCommonNeighbours)
{
    TOwnedChessboard owned;
    TChessboard& p = *owned;
    test_position::PlacePieces(p, "Ka1", "Kh8 Rd8");
    int counter = 0;
    // c2 and e2: common neighbours d1, d2, d3 all on the rook's file.
    CountUnusableCommonNeighbours(p, counter, 2, 1, 4, 1);
    EXPECT_EQ(counter, 1);
    // c2 and c4: b3, c3, d3 and only d3 is covered.
    CountUnusableCommonNeighbours(p, counter, 2, 1, 2, 3);
    EXPECT_EQ(counter, 1);
}
