// Black moves onto a square and the captures of either side on a square,
// against the legal move list at every node of the perft trees and on
// random small positions, guarded (the position comes back byte for byte).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/capture_lists.h"
#include "engine/predicates/moves_onto_square.h"
#include "engine/predicates/white_capture_lists.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

using TMoveSet = std::set<std::tuple<int, int, int>>;

TMoveSet SetOf(const TMove* moves, int n)
{
    TMoveSet set;
    for (int i = 0; i < n; ++i)
        set.emplace(moves[i].m_nFrom, moves[i].m_nTo, moves[i].PromotionKind());
    return set;
}

bool IsCastling(const TChessboard& p, const TMove& m)
{
    return PieceKind(p.m_Squares[m.m_nFrom]) == KIND_KING && (m.m_nTo - m.m_nFrom == 2 || m.m_nFrom - m.m_nTo == 2);
}

// Black to move: for every square that is empty or holds a white man other
// than the king, the legal list equals the legal moves onto it (castling
// aside), the pseudo-legal list holds them all, and the capture list of
// the pieces other than the king equals the legal captures by them (a
// promotion written once, as a knight).
void CheckBlackLists(TChessboard& p, const std::string& where)
{
    TMove legal[MAX_MOVES];
    const int nl = GenerateLegalMoves(p, legal, MAX_MOVES);
    for (int t = 0; t < 64; ++t) {
        const uint8_t victim = p.m_Squares[t];
        if (IsBlackPiece(victim) || victim == WK)
            continue;
        TMoveSet expected, captures;
        for (int j = 0; j < nl; ++j) {
            if (legal[j].m_nTo != t || IsCastling(p, legal[j]))
                continue;
            expected.emplace(legal[j].m_nFrom, t, legal[j].PromotionKind());
            if (victim && p.m_Squares[legal[j].m_nFrom] != BK)
                captures.emplace(legal[j].m_nFrom, t, t < 8 && p.m_Squares[legal[j].m_nFrom] == BP ? KIND_KNIGHT : 0);
        }
        TMove listed[MOVES_ONTO_SQUARE_CAPACITY];
        int n = ListLegalBlackCapturersOfSquare(p, t, listed);
        ASSERT_EQ(SetOf(listed, n), expected) << where << ": legal moves onto " << t;
        ASSERT_EQ(static_cast<size_t>(n), expected.size()) << where << ": a move listed twice onto " << t;
        n = ListPseudoLegalBlackMovesOntoSquare(p, t, listed);
        const TMoveSet pseudo = SetOf(listed, n);
        for (const auto& move : expected)
            ASSERT_TRUE(pseudo.count(move)) << where << ": pseudo-legal list misses a move onto " << t;
        if (!victim)
            continue;
        n = GenerateLegalBlackCapturesOnSquareExceptKing(p, t, listed);
        ASSERT_EQ(SetOf(listed, n), captures) << where << ": captures on " << t;
        // The capture tests by kind leave a check on the black king aside.
        if (p.m_nBlackKingChecker >= 0)
            continue;
        bool by[32] = {};
        for (const auto& move : captures)
            by[PieceKind(p.m_Squares[std::get<0>(move)])] = true;
        const int f = SquareFile(t), r = SquareRank(t);
        ASSERT_EQ(CanBlackKnightCaptureOn(p, f, r), by[KIND_KNIGHT]) << where << t;
        ASSERT_EQ(CanBlackBishopCaptureOn(p, f, r), by[KIND_BISHOP]) << where << t;
        ASSERT_EQ(CanBlackRookCaptureOn(p, f, r), by[KIND_ROOK]) << where << t;
        ASSERT_EQ(CanBlackQueenCaptureOn(p, f, r), by[KIND_QUEEN]) << where << t;
    }
}

// White to move: the capture list of the pieces other than the king equals
// the legal captures by them; the list with the king, once its king move
// is judged by the legal list, equals all legal captures.
void CheckWhiteLists(TChessboard& p, const std::string& where)
{
    TMove legal[MAX_MOVES];
    const int nl = GenerateLegalMoves(p, legal, MAX_MOVES);
    const TMoveSet legalSet = [&] {
        TMoveSet s;
        for (int j = 0; j < nl; ++j)
            s.emplace(legal[j].m_nFrom, legal[j].m_nTo, 0);
        return s;
    }();
    for (int t = 0; t < 64; ++t) {
        const uint8_t victim = p.m_Squares[t];
        if (!IsBlackPiece(victim) || victim == BK)
            continue;
        TMoveSet all, exceptKing;
        for (int j = 0; j < nl; ++j) {
            if (legal[j].m_nTo != t)
                continue;
            const bool promotes = t >= 56 && p.m_Squares[legal[j].m_nFrom] == WP;
            all.emplace(legal[j].m_nFrom, t, promotes ? KIND_KNIGHT : 0);
            if (p.m_Squares[legal[j].m_nFrom] != WK)
                exceptKing.emplace(legal[j].m_nFrom, t, promotes ? KIND_KNIGHT : 0);
        }
        TMove listed[MOVES_ONTO_SQUARE_CAPACITY];
        int n = GenerateLegalWhiteCapturesOnSquareExceptKing(p, t, listed);
        ASSERT_EQ(SetOf(listed, n), exceptKing) << where << ": white captures on " << t;
        n = GenerateLegalWhiteCapturesOnSquare(p, t, listed);
        TMoveSet judged;
        for (int i = 0; i < n; ++i) {
            const bool king = listed[i].m_nFrom == p.WhiteKingSquare();
            ASSERT_TRUE(king || legalSet.count({listed[i].m_nFrom, t, 0})) << where << ": only the king's capture may be illegal";
            if (legalSet.count({listed[i].m_nFrom, t, 0}))
                judged.emplace(listed[i].m_nFrom, t, listed[i].PromotionKind());
        }
        ASSERT_EQ(judged, all) << where << ": white captures with the king on " << t;
    }
    // The king's captures, judged by the legal list, are its legal captures.
    const int king = p.WhiteKingSquare();
    TMove kingCaptures[8];
    const int nk = GenerateWhiteKingCaptures(p, SquareFile(king), SquareRank(king), kingCaptures);
    TMoveSet judged, expected;
    for (int i = 0; i < nk; ++i) {
        ASSERT_TRUE(IsBlackPiece(p.m_Squares[kingCaptures[i].m_nTo])) << where;
        if (legalSet.count({king, kingCaptures[i].m_nTo, 0}))
            judged.emplace(king, kingCaptures[i].m_nTo, 0);
    }
    for (int j = 0; j < nl; ++j)
        if (legal[j].m_nFrom == king && IsBlackPiece(p.m_Squares[legal[j].m_nTo]))
            expected.emplace(king, legal[j].m_nTo, 0);
    ASSERT_EQ(judged, expected) << where << ": king captures";
}

