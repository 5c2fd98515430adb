// The stages of the forced-mate candidate lists, judged by the legal move
// list: every appended move is legal and has the property its stage claims
// (a promotion not into the reach of a hemmed-in queen, a battery's rear
// piece landing where Black cannot take it, a sixth-rank pawn landing safe
// with a checking promotion to follow), on random positions built around
// promotions and batteries; the small single-move tests by the legal move
// list and by tables. Every call is guarded (the position comes back byte for
// byte).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/forced_mate_stages.h"
#include "engine/predicates/recapture_tests.h"
#include "predicate_guard.h"
#include "square_rows.h"
#include "probe_test_support.h"
#include "tests/support/board_text.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

// A random legal position around promotions and batteries: white pawns on
// the sixth and seventh ranks, white line pieces, black pieces near the
// black king (a black queen often in a corner), the side not to move never in
// check. With inCheck the side to move is in check (else it is not).
std::string RandomStageFen(std::mt19937& random, bool whiteToMove, bool inCheck)
{
    std::uniform_int_distribution<int> square(0, 63), file(0, 7), count(0, 3), coin(0, 3), near(-2, 2);
    for (;;) {
        char board[64] = {};
        int bk = square(random);
        if (coin(random) != 0)
            bk = MakeSquare(file(random), coin(random) == 0 ? 6 : 7);
        board[bk] = 'k';
        auto put = [&](char c, int s) {
            if (s >= 0 && s < 64 && !board[s] &&
                !((c == 'p' || c == 'P') && (SquareRank(s) == 0 || SquareRank(s) == 7)))
                board[s] = c;
        };
        auto nearKing = [&]() {
            const int f = SquareFile(bk) + near(random), r = SquareRank(bk) + near(random);
            return IsOnBoard(f, r) ? MakeSquare(f, r) : -1;
        };
        for (int i = count(random) + 1; i > 0; --i)
            put('P', MakeSquare(file(random), coin(random) == 0 ? 5 : 6));
        const char white[] = "RRBQNB";
        for (int i = count(random); i > 0; --i)
            put(white[square(random) % 6], coin(random) == 0 ? nearKing() : square(random));
        const char black[] = "rnbqpbnr";
        for (int i = count(random) + 1; i > 0; --i)
            put(black[square(random) % 8], coin(random) < 2 ? nearKing() : square(random));
        if (coin(random) < 2) {
            // A battery: a white man on a line of the black king, a line
            // piece behind it.
            const int df = near(random) / 2 + (coin(random) == 0), dr = near(random) / 2;
            if (df || dr) {
                const int front = 1 + count(random) % 2, rear = front + 1 + count(random);
                const int ff = SquareFile(bk) + df * front, fr = SquareRank(bk) + dr * front;
                const int rf = SquareFile(bk) + df * rear, rr = SquareRank(bk) + dr * rear;
                if (IsOnBoard(ff, fr) && IsOnBoard(rf, rr)) {
                    put("NBPRN"[count(random)], MakeSquare(ff, fr));
                    put(df && dr ? "BQ"[coin(random) % 2] : "RQ"[coin(random) % 2], MakeSquare(rf, rr));
                    put("rbnq"[count(random)], square(random));
                }
            }
        }
        if (coin(random) == 0) {
            const int corners[] = {56, 63, 0, 7};
            const int c = corners[coin(random)];
            put('q', c);
            put('p', c + (c < 8 ? 8 : -8));
            put(coin(random) == 0 ? 'r' : 'n', c + (SquareFile(c) == 0 ? 1 : -1));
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
            const int mover = whiteToMove ? p.m_nWhiteKingChecker : p.m_nBlackKingChecker;
            if (idle < 0 && (mover >= 0) == inCheck)
                return fen;
        } catch (...) {
        }
    }
}

bool IsListed(const TMove* moves, int n, const TMove& move)
{
    for (int i = 0; i < n; ++i)
        if (SameMove(moves[i], move))
            return true;
    return false;
}

// Black, to move after White's move, has a legal capture on the square.
bool BlackCanCapture(TChessboard& after, int square)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(after, replies, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (replies[i].m_nTo == square)
            return true;
    return false;
}

// After White's promotion on t, a black queen with at most two moves in the
// position before it can legally take the new queen.
bool HemmedQueenTakes(TChessboard& p, TChessboard& after, int t)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(after, replies, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        const int from = replies[i].m_nFrom;
        if (replies[i].m_nTo == t && p.m_Squares[from] == BQ && IsBlackQueenHemmedIn(p, from))
            return true;
    }
    return false;
}

