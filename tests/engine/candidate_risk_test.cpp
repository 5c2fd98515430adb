// The risk judgement of White candidates: the moves-onto-square generators
// and the discovered-check king step against the legal move list on the
// perft trees and random positions; the judgement called for every legal
// White move there under the guard; its rules by tables.
#include <gtest/gtest.h>

#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/candidate_risk.h"
#include "engine/predicates/candidate_services.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

bool IsListed(const TMove* moves, int n, const TMove& move)
{
    for (int i = 0; i < n; ++i)
        if (SameMove(moves[i], move))
            return true;
    return false;
}

bool IsUnderPromotion(const TMove& move) { return move.PromotionKind() && move.PromotionKind() != KIND_QUEEN; }

// The legal moves of the side to move onto each square (castling and
// under-promotions aside) are listed, and the listed moves that are legal
// are exactly those (an en-passant capture is listed for the square of the
// pawn it takes).
void CheckMovesOntoSquares(TChessboard& p, const std::string& where)
{
    const bool white = p.IsWhiteToMove();
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
    for (int t = 0; t < 64; ++t) {
        TMove listed[MAX_MOVES];
        const int m = Guarded(p, where, [&] {
            return white ? GenerateWhiteMovesToSquare(p, t, listed) : GenerateBlackMovesOntoSquare(p, t, listed);
        });
        int expected = 0;
        for (int i = 0; i < n; ++i) {
            const TMove& move = legal[i];
            const uint8_t piece = p.m_Squares[move.m_nFrom];
            if (move.m_nTo != t || (PieceKind(piece) == KIND_KING && KingDistance(move.m_nFrom, t) != 1) ||
                IsUnderPromotion(move))
                continue;
            ++expected;
            ASSERT_TRUE(IsListed(listed, m, move)) << where << ": " << MoveText(move) << " not listed";
        }
        int legalListed = 0;
        for (int i = 0; i < m; ++i)
            legalListed += listed[i].m_nTo == t && !IsUnderPromotion(listed[i]) && IsListed(legal, n, listed[i]);
        ASSERT_EQ(legalListed, expected) << where << " onto " << t;
    }
}

// White to move: a legal king step that uncovers a check which Black can
// answer only with the king (or not at all).
void CheckDiscoveringKingStep(TChessboard& p, const std::string& where)
{
    if (!p.IsWhiteToMove())
        return;
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
    bool truth = false;
    for (int i = 0; i < n && !truth; ++i) {
        if (legal[i].m_nFrom != p.WhiteKingSquare() || KingDistance(legal[i].m_nFrom, legal[i].m_nTo) != 1)
            continue;
        TChessboard* after = PlayLegal(p, legal[i]);
        if (after->m_nBlackKingChecker < 0)
            continue;
        TMove replies[MAX_MOVES];
        const int r = GenerateLegalMoves(*after, replies, MAX_MOVES);
        bool onlyKing = true;
        for (int j = 0; j < r && onlyKing; ++j)
            onlyKing = replies[j].m_nFrom == after->BlackKingSquare();
        truth = onlyKing;
    }
    ASSERT_EQ(Guarded(p, where, [&] { return FindWhiteKingMoveDiscoveringCheck(p, NoSquare, 0); }), truth) << where;
}

// Every legal White move judged, the position after it left whole as well.
void JudgeEveryCandidate(TChessboard& p, const std::string& where)
{
    if (!p.IsWhiteToMove())
        return;
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
    for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); ++i) {
        TChessboard* after = PlayLegal(p, legal[i]);
        for (uint8_t nodeFlag = 0; nodeFlag < 2; ++nodeFlag) {
            TCandidateProbeInfo record{legal[i], nodeFlag, after, 0, 0, 32767, 32767};
            const std::string what = where + " candidate " + MoveText(legal[i]);
            Guarded(p, what, [&] {
                return Guarded(*after, what, [&] {
                    EvaluateWhiteCandidateRisk(p, record, *after);
                    return 0;
                });
            });
            ASSERT_LE(record.m_bMaterialAtRisk, 1) << what;
            ASSERT_LE(record.m_nSecondRiskFlag, 1) << what;
        }
    }
}

// White to move after a reply: the blocked-figure test with its heuristic
// set, guarded.
void CallBlockedFigureTest(TChessboard& p, const std::string& where)
{
    if (!p.IsWhiteToMove())
        return;
    const uint32_t heuristics = p.m_nHeuristics;
    p.m_nHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    Guarded(p, where, [&] { return CheckBlockedFiguresAfterWhiteReply(p); });
    p.m_nHeuristics = heuristics;
}

class CandidateRiskPerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(CandidateRiskPerftTrees, AgreeWithLegalMovesAndRestore)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int layer) {
        CheckMovesOntoSquares(p, where);
        CheckDiscoveringKingStep(p, where);
        CallBlockedFigureTest(p, where);
        if (layer < 2)
            JudgeEveryCandidate(p, where);
    });
}

INSTANTIATE_TEST_SUITE_P(Published, CandidateRiskPerftTrees, ::testing::ValuesIn(PerftFens()));

TEST(CandidateRiskRandom, AgreeWithLegalMovesAndRestore)
{
    VisitRandomSmallPositions(9116, 20000, [](TChessboard& p, const std::string& fen, int) {
        CheckMovesOntoSquares(p, fen);
        CheckDiscoveringKingStep(p, fen);
        JudgeEveryCandidate(p, fen);
    });
}

TEST(CandidateRisk, KingZoneAttackersAreCountedOnce)
{
    const struct {
        const char* m_Fen;
        int m_nCount;
        const char* m_Note;
    } rows[] = {
        {"6k1/8/8/8/8/8/8/K5R1 w - - 0 1", 1, "the rook on the king's file"},
        {"6k1/8/4N3/8/8/8/8/K4RR1 w - - 0 1", 3, "knight and two rooks"},
        {"6k1/8/8/8/8/8/6P1/K7 w - - 0 1", 0, "pawns do not count"},
    };
    for (const auto& row : rows) {
        TRootPosition root(row.m_Fen, 2);
        EXPECT_EQ(CountWhitePiecesAttackingKingZone(root.Board()), row.m_nCount) << row.m_Note;
    }
}

struct TCandidateRow {
    const char* m_Fen;
    const char* m_Move;
    uint8_t m_bRisk;
    uint8_t m_nCompensated;
    const char* m_Note;
};

TEST(CandidateRisk, RiskAndCompensationFlags)
{
    const TCandidateRow rows[] = {
        {"6k1/8/8/8/8/2p5/8/K3N3 w - - 0 1", "e1d3", 0, 0, "nothing of White's hangs"},
        {"6k1/8/8/8/2p5/8/8/K3N3 w - - 0 1", "e1d3", 1, 0, "the knight before a pawn"},
        {"6k1/8/8/8/8/8/8/K2N4 w - - 0 1", "d1c3", 0, 0, "only a pawn or less at stake"},
        // Far from the king, a new queen on b8 that the rook on f8 and the
        // pinned knight on c6 attack: the rook stands nearer the king.
        {"1b3r2/P7/R1n4k/8/8/8/8/K7 w - - 0 1", "a7b8q", 1, 1, "the free attacker nearer the king"},
        {"1b3r2/P7/R1n4k/8/8/8/8/K7 w - - 0 1", "a7b8r", 1, 0, "not a queen"},
    };
    for (const TCandidateRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        TMove legal[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        int found = -1;
        for (int i = 0; i < n; ++i)
            if (MoveText(legal[i]) == row.m_Move)
                found = i;
        ASSERT_GE(found, 0) << row.m_Note;
        TChessboard* after = PlayLegal(p, legal[found]);
        TCandidateProbeInfo record{legal[found], 0, after, 0, 0, 32767, 32767};
        EvaluateWhiteCandidateRisk(p, record, *after);
        EXPECT_EQ(record.m_bMaterialAtRisk, row.m_bRisk) << row.m_Note;
        EXPECT_EQ(record.m_nSecondRiskFlag, row.m_nCompensated) << row.m_Note;
    }
}

TEST(CandidateRisk, BlackCaptureOnTheCandidateSquare)
{
    // The knight on d7 is pinned by the rook on d1: its capture on e5 is
    // refused.
    TRootPosition pinned("3k4/3n4/8/4N3/8/8/8/K2R4 b - - 0 1", 2);
    EXPECT_EQ(Guarded(pinned.Board(), "pinned",
                      [&] { return RateBlackCaptureOnCandidateSquare(pinned.Board(), Sq("e5"), Sq("d7")); }),
              2);
    // A free capture that neither checks nor allows a mate.
    TRootPosition free("3k4/5n2/8/4N3/8/8/8/K7 b - - 0 1", 2);
    EXPECT_EQ(Guarded(free.Board(), "free",
                      [&] { return RateBlackCaptureOnCandidateSquare(free.Board(), Sq("e5"), Sq("f7")); }),
              0);
}

TEST(CandidateRisk, BindingRecaptureNeedsFourWhitePieces)
{
    // Three White pieces besides king and pawns, one of them on the square.
    TRootPosition few("6k1/5ppp/8/8/8/5n2/8/K2QRN2 b - - 0 1", 2);
    EXPECT_FALSE(Guarded(few.Board(), "few",
                         [&] { return IsBlackCaptureMetByBindingRecapture(few.Board(), Sq("d1")); }));
}

}  // namespace
