// The guards of White's promotions: the capture lists and the seventh-rank
// captures against the legal move list on the perft trees and random
// positions with pawns near promotion; the heuristic rules by tables; every
// call guarded (the position comes back byte for byte).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/attack_lists.h"
#include "board/perft.h"
#include "engine/predicates/capture_lists.h"
#include "engine/predicates/promotion_guards.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/board_text.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

// A random legal position with one to three white pawns on the seventh
// (sometimes sixth) rank and black pieces around them.
std::string RandomPromotionFen(std::mt19937& random, bool whiteToMove)
{
    std::uniform_int_distribution<int> square(0, 63), file(0, 7), count(1, 3), coin(0, 3);
    for (;;) {
        char board[64] = {};
        board[square(random)] = 'k';
        for (int i = count(random); i > 0; --i) {
            const int s = MakeSquare(file(random), coin(random) == 0 ? 5 : 6);
            if (!board[s])
                board[s] = 'P';
        }
        const char pieces[] = "qrbnpprbnNBR";
        for (int i = count(random); i > 0; --i) {
            const int s = coin(random) == 0 ? square(random) : 56 + file(random) - 8 * (coin(random) == 0);
            const char c = pieces[square(random) % (sizeof pieces - 1)];
            if (!board[s] && !((c == 'p') && (SquareRank(s) == 0 || SquareRank(s) == 7)))
                board[s] = c;
        }
        const int wk = square(random);
        if (board[wk])
            continue;
        board[wk] = 'K';
        const std::string fen = board_text::PlacementOfLetters(board) + (whiteToMove ? " w - - 0 1" : " b - - 0 1");
        try {
            TRootPosition root(fen, 3);
            const TChessboard& p = root.Board();
            const int idle = whiteToMove ? p.m_nBlackKingChecker : p.m_nWhiteKingChecker;
            if (idle < 0 && KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) > 1)
                return fen;
        } catch (...) {
        }
    }
}

void VisitPromotionPositions(uint32_t seed, int count, const TNodeVisitor& visit)
{
    std::mt19937 random(seed);
    for (int i = 0; i < count && !::testing::Test::HasFatalFailure(); ++i) {
        const std::string fen = RandomPromotionFen(random, i % 2 == 0);
        TRootPosition root(fen, 3);
        visit(root.Board(), fen, 0);
    }
}

bool IsListed(const TMove* moves, int n, const TMove& move)
{
    for (int i = 0; i < n; ++i)
        if (SameMove(moves[i], move))
            return true;
    return false;
}

// The listed captures that are legal are exactly the legal captures onto the
// square, a king capture out of a check from elsewhere left aside.
void CheckCaptureLists(TChessboard& p, const std::string& where)
{
    const bool white = p.IsWhiteToMove();
    const int checker = white ? p.m_nWhiteKingChecker : p.m_nBlackKingChecker;
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
    for (int t = 0; t < 64; ++t) {
        const uint8_t victim = p.m_Squares[t];
        if (!(white ? IsBlackPiece(victim) : IsWhitePiece(victim)))
            continue;
        TMove listed[MAX_ATTACKERS];
        const int m = Guarded(p, where, [&] {
            return white ? ListWhiteCapturesOntoSquare(p, t, listed) : ListBlackCapturesOntoSquare(p, t, listed);
        });
        int legalListed = 0;
        for (int i = 0; i < m; ++i)
            legalListed += IsListed(legal, n, listed[i]);
        int truth = 0;
        for (int i = 0; i < n; ++i) {
            const TMove& move = legal[i];
            if (move.m_nTo != t || (move.PromotionKind() && move.PromotionKind() != KIND_QUEEN))
                continue;
            if (checker >= 0 && checker != t)
                continue;
            ++truth;
            ASSERT_TRUE(IsListed(listed, m, move)) << where << ": " << MoveText(move) << " not listed";
        }
        ASSERT_EQ(legalListed, truth) << where << " onto " << t;
    }
}

int SeventhRankCapturesSeen = 0;

