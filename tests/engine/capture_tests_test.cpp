// The capture-on-square tests against the legal move list, at every node of
// the published perft trees to depth 3 and on random small positions, each
// call guarded: the position comes back byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/piece_geometry.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

// The squares on which the side to move has a legal capture (en passant
// marks the square of the pawn taken), from one legal move list.
struct TCaptureMap {
    bool m_At[64] = {};
    explicit TCaptureMap(TChessboard& p)
    {
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            const TMove& m = moves[i];
            const uint8_t mover = p.m_Squares[m.m_nFrom];
            if (p.m_Squares[m.m_nTo])
                m_At[m.m_nTo] = true;
            else if (PieceKind(mover) == KIND_PAWN && SquareFile(m.m_nFrom) != SquareFile(m.m_nTo))
                m_At[IsWhitePiece(mover) ? m.m_nTo - 8 : m.m_nTo + 8] = true;
        }
    }
};

bool IsTarget(uint8_t code, bool white)
{
    return (white ? IsWhitePiece(code) : IsBlackPiece(code)) && PieceKind(code) != KIND_KING;
}

// After each legal move, the answer for every piece of the side that moved
// (white: White moved) against the legal captures of the other side.
void CheckAfterEachMove(TChessboard& p, const std::string& where, bool white,
                        bool (*predicate)(TChessboard&, int, const TMove&))
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = PlayLegal(p, moves[i]);
        const TCaptureMap truth(*next);
        for (int t = 0; t < 64; ++t) {
            if (!IsTarget(next->m_Squares[t], white))
                continue;
            const bool answer = Guarded(p, where, [&] { return predicate(p, t, moves[i]); });
            ASSERT_EQ(answer, truth.m_At[t]) << where << ": after " << MoveText(moves[i]) << " target " << t;
        }
    }
}

void CheckBlackToMove(TChessboard& p, const std::string& where, bool afterMoves)
{
    // Captures now.
    const TCaptureMap captures(p);
    for (int t = 0; t < 64; ++t) {
        if (!IsTarget(p.m_Squares[t], true))
            continue;
        const bool truth = captures.m_At[t];
        ASSERT_EQ(Guarded(p, where, [&] { return CanBlackTakeOn(p, t); }), truth)
            << where << ": CanBlackTakeOn " << t;
    }
    if (!afterMoves)
        return;
    // Captures with one white piece lifted, where lifting it changes no
    // check (the rule reads the recorded checker).
    for (int v = 0; v < 64; ++v) {
        if (!IsTarget(p.m_Squares[v], true))
            continue;
        TChessboard saved;
        std::memcpy(static_cast<void*>(&saved), &p, sizeof saved);
        --*PieceCountOf(p, p.m_Squares[v]);
        p.m_Squares[v] = 0;
        p.m_bTrackWhitePieces = 0;
        const int checker =
            static_cast<int8_t>(GetWhitePiecesReachingSquare(p, p.m_nBlackKingFile, p.m_nBlackKingRank, nullptr, nullptr));
        const TCaptureMap truth(p);
        std::memcpy(static_cast<void*>(&p), &saved, sizeof saved);
        if (checker != p.m_nBlackKingChecker)
            continue;
        for (int t = 0; t < 64; ++t) {
            if (t == v || !IsTarget(p.m_Squares[t], true))
                continue;
            const bool answer = Guarded(p, where, [&] {
                return CanBlackCaptureOnWithSquareVacated(p, SquareFile(t), SquareRank(t), v);
            });
            ASSERT_EQ(answer, truth.m_At[t]) << where << ": vacated " << v << " target " << t;
        }
    }
    // White's captures after each Black move.
    CheckAfterEachMove(p, where, false, CanWhiteCaptureOnAfterMove);
}

