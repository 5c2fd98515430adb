#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/text_utils.h"
#include "problem/collection_file.h"
#include "problem/fen.h"
#include "tests/support/test_data.h"

namespace {

// The keys of the published problems, by placement, as "e2e4q" texts.
std::map<std::string, std::set<std::string>> PublishedKeys()
{
    std::map<std::string, std::set<std::string>> keys;
    for (const test_data::TPublishedProblem& problem : test_data::ReadProblemTable("directmates.tsv"))
        keys[problem.m_sFen.substr(0, problem.m_sFen.find(' '))] = test_data::UciSet(problem.m_sKeysUci);
    return keys;
}

std::string Uci(const TMove& move)
{
    std::string text;
    text += static_cast<char>('a' + SquareFile(move.m_nFrom));
    text += static_cast<char>('1' + SquareRank(move.m_nFrom));
    text += static_cast<char>('a' + SquareFile(move.m_nTo));
    text += static_cast<char>('1' + SquareRank(move.m_nTo));
    const char promotion[] = {0, 0, 0, 0, 'b', 0, 0, 0, 'r', 0, 0, 0, 'q', 0, 0, 0, 'n'};
    if (move.PromotionKind() && move.PromotionKind() <= 16 && promotion[move.PromotionKind()])
        text += promotion[move.PromotionKind()];
    return text;
}

// The sample collection holds published problems with their keys.
TEST(SampleCollection, HoldsPublishedProblemsWithTheirKeys)
{
    const auto published = PublishedKeys();
    ASSERT_FALSE(published.empty());
    TProblemMap problems;
    testing::internal::CaptureStdout();
    ReadProblemCollection(ToWide(std::string(BRENMOOR_TEST_DATA_DIR) + "/../../sample_problems.cp"), problems, false);
    testing::internal::GetCapturedStdout();
    ASSERT_GE(problems.size(), 4u);
    for (const auto& [number, problem] : problems) {
        const std::string placement = PositionToFenString(*problem->m_pStartBoard, true);
        SCOPED_TRACE(placement);
        const auto it = published.find(placement);
        ASSERT_NE(it, published.end());
        std::set<std::string> answers;
        for (const TMove& move : problem->m_ExpectedAnswer.m_Moves)
            answers.insert(Uci(move));
        EXPECT_EQ(answers, it->second);
        EXPECT_EQ(problem->m_bInvalidStartPosition, 0);
    }
}

}  // namespace
