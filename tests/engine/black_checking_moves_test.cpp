// Black's checking moves: the candidate list, filtered by the legal move
// list, against the legal moves that give check, at every node of the perft
// trees and on random small positions. The list leaves out by design the
// checks in the gap table below; a legal listed move that gives no check
// must be a discovered-check candidate that stays on its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/probe_attackers.h"
#include "board/small_sets.h"
#include "engine/predicates/black_checking_moves.h"
#include "engine/predicates/black_reply_probes.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

bool Aligned(int a, int b, int c)
{
    const int df1 = SquareFile(b) - SquareFile(a), dr1 = SquareRank(b) - SquareRank(a);
    const int df2 = SquareFile(c) - SquareFile(a), dr2 = SquareRank(c) - SquareRank(a);
    return df1 * dr2 == df2 * dr1;
}

// The checks the list leaves out on purpose.
enum class TGap { None, QueenDiscovery, DiscoveryAlongOwnLine, CastlingAlongRank };

TGap GapOf(const TChessboard& before, const TMove& m, const TChessboard& after)
{
    const int king = before.WhiteKingSquare();
    const uint8_t piece = before.m_Squares[m.m_nFrom];
    const bool direct = PieceAttacksSquare(after, m.m_nTo, king);
    if (piece == BK && std::abs(m.m_nTo - m.m_nFrom) == 2)
        return SquareRank(king) == 7 ? TGap::CastlingAlongRank : TGap::None;
    if (direct)
        return TGap::None;
    if (piece == BQ)
        return TGap::QueenDiscovery;
    const bool diagonal = std::abs(SquareFile(king) - SquareFile(m.m_nFrom)) ==
                          std::abs(SquareRank(king) - SquareRank(m.m_nFrom));
    if ((piece == BB && diagonal) || (piece == BR && !diagonal))
        return TGap::DiscoveryAlongOwnLine;
    return TGap::None;
}

int gaps[4];
int checksSeen;

void CheckNode(TChessboard& p, const std::string& where)
{
    if (p.IsWhiteToMove())
        return;
    TMove listed[BLACK_CHECKING_MOVES_CAPACITY];
    const int n = Guarded(p, where, [&] { return GenerateBlackCheckingMoves(p, listed); });
    TMove legal[MAX_MOVES];
    const int nl = GenerateLegalMoves(p, legal, MAX_MOVES);
    const int king = p.WhiteKingSquare();
    for (int j = 0; j < nl; ++j) {
        bool inList = false;
        for (int i = 0; i < n && !inList; ++i)
            inList = SameMove(listed[i], legal[j]);
        TChessboard* after = PlayLegal(p, legal[j]);
        const bool checks = after->m_nWhiteKingChecker >= 0;
        checksSeen += checks && inList;
        if (checks && !inList) {
            const TGap gap = GapOf(p, legal[j], *after);
            ASSERT_NE(gap, TGap::None) << where << ": checking move " << MoveText(legal[j]) << " missing";
            ++gaps[static_cast<int>(gap)];
        }
        if (!checks && inList) {
            ASSERT_TRUE(Aligned(king, legal[j].m_nFrom, legal[j].m_nTo))
                << where << ": " << MoveText(legal[j]) << " listed but gives no check";
        }
    }
}

// The checks of the list that White cannot meet by taking the checking
// piece (the moved piece on a double check), judged from White's legal
// replies: no capture of it by a piece other than the king (en passant
// aside; not asked on a double check) and none by the king.
int CountUnanswerableChecks(TChessboard& p)
{
    TMove listed[BLACK_CHECKING_MOVES_CAPACITY];
    const int n = GenerateBlackCheckingMoves(p, listed);
    TMove legal[MAX_MOVES];
    const int nl = GenerateLegalMoves(p, legal, MAX_MOVES);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        bool isLegal = false;
        for (int j = 0; j < nl && !isLegal; ++j)
            isLegal = SameMove(listed[i], legal[j]);
        if (!isLegal)
            continue;
        TMove made = listed[i];
        if (MakeBlackMove(*CopyToNextPly(p), &made, 0) == MOVE_NO_MATE_LEFT) {
            ++count;
            continue;
        }
        TChessboard* after = PlayLegal(p, listed[i]);
        const int checker = after->m_nWhiteKingChecker;
        if (checker < 0)
            continue;
        const int square = checker >= 64 ? listed[i].m_nTo : checker;
        TMove replies[MAX_MOVES];
        const int nr = GenerateLegalMoves(*after, replies, MAX_MOVES);
        bool taken = false;
        for (int j = 0; j < nr && !taken; ++j) {
            const uint8_t piece = after->m_Squares[replies[j].m_nFrom];
            taken = replies[j].m_nTo == square && (piece == WK || checker < 64);
        }
        count += !taken;
    }
    return count;
}

