// White's threat after Black's pass: the shortest mates found against the
// brute-force reference, the cases that have none, and the status text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/notation.h"
#include "problem/display_services.h"
#include "shell/threats.h"
#include "tests/support/brute_force.h"
#include "tests/support/solve_support.h"

namespace {

TMove Move(const char* from, const char* to)
{
    return TMove{static_cast<uint8_t>(MakeSquare(from[0] - 'a', from[1] - '1')),
                 static_cast<uint8_t>(MakeSquare(to[0] - 'a', to[1] - '1')), 0, 0};
}

std::set<std::string> Texts(const TThreatMap& threats, uint16_t plies)
{
    std::set<std::string> texts;
    if (const auto it = threats.find(plies); it != threats.end())
        for (const auto& entry : it->second)
            texts.insert(entry.second);
    return texts;
}

}  // namespace

TEST(Threats, BackRankThreatAfterAQuietMove)
{
    auto problem = solve_support::MakeProblem("7k/6pp/8/8/8/8/8/R1K5 w - - 0 1", 2);
    TThreatMap threats;
    EXPECT_EQ(FindThreatAfterWhiteMove(*problem->m_pStartBoard, Move("c1", "d2"), threats), 1);
    EXPECT_EQ(Texts(threats, 1), std::set<std::string>{"Ra1-a8"});
    EXPECT_EQ(FormatThreatsText(threats, true), "; threat: Ra1-a8 (#1)");
    EXPECT_EQ(FormatThreatsText(threats, false), "threat: Ra1-a8 (#1)");
    EXPECT_EQ(FormatThreatsText(TThreatMap(), true), "");
}

TEST(Threats, NoThreatAfterAMateACheckOrTheLastPly)
{
    auto problem = solve_support::MakeProblem("7k/6pp/8/8/8/8/8/R1K5 w - - 0 1", 2);
    TThreatMap threats;
    EXPECT_EQ(FindThreatAfterWhiteMove(*problem->m_pStartBoard, Move("a1", "a8"), threats), 0) << "the move mates";
    EXPECT_EQ(FindThreatAfterWhiteMove(*problem->m_pStartBoard, Move("a1", "e1"), threats), 0)
        << "no mate in one after e1";
    EXPECT_TRUE(threats.empty());
    auto one = solve_support::MakeProblem("7k/6pp/8/8/8/8/8/R1K5 w - - 0 1", 1);
    EXPECT_EQ(FindThreatAfterWhiteMove(*one->m_pStartBoard, Move("c1", "d2"), threats), 0) << "one ply left";
}

TEST(Threats, TwoMateInOneThreatsStopTheSearchAtOnePly)
{
    // Two rooks: after the pass both Ra1-a8 and Rb1-b8 mate at once.
    auto problem = solve_support::MakeProblem("7k/6pp/8/8/8/8/8/RR2K3 w - - 0 1", 3);
    TThreatMap threats;
    EXPECT_EQ(FindThreatAfterWhiteMove(*problem->m_pStartBoard, Move("e1", "d2"), threats), 2);
    EXPECT_EQ(Texts(threats, 1), (std::set<std::string>{"Ra1-a8", "Rb1-b8"}));
    EXPECT_EQ(threats.size(), 1u);
}

TEST(Threats, KeyThreatsAgreeWithBruteForce)
{
    const struct {
        const char* fen;
        const char* from;
        const char* to;
        bool threatens;
    } cases[] = {
        // Two published keys of the sample collection that threaten no mate
        // in one (Black's pass leaves White without one).
        {"8/3R4/5k2/8/6B1/6N1/4N3/K1B5 w - - 0 1", "g4", "f5", false},
        {"8/2R5/4k3/6P1/4P3/4K1Q1/8/8 w - - 0 1", "e3", "f4", false},
        {"7k/6pp/8/8/8/8/8/R1K5 w - - 0 1", "c1", "d2", true},
        {"6k1/5ppp/8/8/8/8/5PPP/1Q4K1 w - - 0 1", "g1", "h1", true},
    };
    for (const auto& c : cases) {
        auto problem = solve_support::MakeProblem(c.fen, 2);
        TThreatMap threats;
        FindThreatAfterWhiteMove(*problem->m_pStartBoard, Move(c.from, c.to), threats);
        // The reference: after the key and a pass, every White mate in one.
        auto reference = solve_support::MakeProblem(c.fen, 2);
        TChessboard* after = PlayMove(reference->m_pStartBoard, Move(c.from, c.to));
        ASSERT_NE(after, nullptr);
        TChessboard passed = *after;
        passed.m_nMoves = 1;
        passed.m_pParent = after;
        const uint8_t king = static_cast<uint8_t>(after->BlackKingSquare());
        passed.m_LastMove = TMove{king, king, 0, 0};
        std::set<std::string> expected;
        for (const TMove& m : brute::Keys(passed, 1))
            expected.insert(MoveNotationString(m, passed.m_Squares[m.m_nFrom], passed.m_Squares[m.m_nTo] != 0));
        EXPECT_EQ(Texts(threats, 1), expected) << c.fen;
        EXPECT_EQ(!expected.empty(), c.threatens) << c.fen;
    }
}
