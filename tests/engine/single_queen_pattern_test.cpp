// The single-queen mate pattern: Black's figures all locked, White's men
// stuck under protected black pawns, and one white queen (or a king and a
// single pawn) left to play.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/forced_mate/board_services.h"
#include "tests/engine/predicate_guard.h"

namespace {

TEST(SingleQueenPattern, LockedPositionsWithTheirQueen)
{
    const struct {
        const char* m_Fen;
        int m_nPlies;
        bool m_bPattern;
        const char* m_Note;
    } cases[] = {
        // Rook h8 and bishop h7 boxed in by their own king and pawn g6,
        // which the white pawn g5 blocks under the bishop's protection.
        {"6kr/7b/6p1/6P1/8/8/8/1K6 w - - 0 1", 9, true, "king and one pawn reach the locked test"},
        {"6kr/7b/6p1/6P1/8/8/8/1K6 w - - 0 1", 7, false, "too few plies"},
        {"6kr/7b/6p1/6P1/8/8/8/QK6 w - - 0 1", 9, true, "the queen is left out of the locked test"},
        {"6kr/7b/6p1/6P1/8/8/Q7/QK6 w - - 0 1", 9, false, "two queens"},
        {"6kr/7b/8/6P1/8/8/8/QK6 w - - 0 1", 9, false, "the bishop can move"},
        {"6kr/7b/6p1/6P1/8/8/8/QKN5 w - - 0 1", 9, false, "a knight not under a black pawn"},
        {"7k/7b/6p1/6P1/8/8/8/QK6 w - - 0 1", 9, false, "one black figure only"},
    };
    for (const auto& c : cases) {
        TRootPosition root(c.m_Fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(c.m_nPlies);
        for (int variant = 0; variant <= 1; ++variant) {
            const bool answer =
                predicate_guard::Guarded(p, c.m_Note, [&] { return TestSingleQueenMatePattern(p, variant); });
            EXPECT_EQ(answer, c.m_bPattern) << c.m_Note << ", variant " << variant;
        }
    }
}

}  // namespace
