// Tests of the move just made and of what Black can take or do next, and
// the capturer lists they stand on; every call leaves the record as it was.
#include <gtest/gtest.h>

#include <string>

#include "board/perft.h"
#include "engine/black/defence_predicates.h"
#include "engine/predicates/after_move_tests.h"
#include "engine/predicates/black_reply_probes.h"
#include "engine/predicates/white_captures_on_square.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

TChessboard* Play(TChessboard& p, const char* from, const char* to, int promotion = 0)
{
    return PlayLegal(p, MakeMove(Sq(from), Sq(to), promotion));
}

TEST(AfterMoveTests, ReversalAndTheRootKingSquare)
{
    TRootPosition root("7k/8/8/8/8/8/8/R6K w - - 0 1", 5);
    TChessboard* up = Play(root.Board(), "a1", "a2");
    TChessboard* king = Play(*up, "h8", "g8");
    EXPECT_FALSE(IsLastMoveReversal(*up));
    EXPECT_FALSE(IsLastMoveReversal(*king)) << "no earlier move of the same side below the root";
    EXPECT_TRUE(IsLastMoveReversal(*Play(*king, "a2", "a1")));
    EXPECT_FALSE(IsLastMoveReversal(*Play(*king, "a2", "a3")));
    EXPECT_TRUE(DoesLastMoveTouchRootBlackKingSquare(*king)) << "the king left h8";
    EXPECT_FALSE(DoesLastMoveTouchRootBlackKingSquare(*up));
}

TEST(AfterMoveTests, RecaptureWithAMatchingPiece)
{
    TRootPosition byKnight("3rk3/8/3N4/1N6/8/8/8/K7 b - - 0 1", 2);
    EXPECT_TRUE(CanWhiteRecaptureLastMoveSquare(*Play(byKnight.Board(), "d8", "d6")));
    TRootPosition byBishop("3rk3/8/3N4/8/1B6/8/8/K7 b - - 0 1", 2);
    EXPECT_FALSE(CanWhiteRecaptureLastMoveSquare(*Play(byBishop.Board(), "d8", "d6"))) << "only a knight matches";
    TRootPosition farAway("3rk3/8/8/8/8/3N4/8/K2N4 b - - 0 1", 2);
    EXPECT_FALSE(CanWhiteRecaptureLastMoveSquare(*Play(farAway.Board(), "d8", "d3"))) << "d3 is outside the net";
}

TEST(AfterMoveTests, FiguresBesideANewPromotion)
{
    TRootPosition root("7k/8/8/8/8/8/p7/7K b - - 0 1", 2);
    TChessboard* queened = Play(root.Board(), "a2", "a1", KIND_QUEEN);
    EXPECT_EQ(HasBlackPieceBesidesNewPromotion(*queened), 0);
    TRootPosition atRoot("7k/8/8/8/8/8/8/q6K w - - 0 1", 1);
    EXPECT_EQ(HasBlackPieceBesidesNewPromotion(atRoot.Board()), 1);
    TRootPosition two("6nk/8/8/8/8/8/p7/7K b - - 0 1", 2);
    EXPECT_EQ(HasBlackPieceBesidesNewPromotion(*Play(two.Board(), "a2", "a1", KIND_QUEEN)), 1);
    TRootPosition none("7k/8/8/8/8/8/p7/7K w - - 0 1", 1);
    EXPECT_EQ(HasBlackPieceBesidesNewPromotion(none.Board()), 0);
}

TEST(AfterMoveTests, MovedPieceSafeNearTheKing)
{
    TRootPosition far("7k/8/8/8/8/8/r7/R6K w - - 0 1", 3);
    EXPECT_FALSE(IsMovedWhitePieceSafeNearBlackKing(*Play(far.Board(), "a1", "a2"))) << "too far from h8";
    EXPECT_FALSE(IsMovedWhitePieceSafeNearBlackKing(*Play(far.Board(), "h1", "g1"))) << "no capture";
    TRootPosition close("4k3/8/8/4n3/8/8/8/4R2K w - - 0 1", 3);
    EXPECT_TRUE(IsMovedWhitePieceSafeNearBlackKing(*Play(close.Board(), "e1", "e5")));
    TRootPosition guarded("4k3/8/3p4/4n3/8/8/8/4R2K w - - 0 1", 3);
    EXPECT_FALSE(IsMovedWhitePieceSafeNearBlackKing(*Play(guarded.Board(), "e1", "e5"))) << "d6xe5";
}

