// The black node's predicates leave every position as they found it (and
// the ply slots of its line untouched), over random small positions.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "engine/predicates/black_king_box_counts.h"
#include "engine/predicates/black_king_freedom.h"
#include "engine/predicates/black_men_tests.h"
#include "engine/predicates/black_node_mobility.h"
#include "engine/predicates/double_check.h"
#include "engine/predicates/line_history.h"
#include "engine/predicates/pawn_promotion_tests.h"
#include "engine/predicates/queen_capture_tests.h"
#include "engine/predicates/reply_tests.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/small_positions.h"

using predicate_guard::Guarded;

namespace {

TEST(BlackNodePredicatesGuard, PositionsComeBackUnchanged)
{
    std::mt19937 random(1831);
    for (int i = 0; i < 150; ++i) {
        const std::string fen = small_positions::RandomMiniFen(random);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        const int k = p.BlackKingSquare();
        uint8_t out[8];
        Guarded(p, fen + " box counts", [&] {
            return CountBlackFiguresNearBlackKing(p, -1) + CountWhitePawnsInWideBoxAroundBlackKing(p) +
                   CountBlackDefendersOfKingZone(p);
        });
        Guarded(p, fen + " mobility", [&] {
            return CountFreeSquaresAtDistanceTwoFromBlackKing(p) + CountBlackKingFreeSquaresUpToTwo(p) +
                   ListWhiteKingDiagonalDiscoveryMoves(p, out);
        });
        Guarded(p, fen + " queen captures", [&] {
            return FindSafeQueenCaptureWithCheck(p) + CanWhiteDiscoverAttackOnSquare(p, k) +
                   CanWhiteTakeSoleBlackAttacker(p, SquareFile(k), 7);
        });
        Guarded(p, fen + " history", [&] {
            return HasWhitePromotedToQueenRecently(p) + FindMostAdvancedWhitePawn(p) + FindNextBlackFigure(p, -1) +
                   CanWhitePawnReachEighthRankInTime(p);
        });
        Guarded(p, fen + " double check", [&] { return CanWhiteGiveDoubleCheck(p, 0); });
        Guarded(p, fen + " replies", [&] {
            return CanWhiteAnswerCheckWithoutKingMove(p) + IsBlackNearZugzwangAfterWhiteAnswer(p) +
                   CanWhiteKingApproachToBoxBlackKing(p);
        });
        Guarded(p, fen + " pawns", [&] {
            return CanWhitePromotePawnInTime(p) + HasSafeWhitePromotion(p) +
                   TestWithSquareVacated(p, SquareFile(k), 7, k);
        });
        Guarded(p, fen + " black men", [&] {
            return HasBlackPawnNextToBlackKing(p) + CountBlackNonPawnPiecesNextToBlackKing(p) +
                   AreBlackPiecesSelfBlocked(p) + CanWhiteQueenCoverSquareSafely(p, SquareFile(k), SquareRank(k)) +
                   IsBlackQueenTrapped(p, k) + HasMovableBlackPiece(p) + CanWhiteStopPushedBlackPawn(p);
        });
        Guarded(p, fen + " freedom", [&] {
            return EvaluateBlackKingFreedom(p, 1, -1) + EvaluateBlackKingFreedom(p, 1, 1) +
                   EvaluateBlackKingFreedom(p, 3, 0) + EvaluateBlackKingFreedomEdgeHalved(p, 1, 0) +
                   CountSecondRingFlightsOfBlackKing(p, 0) + CountWhitePiecesGuardingBlackKingZone(p);
        });
    }
}

}  // namespace