void CheckWhiteToMove(TChessboard& p, const std::string& where, bool afterMoves)
{
    if (!afterMoves)
        return;
    CheckAfterEachMove(p, where, true, CanBlackCaptureOnAfterWhiteMove);
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = PlayLegal(p, moves[i]);
        const TCaptureMap truth(*next);
        if (next->m_nBlackKingChecker >= 0 || next->m_nWhiteQueens + next->m_nWhiteRooks != 1)
            continue;
        // The lone heavy piece: the same question through its own door.
        int heavy = 0;
        while (!(next->m_Squares[heavy] == WQ || (next->m_nWhiteQueens == 0 && next->m_Squares[heavy] == WR)))
            ++heavy;
        ASSERT_EQ(CanBlackCaptureLoneWhiteHeavyPiece(*next), truth.m_At[heavy])
            << where << ": after " << MoveText(moves[i]);
    }
}

// With `full` the questions about edited positions and the positions one
// move further are put too (the walk's last layer is reached by them from
// its parent); without, only the captures of the position itself.
void CheckNode(TChessboard& p, const std::string& where, bool full = true)
{
    if (p.IsWhiteToMove())
        CheckWhiteToMove(p, where, full);
    else
        CheckBlackToMove(p, where, full);
}

class CaptureTestsPerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(CaptureTestsPerftTrees, AgreeWithLegalMovesAtEveryNode)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int layer) {
        CheckNode(p, where, layer < 3);
    });
}

INSTANTIATE_TEST_SUITE_P(Published, CaptureTestsPerftTrees, ::testing::ValuesIn(PerftFens()));

TEST(CaptureTestsRandom, AgreeWithLegalMovesOnSmallPositions)
{
    VisitRandomSmallPositions(150, 100000, [](TChessboard& p, const std::string& fen, int) { CheckNode(p, fen); });
}

// Tables of the geometry and the scoped edits.
TEST(PieceGeometry, AttacksByGeometryAlone)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ke1 Ra1 Pe4 Nh1", "Ke8 Pe5 Ba8");
    using test_position::Sq;
    EXPECT_TRUE(DoesPieceAttackSquare(*b, Sq("a7"), Sq("a1")));
    EXPECT_FALSE(DoesPieceAttackSquare(*b, Sq("b2"), Sq("a1")));
    EXPECT_TRUE(DoesPieceAttackSquare(*b, Sq("d5"), Sq("e4")));
    EXPECT_FALSE(DoesPieceAttackSquare(*b, Sq("e5"), Sq("e4")));
    EXPECT_TRUE(DoesPieceAttackSquare(*b, Sq("f4"), Sq("e5")));
    EXPECT_TRUE(DoesPieceAttackSquare(*b, Sq("g3"), Sq("h1")));
    EXPECT_TRUE(DoesPieceAttackSquare(*b, Sq("f2"), Sq("h1")));
    EXPECT_FALSE(DoesPieceAttackSquare(*b, Sq("a3"), Sq("c4")));
    // The bishop on a8 sees h1 only with e4 treated as empty.
    EXPECT_FALSE(DoesPieceAttackSquare(*b, Sq("h1"), Sq("a8")));
    b->m_Squares[Sq("e4")] = 0;
    b->m_Squares[Sq("d5")] = WP;
    EXPECT_TRUE(DoesPieceAttackSquareVacated(*b, Sq("h1"), Sq("a8"), Sq("d5")));
    EXPECT_EQ(b->m_Squares[Sq("d5")], WP);
}

TEST(ScopedEdits, MovesAndLiftsComeBackByteForByte)
{
    TRootPosition root("4k3/P7/8/8/8/8/8/R3K2R w - - 0 1", 1);
    TChessboard& p = root.Board();
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), &p, sizeof before);
    {
        TScopedMove rook(p, 0, 8, 0);  // the first tracked rook moves
        EXPECT_EQ(p.m_nWhiteRooks, 2);
        EXPECT_EQ(p.m_Squares[8], WR);
        {
            TScopedMove promotion(p, 48, 56, 0);
            EXPECT_EQ(p.m_Squares[56], WQ);
            EXPECT_EQ(p.m_nWhiteQueens, 1);
            EXPECT_EQ(p.m_nWhitePawns, 0);
            TScopedLift lift(p, 7);
            TScopedLift empty(p, 20);
            EXPECT_EQ(p.m_nWhiteRooks, 1);
        }
    }
    EXPECT_EQ(std::memcmp(&before, &p, sizeof before), 0);
    {
        TScopedMove king(p, 4, 12, 0);
        EXPECT_EQ(p.m_nWhiteKingRank, 1);
    }
    EXPECT_EQ(std::memcmp(&before, &p, sizeof before), 0);
}