// Black to move and not in check: a legal capture of a seventh-rank pawn.
void CheckSeventhRankCaptures(TChessboard& p, const std::string& where)
{
    if (p.IsWhiteToMove() || p.m_nWhiteKingChecker >= 0 || p.m_nBlackKingChecker >= 0)
        return;
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code))
            continue;
        bool truth = false;
        for (int i = 0; i < n && PieceKind(code) != KIND_PAWN; ++i)
            truth = truth || (legal[i].m_nFrom == s && SquareRank(legal[i].m_nTo) == 6 &&
                              p.m_Squares[legal[i].m_nTo] == WP);
        SeventhRankCapturesSeen += truth;
        ASSERT_EQ(Guarded(p, where, [&] { return CanBlackPieceTakeSeventhRankWhitePawn(p, s); }), truth)
            << where << " from " << s;
    }
}

// Every rule on every square, guarded; the answers are not judged here.
void CallEveryRule(TChessboard& p, const std::string& where)
{
    Guarded(p, where, [&] { return FindSingleGuardOfWhitePromotionSquare(p); });
    TSmallByteSet set;
    Guarded(p, where, [&] { return CollectLooseBlackPawnsBeforeWhitePawns(p, set).m_nCount; });
    for (int s = 0; s < 64 && !::testing::Test::HasFailure(); ++s) {
        Guarded(p, where, [&] { return IsBlackPawnUnableToPromote(p, s, true); });
        if (IsBlackPiece(p.m_Squares[s]))
            Guarded(p, where, [&] { return CanBlackPieceCoverPromotionSquare(p, s); });
        if (p.IsWhiteToMove() && IsBlackPiece(p.m_Squares[s]))
            Guarded(p, where, [&] { return ProbeWhitePromotionLine(p, s); });
    }
}

class PromotionGuardsPerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(PromotionGuardsPerftTrees, CaptureListsAgreeWithLegalMoves)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int) {
        CheckCaptureLists(p, where);
        CheckSeventhRankCaptures(p, where);
    });
}

INSTANTIATE_TEST_SUITE_P(Published, PromotionGuardsPerftTrees, ::testing::ValuesIn(PerftFens()));

TEST(PromotionGuardsRandom, AgreeWithLegalMovesNearPromotion)
{
    int calls = 0;
    VisitPromotionPositions(9105, 20000, [&](TChessboard& p, const std::string& fen, int) {
        CheckCaptureLists(p, fen);
        CheckSeventhRankCaptures(p, fen);
        if (++calls % 4 == 0)
            CallEveryRule(p, fen);
    });
    VisitRandomSmallPositions(9106, 20000, [](TChessboard& p, const std::string& fen, int) {
        CheckCaptureLists(p, fen);
    });
    EXPECT_GT(SeventhRankCapturesSeen, 1000);
}

struct TSquareRow {
    const char* m_Fen;
    const char* m_Square;
    bool m_bAnswer;
    const char* m_Note;
};

TEST(PromotionGuards, BlackPawnWaysToTheFirstRank)
{
    const TSquareRow rows[] = {
        {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2", false, "a1 empty: the pawn promotes"},
        {"4k3/8/8/8/8/8/p7/N3K3 b - - 0 1", "a2", true, "a1 held and nothing to take"},
        {"4k3/8/8/8/8/8/p7/NN2K3 b - - 0 1", "a2", false, "takes on b1"},
        {"4k3/8/8/8/p7/P7/8/4K3 b - - 0 1", "a4", true, "blocked further down"},
        {"4k3/8/8/8/p7/8/8/4K3 b - - 0 1", "a4", false, "an open file"},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", "a4", false, "no pawn where one is needed"},
    };
    for (const TSquareRow& row : rows) {
        TRootPosition root(row.m_Fen, 1);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return IsBlackPawnUnableToPromote(p, Sq(row.m_Square), true); }),
                  row.m_bAnswer)
            << row.m_Note;
    }
}

