// The search-only rules of the move makers (material refusals, "White can no
// longer mate" answers, veto modes) against the analysis makers, and their
// soundness against an exhaustive mate search on small material.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "board/validation.h"
#include "engine/runtime/search_data.h"
#include "problem/fen.h"
#include "tests/support/brute_force.h"

namespace {

// A position from a FEN with exactly `plies` plies left.
struct TFixture {
    TRootPosition m_Root;
    TFixture(const std::string& fen, int plies) : m_Root(fen, 1)
    {
        m_Root.Board().m_nMoves = static_cast<uint16_t>(plies);
        m_Root.Board().m_nRootMoves = static_cast<uint16_t>(plies);
        m_Root.Board().m_nPass = 1;
    }
    TChessboard& Board() { return m_Root.Board(); }
};

TMove Move(const char* text)
{
    const int from = (text[0] - 'a') + 8 * (text[1] - '1');
    const int to = (text[2] - 'a') + 8 * (text[3] - '1');
    int promotion = 0;
    switch (text[4]) {
    case 'q': promotion = KIND_QUEEN; break;
    case 'r': promotion = KIND_ROOK; break;
    case 'b': promotion = KIND_BISHOP; break;
    case 'n': promotion = KIND_KNIGHT; break;
    default: break;
    }
    return MakeMove(from, to, promotion);
}

struct TRuleCase {
    const char* m_Name;
    const char* m_Fen;
    int m_nPlies;
    const char* m_Move;
    uint16_t m_wStateFlagsBefore;
    uint8_t m_nSearchResult;    // MakeWhiteMove / MakeBlackMove
    uint8_t m_nAnalysisResult;  // the analysis makers
};

const TRuleCase RuleCases[] = {
    // White takes Black's last man with a lone bishop: no mate is possible.
    {"lone_bishop_capture_refused", "8/8/8/8/3p4/8/1B6/K6k w", 5, "b2d4", 0, MOVE_REFUSED, MOVE_MADE},
    // Bishops of both colours can still mate.
    {"two_colour_bishops_capture_kept", "8/8/8/8/3p4/8/1BB5/K6k w", 5, "b2d4", 0, MOVE_MADE, MOVE_MADE},
    // Bishops of one colour cannot.
    {"same_colour_bishops_capture_refused", "8/8/8/8/3p4/8/1B6/K1B4k w", 5, "b2d4", 0, MOVE_REFUSED, MOVE_MADE},
    // A lone knight takes the last man: refused.
    {"lone_knight_capture_refused", "8/8/8/8/3p4/1N6/8/K6k w", 5, "b3d4", 0, MOVE_REFUSED, MOVE_MADE},
    // Black takes White's last pawn, leaving a lone knight: no mate left.
    {"black_takes_last_pawn_vs_knight", "8/8/8/8/8/8/6Pk/K5N1 b", 6, "h2g2", 0, MOVE_NO_MATE_LEFT, MOVE_MADE},
    // Pawns against a king hemmed in by its own pieces: 1.e6 mates, so the
    // capture on e7 is no refutation (the old pawn-race rule called it one).
    {"pawn_mate_against_own_blockers", "2bqnb2/2pkN3/2pp4/4PP2/8/8/8/K7 b", 4, "f8e7", 0, MOVE_MADE, MOVE_MADE},
    // Knight against bishop: the bishop blocks its own king and Ng6 mates.
    {"knight_against_self_blocking_bishop", "7k/5b2/7K/4N3/8/8/8/8 b", 6, "f7g8", STATE_MINOR_ENDING, MOVE_MADE,
     MOVE_MADE},
    // Two knights against a bare king that walked into a mate in one.
    {"two_knights_mate_in_one_kept", "8/k1K5/2N5/3N4/8/8/8/8 b", 6, "a7a8", STATE_MINOR_ENDING, MOVE_MADE, MOVE_MADE},
    // Two knights without a mate in one cannot force mate.
    {"two_knights_no_mate", "8/8/8/3k4/8/8/8/K1NN4 b", 6, "d5e5", STATE_MINOR_ENDING, MOVE_NO_MATE_LEFT, MOVE_MADE},
};

class MakerRules : public ::testing::TestWithParam<TRuleCase> {};

TEST_P(MakerRules, SearchMakerAgainstAnalysisMaker)
{
    const TRuleCase& c = GetParam();
    TFixture fixture(c.m_Fen, c.m_nPlies);
    TChessboard& p = fixture.Board();
    p.m_wStateFlags |= c.m_wStateFlagsBefore;
    TMove move = Move(c.m_Move);
    TChessboard* next = CopyToNextPly(p);
    const uint8_t search = p.IsWhiteToMove() ? MakeWhiteMove(*next, &move) : MakeBlackMove(*next, &move, 0);
    EXPECT_EQ(search, c.m_nSearchResult);
    move = Move(c.m_Move);
    next = CopyToNextPly(p);
    const uint8_t analysis =
        p.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(*next, &move) : MakeBlackMoveForAnalysis(*next, &move, 0);
    EXPECT_EQ(analysis, c.m_nAnalysisResult);
}

INSTANTIATE_TEST_SUITE_P(Table, MakerRules, ::testing::ValuesIn(RuleCases),
                         [](const auto& info) { return std::string(info.param.m_Name); });

TEST(MakerRules, PawnMateAgainstOwnBlockersIsMateInOne)
{
    TFixture fixture("2bqn3/2pkb3/2pp4/4PP2/8/8/8/K7 w", 1);
    TChessboard& p = fixture.Board();
    const auto keys = brute::Keys(p, 1);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], Move("e5e6"));
    EXPECT_TRUE(HasWhiteMateInOne(p));
}

