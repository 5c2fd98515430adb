// A white piece stepping next to the black king, guarded and out of reach:
// hand-built cases, and on random positions a legal such step exists
// whenever the test says so.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/white/checks_and_captures.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;

namespace {

TEST(KingContactMoves, Table)
{
    struct TRow {
        const char* m_Fen;
        const char* m_Piece;
        bool m_bAnswer;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"4k3/8/4K3/8/8/8/8/3Q4 w - - 0 1", "d1", true, "Qd7, guarded by the king"},
        {"4k3/8/8/8/8/8/8/3Q2K1 w - - 0 1", "d1", false, "no square next to the king is guarded"},
        {"4k3/8/4K3/8/8/8/8/1B6 w - - 0 1", "b1", false, "the bishop's diagonal misses the king's neighbours"},
        {"3rk3/8/4K3/8/8/8/8/3Q4 w - - 0 1", "d1", false, "the rook covers d7, and d8 is unguarded"},
        {"4k3/8/1n2K3/8/8/8/8/3Q4 w - - 0 1", "d1", false, "the knight on b6 covers d7"},
        {"3rk3/2K5/8/8/8/8/8/3Q4 w - - 0 1", "d1", true, "Qxd8, now guarded by the king"},
        {"4k3/1b6/4K3/8/8/8/8/3Q4 w - - 0 1", "d1", true, "the bishop does not reach d7 or d8"},
        {"4k3/8/4K3/8/8/8/3P4/3Q4 w - - 0 1", "d1", false, "its own pawn blocks the file"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        const int s = test_position::Sq(row.m_Piece);
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return CanWhitePieceMoveNextToBlackKing(p, s); }), row.m_bAnswer)
            << row.m_Fen << ": " << row.m_Note;
    }
}

// Whenever the answer is yes, the piece has a legal move next to the black
// king after which the black king cannot take it.
TEST(KingContactMoves, ClaimsHaveALegalGuardedStep)
{
    int claims = 0;
    probe_test::VisitRandomSmallPositions(41306, 4000, [&](TChessboard& p, const std::string& fen, int) {
        if (!p.IsWhiteToMove())
            return;
        TMove legal[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        for (int s = 0; s < 64; ++s) {
            if (!IsWhitePiece(p.m_Squares[s]) || !CanWhitePieceMoveNextToBlackKing(p, s))
                continue;
            ++claims;
            bool found = false;
            for (int i = 0; i < n && !found; ++i) {
                if (legal[i].m_nFrom != s || KingDistance(legal[i].m_nTo, p.BlackKingSquare()) != 1)
                    continue;
                TChessboard* after = probe_test::PlayLegal(p, legal[i]);
                TMove replies[MAX_MOVES];
                const int m = GenerateLegalMoves(*after, replies, MAX_MOVES);
                bool kingTakes = false;
                for (int j = 0; j < m; ++j)
                    kingTakes = kingTakes ||
                                (after->m_Squares[replies[j].m_nFrom] == BK && replies[j].m_nTo == legal[i].m_nTo);
                found = !kingTakes;
            }
            ASSERT_TRUE(found) << fen << ": piece on " << s;
        }
    });
    EXPECT_GT(claims, 20);
}

}  // namespace
