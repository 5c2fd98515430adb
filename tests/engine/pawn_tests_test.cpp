// Pawn capture and mobility tests and the first steps of black men against
// the legal move list on the perft trees and random positions (the side to
// move out of check, where the pin rule alone decides).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/black_pawns.h"
#include "engine/predicates/boxed_figures.h"
#include "engine/predicates/pawn_tests.h"
#include "engine/predicates/position_services.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

bool IsEnPassant(const TChessboard& p, const TMove& m)
{
    return PieceKind(p.m_Squares[m.m_nFrom]) == KIND_PAWN && SquareFile(m.m_nFrom) != SquareFile(m.m_nTo) &&
           !p.m_Squares[m.m_nTo];
}

void CheckWhite(TChessboard& p, const std::string& where)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    int takers[64] = {};
    bool mobile[64] = {};
    for (int i = 0; i < n; ++i) {
        const TMove& m = moves[i];
        if (p.m_Squares[m.m_nFrom] != WP || IsEnPassant(p, m) || m.m_nTo - m.m_nFrom == 16)
            continue;
        mobile[m.m_nFrom] = true;
        if (SquareFile(m.m_nFrom) != SquareFile(m.m_nTo) && !m.PromotionKind())
            ++takers[m.m_nTo];
        else if (SquareFile(m.m_nFrom) != SquareFile(m.m_nTo) && m.PromotionKind() == KIND_QUEEN)
            ++takers[m.m_nTo];
    }
    int count = 0;
    for (bool b : mobile)
        count += b;
    ASSERT_EQ(CountMobileWhitePawns(p), count) << where;
    for (int s = 16; s < 64; ++s) {
        if (!IsBlackPiece(p.m_Squares[s]) || p.m_Squares[s] == BK)
            continue;
        ASSERT_EQ(CanWhitePawnCaptureOn(p, SquareFile(s), SquareRank(s)), takers[s] > 0) << where << " " << s;
        const uint8_t found = FindUnpinnedWhitePawnAttacker(p, SquareFile(s), SquareRank(s));
        ASSERT_EQ(found == NoSquare ? 0 : found == 64 ? 2 : 1, takers[s]) << where << " " << s;
    }
}

void CheckBlack(TChessboard& p, const std::string& where)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    bool steps[64] = {}, pawnMoves[64] = {}, pawnCaptures[64] = {};
    for (int i = 0; i < n; ++i) {
        const TMove& m = moves[i];
        const uint8_t code = p.m_Squares[m.m_nFrom];
        if (PieceKind(code) == KIND_PAWN) {
            pawnMoves[m.m_nFrom] = true;
            pawnCaptures[m.m_nFrom] = pawnCaptures[m.m_nFrom] || (IsWhitePiece(p.m_Squares[m.m_nTo]));
        }
        const int d = KingDistance(m.m_nFrom, m.m_nTo);
        if (IsEnPassant(p, m) || (PieceKind(code) == KIND_PAWN && m.m_nFrom - m.m_nTo == 16))
            continue;
        if (PieceKind(code) == KIND_KNIGHT || d == 1)
            steps[m.m_nFrom] = true;
    }
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(p.m_Squares[s]))
            continue;
        const bool answer =
            predicate_guard::Guarded(p, where, [&] { return CanBlackManStepAside(p, NoSquare, s); });
        ASSERT_EQ(answer, steps[s]) << where << " " << s;
        if ((p.m_Squares[s] & 0xDF) == BP) {
            ASSERT_EQ(CanBlackPawnMoveLegally(p, s), pawnMoves[s]) << where << " " << s;
            ASSERT_EQ(CanBlackPawnCaptureFrom(p, s), pawnCaptures[s]) << where << " " << s;
        }
    }
}

void CheckNode(TChessboard& p, const std::string& where)
{
    if (p.IsWhiteToMove() && p.m_nWhiteKingChecker < 0)
        CheckWhite(p, where);
    else if (!p.IsWhiteToMove() && p.m_nBlackKingChecker < 0)
        CheckBlack(p, where);
}

class PawnTestsPerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(PawnTestsPerftTrees, AgreeWithLegalMovesAtEveryNode)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int) { CheckNode(p, where); });
}

