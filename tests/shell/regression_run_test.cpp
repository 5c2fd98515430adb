// The regression run: every problem of a collection solved in turn, one
// line per problem in RegressionTest.log, "ok" where the keys are the
// expected ones and "failed" where they are not.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/regression_support.h"

namespace {

const char* Collection = R"(2 #2
{
	FEN: 8/3R4/5k2/8/6B1/6N1/4N3/K1B5
	Answer:  Bg4-f5
}

3 #2
{
	FEN: 2k1r3/Qr1p4/2p1q3/Bp6/4NN1n/1P5B/1P1Q4/KR6
	Answer:  Qd2:d7
}

4 #2
{
	FEN: 8/2R5/4k3/6P1/4P3/4K1Q1/8/8
	Answer:  KEY
}
)";

// Runs the collection (with the key of problem 4 given) and answers the
// result lines of RegressionTest.log.
std::vector<std::string> RunRegression(const std::string& key4)
{
    std::string text = Collection;
    text.replace(text.find("KEY"), 3, key4);
    std::vector<std::string> lines;
    std::istringstream log(regression_support::RunRegressionLog(text, "keys_" + key4));
    for (std::string line; std::getline(log, line);)
        if (line.rfind("[", 0) == 0)
            lines.push_back(line);
    return lines;
}

}  // namespace

TEST(RegressionRun, ExpectedKeysGiveOnlyOkLines)
{
    const std::vector<std::string> lines = RunRegression("Ke3-f4");
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find(" ok ("), std::string::npos) << line;
    EXPECT_NE(lines[0].find("Test #2 "), std::string::npos);
    EXPECT_NE(lines[2].find("Test #4 "), std::string::npos);
}

TEST(RegressionRun, OneChangedExpectedKeyGivesOneFailedLine)
{
    const std::vector<std::string> lines = RunRegression("Qg3-g4");
    ASSERT_EQ(lines.size(), 3u);
    int failed = 0;
    for (const std::string& line : lines)
        failed += line.find("failed") != std::string::npos ? 1 : 0;
    EXPECT_EQ(failed, 1);
    EXPECT_NE(lines[2].find("Test #4 M0 failed"), std::string::npos) << lines[2];
}

// With the mirrored passes every problem is solved a second time on its
// mirrored position, whose key is the mirrored expected key: an "ok" line
// for each pass; a NOMIRROR problem has its own position only.
TEST(RegressionRun, MirroredPassesGiveTheirOwnOkLines)
{
    const std::string collection =
        "2 #2\n{\n\tFEN: 8/3R4/5k2/8/6B1/6N1/4N3/K1B5\n\tAnswer:  Bg4-f5\n}\n\n"
        "4 #2 NOMIRROR\n{\n\tFEN: 8/2R5/4k3/6P1/4P3/4K1Q1/8/8\n\tAnswer:  Ke3-f4\n}\n";
    std::vector<std::string> lines;
    std::istringstream log(regression_support::RunRegressionLog(collection, "mirror", true));
    for (std::string line; std::getline(log, line);)
        if (line.rfind("[", 0) == 0)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find(" ok ("), std::string::npos) << line;
    EXPECT_NE(lines[0].find("Test #2 M0 ok"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Test #2 M1 ok"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("Test #4 M0 ok"), std::string::npos) << lines[2];
}