TEST(AfterMoveTests, PieceLostAfterEveryReplyAndCheckOutcomes)
{
    TRootPosition stalemate("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 2);
    EXPECT_FALSE(IsBlackPieceLostAfterEveryReply(stalemate.Board(), Sq("h8")));
    TRootPosition mate("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 2);
    EXPECT_TRUE(IsBlackPieceLostAfterEveryReply(mate.Board(), Sq("h8")));

    // No white queen and no black rook: Black's promotions decide.
    TRootPosition quiet("7k/8/8/8/8/8/8/R6K b - - 0 1", 2);
    EXPECT_TRUE(predicate_guard::Guarded(quiet.Board(), "quiet", [&] { return TestCheckingMoveOutcome(quiet.Board()); }));
    TRootPosition promotion("7k/8/8/8/8/8/1p6/R6K b - - 0 1", 2);
    EXPECT_FALSE(TestCheckingMoveOutcome(promotion.Board())) << "b2xa1 is open and Black is not in check";
    TRootPosition mated("R6k/6pp/8/8/8/8/1p6/7K b - - 0 1", 2);
    EXPECT_TRUE(TestCheckingMoveOutcome(mated.Board())) << "the check mates";
}

TEST(AfterMoveTests, PawnStepsOntoAttackSquares)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1", "Kh8 Pc7");
    EXPECT_TRUE(CanBlackPawnMoveToAttackSquare(*b, Sq("d4"))) << "c7-c5";
    EXPECT_FALSE(CanBlackPawnMoveToAttackSquare(*b, Sq("d6"))) << "a square of the sixth rank";
    EXPECT_FALSE(CanBlackPawnMoveToAttackSquare(*b, Sq("d3")));
    test_position::PlacePieces(*b, "Ka1", "Kh8 Pc7 Nc6");
    EXPECT_FALSE(CanBlackPawnMoveToAttackSquare(*b, Sq("d4"))) << "c6 is occupied";
    test_position::PlacePieces(*b, "Ka1", "Kh8 Pe6");
    EXPECT_TRUE(CanBlackPawnMoveToAttackSquare(*b, Sq("d4"))) << "e6-e5";
    test_position::PlacePieces(*b, "Ka1 Ba2", "Kh8 Pe6");
    EXPECT_TRUE(CanBlackPawnMoveToAttackSquare(*b, Sq("d4"))) << "the a2 bishop pins nothing";
    test_position::PlacePieces(*b, "Ka1 Ba2", "Kg8 Pe6");
    EXPECT_FALSE(CanBlackPawnMoveToAttackSquare(*b, Sq("d4"))) << "e6 is pinned on the a2-g8 diagonal";
}

TEST(AfterMoveTests, HeavyPieceCapturesAndCapturerLists)
{
    TRootPosition queen("7k/8/8/8/3r4/8/3Q4/K7 b - - 0 1", 2);
    EXPECT_TRUE(CanBlackCaptureOtherWhiteHeavyPiece(queen.Board(), NoSquare));
    EXPECT_FALSE(CanBlackCaptureOtherWhiteHeavyPiece(queen.Board(), Sq("d2"))) << "the queen's own square is left out";
    TRootPosition checked("7k/8/8/8/3r4/8/3Q4/K6R b - - 0 1", 2);
    EXPECT_FALSE(CanBlackCaptureOtherWhiteHeavyPiece(checked.Board(), NoSquare)) << "in check only the king takes";

    // After e7-e5 both pawns beside e5 take en passant, d5 first.
    TRootPosition ep("7k/4p3/8/3P1P2/8/8/8/K7 b - - 0 1", 2);
    TChessboard* after = Play(ep.Board(), "e7", "e5");
    uint8_t out[WHITE_CAPTURERS_CAPACITY];
    ASSERT_EQ(predicate_guard::Guarded(*after, "e.p.", [&] { return ListLegalWhiteCapturersOfSquare(*after, 4, 4, out); }), 2);
    EXPECT_EQ(out[0], Sq("d5"));
    EXPECT_EQ(out[1], Sq("f5"));
    // A double check leaves only the king.
    TRootPosition doubleCheck("r6k/8/8/8/4B3/1n6/8/K7 w - - 0 1", 1);
    ASSERT_EQ(doubleCheck.Board().m_nWhiteKingChecker, 64);
    EXPECT_EQ(ListLegalWhiteCapturersOfSquare(doubleCheck.Board(), 1, 1, out), 1);
    EXPECT_EQ(out[0], Sq("a1"));
    EXPECT_EQ(ListLegalWhiteCapturersOfSquare(doubleCheck.Board(), 1, 2, out), 0) << "the b3 knight is out of reach";
    EXPECT_EQ(ListLegalWhiteCapturersOfSquare(doubleCheck.Board(), 0, 7, out), 0) << "the e4 bishop may not take a8";
}

TEST(AfterMoveTests, ServicesOfTheNet)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Pd6 Nc5 Rb1 Bd7", "Ke8");
    EXPECT_TRUE(IsWhitePieceNearBlackKing(*b, 3, 5)) << "a pawn two ranks below";
    EXPECT_TRUE(IsWhitePieceNearBlackKing(*b, 2, 4)) << "a knight three steps away";
    EXPECT_FALSE(IsWhitePieceNearBlackKing(*b, 1, 0)) << "a rook two files off";
    EXPECT_FALSE(IsWhitePieceNearBlackKing(*b, 3, 6)) << "bishops do not count";

    TRootPosition loose("7k/8/8/8/8/8/8/K5r1 b - - 0 1", 2);
    EXPECT_TRUE(HasBlackUncapturableMove(loose.Board()));
    EXPECT_FALSE(AreAllBlackMovesLooseHeavyPieceMoves(loose.Board())) << "the king can move";
    TRootPosition pawnOnly("8/8/8/8/8/1p6/1P6/K1k5 b - - 0 1", 2);
    EXPECT_FALSE(AreAllBlackMovesLosing(pawnOnly.Board()));
}

