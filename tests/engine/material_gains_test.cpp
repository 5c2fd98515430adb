// Material judgements and quick White move tests: worked cases, and the
// capture values and quick legality against the legal moves.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/material_gains.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

TMove Move(const char* text)
{
    return MakeMove(MakeSquare(text[0] - 'a', text[1] - '1'), MakeSquare(text[2] - 'a', text[3] - '1'));
}

bool EnPriseAfter(const char* fen, const char* move)
{
    TRootPosition root(fen, 4);
    TChessboard* after = PlayLegal(root.Board(), Move(move));
    return Guarded(*after, fen, [&] { return IsLastMovedBlackPieceEnPrise(*after); });
}

}  // namespace

TEST(MaterialGains, LastMovedBlackPieceEnPrise)
{
    EXPECT_FALSE(EnPriseAfter("4k3/8/8/3q4/8/3Q4/8/4K3 b - - 0 1", "d5d3")) << "queen for queen";
    EXPECT_TRUE(EnPriseAfter("4k3/8/r7/8/8/8/2P5/4K3 b - - 0 1", "a6b3")) << "a rook next to a pawn";
    EXPECT_FALSE(EnPriseAfter("8/8/8/4k3/8/8/8/K3Q3 b - - 0 1", "e5e4")) << "the king";
    EXPECT_FALSE(EnPriseAfter("8/8/8/3k4/8/3n4/8/K2Q4 b - - 0 1", "d3e5")) << "not attacked";
    EXPECT_FALSE(EnPriseAfter("8/8/2n5/3k4/8/8/8/K2Q4 b - - 0 1", "c6d4")) << "the queen alone, the king next to the knight";
    EXPECT_TRUE(EnPriseAfter("8/8/2n3k1/8/8/8/8/K2Q4 b - - 0 1", "c6d4")) << "the same knight undefended";
}

TEST(MaterialGains, CaptureValuesAgreeWithTheLegalCaptures)
{
    std::mt19937 random(5656);
    for (int i = 0; i < 2000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, false);
        TRootPosition root(fen, 2);
        TChessboard& p = root.Board();
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        const bool inCheck = p.m_nBlackKingChecker >= 0;
        int best = 0;
        for (int j = 0; j < n; ++j) {
            const uint8_t taken = p.m_Squares[moves[j].m_nTo];
            if (IsWhitePiece(taken) && (inCheck || PieceKind(taken) >= KIND_BISHOP) &&
                PieceValueTable[PieceKind(taken)] > best)
                best = PieceValueTable[PieceKind(taken)];
        }
        EXPECT_EQ(Guarded(p, fen, [&] { return BestBlackCaptureValue(p); }), best) << fen;
    }
}

TEST(MaterialGains, QuickLegalityAgreesWithTheLegalMoves)
{
    std::mt19937 random(6767);
    for (int i = 0; i < 1500 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        if (p.m_nWhiteKingChecker >= 0)
            continue;
        TMove legal[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        for (int s = 0; s < 64; ++s) {
            if (!IsWhitePiece(p.m_Squares[s]))
                continue;
            TMove moves[MAX_MOVES];
            const int m = GetWhitePieceMoves(p, s, moves, MAX_MOVES);
            for (int k = 0; k < m; ++k) {
                bool isLegal = false;
                for (int j = 0; j < n && !isLegal; ++j)
                    isLegal = SameMove(legal[j], moves[k]);
                const int8_t quick = IsWhiteMoveLegalQuick(p, moves[k]);
                if (quick >= 0) {
                    EXPECT_EQ(quick == 1, isLegal) << fen << " " << MoveText(moves[k]);
                }
            }
        }
    }
    TRootPosition castle("4k3/8/8/8/8/8/8/4K2R w K - 0 1", 3);
    EXPECT_EQ(IsWhiteMoveLegalQuick(castle.Board(), Move("e1g1")), -1);
}

TEST(MaterialGains, MovedWhitePieceTakenOrNot)
{
    // Nothing attacks d5 and the king is far: safe.
    TRootPosition far("7k/8/8/8/8/8/8/K2Q4 w - - 0 1", 3);
    EXPECT_FALSE(CanBlackTakeMovedWhitePiece(far.Board(), Move("d1d5")));
    // The rook on a5 takes on d5.
    TRootPosition rook("7k/8/8/r7/8/8/8/K2Q4 w - - 0 1", 3);
    EXPECT_TRUE(Guarded(rook.Board(), "rook", [&] { return CanBlackTakeMovedWhitePiece(rook.Board(), Move("d1d5")); }));
    // Next to the black king, guarded by the white king: not taken.
    TRootPosition guarded("8/8/8/4k3/8/2K5/8/3Q4 w - - 0 1", 3);
    EXPECT_FALSE(CanBlackTakeMovedWhitePiece(guarded.Board(), Move("d1d4")));
    EXPECT_TRUE(CanBlackTakeMovedWhitePiece(guarded.Board(), Move("d1e4")));
}
