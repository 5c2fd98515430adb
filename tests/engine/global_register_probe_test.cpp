// Pruning a black node by the global register once the idle black pawns
// are off: the rook ending's data decide, the pawns near either king stay.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/global_register_probe.h"
#include "engine/predicates/small_mate_probes.h"
#include "engine/white/known_loss_probes.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"
#include "tests/support/precalc_data_folder.h"

namespace {

// The king-and-rook data in a folder of the suite's own.
class RookData : public TPrecalcDataSuite {
protected:
    static void SetUpTestSuite() { Prepare("register-probe", {"R"}); }
};

TEST_F(RookData, PrunesOnlyWhenTheReducedMaterialHasNoMateInTime)
{
    struct TRow {
        const char* m_Fen;
        bool m_bPrune;
        bool m_bAsked;   // the register was found (class flag 0x800 set)
        const char* m_Note;
    };
    const TRow rows[] = {
        {"8/8/p7/4k3/8/8/7R/K7 w - - 0 1", true, true, "the pawn goes; king and rook need far more than 5 plies"},
        {"7k/8/6K1/8/8/8/p7/R7 w - - 0 1", false, true, "without the pawn Ra8 mates at once"},
        {"8/8/8/3pk3/8/8/7R/K7 w - - 0 1", false, false, "the pawn next to its king stays"},
        {"8/8/8/4k3/8/8/p6R/K7 w - - 0 1", true, true, "a pawn beside the white king shields nothing: it goes"},
        {"8/8/p7/4k3/8/8/P6R/K7 w - - 0 1", false, false, "White has a pawn"},
        {"8/8/p7/4k3/8/8/7B/K7 w - - 0 1", false, false, "no data for king and bishop"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_Fen);
        TRootPosition root(row.m_Fen, 1);   // 5 plies left
        TChessboard& p = root.Board();
        TChessboard saved = p;
        const bool prune = ProbeGlobalRegisterMate(p);
        EXPECT_EQ(prune, row.m_bPrune) << row.m_Note;
        EXPECT_EQ((p.m_wClassFlags & CLASS_GLOBAL_REGISTER) != 0, row.m_bAsked) << row.m_Note;
        if (prune) {
            // The reduced position has no mate within the plies left: the
            // register's answer against brute force.
            EXPECT_FALSE(brute::WhiteMatesWithin(p, 5)) << row.m_Note;
        }
        p = saved;
    }
}

// Black has just taken a rook on d5; White takes back into king and rook
// against king, a win the data know. The replies' values come from the
// loaded register.
TEST_F(RookData, RecaptureIntoAKnownWin)
{
    struct TRow {
        const char* m_Fen;
        int m_nDepth;
        bool m_bWin;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"3r4/8/8/R2R4/8/2k5/8/6K1 b - - 0 1", 16, true, "Rxd5 leaves king and rook: every reply a known loss"},
        {"3r4/8/8/R2R4/8/2k5/8/6K1 b - - 0 1", 3, false, "too few plies for the data's mates"},
        {"3r4/8/8/N2R4/8/2k5/8/6K1 b - - 0 1", 16, false, "no capture back"},
        {"3r4/p7/8/R2R3p/8/2k5/7P/6K1 b - - 0 1", 16, false, "eight men"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_Fen);
        TRootPosition root(row.m_Fen, row.m_nDepth);
        TChessboard& after = probe_test::PlayNamed(root.Board(), "d8", "d5");
        EXPECT_EQ(CanWhiteRecaptureIntoKnownWin(after), row.m_bWin) << row.m_Note;
    }
}

// The known-loss answer on a checkmate, a stalemate and a reply the data
// say holds.
TEST_F(RookData, KnownLostReplies)
{
    TRootPosition mated("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 3);
    EXPECT_EQ(AreAllBlackRepliesKnownLost(mated.Board()), 1);
    TRootPosition stalemate("k7/8/1Q6/8/8/8/8/6K1 b - - 0 1", 3);
    EXPECT_EQ(AreAllBlackRepliesKnownLost(stalemate.Board()), 0);
    // Black takes the rook: king against king holds.
    TRootPosition takes("8/8/8/8/8/8/5kR1/K7 b - - 0 1", 3);
    EXPECT_EQ(AreAllBlackRepliesKnownLost(takes.Board()), 0);
    // With a pawn the data do not know the replies.
    TRootPosition unknown("8/p7/8/8/8/2k5/8/R5K1 b - - 0 1", 16);
    EXPECT_EQ(AreAllBlackRepliesKnownLost(unknown.Board()), 255);
}

}  // namespace