INSTANTIATE_TEST_SUITE_P(Published, PawnTestsPerftTrees, ::testing::ValuesIn(PerftFens()));

TEST(PawnTestsRandom, AgreeWithLegalMovesOnSmallPositions)
{
    VisitRandomSmallPositions(113, 100000, [](TChessboard& p, const std::string& fen, int) { CheckNode(p, fen); });
}

TEST(PawnTests, BoxesAndRows)
{
    TOwnedChessboard b;
    // A pawn on e4 pinned on the c2-g6 diagonal takes along it only.
    test_position::PlacePieces(*b, "Kc2 Pe4", "Kh8 Bg6 Nd5");
    EXPECT_TRUE(CanWhitePawnCaptureOn(*b, 5, 4));
    EXPECT_FALSE(CanWhitePawnCaptureOn(*b, 3, 4));
    test_position::PlacePieces(*b, "Kh1 Pc4 Pe4", "Kh8 Nd5");
    EXPECT_EQ(FindUnpinnedWhitePawnAttacker(*b, 3, 4), 64);
    test_position::PlacePieces(*b, "Kh1 Qc3 Bb2", "Kh8 Nd4");
    EXPECT_FALSE(CanWhiteBishopCaptureOn(*b, 3, 3)) << "a queen in front of the bishop";
    test_position::PlacePieces(*b, "Kh1", "Kh8 Pb7 Pc6");
    EXPECT_FALSE(HasPieceGuardedMobileBlackPawn(*b)) << "guarded by a pawn only";
    EXPECT_FALSE(HasBlackPawnInBox(b->m_Squares, 0, 7, 7)) << "the eighth rank is never looked at";
    EXPECT_TRUE(HasBlackPawnInBox(b->m_Squares, 1, 5, 2));
    // A black rook boxed in by men, one of them a pawn that can advance with
    // the board going on beyond it.
    test_position::PlacePieces(*b, "Kh1", "Kh8 Rd5 Pd4 Pd6 Pc5 Pe5 Pc6 Pe6 Pe4 Pc4");
    EXPECT_TRUE(CanBlackFigureBeUnboxed(*b, Sq("d5")));
    b->m_Squares[Sq("d3")] = WP;
    test_position::Derive(*b);
    EXPECT_FALSE(CanBlackFigureBeUnboxed(*b, Sq("d5")));
    // The pin with a square vacated: the rook on e4 pinned once e2 is empty.
    test_position::PlacePieces(*b, "Ke1 Be2 Re4", "Kh8 Re8");
    EXPECT_TRUE(IsPinnedAgainstWhiteKingWithSquareVacated(*b, 4, 3, 0, 3, Sq("e2")));
    EXPECT_FALSE(IsPinnedAgainstWhiteKingWithSquareVacated(*b, 4, 3, 4, 5, Sq("e2")));
    EXPECT_EQ(b->m_Squares[Sq("e2")], WB);
}

TEST(BlackPawns, CountsAndLastMoves)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh1", "Kh8 Pa2 Pa3");
    EXPECT_EQ(CountAdvancedBlackPawns(*b, 0), 1);
    EXPECT_EQ(CountAdvancedBlackPawns(*b, 1), 2);
    // With a = 0 the box reaches one file and rank either side (the white
    // pawns' box lowered from the third rank to the second).
    test_position::PlacePieces(*b, "Kh1 Pb2", "Ke4 Pd5 Pf3 Pc6");
    EXPECT_EQ(CountWhitePawnsAroundBlackKing(*b, 0), 0) << "b2 is outside the files d to f";
    EXPECT_EQ(CountBlackPawnsAroundBlackKing(*b, 0), 2);
    EXPECT_EQ(CountBlackPawnsAroundBlackKing(*b, 1), 3);
    test_position::PlacePieces(*b, "Kh1 Pd2", "Ke4");
    EXPECT_EQ(CountWhitePawnsAroundBlackKing(*b, 0), 1) << "the box reaches down to the second rank";
    test_position::PlacePieces(*b, "Kh1", "Kh8 Pb3 Pa5 Pb6");
    EXPECT_EQ(CountBlackPawnsInFrontOfSquare(*b, 0, 2), 2) << "b3 diagonally ahead is not counted; a5 and b6 are";
    test_position::PlacePieces(*b, "Kf8", "Kh6");
    EXPECT_FALSE(IsWhiteKingOnNeighbourFileAbove(*b, 4, 5)) << "rank 5 asks for the king on rank 6";
    EXPECT_TRUE(IsWhiteKingOnNeighbourFileAbove(*b, 4, 6));
    test_position::PlacePieces(*b, "Kh1 Pe7", "Kh8 Pe8");
    EXPECT_FALSE(DoBlackPawnsStopWhitePawn(*b, 4, 6));
    test_position::PlacePieces(*b, "Kh1", "Ke5 Pd2");
    EXPECT_FALSE(HasBlackPawnNearOwnKingLow(*b)) << "the king on the fifth rank";
}

