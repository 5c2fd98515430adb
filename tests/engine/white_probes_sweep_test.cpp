// Every white candidate probe of the pawn, capture, region and follow-up
// groups leaves the position byte for byte as it found it, and writes no
// ply slot above its own, on random small positions with either side to
// move; the scope guards put a square back when an exception passes.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/white/black_pawn_race.h"
#include "engine/white/follow_up_probes.h"
#include "engine/white/hanging_pieces.h"
#include "engine/white/king_region_counts.h"
#include "engine/white/known_loss_probes.h"
#include "engine/white/line_searches.h"
#include "engine/white/material_captures.h"
#include "engine/white/pawn_advance.h"
#include "engine/white/pawn_line_clearing.h"
#include "engine/white/pawn_promotion_tests.h"
#include "engine/white/piece_bearing.h"
#include "engine/white/position_snapshot.h"
#include "predicate_guard.h"
#include "tests/support/small_positions.h"

using predicate_guard::Guarded;

TEST(WhiteProbesSweep, PositionsComeBackUnchanged)
{
    std::mt19937 random(1123);
    std::uniform_int_distribution<int> square(0, 63);
    for (int i = 0; i < 400; ++i) {
        const std::string fen = small_positions::RandomMiniFen(random);
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 5;
        const int s = square(random), t = square(random);
        const int f = SquareFile(s), r = SquareRank(s);
        TSquareSet set;
        set.Clear();
        TSmallByteSet list;
        list.Clear();
        list.Add(static_cast<uint8_t>(s));
        list.Add(static_cast<uint8_t>(t));
        TMove moves[MAX_MOVES];
        uint8_t way[64];
        // White to move.
        Guarded(p, "promote in time", [&] { return CanWhitePawnPromoteInTime(p); });
        Guarded(p, "without piece", [&] { return CanWhitePawnPromoteInTimeWithoutPiece(p, s); });
        Guarded(p, "seventh", [&] { return CanWhitePawnOnSeventhPromote(p); });
        Guarded(p, "advance safely", [&] { return CanWhitePawnAdvanceSafely(p); });
        Guarded(p, "beside king", [&] { return CanWhitePawnBesideKingPromote(p); });
        Guarded(p, "farthest", [&] { return FindFarthestUnprotectedWhitePawn(p, set); });
        Guarded(p, "line clear", [&] { return CanLineBeCleared(p, f, r, SquareFile(t), r); });
        Guarded(p, "stop pawn", [&] { return CanWhitePieceStopBlackPawn(p, s); });
        Guarded(p, "cone", [&] { return IsBlackPawnConeFreeOfWhiteGuards(p, f, r); });
        Guarded(p, "pawn move", [&] { return CanSomeBlackPawnMove(p); });
        Guarded(p, "nearest", [&] { return FindNearestUnprotectedBlackPawn(p, set, nullptr); });
        Guarded(p, "far", [&] { return MeasureBlackKingDistanceToListedPawns(p, list, way); });
        Guarded(p, "rooks", [&] { return CountActiveWhiteRooksNearBlackKing(p); });
        Guarded(p, "rect", [&] { return HasWhiteHeldSquareInRectWithoutPiece(p, 0, f, r, t); });
        Guarded(p, "rect attacked", [&] { return IsAnySquareInRectAttackedByWhite(p, 0, f, r, t); });
        Guarded(p, "box", [&] { return CanReachBoxAroundSquare(p, s, t); });
        Guarded(p, "neighbourhood", [&] { return GetMovesToBlackKingNeighbourhood(p, s, t); });
        Guarded(p, "strike", [&] { return CanPieceAttackAlongRankNearBlackKing(p, s); });
        Guarded(p, "rook lines", [&] { return AssessRookLinesThroughSquare(p, f, r); });
        Guarded(p, "safe capture", [&] { return HasSafeWhiteCaptureOfBlackPiece(p); });
        Guarded(p, "good capture", [&] { return HasWhiteGoodCapture(p); });
        Guarded(p, "win some", [&] { return CanWhiteWinSomeBlackPiece(p); });
        Guarded(p, "hanging", [&] { return FindHangingWhiteHeavyPiece(p); });
        Guarded(p, "cheaply", [&] { return CanWhiteWinBlackPieceCheaply(p); });
        Guarded(p, "safe capture on", [&] { return HasWhiteSafeCaptureOn(p, -1); });
        Guarded(p, "quick probes", [&] { return IsMateByQuickProbes(p, -1, -1); });
        Guarded(p, "collect", [&] { return CollectMaterialWinningWhiteMoves(p, 3, 2, 0, moves); });
        Guarded(p, "capture all", [&] { return CanWhiteCaptureAllBlackPieces(p, 3, moves, 0); });
        Guarded(p, "path", [&] { return FindPathAvoidingSquares(p, p.WhiteKingSquare(), t, way, nullptr); });
        // Black to move, when legal.
        p.m_nMoves = p.m_nRootMoves = 4;
        if (p.m_nWhiteKingChecker >= 0)
            continue;
        Guarded(p, "known lost", [&] { return AreAllBlackRepliesKnownLost(p); });
        Guarded(p, "rescue", [&] { return CanBlackRescuePieceOnSquare(p, s); });
        Guarded(p, "advance", [&] { return IsWhitePawnAdvanceProofAgainstCapture(p, s); });
        Guarded(p, "every reply", [&] { return DoesEveryBlackReplyLoseMaterial(p, 1, -1); });
        Guarded(p, "prevail", [&] { return DoesWhitePawnPromotionPrevail(p); });
        Guarded(p, "prepared", [&] { return ProbePreparedWhiteMoves(p); });
    }
}

TEST(WhiteProbesSweep, GuardsRestoreOnException)
{
    TRootPosition root("k7/8/8/3n4/8/8/8/K2R4 w - - 0 1", 1);
    TChessboard& p = root.Board();
    TChessboard before = p;
    try {
        TPositionSnapshot snapshot(p);
        TPlainlyEmptied emptied(p, 35);
        p.m_Squares[0] = 0;
        p.m_nWhiteRooks = 7;
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(std::memcmp(&before, &p, sizeof before), 0);
}
