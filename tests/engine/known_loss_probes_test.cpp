// The known-loss probe and the quick mate probe: register answers, the
// global-register value rule (an unreadable value is unknown, never a
// loss), checkmate and stalemate, and the quick probe against brute force.
#include <gtest/gtest.h>

#include <random>

#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/global_register_access.h"
#include "engine/white/known_loss_probes.h"
#include "predicate_guard.h"
#include "registers/global/global_register.h"
#include "registers/temporary/temporary_register.h"
#include "tests/support/brute_force.h"
#include "tests/support/small_positions.h"
#include "tests/support/solve_support.h"

using predicate_guard::Guarded;
using solve_support::RegisterNodeProblem;

TEST(KnownLossProbes, GlobalRegisterValueRule)
{
    struct TCase {
        uint16_t m_nValue;
        int m_nPlies;
        TGlobalVerdict m_Expected;
        const char* m_sWhy;
    };
    const TCase cases[] = {
        // An unreadable value (0xFFFF, -1 as a signed number) is not a
        // mate within the plies: the reply stays unknown.
        {0xFFFF, 5, TGlobalVerdict::Unknown, "unreadable value"},
        {0, 5, TGlobalVerdict::Holds, "no mate"},
        {7, 5, TGlobalVerdict::Holds, "a mate longer than the plies left"},
        {5, 5, TGlobalVerdict::Lost, "a mate exactly within the plies"},
        {1, 5, TGlobalVerdict::Lost, "a mate in one"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeGlobalRegisterValue(c.m_nValue, c.m_nPlies), c.m_Expected) << c.m_sWhy;
}

TEST(KnownLossProbes, MateAndStalemate)
{
    TRootPosition mate("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 2);
    TChessboard& m = mate.Board();
    EXPECT_EQ(Guarded(m, "mate", [&] { return AreAllBlackRepliesKnownLost(m); }), 1);
    TRootPosition stalemate("k7/8/1QK5/8/8/8/8/8 b - - 0 1", 2);
    EXPECT_EQ(AreAllBlackRepliesKnownLost(stalemate.Board()), 0);
    // Replies nobody knows about: unknown.
    TRootPosition open("k7/8/1K6/8/8/8/8/2R5 b - - 0 1", 2);
    EXPECT_EQ(AreAllBlackRepliesKnownLost(open.Board()), 255);
}

TEST(KnownLossProbes, TemporaryRegisterAnswers)
{
    // Black's only reply is Kb8; the register is told what follows it.
    for (const bool mate : {true, false}) {
        SCOPED_TRACE(mate ? "reply known lost" : "reply known to hold");
        auto problem = RegisterNodeProblem("k7/8/1K6/8/8/8/8/2R5 b", 6);
        TChessboard& P = *problem->m_pStartBoard;
        TMove replies[MAX_MOVES];
        ASSERT_EQ(GenerateLegalMoves(P, replies, MAX_MOVES), 1);
        TChessboard* R = CopyToNextPly(P);
        MakeBlackMoveForAnalysis(*R, &replies[0], 0);
        InsertIntoTemporaryRegister(*problem->m_TemporaryRegister, 5, *R, mate);
        EXPECT_EQ(AreAllBlackRepliesKnownLost(P), mate ? 1 : 0);
    }
}

TEST(KnownLossProbes, QuickProbeOnePly)
{
    // With one ply left the probe is exactly mate in one.
    std::mt19937 random(117);
    for (int i = 0; i < 300; ++i) {
        const std::string fen = small_positions::RandomMiniFen(random);
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 1;
        EXPECT_EQ(IsMateByQuickProbes(p, -1, -1), HasWhiteMateInOne(p));
    }
}

TEST(KnownLossProbes, QuickProbeFindsOnlyRealMates)
{
    // Every quick mate is a real mate within the plies left (three and
    // five).
    std::mt19937 random(1170);
    int found = 0;
    for (int i = 0; i < 600; ++i) {
        const std::string fen = small_positions::RandomMiniFen(random);
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        const int plies = i % 4 == 0 ? 5 : 3;
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
        const bool quick = Guarded(p, "quick", [&] { return IsMateByQuickProbes(p, -1, -1); });
        found += quick;
        if (quick) {
            EXPECT_TRUE(small_positions::MatesWithin(fen, plies)) << plies << " plies";
        }
    }
    EXPECT_GT(found, 5);
}

TEST(KnownLossProbes, QuickProbeTakesOnlyRegisterMates)
{
    // No mate in the position; a stored no-mate does not end the probe
    // (it goes on and finds nothing), a stored mate is taken.
    for (const bool mate : {false, true}) {
        auto problem = RegisterNodeProblem("k7/8/8/8/8/8/8/K1R5 w", 5);
        TChessboard& P = *problem->m_pStartBoard;
        InsertIntoTemporaryRegister(*problem->m_TemporaryRegister, 5, P, mate);
        EXPECT_EQ(IsMateByQuickProbes(P, -1, -1), mate);
    }
}

TEST(KnownLossProbes, SquaresTellTheWholeState)
{
    // King and rook on their first squares may still castle; the global
    // register's data know nothing of it.
    TRootPosition castle("4k3/8/8/8/8/8/8/4K2R w - - 0 1", 1);
    EXPECT_FALSE(HasNoCastlingOrEnPassantState(castle.Board()));
    TRootPosition moved("4k3/8/8/8/8/8/8/3K3R w - - 0 1", 1);
    EXPECT_TRUE(HasNoCastlingOrEnPassantState(moved.Board()));
    // After a black pawn's double step beside a white pawn.
    TRootPosition before("4k3/3p4/8/4P3/8/8/8/3K4 b - - 0 1", 1);
    TChessboard* after = CopyToNextPly(before.Board());
    TMove step = MakeMove(MakeSquare(3, 6), MakeSquare(3, 4));
    ASSERT_EQ(MakeBlackMoveForAnalysis(*after, &step, 0), MOVE_MADE);
    EXPECT_FALSE(HasNoCastlingOrEnPassantState(*after));
}
