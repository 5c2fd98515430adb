// Safe promotions against the legal move list: a queen promotion after
// which no legal Black move takes the new queen, on random positions with
// pawns near their last rank.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/perft.h"
#include "board/small_sets.h"
#include "board/validation.h"
#include "engine/predicates/promotion_tests.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/board_text.h"
#include "tests/support/brute_force.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using test_position::Sq;

namespace {

bool RandomPromotionPosition(std::mt19937& random, TChessboard& p, bool whiteToMove)
{
    std::uniform_int_distribution<int> square(0, 63), file(0, 7), count(0, 2), coin(0, 1);
    std::memset(p.m_Squares, 0, sizeof p.m_Squares);
    auto put = [&](uint8_t code, int s) {
        if (p.m_Squares[s] || (PieceKind(code) == KIND_PAWN && (SquareRank(s) == 0 || SquareRank(s) == 7)))
            return;
        p.m_Squares[s] = code;
    };
    put(BK, square(random));
    put(WK, square(random));
    for (int i = count(random) + 1; i > 0; --i)
        put(WP, MakeSquare(file(random), 5 + coin(random)));
    constexpr uint8_t pieces[] = {BR, BB, BN, BQ, BP, BP, WN, WB};
    for (int i = count(random) + 1; i > 0; --i)
        put(pieces[square(random) % 8], square(random));
    p.m_pParent = nullptr;
    p.m_LastMove = MakeMove(0, 0);
    p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(whiteToMove ? 5 : 6);
    if (!ValidatePositionQuiet(p, false) || KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) < 2)
        return false;
    return whiteToMove ? p.m_nBlackKingChecker < 0 : p.m_nWhiteKingChecker < 0;
}

bool BruteSafePromotion(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (moves[i].PromotionKind() != KIND_QUEEN)
            continue;
        TChessboard* next = PlayLegal(p, moves[i]);
        TMove replies[MAX_MOVES];
        const int m = GenerateLegalMoves(*next, replies, MAX_MOVES);
        bool taken = false;
        for (int j = 0; j < m && !taken; ++j)
            taken = replies[j].m_nTo == moves[i].m_nTo;
        if (!taken)
            return true;
    }
    return false;
}

bool BruteEveryBlackMoveAllows(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    if (n == 0)
        return BlackIsInCheck(p);
    for (int i = 0; i < n; ++i)
        if (!BruteSafePromotion(*PlayLegal(p, moves[i])))
            return false;
    return true;
}

bool BruteThreat(TChessboard& p)
{
    if (BruteSafePromotion(p))
        return true;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (BruteEveryBlackMoveAllows(*PlayLegal(p, moves[i])))
            return true;
    return false;
}

TEST(PromotionTests, SafePromotionsAgreeWithTheLegalMoveList)
{
    std::mt19937 random(105);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 3);
    TChessboard& p = root.Board();
    int safe = 0, every = 0, threats = 0, positions = 0;
    for (int i = 0; positions < 100000 && i < 1000000 && !::testing::Test::HasFatalFailure(); ++i) {
        const bool whiteToMove = i % 2 == 0;
        if (!RandomPromotionPosition(random, p, whiteToMove))
            continue;
        ++positions;
        const std::string where = board_text::PlacementAndSide(p);
        if (whiteToMove) {
            const bool truth = BruteSafePromotion(p);
            safe += truth;
            ASSERT_EQ(predicate_guard::Guarded(p, where, [&] { return CanWhitePawnPromoteSafely(p); }), truth) << where;
            // The threat probe tries a subset of White's moves: it may miss a
            // threat, never claim a false one.
            if (positions % 4 == 0 && predicate_guard::Guarded(p, where, [&] { return HasWhitePromotionThreat(p); })) {
                ++threats;
                ASSERT_TRUE(BruteThreat(p)) << where;
            }
        } else {
            const bool truth = BruteEveryBlackMoveAllows(p);
            every += truth;
            ASSERT_EQ(predicate_guard::Guarded(p, where, [&] { return DoesEveryBlackMoveAllowPromotion(p); }), truth)
                << where;
        }
    }
    EXPECT_GT(safe, 500);
    EXPECT_GT(every, 100);
    EXPECT_GT(threats, 100);
}

// Against the legal moves played out and plain attack walks on the result.
TEST(PromotionTests, GuardingMovesAgreeWithTheLegalMoves)
{
    std::mt19937 random(8131);
    int guarded = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        const int target = static_cast<int>(random() % 64);
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        bool want = false;
        for (int m = 0; m < n && !want; ++m) {
            TChessboard* after = CopyToNextPly(p);
            TMove move = moves[m];
            brute::MakeLegal(*after, &move);
            want = plain_attacks::WhiteAttacks(after->m_Squares, target);
        }
        guarded += want;
        ASSERT_EQ(predicate_guard::Guarded(p, fen, [&] {
                      return CanWhiteMoveGuardSquare(p, SquareFile(target), SquareRank(target), 0);
                  }),
                  want)
            << fen << " " << target;
    }
    EXPECT_GT(guarded, 0);
}

TEST(PromotionTests, BlackPawnReleasedByTheWhiteKingsMove)
{
    struct TCase {
        const char* fen;
        const char* square;
        bool runs;
    };
    const TCase cases[] = {
        {"7k/8/8/P7/8/8/2pK4/8 w - - 0 1", "f4", true},      // only the king held c1
        {"7k/8/8/P7/8/8/2pK4/8 w - - 0 1", "d2", false},     // the king stays: nothing else held it
        {"7k/8/8/P7/8/8/2pK4/8 w - - 0 1", "b1", false},     // still next to c1
        {"7k/8/8/P7/8/8/2pK4/R7 w - - 0 1", "f4", false},    // the rook covers c1 as well
        {"7k/8/8/P7/8/2p5/3K4/8 w - - 0 1", "f4", true},     // from c3: c2 and c1 free
        {"7k/8/8/P5R1/8/2p5/3K4/8 w - - 0 1", "f4", false},   // Rg1 would guard c1
    };
    // (A white pawn on a5 makes the positions valid problems.)
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 1);
        TChessboard& p = root.Board();
        EXPECT_EQ(predicate_guard::Guarded(p, c.fen, [&] { return CanBlackPawnRunWithWhiteKingOn(p, Sq(c.square)); }),
                  c.runs)
            << c.fen << " " << c.square;
    }
}

}  // namespace

namespace {

// The same questions at every node of the published perft trees to depth 3
// (the threat probe, which looks three plies further, on the first two
// layers, and judged only where it claims a threat).
class PromotionTestsPerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(PromotionTestsPerftTrees, AgreeWithTheLegalMoveList)
{
    WalkPerftTreeToDepthThree(GetParam(), [](TChessboard& p, const std::string& where, int layer) {
        if (!p.IsWhiteToMove()) {
            ASSERT_EQ(predicate_guard::Guarded(p, where, [&] { return DoesEveryBlackMoveAllowPromotion(p); }),
                      BruteEveryBlackMoveAllows(p))
                << where;
            return;
        }
        ASSERT_EQ(predicate_guard::Guarded(p, where, [&] { return CanWhitePawnPromoteSafely(p); }),
                  BruteSafePromotion(p))
            << where;
        if (layer < 2 && predicate_guard::Guarded(p, where, [&] { return HasWhitePromotionThreat(p); })) {
            ASSERT_TRUE(BruteThreat(p)) << where;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Published, PromotionTestsPerftTrees, ::testing::ValuesIn(PerftFens()));

}  // namespace
