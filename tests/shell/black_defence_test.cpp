// Black's best defence from the window: after the key of a published three-
// or four-mover, the defence named is the main line's (the one reply that
// White cannot mate sooner, judged by the exhaustive reference), and the
// problem's temporary register holds exactly what it held before.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>

#include "board/perft.h"
#include "board/validation.h"
#include "problem/display_services.h"
#include "registers/temporary/temporary_register.h"
#include "shell/black_defence.h"
#include "tests/support/after_key.h"
#include "tests/support/brute_force.h"
#include "tests/support/solve_support.h"

namespace {

TMove FindLegal(TChessboard& position, const std::string& uci)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(position, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (solve_support::Uci(moves[i]) == uci)
            return moves[i];
    return TMove{};
}

// The replies after which White's mate takes the full length: the main
// line's defence when there is exactly one.
std::vector<TMove> LongestResistingReplies(TChessboard& afterKey)
{
    std::vector<TMove> longest;
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(afterKey, replies, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(afterKey);
        TMove reply = replies[i];
        brute::MakeLegal(*after, &reply);
        if (!brute::WhiteMatesWithin(*after, afterKey.m_nMoves - 3))
            longest.push_back(replies[i]);
    }
    return longest;
}

// The register's whole contents, as its file form writes them.
std::string RegisterImage(TAggregatedTemporaryChessboardRegister& reg, uint16_t plies)
{
    std::FILE* file = std::tmpfile();
    uint64_t written = 0;
    for (uint16_t level = 0; level <= plies; ++level)
        reg.SaveExact(file, ~0ull, written, level);
    std::string image(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    const size_t read = std::fread(image.data(), 1, image.size(), file);
    std::fclose(file);
    image.resize(read);
    return image;
}

TEST(BlackDefence, MainLineOfPublishedThreeAndFourMovers)
{
    int compared = 0;
    for (const auto& row : solve_support::ReadProblemTable("directmates.tsv")) {
        if ((row.m_nMoves != 3 && row.m_nMoves != 4) || row.m_sKeysUci.empty() ||
            row.m_sKeysUci.find(' ') != std::string::npos)
            continue;
        SCOPED_TRACE(row.m_sId + " " + row.m_sFen + " key " + row.m_sKeysUci);
        auto problem = solve_support::MakeProblem(row.m_sFen, row.m_nMoves);
        TChessboard& start = *problem->m_pStartBoard;
        const TMove key = FindLegal(start, row.m_sKeysUci);
        ASSERT_FALSE(key.m_nFrom == 0 && key.m_nTo == 0);
        TChessboard* afterKey = PlayMove(&start, key);
        ASSERT_NE(afterKey, nullptr);
        const std::vector<TMove> longest = LongestResistingReplies(*afterKey);
        if (longest.size() != 1)
            continue;
        const TBlackDefence found = FindBlackDefence(*problem, *afterKey);
        EXPECT_EQ(solve_support::Uci(found.m_Defence), solve_support::Uci(longest.front()));
        if (!found.m_bSingleReply) {
            EXPECT_EQ(found.m_nVerdict, 1) << "the published key mates against every defence";
        }
        ++compared;
    }
    EXPECT_GE(compared, 3);
}

TEST(BlackDefence, TheTemporaryRegisterHoldsItsContentsAgain)
{
    struct TCase {
        const char* m_sFen;
        int m_nMoves;
        const char* m_sKey;
    };
    // A published three-mover and a five-mover, whose defence searches go
    // deep enough to store facts of their own.
    for (const TCase& c : {TCase{"B1R5/3p4/2bp4/4k3/2P3K1/2P2B2/5R2/8 w - - 0 1", 3, "f3d5"},
                           TCase{"1Q6/8/8/1K6/8/8/1p6/1k6 w - - 0 1", 7, "b5c4"}}) {
        SCOPED_TRACE(c.m_sFen);
        auto problem = solve_support::MakeProblem(c.m_sFen, c.m_nMoves);
        TChessboard& start = *problem->m_pStartBoard;
        const uint16_t plies = start.m_nMoves;
        TAggregatedTemporaryChessboardRegister& reg = *problem->m_TemporaryRegister;
        SetRegisterDepth(reg, ChooseRegisterBucketCount(plies), true);
        // Facts of earlier solves: the positions after each White move.
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(start, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            TChessboard* after = PlayMove(&start, moves[i]);
            ASSERT_NE(after, nullptr);
            InsertIntoTemporaryRegister(reg, after->m_nMoves, *after, i % 2 == 0);
        }
        const int32_t count = reg.GetCount();
        ASSERT_GT(count, 0);
        const std::string before = RegisterImage(reg, plies);
        TChessboard* afterKey = PlayMove(&start, FindLegal(start, c.m_sKey));
        ASSERT_NE(afterKey, nullptr);
        // The register is saved again and again meanwhile, as a save asked
        // for during the analysis would: the exchanges wait for each save.
        std::atomic<bool> done{false};
        std::thread saver([&] {
            while (!done.load()) {
                RegisterImage(reg, plies);
            }
        });
        const TBlackDefence found = FindBlackDefence(*problem, *afterKey);
        done = true;
        saver.join();
        // The three-mover's defence is the only reply that is not mated in
        // one, found without a search; the seven-mover's needs the search.
        if (c.m_nMoves == 3) {
            EXPECT_TRUE(found.m_bPreventsShortMate);
        } else {
            EXPECT_FALSE(found.m_bSingleReply);
            EXPECT_EQ(found.m_nVerdict, 1);
        }
        EXPECT_EQ(problem->m_TemporaryRegister, &reg) << "the problem keeps its register object";
        EXPECT_EQ(reg.GetCount(), count);
        EXPECT_TRUE(RegisterImage(reg, plies) == before) << "the register's contents changed";
    }
}

TEST(BlackDefence, SolveCopyForDefenceLeavesTheProblemAsItWas)
{
    auto problem = solve_support::MakeProblem("8/2P5/8/8/8/8/N7/k1K5 w - - 0 1", 3);
    const uint16_t plies = problem->m_pStartBoard->m_nMoves;
    SolveCopyForDefence(*problem, nullptr);  // any word; the copy is thrown away
    EXPECT_EQ(problem->m_pStartBoard->m_nMoves, plies);
    // A start position that fails its validation (Black in check with
    // White to move) gives 0.
    auto invalid = solve_support::MakeProblem("k7/8/8/8/8/8/8/R6K w - - 0 1", 3);
    EXPECT_EQ(SolveCopyForDefence(*invalid, nullptr), 0u);
}

}  // namespace

namespace {

// The only reply that is not mated at once: against the reference, after
// the keys of published problems, a single survivor is the one reply that
// resists longer than a mate in one or two, and with two survivors there is
// no answer.
TEST(BlackDefence, OnlyReplyAvoidingShortMate)
{
    int named = 0, refused = 0;
    for (auto& entry : solve_support::SingleKeyProblems(3, 4, 20)) {
        SCOPED_TRACE(entry.m_sTrace);
        TChessboard* afterKey = entry.m_pAfterKey;
        ASSERT_NE(afterKey, nullptr);
        const int shortPlies = afterKey->m_nMoves - 1 > 3 ? 3 : 1;
        std::vector<TMove> surviving;
        TMove replies[MAX_MOVES];
        const int n = GenerateLegalMoves(*afterKey, replies, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            TChessboard* after = CopyToNextPly(*afterKey);
            TMove reply = replies[i];
            brute::MakeLegal(*after, &reply);
            if (!brute::WhiteMatesWithin(*after, shortPlies))
                surviving.push_back(replies[i]);
        }
        TMove move{};
        const bool found = FindOnlyReplyAvoidingShortMate(*afterKey, move);
        EXPECT_EQ(found, surviving.size() == 1);
        if (found) {
            EXPECT_EQ(solve_support::Uci(move), solve_support::Uci(surviving.front()));
            ++named;
        } else {
            ++refused;
        }
    }
    EXPECT_GT(named, 0);
    EXPECT_GT(refused, 0);
}

// Elimination keeps the moves that resist longest of what it tests: after
// the keys of published problems the move it answers is not mated in one
// (nor in two when some other move is not), by the reference.
TEST(BlackDefence, EliminationKeepsAMoveThatResists)
{
    int tested = 0;
    for (auto& entry : solve_support::SingleKeyProblems(2, 4, 12)) {
        SCOPED_TRACE(entry.m_sTrace);
        TChessboard* afterKey = entry.m_pAfterKey;
        ASSERT_NE(afterKey, nullptr);
        const TMove chosen = ChooseDefenceByElimination(*afterKey);
        ASSERT_NE(chosen.m_nFrom, chosen.m_nTo) << "Black has moves";
        const auto matedWithin = [&](const TMove& reply, int plies) {
            TChessboard* after = CopyToNextPly(*afterKey);
            TMove move = reply;
            brute::MakeLegal(*after, &move);
            return after->m_nMoves >= plies && brute::WhiteMatesWithin(*after, plies);
        };
        TMove replies[MAX_MOVES];
        const int n = GenerateLegalMoves(*afterKey, replies, MAX_MOVES);
        for (const int plies : {1, 3}) {
            bool anyResists = false;
            for (int i = 0; i < n; ++i)
                anyResists = anyResists || !matedWithin(replies[i], plies);
            if (anyResists) {
                EXPECT_FALSE(matedWithin(chosen, plies)) << solve_support::Uci(chosen) << " within " << plies;
            }
        }
        ++tested;
    }
    EXPECT_GE(tested, 12);
    // Mated: no move at all.
    auto mated = solve_support::MakeProblem("k1Q5/8/1K6/8/8/8/8/8 w - - 0 1", 2);
    TChessboard& position = *mated->m_pStartBoard;
    position.m_nMoves = position.m_nRootMoves = 2;
    ASSERT_TRUE(ValidatePositionQuiet(position, true));
    const TMove none = ChooseDefenceByElimination(position);
    EXPECT_EQ(none.m_nFrom, none.m_nTo);
}

}  // namespace
