// The depth probe of the white candidate generator against the plain
// exhaustive search, its register hygiene and its stop.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/depth_probe.h"
#include "engine/search/register_access.h"
#include "engine/search/probe_services.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"
#include "tests/engine/small_probe_support.h"
#include "tests/support/solve_support.h"

namespace {

using small_probe::MatesWithin;
using small_probe::Play;
using small_probe::RandomMiniFen;

// White mates in two here, not in one: 1.Qg6 (any) 2.Qg7#.
constexpr const char* MateInTwo = "7k/p4K2/8/6Q1/8/8/8/8 w - - 0 1";

}  // namespace

TEST(DepthProbe, AgreesWithBruteForceOnRandomSmallPositions)
{
    const int mates = small_probe::SweepRandomPositions(1312, 2000, [](TChessboard& p, int d, bool truth) {
        TMove move{};
        ASSERT_EQ(ProbeMateByDepth(p, d, &move) == 1, truth);
        if (truth) {
            EXPECT_TRUE(brute::MoveMates(p, move, d)) << "the probe's first move mates";
        }
    });
    EXPECT_GT(mates, 100);
}

TEST(DepthProbe, BlackNodeAnswersMateAndStalemate)
{
    struct TRow {
        const char* m_sFen;
        bool m_bLost;
    };
    for (const TRow& row : {TRow{"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", true},    // checkmated
                            TRow{"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false},   // stalemate
                            TRow{"7k/8/5QK1/8/8/8/8/8 b - - 0 1", true}}) {  // ...Kg8 Qf7#/Qg7#
        SCOPED_TRACE(row.m_sFen);
        TRootPosition root(row.m_sFen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 4;
        EXPECT_EQ(ProbeMateByDepthBlack(p, 2), row.m_bLost);
    }
}

TEST(DepthProbe, AStopAimedAtTheThreadOrAtAllEndsTheProbe)
{
    struct TRow {
        int16_t m_nTarget;
        bool m_bStops;
    };
    for (const TRow& row : {TRow{-1, true}, TRow{3, true}, TRow{5, false}}) {
        SCOPED_TRACE(row.m_nTarget);
        auto problem = solve_support::MakeProblem(MateInTwo, 2);
        TChessboard& p = *problem->m_pStartBoard;
        SearchDataOf(p)->m_nWorkerSlot = 3;
        ASSERT_TRUE(problem->RaiseInterrupt(3, row.m_nTarget));
        TMove move{};
        EXPECT_EQ(ProbeMateByDepth(p, 3, &move), row.m_bStops ? 0 : 1);
        problem->m_nInterrupt = 0;
    }
}

// The register keys positions by their squares: a position whose en-passant
// capture or castling history the squares do not show is neither looked up
// nor stored; under veto modes 1 and 2 the mode is part of the key.
TEST(DepthProbe, RegisterHygiene)
{
    struct TRow {
        const char* m_sName;
        const char* m_sFen;
        const char* m_Line[4];
        uint8_t m_nVetoMode;
        bool m_bKeyed;
    };
    const TRow rows[] = {
        {"plain", "4k3/8/8/4P3/8/8/P7/R3K2R w - - 0 1", {"a2a3", "e8d8", nullptr}, 0, true},
        {"open en passant", "3k4/3p4/8/4P3/8/8/P7/4K3 w - - 0 1", {"a2a3", "d7d5", nullptr}, 0, false},
        {"double step without a capturer", "3k4/3p4/8/8/4P3/8/P7/4K3 w - - 0 1", {"a2a3", "d7d5", nullptr}, 0, true},
        {"rook went and came back", "3k4/8/8/8/8/8/8/4K2R w - - 0 1", {"h1h2", "d8c8", "h2h1", "c8d8"}, 0, false},
        {"king went and came back", "3k4/8/8/8/8/8/8/4K2R w - - 0 1", {"e1f2", "d8c8", "f2e1", "c8d8"}, 0, false},
        {"queen-side rook went and came back", "3k4/8/8/8/8/8/8/R3K3 w - - 0 1", {"a1a2", "d8c8", "a2a1", "c8d8"}, 0, false},
        {"untouched castling position", "3k4/8/8/8/8/8/P7/4K2R w - - 0 1", {"a2a3", "d8c8", nullptr}, 0, true},
        {"veto mode 1", "3k4/8/8/8/8/8/P7/4K3 w - - 0 1", {"a2a3", "d8c8", nullptr}, 1, true},
        {"veto mode 2", "3k4/8/8/8/8/8/P7/4K3 w - - 0 1", {"a2a3", "d8c8", nullptr}, 2, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_sName);
        auto problem = solve_support::MakeProblem(row.m_sFen, 7);
        TAggregatedTemporaryChessboardRegister& reg = *problem->m_TemporaryRegister;
        SetRegisterDepth(reg, 0x4000, true);
        TChessboard* p = problem->m_pStartBoard;
        SearchDataOf(*p)->m_pRootBoard = p;
        for (const char* move : row.m_Line) {
            if (!move)
                break;
            p = Play(*p, move);
            ASSERT_NE(p, nullptr) << move;
        }
        p->m_nVetoMode = row.m_nVetoMode;
        // The squares the register sees: under a veto mode (or another
        // restriction of the makers) the key state stands on the white
        // king's byte.
        TChessboard keyed = *p;
        RegisterKeyPosition(*p, keyed);
        // Stored: a no-mate of the heuristics in force.
        StoreProbeResult(*p, 5, false);
        EXPECT_EQ(reg.GetCount() > 0, row.m_bKeyed) << "stored";
        EXPECT_EQ(reg.Find(5, keyed, p->m_nHeuristics, p->m_nHeurParams) == 255, row.m_bKeyed);
        if (row.m_nVetoMode) {
            EXPECT_EQ(reg.Find(5, *p, p->m_nHeuristics, p->m_nHeurParams), 254)
                << "a restricted answer is keyed apart";
        }
        // Read: a planted mate answers only where the squares are the key.
        InsertIntoTemporaryRegister(reg, p->m_nMoves, keyed, true);
        TMove move{};
        EXPECT_EQ(ProbeMateByDepth(*p, 1, &move) == 1, row.m_bKeyed) << "read";
    }
}

// Mates the probe stores are real: after a sweep with a register, every
// top node the register calls mated is mated by brute force.
TEST(DepthProbe, StoredMatesAreProven)
{
    std::mt19937 random(77);
    int stored = 0;
    for (int i = 0; i < 120; ++i) {
        const std::string fen = RandomMiniFen(random);
        SCOPED_TRACE(fen);
        auto problem = solve_support::MakeProblem(fen, 7);
        TAggregatedTemporaryChessboardRegister& reg = *problem->m_TemporaryRegister;
        SetRegisterDepth(reg, 0x4000, true);
        TChessboard& p = *problem->m_pStartBoard;
        p.m_nMoves = 3;  // the root keeps its 13 plies: the register is in use
        TMove move{};
        const bool found = ProbeMateByDepth(p, 3, &move) == 1;
        const uint8_t known = reg.Find(3, p, p.m_nHeuristics, p.m_nHeurParams);
        if (known == 1) {
            ++stored;
            EXPECT_TRUE(found);
            EXPECT_TRUE(MatesWithin(fen, 3));
        }
        EXPECT_EQ(found, MatesWithin(fen, 3));
    }
    EXPECT_GT(stored, 5);
}

TEST(DepthProbe, AtTheRootOfTheMainSearchNoRegisterIsConsulted)
{
    auto problem = solve_support::MakeProblem("4k3/8/8/8/8/8/P7/4K3 w - - 0 1", 7);
    TAggregatedTemporaryChessboardRegister& reg = *problem->m_TemporaryRegister;
    SetRegisterDepth(reg, 0x4000, true);
    TChessboard& p = *problem->m_pStartBoard;
    SearchDataOf(p)->m_pRootBoard = &p;
    // A planted "mate" the register would answer, under the key the search
    // uses for this position: the root does not ask.
    const uint16_t rootMoves = p.m_nMoves;
    p.m_nMoves = static_cast<uint16_t>(p.m_nRootMoves - 2);
    {
        TRestrictedRegisterKey key(p);
        InsertIntoTemporaryRegister(reg, p.m_nMoves, p, true);
    }
    p.m_nMoves = rootMoves;
    TMove move{};
    EXPECT_EQ(ProbeMateByDepth(p, 1, &move), 0);
    p.m_nMoves = static_cast<uint16_t>(p.m_nRootMoves - 2);
    EXPECT_EQ(ProbeMateByDepth(p, 1, &move), 1) << "below the root the register answers";
}
