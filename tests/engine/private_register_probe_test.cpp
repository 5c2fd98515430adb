// The private-register mate probe of the heuristics selection: its search
// against brute force, the codes it reads, its gates, and that the problem's
// register is left alone.
#include <random>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/private_register_probe.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"
#include "tests/engine/small_probe_support.h"
#include "tests/support/solve_support.h"

namespace {


// The probe's register in the search data for the duration of a test.
class TPrivateRegisterScope {
public:
    explicit TPrivateRegisterScope(TChessboard& p) : m_Data(*SearchDataOf(p))
    {
        SetRegisterDepth(m_Register, 0x4000, true);
        m_Data.m_SmallProbes.m_pPrivateRegister = &m_Register;
    }
    ~TPrivateRegisterScope() { m_Data.m_SmallProbes.m_pPrivateRegister = nullptr; }
    TPrivateRegisterScope(const TPrivateRegisterScope&) = delete;  // restores the search data once
    TPrivateRegisterScope& operator=(const TPrivateRegisterScope&) = delete;
    TAggregatedTemporaryChessboardRegister& Register() { return m_Register; }

private:
    TSearchData& m_Data;
    TAggregatedTemporaryChessboardRegister m_Register;
};

// What the register shows from outside: its count, capacity and locks.
struct TRegisterState {
    int32_t m_nCount, m_nSubCount;
    uint32_t m_nCapacity, m_nBuckets;
    int32_t m_Locks[6];
    bool operator==(const TRegisterState&) const = default;
};

TRegisterState StateOf(TAggregatedTemporaryChessboardRegister& reg)
{
    return {reg.GetCount(),
            reg.GetSubRegistersCount(),
            reg.m_nCapacity,
            reg.m_nBucketCount,
            {reg.m_Lock.WriterFlag(), reg.m_Lock.RecursionCount(), reg.m_Lock.Readers(), reg.m_TableLock.WriterFlag(),
             reg.m_TableLock.RecursionCount(), reg.m_TableLock.Readers()}};
}

// Black has a queen, White's material is not far ahead, the stipulation is
// long, the black king has no free square and no black figure near it: the
// probe runs. Six men.
constexpr const char* ProbedFen = "7k/5Kpp/8/8/8/8/8/q2R4 w - - 0 1";

uint16_t g_nSeenHorizon = 0;
bool g_bSawOwnRegister = false;
TAggregatedTemporaryChessboardRegister* g_pMainRegister = nullptr;

uint8_t RecordingSearch(TChessboard& root)
{
    g_nSeenHorizon = root.m_nMoves;
    TAggregatedTemporaryChessboardRegister* reg = SearchDataOf(root)->m_SmallProbes.m_pPrivateRegister;
    g_bSawOwnRegister = reg && reg != g_pMainRegister && root.m_pProblem->m_TemporaryRegister == g_pMainRegister;
    if (reg)
        InsertIntoTemporaryRegister(*reg, root.m_nMoves, root, true);
    return 1;
}

uint8_t FailingSearch(TChessboard& root)
{
    RecordingSearch(root);
    throw std::runtime_error("search failed");
}

}  // namespace

TEST(PrivateRegisterProbe, SearchAgreesWithBruteForceWithAndWithoutItsRegister)
{
    int i = 0;
    const int mates = small_probe::SweepRandomPositions(4401, 2000, [&](TChessboard& p, int d, bool truth) {
        ASSERT_EQ(SearchMateWithPrivateRegister(p), truth ? 1 : 0);
        if (++i % 4 == 1 && d >= 3) {
            // Deep enough for the register: it must change no answer.
            TPrivateRegisterScope scope(p);
            p.m_nRootMoves = 13;
            ASSERT_EQ(SearchMateWithPrivateRegister(p), truth ? 1 : 0);
            ASSERT_EQ(SearchMateWithPrivateRegister(p), truth ? 1 : 0) << "again, from the register";
        }
    });
    EXPECT_GT(mates, 150);
}

