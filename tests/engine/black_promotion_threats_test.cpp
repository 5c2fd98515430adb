// Black promotion tests, the material gate they share with the square-pair
// probe, and the services they stand on; every call leaves the record as
// it was.
#include <gtest/gtest.h>

#include <string>

#include "board/perft.h"
#include "engine/black/active_material.h"
#include "engine/forced_mate/square_attack_tests.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_promotion_threats.h"
#include "engine/predicates/material_gate.h"
#include "engine/predicates/white_captures_on_square.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

struct TFenCase {
    const char* fen;
    bool expected;
    const char* why;
};

int PliesFor(const char* fen) { return std::string(fen).find(" w ") != std::string::npos ? 1 : 2; }

TEST(BlackPromotions, ThreatOfASecondRankPawn)
{
    const TFenCase cases[] = {
        {"7K/8/8/8/4k3/8/2p5/1B6 b - - 0 1", false, "pinned on the e4-b1 diagonal"},
        {"7K/8/8/8/8/8/k1p4R/8 b - - 0 1", false, "pinned on the second rank"},
        {"2k5/8/8/8/8/8/2p5/7K b - - 0 1", true, "on the king's file the push stays on the line"},
        {"2k5/8/8/8/8/8/2p5/2N4K b - - 0 1", false, "c1 is occupied"},
        {"7k/8/8/8/8/8/2p5/7K w - - 0 1", true, "nothing of White's reaches c1 or c2"},
        {"7k/8/8/8/8/8/2p5/R6K w - - 0 1", false, "the a1 rook covers c1"},
        {"7k/8/8/8/8/8/2p5/K7 w - - 0 1", false, "Kb2 or Kb1 bears on c1 where Black cannot take"},
        {"7k/8/8/8/8/3K4/2p5/8 w - - 0 1", false, "the king takes the pawn"},
        {"7k/8/8/8/8/8/8/7K b - - 0 1", false, "no black pawn"},
    };
    for (const TFenCase& c : cases) {
        SCOPED_TRACE(c.fen);
        TRootPosition root(c.fen, PliesFor(c.fen));
        TChessboard& p = root.Board();
        EXPECT_EQ(predicate_guard::Guarded(p, c.fen, [&] { return HasBlackPromotionThreat(p); }), c.expected) << c.why;
    }
}

TEST(BlackPromotions, SafeFromTheWhiteKing)
{
    // The queen's move to c8 checks the king on g4 and bears on c1.
    TRootPosition root("q6k/8/8/8/6K1/8/2p5/8 b - - 0 1", 2);
    TChessboard* after = PlayLegal(root.Board(), MakeMove(Sq("a8"), Sq("c8")));
    ASSERT_GE(after->m_nWhiteKingChecker, 0);
    EXPECT_TRUE(predicate_guard::Guarded(*after, "Qc8+", [&] { return IsBlackPromotionSafeFromWhiteKing(*after, Sq("c2")); }));
    EXPECT_FALSE(IsBlackPromotionSafeFromWhiteKing(*after, Sq("c3"))) << "not a low pawn";
    // The same pawn with White not in check.
    TRootPosition quiet("q6k/8/8/8/6K1/8/2p5/8 w - - 0 1", 1);
    EXPECT_FALSE(IsBlackPromotionSafeFromWhiteKing(quiet.Board(), Sq("c2")));
    // The queen's move to a3 checks the king on e3 along the rank, but its
    // square is not on a line with c1.
    TRootPosition rank("q6k/8/8/8/8/4K3/2p5/8 b - - 0 1", 2);
    TChessboard* sideways = PlayLegal(rank.Board(), MakeMove(Sq("a8"), Sq("a3")));
    ASSERT_GE(sideways->m_nWhiteKingChecker, 0);
    EXPECT_FALSE(IsBlackPromotionSafeFromWhiteKing(*sideways, Sq("c2")));
}

TEST(BlackPromotions, PawnOnAFile)
{
    // The c1 knight will be taken by the e1 rook and only its own moves bear
    // on c1.
    TRootPosition lost("k6K/8/8/8/8/8/2p5/2N1r3 w - - 0 1", 1);
    EXPECT_EQ(TestBlackPawnPromotionOnFile(lost.Board(), 2, 0), 255);
    // A white rook that could reach a1: the gate fails (too little black
    // material), so the flag decides.
    TRootPosition rook("k6K/8/8/8/8/R7/2p5/2N1r3 w - - 0 1", 1);
    EXPECT_EQ(TestBlackPawnPromotionOnFile(rook.Board(), 2, 0), 1);
    // No white piece on the promotion square and flag 0.
    TRootPosition open("k6K/8/8/8/8/8/2p5/8 w - - 0 1", 1);
    EXPECT_EQ(TestBlackPawnPromotionOnFile(open.Board(), 2, 0), 1);
    // Flag 1 with a pawn that has no way to promote (c1 black, no capture).
    TRootPosition blocked("k6K/8/8/8/8/8/2p5/2n5 w - - 0 1", 1);
    EXPECT_EQ(TestBlackPawnPromotionOnFile(blocked.Board(), 2, 1), 1);
}

