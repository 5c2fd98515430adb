// The quick mate answer: the register's facts first, then the mate tests,
// which never answer "no mate".
#include <gtest/gtest.h>

#include <string>

#include "engine/search/cached_mate_probe.h"
#include "registers/temporary/temporary_register.h"
#include "tests/support/solve_support.h"

namespace {

using solve_support::MakeProblem;
using solve_support::RegisterNodeProblem;

TEST(CachedMateProbe, MateTestsOnlyForDeepProbes)
{
    struct Row {
        const char* m_Fen;
        int m_nPlies, m_nDepth;
        uint8_t m_nAnswer;
        const char* m_Note;
    };
    const Row rows[] = {
        {"k7/8/1K6/8/8/8/8/2R5 w", 1, 6, 1, "mate in one"},
        {"k7/8/1K6/8/8/8/8/2R5 w", 1, 5, CACHED_MATE_UNDECIDED, "too shallow a probe for the tests"},
        {"k7/8/8/8/8/8/8/K1R5 w", 1, 6, CACHED_MATE_UNDECIDED, "no mate in one: undecided, never 0"},
        {"k7/8/2K5/8/8/8/8/1R6 w", 5, 6, 1, "a mate in two found on the copy"},
        {"k7/8/8/8/8/8/8/K1R5 w", 5, 6, CACHED_MATE_UNDECIDED, "no mate in two: undecided"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_Note);
        auto problem = RegisterNodeProblem(row.m_Fen, row.m_nPlies);
        TChessboard& P = *problem->m_pStartBoard;
        EXPECT_EQ(HasWhiteMateInOneCached(P, row.m_nDepth), row.m_nAnswer);
        EXPECT_EQ(P.m_nMoves, row.m_nPlies);
    }
}

TEST(CachedMateProbe, RegisterFactsAnswerFirst)
{
    for (const bool mate : {true, false}) {
        SCOPED_TRACE(mate ? "mate" : "no mate");
        auto problem = RegisterNodeProblem("k7/8/8/8/8/8/8/K1R5 w", 5);
        TChessboard& P = *problem->m_pStartBoard;
        InsertIntoTemporaryRegister(*problem->m_TemporaryRegister, 5, P, mate);
        EXPECT_EQ(HasWhiteMateInOneCached(P, 0), mate ? 1 : 0);
    }
    // Too few plies left to ask the register: the shallow probe stays undecided.
    auto problem = RegisterNodeProblem("k7/8/8/8/8/8/8/K1R5 w", 1);
    TChessboard& P = *problem->m_pStartBoard;
    InsertIntoTemporaryRegister(*problem->m_TemporaryRegister, 1, P, false);
    EXPECT_EQ(HasWhiteMateInOneCached(P, 0), CACHED_MATE_UNDECIDED);
}

}  // namespace
