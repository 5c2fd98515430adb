// Checking-move tests, the castling and en-passant state, the black king's
// lifted counts, the mate-next-move probes and the one-move and capture
// tests against the legal move list, at every node of the published perft
// trees to depth 3 and on random small positions; every call guarded.
#include <gtest/gtest.h>

#include <random>

#include "board/move_makers.h"
#include "board/probe_attackers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/check_geometry.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

bool Checks(const TChessboard& after)
{
    return after.IsWhiteToMove() ? after.m_nWhiteKingChecker >= 0 : after.m_nBlackKingChecker >= 0;
}

// Legal king steps (castling left out) of the side to move.
int KingSteps(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    const int king = p.IsWhiteToMove() ? p.WhiteKingSquare() : p.BlackKingSquare();
    int steps = 0;
    for (int i = 0; i < n; ++i)
        steps += moves[i].m_nFrom == king && std::abs(SquareFile(moves[i].m_nTo) - SquareFile(king)) <= 1;
    return steps;
}

bool IsEnPassant(const TChessboard& p, const TMove& m)
{
    return PieceKind(p.m_Squares[m.m_nFrom]) == KIND_PAWN && SquareFile(m.m_nFrom) != SquareFile(m.m_nTo) &&
           p.m_Squares[m.m_nTo] == 0;
}

bool IsCastling(const TChessboard& p, const TMove& m)
{
    return PieceKind(p.m_Squares[m.m_nFrom]) == KIND_KING && std::abs(SquareFile(m.m_nFrom) - SquareFile(m.m_nTo)) == 2;
}

// Black, to move, is mated whatever it plays and White mates next move.
bool BruteMatedNextMove(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    if (n == 0)
        return BlackIsInCheck(p);
    for (int i = 0; i < n; ++i)
        if (!BruteForceMateInOne(*PlayLegal(p, moves[i])))
            return false;
    return true;
}

struct TNodeChecks {
    bool m_bMateProbes;   // the costlier mate-next-move probes too
};

void CheckWhiteToMove(TChessboard& p, const std::string& where, const TNodeChecks& what)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    bool anyCheck = false, special = false;
    bool ontoSquareTruth[64] = {};
    for (int i = 0; i < n; ++i) {
        const std::string move = where + " move " + MoveText(moves[i]);
        special = special || IsEnPassant(p, moves[i]) || IsCastling(p, moves[i]);
        TChessboard* next = PlayLegal(p, moves[i]);
        const bool truth = Checks(*next);
        anyCheck = anyCheck || truth;
        ASSERT_EQ(Guarded(p, move, [&] { return DoesWhiteMoveGiveCheck(p, moves[i]); }), truth) << move;
        const int steps = KingSteps(*next);
        if (what.m_bMateProbes && !ontoSquareTruth[moves[i].m_nTo])
            ontoSquareTruth[moves[i].m_nTo] = BruteMatedNextMove(*next);
        // The probe below uses the slot that held the position after the move.
        ASSERT_EQ(Guarded(p, move, [&] { return CountBlackKingFreeSquaresAfterMove(p, moves[i]); }), steps) << move;
    }
    ASSERT_EQ(Guarded(p, where, [&] { return HasWhiteCheckingMove(p); }), anyCheck) << where;
    // A castling or en-passant capture that is legal now means the squares
    // do not describe the position.
    if (special) {
        ASSERT_FALSE(Guarded(p, where, [&] { return HasNoCastlingOrEnPassant(p); })) << where;
    }
    if (!what.m_bMateProbes)
        return;
    for (int s = 0; s < 64; ++s)
        ASSERT_EQ(Guarded(p, where, [&] { return HasWhiteMateInTwoOntoSquare(p, s); }), ontoSquareTruth[s])
            << where << " onto " << s;
}

void CheckBlackToMove(TChessboard& p, const std::string& where, const TNodeChecks& what)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    bool anyCheck = false, pieceCheck = false, capture = false, special = false;
    for (int i = 0; i < n; ++i) {
        const std::string move = where + " move " + MoveText(moves[i]);
        const uint8_t piece = p.m_Squares[moves[i].m_nFrom], victim = p.m_Squares[moves[i].m_nTo];
        special = special || IsEnPassant(p, moves[i]) || IsCastling(p, moves[i]);
        capture = capture || (IsWhitePiece(victim) && PieceKind(victim) >= KIND_BISHOP);
        TChessboard* next = PlayLegal(p, moves[i]);
        const bool truth = Checks(*next);
        anyCheck = anyCheck || truth;
        ASSERT_EQ(Guarded(p, move, [&] { return DoesBlackMoveGiveCheck(p, moves[i]); }), truth) << move;
        if (PieceKind(piece) >= KIND_BISHOP && truth) {
            // The moved piece itself checks (not a line it uncovered).
            const int king = next->WhiteKingSquare();
            pieceCheck = pieceCheck || PieceAttacksSquare(*next, moves[i].m_nTo, king);
        }
    }
    ASSERT_EQ(Guarded(p, where, [&] { return HasBlackCheckingMove(p); }), anyCheck) << where;
    ASSERT_EQ(Guarded(p, where, [&] { return HasBlackPieceCheckingMove(p); }), pieceCheck) << where;
    ASSERT_EQ(Guarded(p, where, [&] { return HasBlackExactlyOneLegalMove(p); }), n == 1) << where;
    ASSERT_EQ(Guarded(p, where, [&] { return CanBlackCaptureWhitePiece(p); }), capture) << where;
    if (special) {
        ASSERT_FALSE(Guarded(p, where, [&] { return HasNoCastlingOrEnPassant(p); })) << where;
    }
    if (what.m_bMateProbes) {
        ASSERT_EQ(Guarded(p, where, [&] { return IsBlackMatedNextMove(p); }), BruteMatedNextMove(p)) << where;
    }
}

