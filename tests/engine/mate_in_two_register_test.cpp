// The register-backed mate in two against the plain exhaustive search: the
// same answer with the register cold and warm, the position left byte for
// byte as it was, and answers found under a restriction of the rules never
// read back by a search without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>

#include "engine/forced_mate/mate_in_two.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"
#include "engine/search/probe_services.h"
#include "engine/search/register_access.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "problem/fen.h"
#include "registers/temporary/register_item.h"
#include "registers/temporary/temporary_register.h"
#include "tests/support/brute_force.h"
#include "tests/support/solve_support.h"

namespace {

// A deep root, so that the register serves the mate in two.
constexpr int RootMoves = 6;

// One problem whose start position is set anew for each case; its register
// keeps what earlier cases stored (other keys).
class TRegisterBench {
public:
    TRegisterBench() : m_pProblem(solve_support::MakeProblem("7k/8/6K1/8/8/8/8/R7 w - - 0 1", RootMoves))
    {
        SetRegisterDepth(Register(), ChooseRegisterBucketCount(Board().m_nRootMoves), true);
    }
    TChessboard& Set(const std::string& fen, uint16_t plies = 3)
    {
        TChessboard& p = Board();
        const uint16_t root = p.m_nRootMoves;
        bool castling = false, enPassant = false;
        if (!ParseFen(p, fen.c_str(), castling, enPassant))
            throw std::string("no placement: ") + fen;
        p.m_nRootMoves = root;
        p.m_nMoves = plies;
        p.m_nHeuristics = 0;
        p.m_nVetoMode = 0;
        return p;
    }
    TChessboard& Board() { return *m_pProblem->m_pStartBoard; }
    TAggregatedTemporaryChessboardRegister& Register() { return *m_pProblem->m_TemporaryRegister; }
    // What the register holds for the position as keyed now: 0, 1 or 254.
    uint8_t Stored(const TChessboard& p)
    {
        uint8_t key[64];
        RegisterKeySquares(p, key);
        return Register().FindMateAnswer(3, key, PositionHash(key));
    }

private:
    std::unique_ptr<TChessProblem> m_pProblem;
};

// The sweeps run a light count in the suite; BRENMOOR_FULL_SWEEPS=1 runs the
// full one (a developer's check of the kernels, seconds to minutes).
int SweepCount(int light, int full)
{
    const char* full_ = std::getenv("BRENMOOR_FULL_SWEEPS");
    return full_ && *full_ == '1' ? full : light;
}

bool Guarded(TChessboard& p, const std::string& what)
{
    return predicate_guard::Guarded(p, what, [&] { return HasWhiteMateInTwoWithRegister(p); });
}

// Cold, then warm: both answers equal the brute-force answer.
void ExpectColdAndWarm(TRegisterBench& bench, const std::string& fen, bool expected)
{
    TChessboard& p = bench.Set(fen);
    SCOPED_TRACE(fen);
    ASSERT_EQ(bench.Stored(p), 254) << "the register is not cold";
    EXPECT_EQ(Guarded(p, "cold"), expected);
    ASSERT_EQ(bench.Stored(p), expected ? 1 : 0) << "the answer was not stored";
    EXPECT_EQ(Guarded(p, "warm"), expected);
}

}  // namespace

TEST(MateInTwoWithRegister, AgreesWithBruteForceColdAndWarm)
{
    TRegisterBench bench;
    std::mt19937 random(20261218);
    const int count = SweepCount(1500, 10000);
    int mates = 0, asked = 0;
    for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = probe_test::RandomSmallFen(random, true);
        TChessboard& p = bench.Set(fen);
        if (bench.Stored(p) != 254)
            continue;  // the same placement came up before
        const bool expected = brute::WhiteMatesWithin(bench.Set(fen), 3);
        mates += expected;
        ++asked;
        ExpectColdAndWarm(bench, fen, expected);
    }
    EXPECT_GT(mates, asked / 50) << "the sample must reach mates";
}

