// The regression run's check of Black's best defence along a problem's main
// variant: published three-movers whose main-line defence is the only reply
// White cannot mate sooner; one changed expected defence gives exactly one
// "Error in best defence" line.
#include <gtest/gtest.h>

#include <string>

#include "board/perft.h"
#include "problem/display_services.h"
#include "tests/support/after_key.h"
#include "tests/support/brute_force.h"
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

namespace {

// White's mate after the main line's key and defence of problem 55, as the
// collection writes a move ("Qf2-f5", ":" for a capture), found by the
// exhaustive reference; empty unless exactly one move mates in two.
std::string AuxiliaryMate()
{
    auto problem = solve_support::MakeProblem("8/8/3K4/2R5/8/2Pk4/5Q2/8 w - - 0 1", 3);
    TChessboard* afterKey = solve_support::PlayKeyUci(*problem, "d6d7");
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(*afterKey, replies, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (solve_support::Uci(replies[i]) != "d3e4")
            continue;
        TChessboard* after = PlayMove(afterKey, replies[i]);
        const std::vector<TMove> keys = brute::Keys(*after, 3);
        if (keys.size() != 1 || !brute::Keys(*after, 1).empty())
            return "";
        const TMove& key = keys.front();
        const char letters[] = "?KP?B???R???Q???N";
        const uint8_t piece = after->m_Squares[key.m_nFrom];
        std::string text(1, letters[PieceKind(piece)]);
        const std::string uci = solve_support::Uci(key);
        return text + uci.substr(0, 2) + (after->m_Squares[key.m_nTo] ? ":" : "-") + uci.substr(2, 2);
    }
    return "";
}

// With the auxiliary checks White's next move of the main variant is found
// by a solve of the position reached: the variant's own mate gives an "ok"
// line only, a changed one exactly one "Error in auxMate" line.
TEST(RegressionDefence, AuxiliaryMateCheck)
{
    const std::string mate = AuxiliaryMate();
    ASSERT_FALSE(mate.empty()) << "a unique mate in two after the main line";
    const auto run = [](const std::string& whiteMove, const std::string& name) {
        const std::string text = std::string("55 #3 GUICHECKBESTDEFENCEANDAUX 1\n//!VARIANTS\n//!{Main variant} "
                                             "Kd6-d7 Kd3-e4 ") +
                                 whiteMove +
                                 "\n//!ENDVARIANTS\n{\n\tFEN: 8/8/3K4/2R5/8/2Pk4/5Q2/8\n\tAnswer:  Kd6-d7\n}\n";
        return regression_support::RunRegressionLog(text, name);
    };
    const std::string good = run(mate, "aux_good");
    EXPECT_EQ(Count(good, " ok ("), 1u) << good;
    EXPECT_EQ(Count(good, "ailed"), 0u) << good;
    const std::string other = mate.rfind("Q", 0) == 0 ? "Rc5-c8" : "Qf2-f8";
    const std::string bad = run(other, "aux_bad");
    EXPECT_EQ(Count(bad, "Failed: Error in auxMate:"), 1u) << bad;
    EXPECT_EQ(Count(bad, "ailed"), 1u) << bad;
}

}  // namespace