struct TPlacementRow {
    const char* m_White;
    const char* m_Black;
    uint8_t m_nRemoved;
    const char* m_Note;
};

class LoneMinorPiece : public ::testing::TestWithParam<TPlacementRow> {};

TEST_P(LoneMinorPiece, IsLiftedUnlessItScreensTheKing)
{
    const TPlacementRow& row = GetParam();
    TOwnedChessboard b;
    test_position::PlacePieces(*b, row.m_White, row.m_Black);
    const uint8_t minors = static_cast<uint8_t>(b->m_nWhiteBishops + b->m_nWhiteKnights);
    uint8_t square = NoSquare;
    EXPECT_EQ(TryRemoveLoneWhiteMinorPiece(*b, &square), row.m_nRemoved) << row.m_Note;
    if (row.m_nRemoved) {
        EXPECT_EQ(b->m_Squares[square], 0) << row.m_Note;
        EXPECT_EQ(b->m_nWhiteBishops + b->m_nWhiteKnights, minors - 1) << row.m_Note;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoneMinorPiece,
    ::testing::Values(TPlacementRow{"Ka1 Be4 Re1", "Ke8", 0, "the bishop screens the king from the rook"},
                      TPlacementRow{"Ka1 Be4 Re1", "Ke8 Pe6", WB, "a black pawn between: lifted"},
                      TPlacementRow{"Ka1 Nc3 Qe1", "Ka5", 0, "the knight screens the king on a diagonal"},
                      TPlacementRow{"Ka1 Nc3 Re1", "Ka5", WN, "a rook does not act on a diagonal"},
                      TPlacementRow{"Ka1 Bd3 Nf3", "Ke8", 0, "two minor pieces: nothing lifted"}));

TEST(PlacementColours, OppositeBishopsWithAndWithoutTracking)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ke1 Bc1 Bf1", "Ke8");
    EXPECT_TRUE(HasOppositeColouredWhiteBishops(*b));
    test_position::PlacePieces(*b, "Ke1 Bc1 Be3", "Ke8");
    EXPECT_FALSE(HasOppositeColouredWhiteBishops(*b));
    // Three bishops, the first two on one colour: the scan finds the third.
    test_position::PlacePieces(*b, "Ke1 Bc1 Be3 Bf1", "Ke8");
    EXPECT_TRUE(HasOppositeColouredWhiteBishops(*b));
    b->m_WhiteBishopSquares[0] = 2;
    b->m_WhiteBishopSquares[1] = 20;
    b->m_bTrackWhitePieces = 1;
    EXPECT_FALSE(HasOppositeColouredWhiteBishops(*b));
}

TEST(PlacementPins, CollectsThePinnedRooksBishopsAndKnights)
{
    TOwnedChessboard b;
    // The knight pinned on the file, the rook pinned on a diagonal; the
    // bishop on f2 is free and the queen is never listed.
    test_position::PlacePieces(*b, "Ke1 Ne2 Rd2 Bf2 Qf1", "Kh8 Re8 Ba5 Rh1");
    TSmallByteSet set;
    set.Clear();  // the collector adds to what the caller holds
    CollectPinnedWhitePieces(*b, set);
    EXPECT_TRUE(set.Contains(test_position::Sq("e2")));
    EXPECT_TRUE(set.Contains(test_position::Sq("d2")));
    EXPECT_FALSE(set.Contains(test_position::Sq("f2")));
    EXPECT_FALSE(set.Contains(test_position::Sq("f1")));
}

}  // namespace