// The lists run on the position in place; one guard round the node's
// whole check sees any edit left behind.
void CheckNode(TChessboard& p, const std::string& where)
{
    Guarded(p, where, [&] {
        if (p.IsWhiteToMove())
            CheckWhiteLists(p, where);
        else
            CheckBlackLists(p, where);
        return 0;
    });
}

class MovesOntoSquarePerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(MovesOntoSquarePerftTrees, ListsEqualTheLegalMovesAtEveryNode)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int) { CheckNode(p, where); });
}

INSTANTIATE_TEST_SUITE_P(Published, MovesOntoSquarePerftTrees, ::testing::ValuesIn(PerftFens()));

TEST(MovesOntoSquare, ListsEqualTheLegalMovesOnRandomPositions)
{
    VisitRandomSmallPositions(1405, 3000, [](TChessboard& p, const std::string& where, int) { CheckNode(p, where); });
}

// A push onto the first rank is written as its four promotions, queen
// first, as a capture onto the first rank is.
TEST(MovesOntoSquare, PawnReachingTheFirstRankPromotesFourWays)
{
    TRootPosition root("7k/8/8/8/8/8/3p4/K3R3 b - - 0 1", 2);
    TChessboard& p = root.Board();
    TMove listed[MOVES_ONTO_SQUARE_CAPACITY];
    for (const char* target : {"d1", "e1"}) {
        const int n = ListLegalBlackCapturersOfSquare(p, Sq(target), listed);
        ASSERT_EQ(n, 4) << target;
        const uint8_t order[4] = {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(listed[i].PromotionKind(), order[i]) << target << i;
    }
    EXPECT_EQ(GenerateLegalBlackCapturesOnSquareExceptKing(p, Sq("e1"), listed), 1);
    EXPECT_EQ(listed[0].PromotionKind(), KIND_KNIGHT);
}

// Cases where the legal list differs from the plain attackers: check,
// pins, en passant.
TEST(MovesOntoSquare, ChecksPinsAndEnPassant)
{
    struct TCase {
        const char* fen;
        const char* target;
        int count;
    };
    const TCase cases[] = {
        // Single check by the rook on a4: d4 lies between, c4 does not.
        {"8/8/8/8/R2k4/8/2n5/7K b - - 0 1", "b4", 1},
        {"8/8/8/8/R2k4/8/4n3/7K b - - 0 1", "g3", 0},
        // Double check: only the king step onto an unheld square.
        {"8/8/8/8/3k4/8/3R1N2/7K b - - 0 1", "c5", 1},
        // The pinned rook may take its pinner along the pin line only.
        {"3k4/3r4/8/8/8/3R4/8/7K b - - 0 1", "d3", 1},
        {"3k4/3r4/8/8/8/3R4/8/7K b - - 0 1", "a7", 0},
    };
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 2);
        TChessboard& p = root.Board();
        TMove listed[MOVES_ONTO_SQUARE_CAPACITY];
        EXPECT_EQ(Guarded(p, c.fen, [&] { return ListLegalBlackCapturersOfSquare(p, Sq(c.target), listed); }), c.count)
            << c.fen << " " << c.target;
    }
    // En passant after e2-e4: refused when it bares the king along the
    // fourth rank, allowed elsewhere, and allowed when it takes the pawn
    // that gives check.
    const TCase passant[] = {
        {"8/8/8/8/k2p3R/8/4P3/7K w - - 0 1", "e3", 0},
        {"8/8/8/8/3p4/8/k3P3/7K w - - 0 1", "e3", 1},
        {"8/8/8/3k4/3p4/8/4P3/7K w - - 0 1", "e3", 1},
    };
    for (const TCase& c : passant) {
        TRootPosition root(c.fen, 1);
        TChessboard& p = PlayNamed(root.Board(), "e2", "e4");
        TMove listed[MOVES_ONTO_SQUARE_CAPACITY];
        EXPECT_EQ(Guarded(p, c.fen, [&] { return ListLegalBlackCapturersOfSquare(p, Sq(c.target), listed); }), c.count)
            << c.fen;
    }
}

}  // namespace