TEST(BlackPawns, AMinorPieceLeavingAnUndefendedEdgeSquare)
{
    // Na1-b3: b3 defended by the pawn c4, a1 undefended: 1; Na1-c2 undefended: 0.
    TRootPosition root("7k/8/8/8/2p5/8/8/n6K b - - 0 1", 2);
    TChessboard& p = root.Board();
    TMove move = MakeMove(Sq("a1"), Sq("b3"));
    TChessboard* after = CopyToNextPly(p);
    MakeBlackMoveForAnalysis(*after, &move, 0);
    EXPECT_EQ(TestBlackMinorLeftEdge(*after), 1);
    move = MakeMove(Sq("a1"), Sq("c2"));
    after = CopyToNextPly(p);
    MakeBlackMoveForAnalysis(*after, &move, 0);
    EXPECT_EQ(TestBlackMinorLeftEdge(*after), 0);
}

TEST(PawnTests, BlackMenAndProtectedWhitePawnsNextToTheBlackKing)
{
    struct TCase {
        const char* white;
        const char* black;
        int radius;
        bool nearMan, protectedPawn;
    };
    const TCase cases[] = {
        {"Ka1", "Ke5 Nc3", 0, false, false},     // two steps away: outside the 3 x 3 box
        {"Ka1", "Ke5 Nc3", 1, true, false},      // inside the 5 x 5 box
        {"Ka1", "Ka8 Ph6", 1, false, false},     // the box is clipped at the edge
        {"Ka1 Pe5 Pd4", "Kd6", 0, false, true},  // e5 protected from d4
        {"Ka1 Pe5 Pe4", "Kd6", 0, false, false}, // a pawn behind does not protect
        {"Ka1 Pc2 Pb1", "Kd3", 0, false, false}, // the second rank does not count
        {"Ka1 Pc4 Pd3", "Kb5", 0, false, true},
    };
    for (const TCase& c : cases) {
        TOwnedChessboard b;
        test_position::PlacePieces(*b, c.white, c.black);
        const std::string where = std::string(c.white) + " / " + c.black;
        EXPECT_EQ(predicate_guard::Guarded(*b, where, [&] { return HasBlackPieceNearBlackKing(*b, c.radius); }), c.nearMan)
            << where << " radius " << c.radius;
        EXPECT_EQ(predicate_guard::Guarded(*b, where, [&] { return IsProtectedWhitePawnNextToBlackKing(*b); }),
                  c.protectedPawn)
            << where;
    }
}