TEST(MakerRules, KnightAgainstBishopCheckmateIsRecognised)
{
    TFixture fixture("6bk/8/6NK/8/8/8/8/8 b", 2);
    TChessboard& p = fixture.Board();
    ASSERT_GE(p.m_nBlackKingChecker, 0);
    EXPECT_FALSE(CanBlackKingEscapeCheck(p));
    EXPECT_TRUE(brute::IsMated(p));
}

TEST(MakerRules, VetoModesApplyToBothMakers)
{
    for (int mode : {1, 2}) {
        TFixture fixture("4k3/8/8/8/8/8/4P3/4K3 w", 5);
        TChessboard& p = fixture.Board();
        p.m_nVetoMode = static_cast<uint8_t>(mode);
        // e2-e4 is refused in both modes whatever the colour of e4.
        TMove move = Move("e2e4");
        EXPECT_EQ(MakeWhiteMove(*CopyToNextPly(p), &move), MOVE_REFUSED);
        move = Move("e2e4");
        EXPECT_EQ(MakeWhiteMoveForAnalysis(*CopyToNextPly(p), &move), MOVE_REFUSED);
        // e2-e3 only onto the allowed colour.
        move = Move("e2e3");
        const uint8_t expected = SquareColour(20) == (mode & 1) ? MOVE_MADE : MOVE_REFUSED;
        EXPECT_EQ(MakeWhiteMove(*CopyToNextPly(p), &move), expected);
    }
}

TEST(MakerRules, ListModeRemovesBlackBishopOnlyInTheSearch)
{
    TFixture fixture("4k3/8/2b5/8/8/8/4P3/4K3 w", 5);
    TChessboard& p = fixture.Board();
    p.m_nVetoMode = 3;
    SearchDataOf(p)->m_ClassifySets.m_V1.Clear();
    SearchDataOf(p)->m_ClassifySets.m_V2.Clear();
    TMove move = Move("e2e3");
    TChessboard* next = CopyToNextPly(p);
    ASSERT_EQ(MakeWhiteMove(*next, &move), MOVE_MADE);
    EXPECT_EQ(next->m_nBlackBishops, 0);
    EXPECT_EQ(next->m_Squares[42], 0);
    move = Move("e2e3");
    next = CopyToNextPly(p);
    ASSERT_EQ(MakeWhiteMoveForAnalysis(*next, &move), MOVE_MADE);
    EXPECT_EQ(next->m_nBlackBishops, 1);
    EXPECT_EQ(next->m_Squares[42], BB);
}

std::string Placement(const TChessboard& p)
{
    return PositionToFenString(p, true) + (p.IsWhiteToMove() ? " w" : " b") + " plies " + std::to_string(p.m_nMoves);
}