void CheckLossProbe(TChessboard& p, const std::string& where)
{
    if (p.IsWhiteToMove())
        return;
    ASSERT_EQ(Guarded(p, where, [&] { return ProbeBlackMovesForLoss(p); }), CountUnanswerableChecks(p)) << where;
}

TEST(BlackCheckingMoves, LossProbeCountsTheChecksWhiteCannotTake)
{
    VisitRandomSmallPositions(1415, 4000, [](TChessboard& p, const std::string& where, int) { CheckLossProbe(p, where); });
    WalkPerftTreeToDepthThree(PerftFens()[1], [](TChessboard& p, const std::string& where, int) { CheckLossProbe(p, where); });
    TRootPosition inCheck("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", 1);
    EXPECT_EQ(ProbeBlackMovesForLoss(inCheck.Board()), 1) << "White in check";
    // White passes; Black's Ra1+ stands unless the queen on b2 takes it.
    TRootPosition open("r3k3/8/8/8/8/8/8/4K3 w - - 0 1", 1);
    EXPECT_EQ(Guarded(open.Board(), "open", [&] { return ProbeBlackMovesForLoss(open.Board()); }), 1);
    TRootPosition covered("r3k3/8/8/8/8/8/1Q6/4K3 w - - 0 1", 1);
    EXPECT_EQ(Guarded(covered.Board(), "covered", [&] { return ProbeBlackMovesForLoss(covered.Board()); }), 0);
}

class BlackCheckingMovesPerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(BlackCheckingMovesPerftTrees, ListEqualsTheLegalChecksAtEveryNode)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int) { CheckNode(p, where); });
}

INSTANTIATE_TEST_SUITE_P(Published, BlackCheckingMovesPerftTrees, ::testing::ValuesIn(PerftFens()));

TEST(BlackCheckingMoves, ListEqualsTheLegalChecksOnRandomPositions)
{
    checksSeen = 0;
    VisitRandomSmallPositions(1411, 6000, [](TChessboard& p, const std::string& where, int) { CheckNode(p, where); });
    EXPECT_GT(checksSeen, 1000);
}

// Checking promotions (queen first), knight jumps and the discovered
// checks of a piece between the white king and a black line piece.
TEST(BlackCheckingMoves, PromotionsKnightsAndDiscoveries)
{
    struct TCase {
        const char* fen;
        int count;
    };
    const TCase cases[] = {
        {"7k/8/8/2K5/8/8/2p5/8 b - - 0 1", 2},     // c1=Q, c1=R along the file
        {"7k/8/8/8/8/K7/2p5/8 b - - 0 1", 2},      // c1=Q, c1=B along the diagonal
        {"7k/8/8/8/8/3K4/2p5/8 b - - 0 1", 1},     // c1=N
        {"7k/8/8/8/8/8/8/K5n1 b - - 0 1", 0},      // no jump reaches a knight check
        {"7k/8/8/8/3n4/8/8/K7 b - - 0 1", 2},      // Nb3, Nc2
        {"7k/8/8/8/8/8/8/K1n4r b - - 0 1", 5},     // Nb3 (a direct check), then all four moves discover
    };
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 1);
        TMove listed[BLACK_CHECKING_MOVES_CAPACITY];
        EXPECT_EQ(GenerateBlackCheckingMoves(root.Board(), listed), c.count) << c.fen;
    }
    TRootPosition root("7k/8/8/2K5/8/8/2p5/8 b - - 0 1", 1);
    TMove listed[BLACK_CHECKING_MOVES_CAPACITY];
    ASSERT_EQ(GenerateBlackCheckingMoves(root.Board(), listed), 2);
    EXPECT_EQ(listed[0].PromotionKind(), KIND_QUEEN);
    EXPECT_EQ(listed[1].PromotionKind(), KIND_ROOK);
}

}  // namespace