TEST(BlackPromotions, FileBandAndSquaresNearTheKing)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh8 Qc1 Rd2", "Kc2 Nb1");
    EXPECT_FALSE(HasPawnOrWhiteKingInFileBand(*b, 2, 3)) << "kings of Black and other pieces do not count";
    test_position::PlacePieces(*b, "Kh8", "Ka8 Pd3");
    EXPECT_TRUE(HasPawnOrWhiteKingInFileBand(*b, 2, 3));
    EXPECT_FALSE(HasPawnOrWhiteKingInFileBand(*b, 2, 2)) << "d3 lies above the band";
    EXPECT_FALSE(HasPawnOrWhiteKingInFileBand(*b, 5, 3)) << "files e to g";
    test_position::PlacePieces(*b, "Kb3", "Ka8");
    EXPECT_TRUE(HasPawnOrWhiteKingInFileBand(*b, 0, 3));

    test_position::PlacePieces(*b, "Kh8", "Kd3");
    TSmallByteSet squares;
    squares.Clear();
    for (const char* s : {"d1", "c2", "h2", "a3", "a1"})
        squares.Add(static_cast<uint8_t>(Sq(s)));
    EXPECT_EQ(CountPromotionSquaresNearBlackKing(*b, squares), 1) << "c2 only: d1 and a1 are first-rank squares";
}

TEST(BlackPromotions, MaterialGate)
{
    const TFenCase cases[] = {
        {"k7/8/8/8/8/8/8/K6R w - - 0 1", true, "one white figure"},
        {"k7/8/8/8/8/8/8/K4BNR w - - 0 1", false, "three white figures against none"},
        {"k1rrqr2/8/8/8/8/8/8/K4QQ1 w - - 0 1", true, "two white figures against four heavy ones"},
        {"k1r5/8/8/8/8/8/8/K2BBQQ1 w - - 0 1", false, "a black rook is not enough"},
        {"k7/8/8/8/8/8/8/K4BN1 w - - 0 1", true, "two light white figures"},
        {"1q1rr3/8/8/4k3/8/8/R7/K4BN1 w - - 0 1", true, "free black heavy pieces and a free king"},
        {"1q1rr3/8/8/8/8/8/R7/K4BNk w - - 0 1", false, "the black king in the corner has too little room"},
        {"1q1rr3/8/8/4k3/8/8/R7/K2Q1BN1 w - - 0 1", false, "Black's free figures fall short of half again White's"},
    };
    for (const TFenCase& c : cases) {
        SCOPED_TRACE(c.fen);
        TRootPosition root(c.fen, 1);
        TChessboard& p = root.Board();
        EXPECT_EQ(predicate_guard::Guarded(p, c.fen, [&] { return PassesSquarePairMaterialGate(p); }), c.expected)
            << c.why;
    }
    // The king kept on the edge with three low black pawns and a figure.
    TRootPosition low("7k/8/8/8/8/p1n5/pp6/K2BBN2 w - - 0 1", 1);
    EXPECT_FALSE(PassesSquarePairMaterialGate(low.Board()));
    low.Board().m_nHeuristics |= SH_KEEPKINGONTHEEDGE;
    EXPECT_TRUE(PassesSquarePairMaterialGate(low.Board()));
}

TEST(BlackPromotions, ActiveMaterialAndFirstRankCover)
{
    // The pinned d7 rook and the boxed a8 bishop do not count; pawns do.
    TRootPosition root("b2k4/pp1r4/8/8/8/8/8/K2R2Q1 w - - 0 1", 1);
    EXPECT_EQ(BlackActiveMaterial(root.Board()), 2);
    TRootPosition free("b3k3/p2r4/8/8/8/8/8/K5Q1 w - - 0 1", 1);
    EXPECT_EQ(BlackActiveMaterial(free.Board()), 1 + 3 + 5);

    // The rook on a1 covers c1 only once the b1 knight is lifted.
    TRootPosition cover("7k/8/8/8/8/8/8/RN5K w - - 0 1", 1);
    TChessboard& p = cover.Board();
    EXPECT_TRUE(predicate_guard::Guarded(p, "b1 lifted", [&] { return CanWhiteCoverFirstRankSquareWithPieceLifted(p, 2, Sq("b1")); }));
    EXPECT_FALSE(CanWhiteCoverFirstRankSquareWithPieceLifted(p, 2, Sq("h1"))) << "the knight still screens c1";
    EXPECT_TRUE(CanWhiteCoverFirstRankSquareWithPieceLifted(p, 6, Sq("b1"))) << "the king beside g1";
}

// With Black to move and not in check the threat is exactly a legal push
// from the second rank; the record and the ply slots above the position
// stay untouched on the perft trees and on random small positions.
TEST(BlackPromotions, LeaveTheRecordAsItWas)
{
    int threats = 0;
    const TNodeVisitor visit = [&](TChessboard& p, const std::string& where, int) {
        const bool threat = predicate_guard::Guarded(p, where, [&] { return HasBlackPromotionThreat(p); });
        if (!p.IsWhiteToMove() && p.m_nBlackKingChecker < 0) {
            TMove moves[MAX_MOVES];
            const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
            bool push = false;
            for (int i = 0; i < n; ++i)
                push |= moves[i].m_nFrom >= 8 && moves[i].m_nFrom < 16 && moves[i].m_nTo == moves[i].m_nFrom - 8 &&
                        p.m_Squares[moves[i].m_nFrom] == BP;
            threats += push;
            EXPECT_EQ(threat, push) << where;
        }
        predicate_guard::Guarded(p, where, [&] { return PassesSquarePairMaterialGate(p); });
        for (int f = 0; f < 8; ++f) {
            predicate_guard::Guarded(p, where, [&] { return TestBlackPawnPromotionOnFile(p, f, 1); });
            if ((p.m_Squares[f + 8] & ~PIECE_MARKER) == BP)
                predicate_guard::Guarded(p, where, [&] { return IsBlackPromotionSafeFromWhiteKing(p, f + 8); });
        }
    };
    VisitPerftLayersAndRandomPositions(2, 15500, 3000, visit);
    EXPECT_GT(threats, 0);
}

}  // namespace