// A white queen on x (the pawn gone from its seventh-rank square t) would
// check the black king along an open line.
bool QueenOnXChecks(const TChessboard& after, int t, int x)
{
    const int kf = after.m_nBlackKingFile, kr = after.m_nBlackKingRank;
    const int xf = SquareFile(x), xr = SquareRank(x);
    const int df = kf - xf, dr = kr - xr;
    if (df && dr && std::abs(df) != std::abs(dr))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = xf + sf, r = xr + sr; f != kf || r != kr; f += sf, r += sr) {
        const int s = MakeSquare(f, r);
        if (s != t && after.m_Squares[s])
            return false;
    }
    return true;
}

int PromotionsSeen = 0, BatteryMovesSeen = 0, PawnMovesSeen = 0, EvasionsSeen = 0;

void CheckQueenPromotions(TChessboard& p, const std::string& where)
{
    TMove list[MAX_MOVES];
    list[0] = MakeMove(0, 1);
    const int n = Guarded(p, where, [&] { return AppendWhiteQueenPromotions(p, 1, list); });
    TMove legal[MAX_MOVES];
    const int m = GenerateLegalMoves(p, legal, MAX_MOVES);
    for (int i = 1; i < n; ++i) {
        const TMove& move = list[i];
        ++PromotionsSeen;
        ASSERT_EQ(move.PromotionKind(), KIND_QUEEN) << where;
        ASSERT_TRUE(IsListed(legal, m, move)) << where << ": " << MoveText(move) << " is not legal";
        TChessboard* after = PlayLegal(p, move);
        ASSERT_FALSE(HemmedQueenTakes(p, *after, move.m_nTo)) << where << ": " << MoveText(move);
        for (int j = 1; j < i; ++j)
            ASSERT_FALSE(SameMove(list[j], move)) << where << ": " << MoveText(move) << " twice";
    }
    // Given again, nothing new is appended.
    const int again = Guarded(p, where, [&] { return AppendWhiteQueenPromotions(p, n, list); });
    ASSERT_EQ(again, n) << where;
}

void CheckBatteryMoves(TChessboard& p, const std::string& where)
{
    TMove list[MAX_MOVES];
    const int n = Guarded(p, where, [&] { return AppendSafeBatteryPieceMoves(p, 0, list); });
    if (p.m_nWhiteKingChecker >= 0) {
        ASSERT_EQ(n, 0) << where;
    }
    TMove legal[MAX_MOVES];
    const int m = GenerateLegalMoves(p, legal, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        const TMove& move = list[i];
        ++BatteryMovesSeen;
        ASSERT_TRUE(IsListed(legal, m, move)) << where << ": " << MoveText(move) << " is not legal";
        ASSERT_TRUE(IsWhiteRookOrQueen(p.m_Squares[move.m_nFrom]) || IsWhiteBishopOrQueen(p.m_Squares[move.m_nFrom]))
            << where;
        TChessboard* after = PlayLegal(p, move);
        ASSERT_FALSE(BlackCanCapture(*after, move.m_nTo)) << where << ": " << MoveText(move) << " can be taken";
    }
    if (n) {
        const int again = Guarded(p, where, [&] { return AppendSafeBatteryPieceMoves(p, n, list); });
        ASSERT_EQ(again, n) << where;
    }
}

void CheckPawnMoves(TChessboard& p, const std::string& where)
{
    TMove list[MAX_MOVES];
    const int n = Guarded(p, where, [&] { return AppendPawnMovesThreateningCheckingPromotion(p, 0, list); });
    TMove legal[MAX_MOVES];
    const int m = GenerateLegalMoves(p, legal, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        const TMove& move = list[i];
        ++PawnMovesSeen;
        ASSERT_EQ(p.m_Squares[move.m_nFrom], WP) << where;
        ASSERT_EQ(SquareRank(move.m_nFrom), 5) << where;
        ASSERT_TRUE(IsListed(legal, m, move)) << where << ": " << MoveText(move) << " is not legal";
        TChessboard* after = PlayLegal(p, move);
        const int t = move.m_nTo;
        ASSERT_FALSE(BlackCanCapture(*after, t)) << where << ": " << MoveText(move) << " can be taken";
        bool threat = false;
        for (int x : {t + 8, t + 7, t + 9}) {
            if (SquareRank(x) != 7 || std::abs(SquareFile(x) - SquareFile(t)) > 1)
                continue;
            const uint8_t code = after->m_Squares[x];
            const bool reachable = x == t + 8 ? code == 0 : (IsBlackPiece(code) && PieceKind(code) != KIND_KING);
            threat = threat || (reachable && QueenOnXChecks(*after, t, x));
        }
        ASSERT_TRUE(threat) << where << ": " << MoveText(move) << " threatens no checking promotion";
    }
}