// The record and the ply slots above the position stay untouched.
TEST(AfterMoveTests, LeaveTheRecordAsItWas)
{
    const TNodeVisitor visit = [](TChessboard& p, const std::string& where, int) {
        auto guard = [&](auto call) { predicate_guard::Guarded(p, where, call); };
        guard([&] { return CanBlackCaptureOtherWhiteHeavyPiece(p, NoSquare); });
        guard([&] { return IsLastMoveReversal(p); });
        guard([&] { return HasBlackPieceBesidesNewPromotion(p); });
        if (p.IsWhiteToMove()) {
            guard([&] { return CanWhiteRecaptureLastMoveSquare(p); });
            guard([&] { return IsMovedWhitePieceSafeNearBlackKing(p); });
            // Every capturer listed has a legal move onto the square (behind
            // it, en passant).
            TMove legal[MAX_MOVES];
            const int m = GenerateLegalMoves(p, legal, MAX_MOVES);
            uint8_t out[WHITE_CAPTURERS_CAPACITY];
            for (int s = 0; s < 64; ++s) {
                if (!IsBlackPiece(p.m_Squares[s]) || PieceKind(p.m_Squares[s]) == KIND_KING)
                    continue;
                int n = 0;
                guard([&] { return n = ListLegalWhiteCapturersOfSquare(p, SquareFile(s), SquareRank(s), out); });
                for (int i = 0; i < n; ++i) {
                    const int from = out[i] & 0x3F;
                    bool found = false;
                    for (int k = 0; k < m; ++k)
                        found |= legal[k].m_nFrom == from && (legal[k].m_nTo == s || legal[k].m_nTo == s + 8);
                    EXPECT_TRUE(found) << where << " capturer " << from << " of " << s;
                }
            }
        } else {
            guard([&] { return TestCheckingMoveOutcome(p); });
            guard([&] { return DoAllBlackRepliesLoseToMate(p); });
            guard([&] { return TestQueenVersusRookKingsApart(p); });
            guard([&] { return HasBlackUncapturableMove(p); });
            guard([&] { return AreAllBlackMovesLosing(p); });
            for (int s = 0; s < 64; ++s)
                if (IsBlackPiece(p.m_Squares[s]))
                    guard([&] { return IsBlackPieceLostAfterEveryReply(p, s); });
        }
    };
    VisitPerftLayersAndRandomPositions(2, 16460, 1500, visit);
}

}  // namespace
