// The White candidate probe against the plain exhaustive search: on the
// published mates in two and three, for White's moves and the probe depths
// 1, 3 and 5, the count of refutations is the number of legal replies after
// which White has no mate within that depth. Also the answers of the probe
// that are no count, and the record it fills.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/perft.h"
#include "engine/runtime/search_data.h"
#include "engine/white/candidate_probe.h"
#include "candidate_probe_bench.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"
#include "tests/support/solve_support.h"
#include "tests/support/test_data.h"

namespace {

struct TDepthSetting {
    int depth;       // the depth the probe is expected to choose
    bool shallow;
    int plies, rootPlies;
};
// Away from the root, so that neither the root's deep mode nor its own
// depths apply; 63 plies left make every reply be searched five plies deep.
constexpr TDepthSetting Settings[] = {{1, true, 5, 9}, {3, false, 5, 9}, {5, false, 63, 67}};

// Replies to the legal move after which White has no mate within `depth`.
int BruteRefutations(TChessboard& position, const TMove& move, int depth)
{
    TChessboard& p = brute::WithRoom(position, depth + 2);
    TChessboard* next = probe_test::PlayLegal(p, move);
    TMove replies[MAX_MOVES];
    const int m = GenerateLegalMoves(*next, replies, MAX_MOVES);
    int refutations = 0;
    for (int j = 0; j < m; ++j) {
        TChessboard* after = probe_test::PlayLegal(*next, replies[j]);
        // Shallow first: the exhaustive search finds a short mate late.
        bool mated = false;
        for (int k = 1; k <= depth && !mated; k += 2)
            mated = brute::WhiteMatesWithin(*after, k);
        refutations += !mated;
    }
    return refutations;
}

bool IsDoubleStep(const TChessboard& p, const TMove& m)
{
    return p.m_Squares[m.m_nFrom] == WP && m.m_nTo == m.m_nFrom + 16;
}

// Probes one move at one setting and compares with the exhaustive count.
void ExpectProbeCount(TChessProblem& problem, const TMove& move, const TDepthSetting& s, TCandidateProbeMember member)
{
    TChessboard& p = *problem.m_pStartBoard;
    p.m_nMoves = static_cast<uint16_t>(s.plies);
    p.m_nRootMoves = static_cast<uint16_t>(s.rootPlies);
    p.m_nHeuristics = 0;
    p.m_nPass = 2;
    TCandidateProbeInfo record{};
    InitRootMoveRecord(record, move);
    const int16_t result = predicate_guard::Guarded(
        p, "probe", [&] { return ProbeWhiteCandidate(member, p, record, s.shallow, true, false, false); });
    const int depth = SearchDataOf(p)->m_Probe.m_nCandidateProbeDepthCap;
    SCOPED_TRACE(probe_test::MoveText(move) + " depth " + std::to_string(depth));
    ASSERT_NE(result, PROBE_UNPLAYABLE);
    if (!s.shallow) {
        EXPECT_EQ(depth, s.depth);
    }
    const int expected = BruteRefutations(p, move, depth);
    // The codes above the counts are told apart from large counts by the
    // record's flags.
    if (record.m_bCertainRefutation) {
        // White cannot mate after some reply: the count stops there.
        EXPECT_TRUE(record.m_bCertainRefutation);
        EXPECT_GT(expected, result - PROBE_CERTAIN_BASE);
        return;
    }
    ASSERT_FALSE(record.m_bCut) << "no cut without heuristics";
    if (depth == 1 && IsDoubleStep(p, move)) {
        // After a double step the replies are asked for a mate in two by
        // checks: between the counts of the two depths.
        EXPECT_LE(result, expected);
        EXPECT_GE(result, BruteRefutations(p, move, 3));
        return;
    }
    EXPECT_EQ(result, expected);
    EXPECT_EQ(record.m_bGivesCheck, probe_test::PlayLegal(brute::WithRoom(p, 7), move)->m_nBlackKingChecker >= 0);
}

}  // namespace

