// The regression run's check of Black's best defence along a problem's main
// variant: published three-movers whose main-line defence is the only reply
// White cannot mate sooner; one changed expected defence gives exactly one
// "Error in best defence" line.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/regression_support.h"

namespace {

const char* Collection = R"(12 #3 GUICHECKBESTDEFENCE 1
//!VARIANTS
//!{Main variant} Bf3-d5 Bc6:d5
//!ENDVARIANTS
{
	FEN: B1R5/3p4/2bp4/4k3/2P3K1/2P2B2/5R2/8
	Answer:  Bf3-d5
}

30 #3 GUICHECKBESTDEFENCE 1
//!VARIANTS
//!{Main variant} Kf4-f5 Kd4-d3
//!ENDVARIANTS
{
	FEN: 1Q6/8/1p6/1PpN4/2Pk1KPP/pP1N4/P7/8
	Answer:  Kf4-f5
}

55 #3 GUICHECKBESTDEFENCE 1
//!VARIANTS
//!{Main variant} Kd6-d7 REPLY
//!ENDVARIANTS
{
	FEN: 8/8/3K4/2R5/8/2Pk4/5Q2/8
	Answer:  Kd6-d7
}
)";

// Runs the collection (with the expected defence of problem 55 given) and
// answers the whole RegressionTest.log.
std::string RunRegression(const std::string& defence55)
{
    std::string text = Collection;
    text.replace(text.find("REPLY"), 5, defence55);
    return regression_support::RunRegressionLog(text, "defences_" + defence55);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(RegressionDefence, MainLineDefencesGiveOnlyOkLines)
{
    const std::string log = RunRegression("Kd3-e4");
    EXPECT_EQ(Count(log, " ok ("), 3u) << log;
    EXPECT_EQ(Count(log, "ailed"), 0u) << log;
}

TEST(RegressionDefence, OneChangedExpectedDefenceGivesOneFailedLine)
{
    const std::string log = RunRegression("Kd3-e3");
    EXPECT_EQ(Count(log, " ok ("), 3u) << log;
    EXPECT_EQ(Count(log, "Failed: Error in best defence:"), 1u) << log;
    EXPECT_EQ(Count(log, "ailed"), 1u) << log;
    EXPECT_NE(log.find("Test #55 Failed: Error in best defence:\n\nexpected "), std::string::npos) << log;
}

}  // namespace