// Pinned fault: a black node whose defences all fell away answered mate
// even when Black was not in check. Stalemate is no mate.
TEST(PrivateRegisterProbe, ABlackNodeWithoutDefencesIsMateOnlyInCheck)
{
    struct TRow {
        const char* m_sFen;
        uint8_t m_nMate;
    };
    for (const TRow& row : {TRow{"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0}, TRow{"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 1},
                            TRow{"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 0}}) {
        SCOPED_TRACE(row.m_sFen);
        TRootPosition root(row.m_sFen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 4;
        EXPECT_EQ(SearchMateWithPrivateRegister(p), row.m_nMate);
    }
}

// Pinned fault: code 255 (no mate, known only under the heuristics in
// force) was read as a mate by the white node. In the first pass it is a
// no-mate in both nodes; from the second pass on the position is searched.
TEST(PrivateRegisterProbe, TheHeuristicsNoMateCodeIsNoMate)
{
    const std::string fen = "7k/p4K2/8/6Q1/8/8/8/8 w - - 0 1";  // mate in two
    TRootPosition root(fen, 1);
    TChessboard& p = root.Board();
    p.m_nMoves = 3;
    p.m_nRootMoves = 13;
    p.m_nHeuristics = SH_KEEPKINGONTHEEDGE;
    TPrivateRegisterScope scope(p);
    scope.Register().Insert(3, p, p.m_nHeuristics, p.m_nHeurParams);
    ASSERT_EQ(scope.Register().Find(3, p, p.m_nHeuristics, p.m_nHeurParams), 255);
    p.m_nPass = 1;
    EXPECT_EQ(SearchMateWithPrivateRegister(p), 0);
    p.m_nPass = 2;
    EXPECT_EQ(SearchMateWithPrivateRegister(p), 1);

    // The black node: a defence whose position is known only as such a
    // no-mate refutes in the first pass.
    TRootPosition blackRoot("7k/p4K2/6Q1/8/8/8/8/8 b - - 0 1", 1);
    TChessboard& b = blackRoot.Board();
    b.m_nMoves = 4;
    b.m_nRootMoves = 13;
    b.m_nHeuristics = SH_KEEPKINGONTHEEDGE;
    TPrivateRegisterScope blackScope(b);
    TChessboard* child = small_probe::Play(b, "a7a6");
    ASSERT_NE(child, nullptr);
    blackScope.Register().Insert(3, *child, b.m_nHeuristics, b.m_nHeurParams);
    b.m_nPass = 1;
    EXPECT_EQ(SearchMateWithPrivateRegister(b), 0);
    b.m_nPass = 2;
    EXPECT_EQ(SearchMateWithPrivateRegister(b), 1);
}

TEST(PrivateRegisterProbe, AStopAimedAtTheThreadOrAtAllEndsTheSearch)
{
    struct TRow {
        int16_t m_nTarget;
        uint8_t m_nResult;
    };
    for (const TRow& row : {TRow{-1, 0}, TRow{3, 0}, TRow{5, 1}}) {
        SCOPED_TRACE(row.m_nTarget);
        auto problem = solve_support::MakeProblem("7k/p4K2/8/6Q1/8/8/8/8 w - - 0 1", 2);
        TChessboard& p = *problem->m_pStartBoard;
        SearchDataOf(p)->m_nWorkerSlot = 3;
        ASSERT_TRUE(problem->RaiseInterrupt(3, row.m_nTarget));
        EXPECT_EQ(SearchMateWithPrivateRegister(p), row.m_nResult);
        problem->m_nInterrupt = 0;
    }
}

TEST(PrivateRegisterProbe, GatesBeforeTheSearch)
{
    struct TRow {
        const char* m_sName;
        const char* m_sFen;
        int m_nMoves;
        bool m_bAnswer;
        bool m_bSearched;
    };
    const TRow rows[] = {
        {"no black queen", "7k/5Kpp/8/8/8/8/8/3R4 w - - 0 1", 20, false, false},
        {"White far ahead", "7k/5Kpp/8/8/8/8/8/qr1RQQR1 w - - 0 1", 20, false, false},
        {"short stipulation", ProbedFen, 15, true, false},
        {"two free squares", "7k/5K2/8/8/8/8/8/q2R4 w - - 0 1", 20, true, false},
        {"nothing of White's near the king", "7k/6pp/8/8/8/8/8/q2R2K1 w - - 0 1", 20, true, false},
        {"probed, mate found", ProbedFen, 20, false, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_sName);
        auto problem = solve_support::MakeProblem(row.m_sFen, 10);
        TChessboard& p = *problem->m_pStartBoard;
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(row.m_nMoves);
        g_nSeenHorizon = 0;
        g_pMainRegister = problem->m_TemporaryRegister;
        const TPrivateProbeSearch previous = SetPrivateProbeSearch(RecordingSearch);
        EXPECT_EQ(ProbeMateWithPrivateRegister(p), row.m_bAnswer);
        SetPrivateProbeSearch(previous);
        EXPECT_EQ(g_nSeenHorizon != 0, row.m_bSearched);
    }
}

TEST(PrivateRegisterProbe, TheHorizonIsFifteenPliesBelowSevenMen)
{
    for (const auto& [fen, horizon] : {std::pair<const char*, uint16_t>{ProbedFen, 15},
                                       std::pair<const char*, uint16_t>{"7k/5Kpp/8/8/8/8/P7/q2R4 w - - 0 1", 13}}) {
        SCOPED_TRACE(fen);
        auto problem = solve_support::MakeProblem(fen, 10);
        TChessboard& p = *problem->m_pStartBoard;
        g_pMainRegister = problem->m_TemporaryRegister;
        const TPrivateProbeSearch previous = SetPrivateProbeSearch(RecordingSearch);
        ProbeMateWithPrivateRegister(p);
        SetPrivateProbeSearch(previous);
        EXPECT_EQ(g_nSeenHorizon, horizon);
    }
}

// Pinned fault: the probe swapped the problem's register with its own twice
// without a lock and resized it. Now it works on its own register through
// its own search data; the problem's register keeps its object, contents,
// size and lock counts, also when the search throws.
TEST(PrivateRegisterProbe, TheProblemsRegisterIsLeftAlone)
{
    for (const TPrivateProbeSearch search : {RecordingSearch, FailingSearch}) {
        auto problem = solve_support::MakeProblem(ProbedFen, 10);
        TChessboard& p = *problem->m_pStartBoard;
        TAggregatedTemporaryChessboardRegister& reg = *problem->m_TemporaryRegister;
        SetRegisterDepth(reg, 0x10000, true);
        InsertIntoTemporaryRegister(reg, 5, p, true);
        reg.Insert(7, p, SH_KEEPKINGONTHEEDGE, 0);
        const TRegisterState before = StateOf(reg);
        TSearchData& sd = *SearchDataOf(p);
        const TChessboard* rootBefore = sd.m_pRootBoard;
        g_pMainRegister = &reg;
        g_bSawOwnRegister = false;
        const TPrivateProbeSearch previous = SetPrivateProbeSearch(search);
        if (search == FailingSearch)
            EXPECT_THROW(ProbeMateWithPrivateRegister(p), std::runtime_error);
        else
            EXPECT_FALSE(ProbeMateWithPrivateRegister(p));
        SetPrivateProbeSearch(previous);
        EXPECT_TRUE(g_bSawOwnRegister);
        EXPECT_EQ(problem->m_TemporaryRegister, &reg);
        EXPECT_TRUE(StateOf(reg) == before);
        EXPECT_EQ(reg.Find(5, p, 0, 0), 1);
        EXPECT_EQ(sd.m_pRootBoard, rootBefore);
        EXPECT_EQ(sd.m_SmallProbes.m_pPrivateRegister, nullptr);
    }
}