TEST(CandidateProbe, RefutationCountsOnThePublishedMatesInTwoAndThree)
{
    int problems = 0, probed = 0;
    for (const test_data::TPublishedProblem& row : test_data::ReadProblemTable("directmates.tsv")) {
        if ((row.m_nMoves != 2 && row.m_nMoves != 3) || row.m_sKeysUci.empty())
            continue;
        ++problems;
        auto problem = solve_support::MakeProblem(row.m_sFen, 6);
        SetRegisterDepth(*problem->m_TemporaryRegister, ChooseRegisterBucketCount(11), true);
        TChessboard& p = *problem->m_pStartBoard;
        SCOPED_TRACE(row.m_sId + " " + row.m_sFen);
        const std::set<std::string> keys = test_data::UciSet(row.m_sKeysUci);
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(brute::WithRoom(p, 7), moves, MAX_MOVES);
        for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); ++i) {
            const bool key = keys.count(probe_test::MoveText(moves[i])) != 0;
            // The keys; every move at depth 1 on half the problems, at depth 3
            // every twentieth move (the exhaustive search of a move
            // that does not mate takes long).
            for (const TDepthSetting& s : Settings) {
                const bool sampled = key || (s.depth == 1 && problems % 2 == 0) || (s.depth == 3 && i % 20 == problems % 20);
                if (!sampled)
                    continue;
                ++probed;
                ExpectProbeCount(*problem, moves[i], s,
                                 (i + s.depth) % 2 ? TCandidateProbeMember::InnerB : TCandidateProbeMember::InnerA);
            }
        }
    }
    EXPECT_GE(problems, 80);
    EXPECT_GT(probed, 300);
}