void CheckEvasions(TChessboard& p, const std::string& where)
{
    TMove list[MAX_MOVES];
    const int n = Guarded(p, where, [&] { return AppendEvasionsThreateningPromotion(p, 0, list); });
    TMove legal[MAX_MOVES];
    const int m = GenerateLegalMoves(p, legal, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        ++EvasionsSeen;
        ASSERT_TRUE(IsListed(legal, m, list[i])) << where << ": " << MoveText(list[i]) << " is not legal";
    }
    if (n) {
        // The entries given are not appended again.
        const int again = Guarded(p, where, [&] { return AppendEvasionsThreateningPromotion(p, n, list); });
        ASSERT_EQ(again, n) << where;
    }
}

TEST(ForcedMateStages, AppendedMovesAreLegalAndHaveTheirProperty)
{
    std::mt19937 random(10203);
    for (int i = 0; i < 6000 && !HasFatalFailure(); ++i) {
        const std::string fen = RandomStageFen(random, true, i % 5 == 0);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        CheckQueenPromotions(p, fen);
        CheckBatteryMoves(p, fen);
        CheckPawnMoves(p, fen);
        if (p.m_nWhiteKingChecker >= 0)
            CheckEvasions(p, fen);
    }
    // The sweep must reach every stage often enough to judge it.
    EXPECT_GT(PromotionsSeen, 500);
    EXPECT_GT(BatteryMovesSeen, 50);
    EXPECT_GT(PawnMovesSeen, 50);
    EXPECT_GT(EvasionsSeen, 50);
}

class ForcedMateStagesPerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(ForcedMateStagesPerftTrees, AppendedMovesAreLegalAndHaveTheirProperty)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int) {
        if (!p.IsWhiteToMove())
            return;
        CheckQueenPromotions(p, where);
        CheckBatteryMoves(p, where);
        CheckPawnMoves(p, where);
        if (p.m_nWhiteKingChecker >= 0)
            CheckEvasions(p, where);
    });
}

INSTANTIATE_TEST_SUITE_P(Published, ForcedMateStagesPerftTrees, ::testing::ValuesIn(PerftFens()));

TEST(ForcedMateStages, ExactlyOneLegalBlackMoveAgreesWithTheLegalList)
{
    std::mt19937 random(10204);
    int ones = 0;
    for (int i = 0; i < 6000 && !HasFatalFailure(); ++i) {
        const std::string fen = RandomStageFen(random, false, false);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        TMove legal[MAX_MOVES];
        const bool truth = GenerateLegalMoves(p, legal, MAX_MOVES) == 1;
        ones += truth;
        ASSERT_EQ(Guarded(p, fen, [&] { return HasBlackExactlyOneLegalMove(p); }), truth) << fen;
    }
    VisitRandomSmallPositions(10205, 4000, [&](TChessboard& p, const std::string& fen, int) {
        if (p.IsWhiteToMove() || p.m_nBlackKingChecker >= 0)
            return;
        TMove legal[MAX_MOVES];
        const bool truth = GenerateLegalMoves(p, legal, MAX_MOVES) == 1;
        ones += truth;
        ASSERT_EQ(Guarded(p, fen, [&] { return HasBlackExactlyOneLegalMove(p); }), truth) << fen;
    });
    EXPECT_GT(ones, 20);
}

std::string ListText(const TMove* list, int from, int to)
{
    std::string text;
    for (int i = from; i < to; ++i)
        text += (text.empty() ? "" : " ") + MoveText(list[i]);
    return text;
}

struct TMovesRow {
    const char* m_Fen;
    const char* m_Moves;   // the appended moves in order, "" for none
    const char* m_Note;
};

template <size_t N, class TStage>
void ExpectStageTable(const TMovesRow (&rows)[N], TStage stage)
{
    for (const TMovesRow& row : rows) {
        TRootPosition root(row.m_Fen, 3);
        TChessboard& p = root.Board();
        TMove list[MAX_MOVES];
        const int n = Guarded(p, row.m_Fen, [&] { return stage(p, 0, list); });
        EXPECT_EQ(ListText(list, 0, n), row.m_Moves) << row.m_Fen << ": " << row.m_Note;
    }
}

