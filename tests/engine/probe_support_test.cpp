// The small services of the candidate probe: White's pass, the blockaded
// black pawn, Black's mobile pieces and the passed blocked figures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/runtime/search_data.h"
#include "engine/white/probe_support.h"
#include "board/move_makers.h"
#include "candidate_probe_bench.h"
#include "predicate_guard.h"

namespace {

using probe_bench::TProbeBench;

}  // namespace

TEST(ProbeSupport, WhitePassOnACopy)
{
    TProbeBench bench;
    // In check: refused, the copy untouched.
    TChessboard& checked = bench.Set("4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", 5);
    TChessboard* copy = CopyToNextPly(checked);
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), copy, sizeof before);
    EXPECT_FALSE(MakeWhitePassMove(*copy));
    EXPECT_EQ(std::memcmp(&before, copy, sizeof before), 0);
    // Free: the pass by the white king's square, one ply fewer.
    TChessboard& free = bench.Set("4k3/8/8/8/8/8/8/4K2R w - - 0 1", 5);
    copy = CopyToNextPly(free);
    ASSERT_TRUE(MakeWhitePassMove(*copy));
    EXPECT_EQ(copy->m_LastMove.m_nFrom, 4);
    EXPECT_EQ(copy->m_LastMove.m_nTo, 4);
    EXPECT_EQ(copy->m_nMoves, 4);
    EXPECT_EQ(std::memcmp(copy->m_Squares, free.m_Squares, 64), 0);
}

TEST(ProbeSupport, ProtectedBlackPawnBlockaded)
{
    struct TCase {
        const char* fen;
        bool blockaded;
    };
    const TCase cases[] = {
        // b2 protected by c3, a knight on b1 in front of it.
        {"8/8/8/8/8/2p4k/1p6/1N5K w - - 0 1", true},
        // The protector is pinned along the third rank: its capture would
        // leave the pin line.
        {"8/8/8/8/8/R1p4k/1p6/1N5K w - - 0 1", false},
        // A protector on the a-file can only be pinned along the file.
        {"8/8/8/8/8/p6k/1p6/1B5K w - - 0 1", true},
        // Nothing in front of the pawn, or only a pawn-less square.
        {"8/8/8/8/8/2p4k/1p6/7K w - - 0 1", false},
        // No protector.
        {"8/8/8/8/8/7k/1p6/1N5K w - - 0 1", false},
    };
    TProbeBench bench;
    for (const TCase& c : cases) {
        TChessboard& p = bench.Set(c.fen, 5);
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(predicate_guard::Guarded(p, "blockaded", [&] { return IsProtectedBlackPawnBlockaded(p); }),
                  c.blockaded);
    }
}

TEST(ProbeSupport, MobileBlackPieces)
{
    struct TCase {
        const char* fen;
        int count;
    };
    const TCase cases[] = {
        // The king alone with a free step.
        {"k7/8/8/8/8/8/8/6K1 b - - 0 1", 1},
        // Pawns never count.
        {"k7/p7/8/8/8/8/8/6K1 b - - 0 1", 1},
        // The count stops at two.
        {"k7/8/8/3nnn2/8/8/8/6K1 b - - 0 1", 2},
        // White to move passes first, even in check.
        {"k7/8/8/8/8/8/8/r5K1 w - - 0 1", 2},
        // The king's only steps are met by a mate in one: it does not count.
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 0},
    };
    TProbeBench bench;
    for (const TCase& c : cases) {
        TChessboard& p = bench.Set(c.fen, c.fen[std::string(c.fen).find(' ') + 1] == 'w' ? 5 : 4);
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(predicate_guard::Guarded(p, "count", [&] { return CountMobileBlackPieces(p); }), c.count);
    }
}

TEST(ProbeSupport, PassedBlockedFigureNeedsAListedFigure)
{
    TProbeBench bench;
    TChessboard& p = bench.Set("k7/8/8/8/8/8/1b6/6K1 w - - 0 1", 5);
    TSearchData& sd = *SearchDataOf(p);
    sd.m_nBlockedFigures = 0;
    sd.m_PassedFigureSquares.Clear();
    sd.m_PassedFigureSquares.Add(9);
    EXPECT_FALSE(IsPassedBlockedFigure(p, 9)) << "a square in the passed list alone is no listed figure";
    sd.m_nBlockedFigures = 1;
    p.m_BlockedSquares[0] = 9;
    sd.m_BlockedFigureSquares2[0] = 9;
    EXPECT_TRUE(IsPassedBlockedFigure(p, 9));
    sd.m_PassedFigureSquares.Clear();
    EXPECT_FALSE(IsPassedBlockedFigure(p, 9));
    sd.m_nBlockedFigures = 0;
    p.m_BlockedSquares[0] = 255;
}

TEST(ProbeSupport, TrappedWhitePieces)
{
    struct TCase {
        const char* fen;
        int trapped;
    };
    const TCase cases[] = {
        // The knight in the corner: b3 and c2 hold white pawns that can
        // neither push nor take.
        {"7k/8/8/8/1p6/1Pp5/2P5/N6K w - - 0 1", 1},
        // A black man diagonally in front of b3 lets the pawn take: free.
        {"7k/8/8/8/np6/1Pp5/2P5/N6K w - - 0 1", 0},
        // A knight in the open.
        {"7k/8/8/8/8/8/8/N6K w - - 0 1", 0},
    };
    TProbeBench bench;
    for (const TCase& c : cases) {
        TChessboard& p = bench.Set(c.fen, 5);
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(predicate_guard::Guarded(p, "trapped", [&] { return CountTrappedWhitePieces(p); }), c.trapped);
    }
}