void CheckNode(TChessboard& p, const std::string& where, const TNodeChecks& what)
{
    if (p.IsWhiteToMove())
        CheckWhiteToMove(p, where, what);
    else
        CheckBlackToMove(p, where, what);
}

class CheckAndMobilityPerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(CheckAndMobilityPerftTrees, AgreeWithLegalMovesAtEveryNode)
{
    // The mate probes search two plies further: on the first two layers.
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int layer) {
        CheckNode(p, where, {layer < 2});
    });
}

INSTANTIATE_TEST_SUITE_P(Published, CheckAndMobilityPerftTrees, ::testing::ValuesIn(PerftFens()));

TEST(CheckAndMobilityRandom, AgreeWithLegalMovesOnSmallPositions)
{
    int index = 0;
    VisitRandomSmallPositions(162, 100000, [&](TChessboard& p, const std::string& fen, int) {
        CheckNode(p, fen, {index++ % 10 == 0});
    });
}

}  // namespace

namespace {

TMove Legal(TChessboard& p, const std::string& text)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (MoveText(moves[i]) == text)
            return moves[i];
    ADD_FAILURE() << text << " is not legal";
    return MakeMove(0, 0);
}

// Promotions check by the piece that arrives.
TEST(CheckGeometry, PromotionsCheckByTheArrivingPiece)
{
    TRootPosition root("8/6P1/4k3/8/8/8/8/K7 w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_TRUE(DoesWhiteMoveGiveCheck(p, Legal(p, "g7g8q")));    // along g8-e6
    EXPECT_FALSE(DoesWhiteMoveGiveCheck(p, Legal(p, "g7g8n")));
    EXPECT_FALSE(DoesWhiteMoveGiveCheck(p, Legal(p, "g7g8r")));
    TRootPosition knight("8/6P1/5k2/8/8/8/8/K7 w - - 0 1", 1);
    TChessboard& q = knight.Board();
    EXPECT_TRUE(DoesWhiteMoveGiveCheck(q, Legal(q, "g7g8n")));
    EXPECT_FALSE(DoesWhiteMoveGiveCheck(q, Legal(q, "g7g8r")));
    EXPECT_FALSE(DoesWhiteMoveGiveCheck(q, Legal(q, "g7g8q")));
}

TEST(CastlingAndEnPassantState, RightsFromTheRootAndTheLine)
{
    {
        TRootPosition root("r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1", 3);
        TChessboard& p = root.Board();
        EXPECT_FALSE(HasNoCastlingOrEnPassant(p));
        // The king goes to f1 and back: White's right is gone, Black's
        // long castling stays.
        // (Legal() uses the next slot: the move is found before the copy.)
        TMove m = Legal(p, "e1f1");
        TChessboard* a = CopyToNextPly(p);
        MakeWhiteMoveForAnalysis(*a, &m);
        m = Legal(*a, "a8b8");
        TChessboard* b = CopyToNextPly(*a);
        MakeBlackMoveForAnalysis(*b, &m, 0);
        m = Legal(*b, "f1e1");
        TChessboard* c = CopyToNextPly(*b);
        MakeWhiteMoveForAnalysis(*c, &m);
        EXPECT_TRUE(HasNoCastlingOrEnPassant(*c)) << "the rook left a8, the king left e1";
    }
    {
        // Rights come from the squares of the root, not from a FEN field.
        TRootPosition root("4k3/8/8/8/8/8/8/4K2R w - - 0 1", 1);
        EXPECT_FALSE(HasNoCastlingOrEnPassant(root.Board()));
    }
    {
        TRootPosition root("4k3/8/8/8/8/8/8/4K1R1 w - - 0 1", 1);
        TChessboard& p = root.Board();
        EXPECT_TRUE(HasNoCastlingOrEnPassant(p));
        p.m_nVetoMode = 1;
        EXPECT_FALSE(HasNoCastlingOrEnPassant(p));
    }
}

// White in check from a rook on the sixth rank may answer by taking en
// passant onto the checking line: the squares do not describe that.
TEST(CastlingAndEnPassantState, AnEnPassantCaptureThatShutsACheckCounts)
{
    TRootPosition root("8/2p5/r6K/1P6/8/8/8/k7 b - - 0 1", 2);
    TChessboard& p = root.Board();
    TChessboard* after = CopyToNextPly(p);
    TMove m = MakeMove(test_position::Sq("c7"), test_position::Sq("c5"));
    MakeBlackMoveForAnalysis(*after, &m, 0);
    after->m_nWhiteKingChecker = static_cast<int8_t>(test_position::Sq("a6"));
    EXPECT_FALSE(HasNoCastlingOrEnPassant(*after));
    // Without the pawn beside it nothing is open.
    TRootPosition plain("8/2p5/r6K/8/8/8/8/k7 b - - 0 1", 2);
    TChessboard* quiet = CopyToNextPly(plain.Board());
    m = MakeMove(test_position::Sq("c7"), test_position::Sq("c5"));
    MakeBlackMoveForAnalysis(*quiet, &m, 0);
    quiet->m_nWhiteKingChecker = static_cast<int8_t>(test_position::Sq("a6"));
    EXPECT_TRUE(HasNoCastlingOrEnPassant(*quiet));
}

}  // namespace