TEST(ForcedMateStages, QueenPromotionsInOrderAndVeto)
{
    const TMovesRow rows[] = {
        {"k7/6P1/8/8/8/8/8/4K3 w - - 0 1", "g7g8q", "a free push"},
        {"r5K1/2P5/8/8/8/8/8/7k w - - 0 1", "c7c8q", "the push interposes on the eighth rank"},
        {"1n6/P1P5/8/8/8/8/8/k3K3 w - - 0 1", "a7a8q a7b8q c7c8q c7b8q", "pawns in square order, push first"},
        {"5r1q/6Pp/8/8/8/8/8/k3K3 w - - 0 1", "g7h8q",
         "the queen on h8 has two moves (g8, g7) and guards g8 and f8; taking it stays"},
        {"r6q/6P1/8/8/8/8/8/k3K3 w - - 0 1", "g7g8q g7h8q", "a queen with many moves vetoes nothing"},
        {"k7/5bPb/5nqn/5ppp/8/8/8/4K3 w - - 0 1", "",
         "the walled-in queen on g6 reaches g8 through the square the pawn leaves"},
        {"6k1/6P1/8/8/8/8/8/K6r w - - 0 1", "", "White in check from h1: no answer by a promotion"},
        {"4k3/2P5/8/8/8/8/8/3K3r w - - 0 1", "", "check along the first rank"},
    };
    ExpectStageTable(rows, AppendWhiteQueenPromotions);
}

TEST(ForcedMateStages, BatteryTable)
{
    const TMovesRow rows[] = {
        {"k7/8/8/8/N2b4/8/8/R3K3 w - - 0 1", "a1a3 a1a2", "the rook behind the knight, nearest the knight first"},
        {"k7/8/8/1n6/N2b4/8/8/R3K3 w - - 0 1", "a1a2", "a black knight also covers a3"},
        {"k7/p7/8/8/N2b4/8/8/R3K3 w - - 0 1", "", "two pieces between rook and king"},
        {"k7/8/8/8/N7/8/8/R3K3 w - - 0 1", "", "Black cannot take the rook"},
        {"k7/8/8/8/N2b4/8/8/R3K2r w - - 0 1", "", "White in check"},
        {"k7/8/8/8/N7/8/8/R3K2r w - - 0 1", "", "White in check, the rook attacked"},
        {"3k4/8/3N4/8/r2R3K/8/8/8 w - - 0 1", "", "the rook is pinned along the fourth rank"},
        {"k7/8/N7/8/8/R5K1/8/r7 w - - 0 1", "",
         "the rook attacked from a1 would stay on that rook's file wherever it slid"},
    };
    ExpectStageTable(rows, AppendSafeBatteryPieceMoves);
}

TEST(ForcedMateStages, PawnStageTable)
{
    const TMovesRow rows[] = {
        {"k7/8/4P3/8/8/8/8/4K3 w - - 0 1", "e6e7", "the queen on e8 would check along the eighth rank"},
        {"k6r/8/4P3/8/8/8/8/4K3 w - - 0 1", "", "a rook on h8 guards e8"},
        {"8/3k4/4P3/8/8/8/8/4K3 w - - 0 1", "", "the king next to e7 and e8, neither covered by White"},
        {"7k/4n3/3P4/8/8/8/8/3RK3 w - - 0 1", "d6d7 d6e7", "push and capture both reach the king's rank"},
        {"5r1k/4n3/3P4/8/8/8/8/4K3 w - - 0 1", "d6e7", "the threat is e7xf8 with check along the eighth rank"},
        {"k7/2b5/2P1P3/8/8/8/8/2K5 w - - 0 1", "e6e7", "the c-pawn is blocked by the rook"},
    };
    ExpectStageTable(rows, AppendPawnMovesThreateningCheckingPromotion);
}

TEST(ForcedMateStages, SoleGuardOfABlackPromotion)
{
    const square_rows::TSquareRow rows[] = {
        {"4k3/8/8/8/8/N7/1p6/7K b - - 0 1", "a3", true, "the knight alone holds b1"},
        {"4k3/8/8/8/8/N7/1p6/4R2K b - - 0 1", "a3", false, "the rook holds b1 too"},
        {"4k3/8/8/8/8/N7/1p6/6K1 b - - 0 1", "e1", false, "no piece on the square"},
        {"4k3/8/8/8/8/N7/1p1n4/7K b - - 0 1", "a3", false, "a black knight supports b1"},
        {"4k3/8/8/8/1p6/N7/8/7K b - - 0 1", "a3", false, "no pawn on the second rank"},
    };
    square_rows::ExpectSquareRows(rows, IsSoleGuardOfBlackPromotion);
}

}  // namespace