TEST(MateInTwoWithRegister, PublishedShortMatesColdAndWarm)
{
    int rows = 0;
    for (const test_data::TPublishedProblem& problem : test_data::ReadProblemTable("directmates.tsv")) {
        if (problem.m_nMoves > 2 || problem.m_sKeysUci.empty())
            continue;
        ++rows;
        // A problem of its own: castling rights and en passant come from the
        // FEN through the start position.
        auto owned = solve_support::MakeProblem(problem.m_sFen, RootMoves);
        TChessboard& p = *owned->m_pStartBoard;
        SetRegisterDepth(*owned->m_TemporaryRegister, ChooseRegisterBucketCount(p.m_nRootMoves), true);
        p.m_nMoves = 3;
        p.m_nHeuristics = 0;
        SCOPED_TRACE(problem.m_sId + " " + problem.m_sFen);
        EXPECT_TRUE(Guarded(p, "cold"));
        EXPECT_TRUE(Guarded(p, "warm"));
        // One ply: only the mates in one.
        p.m_nMoves = 1;
        EXPECT_EQ(Guarded(p, "one ply"), brute::WhiteMatesWithin(p, 1));
    }
    EXPECT_GE(rows, 50);
}

// Under the colour modes Black may pass and White plays on one colour: the
// board comes back unchanged and the answer is keyed apart from the plain one.
TEST(MateInTwoWithRegister, ColourModesLeaveTheBoardAndThePlainKeyAlone)
{
    TRegisterBench bench;
    std::mt19937 random(4242);
    for (int i = 0; i < 300 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = probe_test::RandomSmallFen(random, true);
        for (uint8_t mode : {1, 2}) {
            TChessboard& p = bench.Set(fen);
            p.m_nVetoMode = mode;
            SCOPED_TRACE(fen + " mode " + std::to_string(mode));
            const bool restricted = Guarded(p, "cold");
            EXPECT_EQ(Guarded(p, "warm"), restricted);
            // White restricted and Black free to pass: a mate is a real one.
            if (restricted) {
                EXPECT_TRUE(brute::WhiteMatesWithin(bench.Set(fen), 3));
            }
            TChessboard& plain = bench.Set(fen);
            EXPECT_EQ(HasWhiteMateInTwoWithRegister(plain), brute::WhiteMatesWithin(bench.Set(fen), 3));
        }
    }
}

// Regression: the colour modes used to key their answers by a black bishop
// put on the first empty square of the mode's colour, so the real position
// with a black bishop there read the restricted answer. Under mode 2 (dark
// squares only) the rook cannot reach a8 and White has no mate in two; with
// a real black bishop on c1 (the old marker square, a1 being taken) Ra8
// mates.
TEST(MateInTwoWithRegister, RestrictedAnswersAreNotReadForARealBishop)
{
    TRegisterBench bench;
    const std::string fen = "7k/8/6K1/8/8/8/8/R7 w - - 0 1";
    TChessboard& p = bench.Set(fen);
    p.m_nVetoMode = 2;
    EXPECT_FALSE(HasWhiteMateInTwoWithRegister(p));
    const std::string withBishop = "7k/8/6K1/8/8/8/8/R1b5 w - - 0 1";
    ASSERT_TRUE(brute::WhiteMatesWithin(bench.Set(withBishop), 3));
    EXPECT_TRUE(HasWhiteMateInTwoWithRegister(bench.Set(withBishop)));
    EXPECT_TRUE(HasWhiteMateInTwoWithRegister(bench.Set(fen)));
}

// Regression: the black-bishop mode (3) barred squares, the single-queen
// king refusal and the black-pawn block changed mate-in-two answers that were
// then stored under the plain squares, where an unrestricted search read them.
TEST(MateInTwoWithRegister, BarredSquaresAnswerIsNotReadWithoutTheMode)
{
    TRegisterBench bench;
    const std::string fen = "7k/8/6K1/8/8/8/8/R7 w - - 0 1";
    TChessboard& p = bench.Set(fen);
    TClassifySets& sets = SearchDataOf(p)->m_ClassifySets;
    sets.m_V1.Clear();
    sets.m_V2.Clear();
    // The eighth rank and the h-file barred: the rook has no mating line.
    for (uint8_t s = 0; s < 64; ++s)
        if (SquareRank(s) == 7 || SquareFile(s) == 7)
            sets.m_V2.Add(s);
    p.m_nVetoMode = 3;
    EXPECT_FALSE(HasWhiteMateInTwoWithRegister(p)) << "no mate without the eighth rank and the h-file";
    EXPECT_EQ(bench.Stored(p), 0);
    sets.m_V2.Clear();
    TChessboard& plain = bench.Set(fen);
    EXPECT_EQ(bench.Stored(plain), 254) << "the restricted answer sits under the plain key";
    EXPECT_TRUE(HasWhiteMateInTwoWithRegister(plain));
}