TEST(PromotionGuards, PiecesThatCanCoverAPromotionSquare)
{
    const TSquareRow rows[] = {
        {"7k/P7/8/8/8/2K5/8/6r1 b - - 0 1", "g1", true, "Rg8 covers a8"},
        {"7k/P7/8/8/4b3/2K5/8/6r1 b - - 0 1", "g1", false, "the bishop already holds a8"},
        {"7k/P7/8/8/8/2K5/6p1/6r1 b - - 0 1", "g2", false, "a pawn is never asked"},
        {"7k/P7/8/8/8/2K5/8/6n1 b - - 0 1", "g1", false, "a knight two moves away"},
    };
    for (const TSquareRow& row : rows) {
        TRootPosition root(row.m_Fen, 2);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return CanBlackPieceCoverPromotionSquare(p, Sq(row.m_Square)); }),
                  row.m_bAnswer)
            << row.m_Note;
    }
}

TEST(PromotionGuards, SingleGuardOfAPromotionSquare)
{
    const struct {
        const char* m_Fen;
        uint8_t m_nGuard;
        const char* m_Note;
    } rows[] = {
        {"1k6/P7/8/8/8/8/8/K7 w - - 0 1", 0, "only the king guards a8"},
        {"7r/P7/8/8/8/8/6k1/K7 w - - 0 1", 63, "the rook alone, far from its king"},
        {"7r/P5k1/8/8/8/8/8/K7 w - - 0 1", NoSquare, "the king defends the rook"},
        {"7r/P7/8/8/4b3/8/6k1/K7 w - - 0 1", NoSquare, "two guards"},
    };
    for (const auto& row : rows) {
        TRootPosition root(row.m_Fen, 2);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return FindSingleGuardOfWhitePromotionSquare(p); }), row.m_nGuard)
            << row.m_Note;
    }
}

TEST(PromotionGuards, LooseBlackPawnsInFrontOfWhitePawns)
{
    const struct {
        const char* m_Fen;
        int m_nSquare;   // the one pawn collected, -1 for none
        const char* m_Note;
    } rows[] = {
        {"4k3/8/8/3p4/3P4/8/8/4K3 w - - 0 1", 35, "d5 alone stops d4"},
        {"4k3/8/8/3p4/8/3P4/8/4K3 w - - 0 1", 35, "two squares below, the way between empty"},
        {"4k3/8/4p3/3p4/3P4/8/8/4K3 w - - 0 1", -1, "a black pawn protects d5"},
        {"4k3/1b6/8/3p4/3P4/8/8/4K3 w - - 0 1", -1, "a bishop protects d5"},
        {"4k3/2p5/8/3p4/3P4/8/8/4K3 w - - 0 1", -1, "c7 would still stop d4"},
    };
    for (const auto& row : rows) {
        TRootPosition root(row.m_Fen, 2);
        TChessboard& p = root.Board();
        TSmallByteSet set;
        set.m_nCount = 5;
        Guarded(p, row.m_Fen, [&] { return CollectLooseBlackPawnsBeforeWhitePawns(p, set).m_nCount; });
        ASSERT_EQ(set.m_nCount, row.m_nSquare < 0 ? 0 : 1) << row.m_Note;
        if (row.m_nSquare >= 0) {
            EXPECT_EQ(set.m_Members[0], row.m_nSquare) << row.m_Note;
        }
    }
}

TEST(PromotionGuards, ExchangeThatClearsAPromotion)
{
    // bxa8=Q and nothing of Black's can take back on a8.
    TRootPosition open("r6k/1P6/8/8/8/8/8/K7 w - - 0 1", 2);
    EXPECT_TRUE(Guarded(open.Board(), "bxa8", [&] { return ProbeWhitePromotionLine(open.Board(), Sq("a8")); }));
    // The same with two plies left: not tried.
    TRootPosition late("r6k/1P6/8/8/8/8/8/K7 w - - 0 1", 1);
    late.Board().m_nMoves = late.Board().m_nRootMoves = 1;
    EXPECT_FALSE(Guarded(late.Board(), "late", [&] { return ProbeWhitePromotionLine(late.Board(), Sq("a8")); }));
    // Rxd8 Rxd8 leaves the b7 pawn no safe promotion (the rook holds b8).
    TRootPosition held("3rr2k/1P6/8/8/8/8/8/K2R4 w - - 0 1", 2);
    EXPECT_FALSE(Guarded(held.Board(), "Rxd8", [&] { return ProbeWhitePromotionLine(held.Board(), Sq("d8")); }));
}

}  // namespace