TEST(PawnTests, ListedPawnWithAFreeWay)
{
    struct TCase {
        const char* fen;
        const char* square;
        bool free;
    };
    const TCase cases[] = {
        {"k7/8/8/8/2P5/8/8/K7 w - - 0 1", "d5", true},
        {"k7/8/8/8/2P5/8/8/K7 w - - 0 1", "e5", false},     // two files away
        {"k7/8/1p6/8/2P5/8/8/K7 w - - 0 1", "c1", false},   // a black pawn beside c6, the second square
        {"k7/8/8/1p6/2P5/8/8/K7 w - - 0 1", "c1", true},    // beside c5, the first square: no matter
        {"k7/8/2K5/8/2P5/8/8/8 w - - 0 1", "b1", true},     // the white king on the way
        {"k7/2n5/8/8/2P5/8/8/K7 w - - 0 1", "b1", false},   // a black man on the way
        {"7k/8/8/8/P7/8/1p6/K7 w - - 0 1", "a1", true},     // the b-pawn below is no pawn beside
        {"k7/8/8/8/P7/8/8/K7 w - - 0 1", "a1", false},      // the black king on a8
    };
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 1);
        TChessboard& p = root.Board();
        TSmallByteSet& route = static_cast<TSearchData*>(p.m_pSearchData)->m_SeaSnake.m_Sets[SS_SET_PAWN_ROUTE];
        route.Clear();
        for (int s = 0; s < 64; ++s)
            if (p.m_Squares[s] == WP)
                route.Add(static_cast<uint8_t>(s));
        EXPECT_EQ(predicate_guard::Guarded(p, c.fen, [&] { return HasPassedListedPawnNearFile(p, Sq(c.square)); }), c.free)
            << c.fen << " " << c.square;
        route.Clear();
    }
    // The route set holds root squares: followed to the present after c4-c5.
    TRootPosition root("k7/8/1p6/8/2P5/8/8/K7 w - - 0 1", 1);
    TChessboard& p = root.Board();
    TSmallByteSet& route = static_cast<TSearchData*>(p.m_pSearchData)->m_SeaSnake.m_Sets[SS_SET_PAWN_ROUTE];
    route.Clear();
    route.Add(static_cast<uint8_t>(Sq("c4")));
    EXPECT_FALSE(HasPassedListedPawnNearFile(p, Sq("c1")));
    TChessboard* next = CopyToNextPly(p);
    TMove push{static_cast<uint8_t>(Sq("c4")), static_cast<uint8_t>(Sq("c5")), 0, 0};
    ASSERT_NE(MakeWhiteMove(*next, &push), MOVE_REFUSED);
    EXPECT_TRUE(HasPassedListedPawnNearFile(*next, Sq("c1"))) << "c6 is now the first square";
    route.Clear();
}

// With every black figure listed as found blocked: the answer against the
// legal move list (some pawn next to a figure on its line, or a knight's
// jump from a knight, has a legal move); Black out of check, where the pin
// rule of the pawn test alone decides.
TEST(PawnTests, PawnMoveFreeingAListedFigureAgreesWithTheLegalMoves)
{
    std::mt19937 random(8138);
    int freed = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string fen = RandomSmallFen(random, false);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        if (p.m_nBlackKingChecker >= 0)
            continue;
        TSearchData& data = *static_cast<TSearchData*>(p.m_pSearchData);
        data.m_nBlockedFigures = 1;
        data.m_nFoundBlockedFigures = 0;
        for (int s = 0; s < 64 && data.m_nFoundBlockedFigures < 16; ++s)
            if (IsBlackPiece(p.m_Squares[s]) && PieceKind(p.m_Squares[s]) >= KIND_BISHOP)
                data.m_FoundBlockedFigureSquares[data.m_nFoundBlockedFigures++] = static_cast<uint8_t>(s);
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        bool want = false;
        for (int k = 0; k < data.m_nFoundBlockedFigures; ++k) {
            const int s = data.m_FoundBlockedFigureSquares[k];
            const uint8_t kind = PieceKind(p.m_Squares[s]);
            for (int m = 0; m < n; ++m) {
                const int t = moves[m].m_nFrom;
                if (PieceKind(p.m_Squares[t]) != KIND_PAWN)
                    continue;
                const int df = std::abs(SquareFile(t) - SquareFile(s)), dr = std::abs(SquareRank(t) - SquareRank(s));
                want |= kind == KIND_KNIGHT ? df * dr == 2
                        : kind == KIND_BISHOP ? df == 1 && dr == 1
                        : kind == KIND_ROOK   ? df + dr == 1
                                              : std::max(df, dr) == 1;
            }
        }
        freed += want;
        ASSERT_EQ(predicate_guard::Guarded(p, fen, [&] { return CanPawnMoveFreeListedBlackPiece(p); }), want) << fen;
        data.m_nBlockedFigures = 0;
        ASSERT_FALSE(CanPawnMoveFreeListedBlackPiece(p)) << "no blocked figures kept: " << fen;
        data.m_nFoundBlockedFigures = 0;
    }
    EXPECT_GT(freed, 0);
}

}  // namespace
