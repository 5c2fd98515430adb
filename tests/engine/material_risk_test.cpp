// Material at risk after the last move: Black's capture services against
// the legal move list, the exchange count and the risk rules by tables, and
// every rule called at every node of the perft trees, guarded (the position
// comes back byte for byte, no slot above it written).
#include <gtest/gtest.h>

#include <string>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/perft.h"
#include "engine/predicates/capture_lists.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/static_exchange.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TChessboard* After(TChessboard& p, const std::string& move) { return PlayLegalText(p, move); }

// Black to move and not in check: each capture service against the legal
// captures of that kind of piece on every white man but the king.
void CheckBlackCaptureServices(TChessboard& p, const std::string& where)
{
    if (p.IsWhiteToMove() || p.m_nBlackKingChecker >= 0)
        return;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int t = 0; t < 64; ++t) {
        const uint8_t victim = p.m_Squares[t];
        if (!IsWhitePiece(victim) || victim == WK)
            continue;
        bool by[32] = {};
        for (int i = 0; i < n; ++i)
            if (moves[i].m_nTo == t)
                by[PieceKind(p.m_Squares[moves[i].m_nFrom])] = true;
        const int f = SquareFile(t), r = SquareRank(t);
        ASSERT_EQ(Guarded(p, where, [&] { return CanBlackPawnCaptureOn(p, f, r); }), by[KIND_PAWN]) << where << t;
        ASSERT_EQ(Guarded(p, where, [&] { return CanBlackKnightCaptureOn(p, f, r); }), by[KIND_KNIGHT]) << where << t;
        ASSERT_EQ(Guarded(p, where, [&] { return CanBlackBishopCaptureOn(p, f, r); }), by[KIND_BISHOP]) << where << t;
        ASSERT_EQ(Guarded(p, where, [&] { return CanBlackRookCaptureOn(p, f, r); }), by[KIND_ROOK]) << where << t;
        ASSERT_EQ(Guarded(p, where, [&] { return CanBlackQueenCaptureOn(p, f, r); }), by[KIND_QUEEN]) << where << t;
    }
}

// Every rule of the side to move, guarded; the answers are not judged.
void CallEveryRule(TChessboard& p, const std::string& where)
{
    Guarded(p, where, [&] { return IsLastMovedPieceHanging(p); });
    if (p.IsWhiteToMove()) {
        Guarded(p, where, [&] { return CanWhiteWinLastMovedPiece(p); });
        return;
    }
    Guarded(p, where, [&] { return CanBlackCaptureLastMovedWhitePiece(p); });
    Guarded(p, where, [&] { return EstimateWhiteMaterialAtRisk(p, false); });
    Guarded(p, where, [&] { return EstimateWhiteMaterialAtRisk(p, true); });
    const int king = p.BlackKingSquare();
    for (int s = 0; s < 64; ++s)
        if (KingDistance(s, king) == 1)
            Guarded(p, where, [&] { return RateBlackKingStepToEdge(p, SquareFile(s), SquareRank(s)); });
}

class MaterialRiskPerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(MaterialRiskPerftTrees, ServicesAgreeWithLegalMovesAndRulesRestore)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int) {
        CheckBlackCaptureServices(p, where);
        CallEveryRule(p, where);
    });
}

INSTANTIATE_TEST_SUITE_P(Published, MaterialRiskPerftTrees, ::testing::ValuesIn(PerftFens()));

TEST(MaterialRiskRandom, ServicesAgreeWithLegalMovesAfterEachMove)
{
    VisitRandomSmallPositions(9115, 10000, [](TChessboard& p, const std::string& fen, int) {
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); ++i) {
            TChessboard* next = PlayLegal(p, moves[i]);
            const std::string where = fen + " after " + MoveText(moves[i]);
            CheckBlackCaptureServices(*next, where);
            CallEveryRule(*next, where);
        }
    });
}