// Black to move holds out for `plies` plies (it is not mated, and some legal
// move leaves White without a mate in the rest).
bool BlackHolds(TChessboard& position, int plies)
{
    TChessboard& q = brute::WithRoom(position, plies);
    TMove replies[MAX_MOVES];
    const int m = GenerateLegalMoves(q, replies, MAX_MOVES);
    if (m == 0)
        return q.m_nBlackKingChecker < 0;
    for (int j = 0; j < m; ++j) {
        TChessboard* after = CopyToNextPly(q);
        brute::MakeLegal(*after, &replies[j]);
        if (!brute::WhiteMatesWithin(*after, plies - 1))
            return true;
    }
    return false;
}

// Random small-material positions: every 255 answer and every refusal of a
// legal move by the material rules agrees with the exhaustive search.
TEST(MakerRules, MaterialRulesAreSoundOnSmallMaterial)
{
    const std::vector<std::vector<uint8_t>> whiteSets = {
        {WN}, {WB}, {WN, WN}, {WB, WB}, {WP}, {WB, WP}, {WN, WP}, {WP, WP}, {WN, WB}, {}};
    const std::vector<std::vector<uint8_t>> blackSets = {{}, {BP}, {BB}, {BN}, {BQ}, {BR}, {BP, BP}};
    std::mt19937 rng(12345);
    int checkedAnswers = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const auto& white = whiteSets[trial % whiteSets.size()];
        const auto& black = blackSets[(trial / whiteSets.size()) % blackSets.size()];
        TOwnedChessboard owned;
        TChessboard& p = *owned;
        auto placeRandom = [&](uint8_t code) {
            for (;;) {
                const int s = static_cast<int>(rng() % 64);
                if (p.m_Squares[s])
                    continue;
                if (PieceKind(code) == KIND_PAWN && (SquareRank(s) == 0 || SquareRank(s) == 7))
                    continue;
                p.m_Squares[s] = code;
                return;
            }
        };
        placeRandom(WK);
        placeRandom(BK);
        for (uint8_t code : white)
            placeRandom(code);
        for (uint8_t code : black)
            placeRandom(code);
        // A capturable white man next to the black king makes captures common.
        if (!ValidatePositionQuiet(p, true) || p.m_nWhiteKingChecker >= 0)
            continue;
        if (KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) < 2)
            continue;
        const int plies = trial % 3 == 0 ? 6 : 4;  // Black to move
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
        p.m_pSearchData->m_pRootBoard = &p;
        p.m_wStateFlags |= (trial & 1) ? STATE_MINOR_ENDING : 0;
        if (black.empty())
            p.m_wClassFlags |= CLASS_BLACK_BARE_KING;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            TMove move = moves[i];
            TChessboard* next = CopyToNextPly(p);
            const uint8_t made = MakeBlackMove(*next, &move, 0);
            ASSERT_NE(made, MOVE_REFUSED);
            // White's captures in the new position: refusals must be sound.
            if (made == MOVE_NO_MATE_LEFT) {
                ++checkedAnswers;
                EXPECT_FALSE(brute::WhiteMatesWithin(*next, next->m_nMoves))
                    << "255 answered but White mates: " << Placement(p) << " move " << int(move.m_nFrom) << "-" << int(move.m_nTo);
                continue;
            }
            TMove whiteMoves[MAX_MOVES];
            const int w = GenerateLegalMoves(*next, whiteMoves, MAX_MOVES);
            for (int k = 0; k < w; ++k) {
                TMove white = whiteMoves[k];
                TChessboard* after = CopyToNextPly(*next);
                if (MakeWhiteMove(*after, &white) != MOVE_REFUSED)
                    continue;
                ++checkedAnswers;
                white = whiteMoves[k];
                after = CopyToNextPly(*next);
                ASSERT_EQ(MakeWhiteMoveForAnalysis(*after, &white), MOVE_MADE);
                EXPECT_TRUE(BlackHolds(*after, after->m_nMoves)) << "a refused capture mates: " << Placement(*next) << " move " << int(white.m_nFrom) << "-" << int(white.m_nTo);
            }
        }
    }
    EXPECT_GT(checkedAnswers, 100);
}

}  // namespace