TEST(CandidateProbe, AnswersThatAreNoCount)
{
    probe_bench::TProbeBench bench;
    // A pass asked while White is in check cannot be played.
    {
        TChessboard& p = bench.Set("4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", 5, 9);
        TCandidateProbeInfo record{};
        InitRootMoveRecord(record, MakeMove(4, 4));
        EXPECT_EQ(ProbeWhiteCandidate(TCandidateProbeMember::InnerB, p, record, false, false, false, true),
                  PROBE_UNPLAYABLE);
        EXPECT_EQ(record.m_nRepliesMade, 0);
    }
    // The black king takes White's last piece: White cannot mate any more,
    // a certain refutation.
    {
        TChessboard& p = bench.Set("8/8/8/8/8/8/6k1/K6R w - - 0 1", 5, 9);
        TCandidateProbeInfo record{};
        InitRootMoveRecord(record, solve_support::FromUci("h1h2"));
        const int16_t result = ProbeWhiteCandidate(TCandidateProbeMember::InnerB, p, record, false, false, false, false);
        EXPECT_TRUE(record.m_bCertainRefutation);
        EXPECT_GE(result, PROBE_CERTAIN_BASE);
        EXPECT_GE(record.m_nRepliesMade, 1);
    }
    // A mate at once: no refutation, the record says so.
    {
        TChessboard& p = bench.Set("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 5, 9);
        TCandidateProbeInfo record{};
        InitRootMoveRecord(record, solve_support::FromUci("a1a8"));
        EXPECT_EQ(ProbeWhiteCandidate(TCandidateProbeMember::EntryB, p, record, true, false, false, false), 0);
        EXPECT_TRUE(record.m_bMatesAtOnce);
        EXPECT_TRUE(record.m_bGivesCheck);
        EXPECT_FALSE(record.m_bDiscoveredOrDoubleCheck);
    }
    // A stalemate: no refutation either, but no mate at once.
    {
        TChessboard& p = bench.Set("7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", 5, 9);
        TCandidateProbeInfo record{};
        InitRootMoveRecord(record, solve_support::FromUci("f1f7"));
        EXPECT_EQ(ProbeWhiteCandidate(TCandidateProbeMember::InnerB, p, record, false, false, false, false), 0);
        EXPECT_FALSE(record.m_bMatesAtOnce);
    }
}

TEST(CandidateProbe, RepetitionInTheLaterPass)
{
    probe_bench::TProbeBench bench;
    // The rook and the king shuffle: Rh2-h1 brings back the board of two
    // moves before, Black to move.
    TChessboard* p = &bench.Set("k7/8/8/8/8/8/8/K6R w - - 0 1", 11);
    for (const char* move : {"h1h2", "a8b8", "h2h1", "b8a8", "h1h2", "a8b8"})
        p = probe_test::PlayLegalText(*p, move);
    TCandidateProbeInfo record{};
    InitRootMoveRecord(record, solve_support::FromUci("h2h1"));
    p->m_nPass = 2;
    EXPECT_EQ(ProbeWhiteCandidate(TCandidateProbeMember::InnerB, *p, record, true, false, false, false),
              PROBE_REPETITION);
    EXPECT_TRUE(record.m_bRepetition);
    // In the first pass the same move is probed like any other.
    InitRootMoveRecord(record, solve_support::FromUci("h2h1"));
    p->m_nPass = 1;
    EXPECT_NE(ProbeWhiteCandidate(TCandidateProbeMember::InnerB, *p, record, true, false, false, false),
              PROBE_REPETITION);
    EXPECT_FALSE(record.m_bRepetition);
}

TEST(CandidateProbe, DepthChoice)
{
    struct TCase {
        const char* fen;
        const char* move;
        TCandidateProbeMember member;
        bool shallow;
        int plies, rootPlies;
        bool bruteForce;
        int depth;   // the depth word after the probe
    };
    const TCase cases[] = {
        // Shallow: one ply; a pawn reaching the seventh with a promotion
        // Black cannot meet: three.
        {"8/7k/8/8/8/8/8/R5K1 w - - 0 1", "a1a2", TCandidateProbeMember::InnerB, true, 5, 9, false, 1},
        {"8/7k/P7/8/8/8/8/6K1 w - - 0 1", "a6a7", TCandidateProbeMember::InnerB, true, 5, 9, false, 3},
        // Elsewhere three; a capture onto a square Black does not attack,
        // with 13 plies or more, two more; a shallow one two more again
        // two plies below the root.
        {"7k/8/8/8/8/8/p7/R5K1 w - - 0 1", "a1a2", TCandidateProbeMember::InnerB, false, 13, 17, false, 5},
        {"7k/8/8/8/8/8/p7/R5K1 w - - 0 1", "a1a2", TCandidateProbeMember::InnerB, false, 13, 15, false, 5},
        {"7k/8/8/8/8/8/p7/R5K1 w - - 0 1", "a1a2", TCandidateProbeMember::InnerB, true, 13, 17, false, 3},
        {"7k/8/8/8/8/8/p7/R5K1 w - - 0 1", "a1a2", TCandidateProbeMember::InnerB, true, 13, 15, false, 5},
        {"7k/8/8/8/8/8/p7/R5K1 w - - 0 1", "a1a2", TCandidateProbeMember::InnerB, false, 11, 15, false, 3},
        // Long lines: five, or three while solving by brute force.
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", "a1a2", TCandidateProbeMember::InnerB, false, 63, 67, false, 5},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", "a1a2", TCandidateProbeMember::InnerB, false, 63, 67, true, 3},
        // The root's deep mode with few replies reads nine while every
        // reply is mated within it.
        {"7k/8/6K1/8/8/8/8/Q7 w - - 0 1", "a1a7", TCandidateProbeMember::Root, false, 21, 21, false, 9},
    };
    probe_bench::TProbeBench bench;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move + " plies " + std::to_string(c.plies));
        TChessboard& p = bench.Set(c.fen, c.plies, c.rootPlies);
        bench.Problem().m_bBruteForceRun = c.bruteForce;
        TCandidateProbeInfo record{};
        InitRootMoveRecord(record, solve_support::FromUci(c.move));
        const int16_t result = ProbeWhiteCandidate(c.member, p, record, c.shallow, false, false, false);
        EXPECT_NE(result, PROBE_UNPLAYABLE);
        EXPECT_EQ(SearchDataOf(p)->m_Probe.m_nCandidateProbeDepthCap, c.depth);
        bench.Problem().m_bBruteForceRun = 0;
    }
}

TEST(CandidateProbe, CheapRefutationsByMember)
{
    probe_bench::TProbeBench bench;
    // The knight's steps refute Rh2 and land where White takes nothing.
    const std::string fen = "k7/8/8/3n4/8/8/8/K6R w - - 0 1";
    int counts[2] = {};
    int results[2] = {};
    const TCandidateProbeMember members[2] = {TCandidateProbeMember::InnerB, TCandidateProbeMember::EntryB};
    for (int i = 0; i < 2; ++i) {
        TChessboard& p = bench.Set(fen, 5, 9);
        TCandidateProbeInfo record{};
        InitRootMoveRecord(record, solve_support::FromUci("h1h2"));
        results[i] = ProbeWhiteCandidate(members[i], p, record, false, false, false, false);
        counts[i] = record.m_nCheapRefutations;
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(counts[0], 1) << "the inner member counts one";
    EXPECT_GE(counts[1], 5) << "the entry member counts each";
}
