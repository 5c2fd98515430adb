// Capture and hanging-piece tests: built positions with the edge cases of
// each, and the safe capture against the legal replies on random positions.
#include <gtest/gtest.h>

#include <random>

#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/white/hanging_pieces.h"
#include "predicate_guard.h"
#include "tests/support/small_positions.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

bool IsBlackFigure(uint8_t code)
{
    return IsBlackPiece(code) && PieceKind(code) != KIND_KING && PieceKind(code) != KIND_PAWN;
}

}  // namespace

TEST(HangingPieces, SafeCaptureAgainstLegalReplies)
{
    // Where the test finds a safe capture, some legal capture of a black
    // figure leaves Black no legal capture on that square.
    std::mt19937 random(115);
    int found = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string fen = small_positions::RandomMiniFen(random);
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 5;
        if (!Guarded(p, "safe capture", [&] { return HasSafeWhiteCaptureOfBlackPiece(p); }))
            continue;
        ++found;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        bool safe = false;
        for (int k = 0; k < n && !safe; ++k) {
            if (!IsBlackFigure(p.m_Squares[moves[k].m_nTo]))
                continue;
            TChessboard* q = CopyToNextPly(p);
            TMove move = moves[k];
            MakeWhiteMoveForAnalysis(*q, &move);
            TMove replies[MAX_MOVES];
            const int r = GenerateLegalMoves(*q, replies, MAX_MOVES);
            safe = true;
            for (int j = 0; j < r; ++j)
                safe = safe && replies[j].m_nTo != move.m_nTo;
        }
        EXPECT_TRUE(safe);
    }
    EXPECT_GT(found, 10);
}

TEST(HangingPieces, GoodCaptures)
{
    struct TCase {
        const char* m_sFen;
        bool m_bSweeping;
        int m_nExpected;
        const char* m_sWhy;
    };
    const TCase cases[] = {
        {"7k/8/8/3n4/8/8/8/K2R4 w - - 0 1", false, 1, "an undefended knight"},
        {"7k/8/4p3/3n4/8/8/8/K2R4 w - - 0 1", false, 0, "the rook would be lost on d5"},
        {"7k/8/8/3n4/8/8/8/K2B4 w - - 0 1", true, 0, "only rooks under the sweeping rook"},
        {"7k/8/8/3n4/8/8/8/K2R4 w - - 0 1", true, 1, "the rook takes under the sweeping rook"},
        // Double check by the rook on a8 and the bishop on b2: only the king
        // may take, here the bishop, which nothing guards.
        {"r6k/8/8/8/8/8/1b6/K7 w - - 0 1", false, 1, "the king takes an adjacent figure"},
        {"r6k/8/8/8/8/2p5/1b6/K7 w - - 0 1", false, 0, "double check: the bishop is guarded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sFen);
        TRootPosition root(c.m_sFen, 1);
        TChessboard& p = root.Board();
        if (c.m_bSweeping)
            p.m_nHeuristics |= SH_SWEEPINGWHITEROOK;
        EXPECT_EQ(Guarded(p, c.m_sWhy, [&] { return HasWhiteGoodCapture(p); }), c.m_nExpected) << c.m_sWhy;
    }
}

TEST(HangingPieces, WinnablePieces)
{
    // The loose knight on d5 and the loose bishop on h4, which stands on a
    // square of a1's colour.
    TRootPosition root("7k/8/8/3n4/7b/8/8/K2R3R w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_TRUE(CanWhiteWinSomeBlackPiece(p));
    p.m_nVetoMode = 1;   // only squares not of a1's colour: d5 (3 + 4 = 7)
    EXPECT_TRUE(CanWhiteWinSomeBlackPiece(p));
    TRootPosition onlyA1("7k/8/8/8/7b/8/8/K6R w - - 0 1", 1);
    TChessboard& q = onlyA1.Board();
    EXPECT_TRUE(CanWhiteWinSomeBlackPiece(q));
    q.m_nVetoMode = 1;
    EXPECT_FALSE(CanWhiteWinSomeBlackPiece(q)) << "mode 1 ignores a1's colour";
    q.m_nVetoMode = 2;
    EXPECT_TRUE(CanWhiteWinSomeBlackPiece(q));
    // Listed pieces: d5 inside, h4 on the edge.
    TSmallByteSet list;
    list.Clear();
    list.Add(static_cast<uint8_t>(Sq("d5")));
    EXPECT_EQ(ClassifyWinnableListedPieces(p, list), 1);
    list.Add(static_cast<uint8_t>(Sq("h4")));
    EXPECT_EQ(ClassifyWinnableListedPieces(p, list), 2);
    EXPECT_TRUE(CanWhiteWinBlackPieceCheaply(p));
    TRootPosition guarded("7k/8/4p3/3n4/8/8/8/K2R4 w - - 0 1", 1);
    EXPECT_FALSE(CanWhiteWinBlackPieceCheaply(guarded.Board())) << "defended, and no pawn takes";
}

TEST(HangingPieces, OtherAttacker)
{
    TRootPosition root("7k/8/8/8/8/8/8/K2R3R w - - 0 1", 1);
    const TChessboard& p = root.Board();
    EXPECT_TRUE(IsSquareAttackedByOtherWhitePiece(p, Sq("e1"), Sq("a1"))) << "two rooks";
    EXPECT_FALSE(IsSquareAttackedByOtherWhitePiece(p, Sq("d4"), Sq("d1"))) << "only the rook on d1";
    EXPECT_TRUE(IsSquareAttackedByOtherWhitePiece(p, Sq("d4"), Sq("h1")));
    EXPECT_FALSE(IsSquareAttackedByOtherWhitePiece(p, Sq("c4"), Sq("h1"))) << "nothing attacks c4";
}

TEST(HangingPieces, HangingOrder)
{
    // A queen and a rook both attacked by pawns: the queen first.
    TRootPosition both("7k/8/8/8/3p1p2/2R1Q3/8/K7 b - - 0 1", 1);
    TChessboard& p = both.Board();
    EXPECT_EQ(Guarded(p, "order", [&] { return FindHangingWhiteHeavyPiece(p); }), Sq("e3"));
    TRootPosition rook("7k/8/8/8/3p4/2R1B3/8/K7 b - - 0 1", 1);
    EXPECT_EQ(FindHangingWhiteHeavyPiece(rook.Board()), Sq("c3")) << "the rook before the bishop";
    TRootPosition bishop("7k/8/8/8/3p4/4B3/8/K7 b - - 0 1", 1);
    EXPECT_EQ(FindHangingWhiteHeavyPiece(bishop.Board()), Sq("e3"));
    // A rook attacked by a rook but defended: it does not hang.
    TRootPosition defended("2r4k/8/8/8/8/2R5/8/K1R5 b - - 0 1", 1);
    EXPECT_EQ(FindHangingWhiteHeavyPiece(defended.Board()), 255);
}