// The exchange on d5, where a black piece has just taken: White's gain.
TEST(StaticExchange, GainOfTakingBackOnTheSquare)
{
    const struct {
        const char* m_Fen;
        int m_nGain;
        const char* m_Note;
    } rows[] = {
        {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", 3, "nothing defends the knight"},
        {"4k3/8/4p3/3n4/3K4/8/8/8 w - - 0 1", 0, "only the king attacks a defended piece"},
        {"4k3/8/4p3/3q4/8/8/3R4/5K2 w - - 0 1", 4, "Rxd5 exd5: queen for rook"},
        {"4k3/8/4p3/3q4/8/8/3R4/3R1K2 w - - 0 1", 5, "the rook behind takes back the pawn"},
    };
    for (const auto& row : rows) {
        TRootPosition root(row.m_Fen, 1);
        TChessboard& p = root.Board();
        const int d5 = Sq("d5");
        TExchangeRecord x;
        x.m_pPosition = &p;
        x.m_nWhite = ListWhiteAttackersOfSquare(p, SquareFile(d5), SquareRank(d5), x.m_White);
        x.m_nBlack = ListBlackAttackersOfSquare(p, SquareFile(d5), SquareRank(d5), x.m_Black);
        EXPECT_EQ(StaticExchangeGain(x, PieceValueTable[PieceKind(p.m_Squares[d5])]), row.m_nGain) << row.m_Note;
    }
}

struct TAfterMoveRow {
    const char* m_Fen;
    const char* m_Move;
    int m_nAnswer;
    const char* m_Note;
};

template <class Rule>
void CheckRows(const TAfterMoveRow* rows, int count, Rule rule)
{
    for (int i = 0; i < count; ++i) {
        TRootPosition root(rows[i].m_Fen, 2);
        TChessboard* next = After(root.Board(), rows[i].m_Move);
        EXPECT_EQ(Guarded(*next, rows[i].m_Note, [&] { return static_cast<int>(rule(*next)); }), rows[i].m_nAnswer)
            << rows[i].m_Note;
    }
}

TEST(MaterialRisk, LastMovedPieceHanging)
{
    const TAfterMoveRow rows[] = {
        {"4k3/8/3p4/8/8/3N4/8/4K3 w - - 0 1", "d3e5", 1, "an undefended knight before a pawn"},
        {"4k3/8/3p4/4p3/8/3N4/8/4K3 w - - 0 1", "d3e5", 0, "it has just taken"},
        {"4k3/8/3p4/8/8/3N4/8/3RK3 w - - 0 1", "d3e5", 1, "defence does not count: Black wins it"},
        {"4k3/8/8/8/3n4/8/2B5/4K3 b - - 0 1", "d4b3", 1, "the bishop takes an undefended knight"},
        {"4k3/2p5/8/8/3n4/8/2B5/4K3 b - - 0 1", "d4b5", 0, "not attacked"},
    };
    CheckRows(rows, std::size(rows), IsLastMovedPieceHanging);
}

TEST(MaterialRisk, BlackTakesTheLastMovedWhitePiece)
{
    const TAfterMoveRow rows[] = {
        {"4k3/8/8/8/3p4/8/4P3/K7 w - - 0 1", "e2e4", 1, "en passant onto an open e3"},
        {"4k3/8/8/8/3p4/8/4P3/K4N2 w - - 0 1", "e2e4", 0, "the knight guards e3 and nothing takes e4"},
        {"4k3/8/8/8/8/2n5/8/R3K3 w - - 0 1", "a1a2", 1, "the rook left undefended"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2", 0, "nothing attacks it"},
    };
    CheckRows(rows, std::size(rows), CanBlackCaptureLastMovedWhitePiece);
}

TEST(MaterialRisk, WhiteWinsTheLastMovedBlackPiece)
{
    const TAfterMoveRow rows[] = {
        {"4k3/3p4/2p1p3/8/8/2N5/8/4K3 b - - 0 1", "d7d5", 1, "a knight takes a pawn defended twice"},
        {"4k3/3p4/8/8/8/8/8/3QK3 b - - 0 1", "d7d5", 1, "the queen takes an undefended pawn"},
        {"4k3/3p4/4p3/8/8/8/8/3QK3 b - - 0 1", "d7d5", 0, "the queen alone against a defended pawn"},
        {"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "d7d5", 0, "nothing attacks it"},
    };
    CheckRows(rows, std::size(rows), CanWhiteWinLastMovedPiece);
}

TEST(MaterialRisk, LoneWhiteHeavyPiece)
{
    const TAfterMoveRow rows[] = {
        {"4k3/8/8/8/8/8/r7/Q3K3 w - - 0 1", "e1f1", 9, "the queen hangs on a1"},
        {"4k3/8/8/8/8/8/r7/QQ2K3 w - - 0 1", "e1f1", 0, "two queens"},
        {"4k3/8/8/8/8/8/r7/1Q2K3 w - - 0 1", "b1a1", 0, "the queen has just moved"},
        {"4k3/8/8/8/8/8/r7/R1K5 w - - 0 1", "c1b1", 0, "the king now defends the rook"},
        {"4k3/8/8/8/8/8/r7/R3K3 w - - 0 1", "e1f1", 5, "the lone rook hangs"},
    };
    CheckRows(rows, std::size(rows), ValueOfHangingLoneWhiteHeavyPiece);
    TRootPosition root("4k3/8/8/8/8/8/r7/Q3K3 w - - 0 1", 2);
    TChessboard* next = After(root.Board(), "e1f1");
    ValueOfHangingLoneWhiteHeavyPiece(*next);
    EXPECT_EQ(SearchDataOf(*next)->m_nHangingHeavyPieceSquare, Sq("a1"));
}

TEST(MaterialRisk, WhiteMaterialAtRisk)
{
    const TAfterMoveRow rows[] = {
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4d6", 0, "double check"},
        {"4k3/8/8/8/8/2n5/8/R3K3 w - - 0 1", "a1a2", 2, "a rook attacked by a knight"},
        {"4k3/8/3p4/8/8/3N4/8/4K3 w - - 0 1", "d3e5", 3, "a knight before a pawn"},
        {"4k3/8/8/3b4/8/8/8/Q3K3 w - - 0 1", "a1a2", 9, "the queen before a bishop"},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1a2", 0, "nothing attacks"},
        {"4k3/8/8/8/8/8/r7/Q3K2N w - - 0 1", "h1g3", 9, "the queen left hanging counts"},
    };
    CheckRows(rows, std::size(rows), [](TChessboard& p) { return EstimateWhiteMaterialAtRisk(p, false); });
}

}  // namespace