TEST(MateInTwoWithRegister, EveryRestrictionHasAKeyOfItsOwn)
{
    TRegisterBench bench;
    const std::string fen = "7k/8/6K1/8/8/8/8/R7 w - - 0 1";
    uint8_t plain[64];
    RegisterKeySquares(bench.Set(fen), plain);
    EXPECT_EQ(std::memcmp(plain, bench.Board().m_Squares, 64), 0) << "the plain key is the squares";
    struct TRestriction {
        const char* m_Name;
        void (*m_Apply)(TChessboard&);
    };
    const TRestriction restrictions[] = {
        {"mode 1", [](TChessboard& p) { p.m_nVetoMode = 1; }},
        {"mode 2", [](TChessboard& p) { p.m_nVetoMode = 2; }},
        {"mode 3", [](TChessboard& p) { p.m_nVetoMode = 3; }},
        {"single queen", [](TChessboard& p) { p.m_nHeuristics = SH_SINGLEQUEENMATE; }},
        {"blocked pawns", [](TChessboard& p) { p.m_nHeuristics = SH_USEBLOCKBLACKPAWNSLEVEL; }},
    };
    uint8_t keys[std::size(restrictions)][64];
    for (size_t i = 0; i < std::size(restrictions); ++i) {
        TChessboard& p = bench.Set(fen);
        restrictions[i].m_Apply(p);
        RegisterKeySquares(p, keys[i]);
        SCOPED_TRACE(restrictions[i].m_Name);
        EXPECT_NE(std::memcmp(keys[i], plain, 64), 0);
        // No real position has this key: one byte carries both colour bits.
        int marks = 0;
        for (int s = 0; s < 64; ++s)
            marks += (keys[i][s] & KEY_STATE_MARK) == KEY_STATE_MARK;
        EXPECT_EQ(marks, 1);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(std::memcmp(keys[i], keys[j], 64), 0) << "same key as " << restrictions[j].m_Name;
    }
}

// Regression: the white node keyed positions under a colour mode by a black
// bishop put on the first empty square of the mode's colour, the same key as
// the real position with a bishop there, and keyed the makers' refusals not
// at all. Its key is now the probes' key, and the squares come back.
TEST(MateInTwoWithRegister, WhiteNodeKeyIsTheProbeKey)
{
    TRegisterBench bench;
    const std::string fen = "7k/8/6K1/8/8/8/8/R7 w - - 0 1";
    for (uint8_t mode : {0, 1, 2, 3}) {
        TChessboard& p = bench.Set(fen);
        p.m_nVetoMode = mode;
        p.m_nHeuristics = mode == 3 ? SH_SINGLEQUEENMATE : 0;
        uint8_t before[64], key[64];
        std::memcpy(before, p.m_Squares, 64);
        RegisterKeySquares(p, key);
        {
            TRestrictedRegisterKey keyed(p);
            EXPECT_EQ(std::memcmp(p.m_Squares, key, 64), 0) << "mode " << int(mode);
        }
        EXPECT_EQ(std::memcmp(p.m_Squares, before, 64), 0) << "mode " << int(mode);
    }
}

TEST(MateInThreeCached, AgreesWithBruteForceColdAndWarm)
{
    TRegisterBench bench;
    std::mt19937 random(20261219);
    int mates = 0, asked = 0;
    auto stored = [&](const TChessboard& p) {
        uint8_t key[64];
        RegisterKeySquares(p, key);
        return bench.Register().FindMateAnswer(5, key, PositionHash(key));
    };
    for (int i = 0; i < 150 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = probe_test::RandomSmallFen(random, true);
        TChessboard& p = bench.Set(fen, 5);
        if (stored(p) != 254)
            continue;  // known from an earlier case
        const bool expected = brute::WhiteMatesWithin(bench.Set(fen, 5), 5);
        TChessboard& q = bench.Set(fen, 5);
        SCOPED_TRACE(fen);
        EXPECT_EQ(predicate_guard::Guarded(q, "cold", [&] { return HasWhiteMateInThreeCached(q); }), expected);
        EXPECT_EQ(stored(q), expected ? 1 : 0) << "the answer was not stored";
        EXPECT_EQ(predicate_guard::Guarded(q, "warm", [&] { return HasWhiteMateInThreeCached(q); }), expected);
        mates += expected;
        ++asked;
    }
    EXPECT_GT(mates, 0);
    EXPECT_GT(asked, 100);
}
