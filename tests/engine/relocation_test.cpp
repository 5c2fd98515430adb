// The mate test with a piece set down elsewhere against the exhaustive
// search on the relocated board; the white men a piece reaches.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "board/perft.h"
#include "board/validation.h"
#include "engine/predicates/relocation.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"
#include "board/attack_lists.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"

using namespace probe_test;

namespace {

TEST(Relocation, MateAfterRelocationAgreesWithTheExhaustiveSearch)
{
    std::mt19937 random(136);
    std::uniform_int_distribution<int> square(0, 63);
    TRootPosition scratch("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 3);
    int mates = 0;
    for (int i = 0; i < 10000 && !::testing::Test::HasFatalFailure(); ++i) {
        // With Black to move Black passes first: White then mates in two.
        const bool whiteToMove = i % 2 == 0;
        const std::string fen = RandomSmallFen(random, whiteToMove);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = whiteToMove ? 3 : 4;
        int from = square(random);
        while (!p.m_Squares[from])
            from = square(random);
        const int to = i % 8 == 0 ? from : square(random);
        // The truth: the relocated board searched exhaustively.
        TChessboard& q = scratch.Board();
        std::memcpy(q.m_Squares, p.m_Squares, 64);
        if (from != to) {
            q.m_Squares[to] = q.m_Squares[from];
            q.m_Squares[from] = 0;
        }
        q.m_nMoves = q.m_nRootMoves = 3;
        bool truth = false;
        if (ValidatePositionQuiet(q, false) && q.m_nBlackKingChecker < 0 && (whiteToMove || q.m_nWhiteKingChecker < 0))
            truth = brute::WhiteMatesWithin(q, 3);
        mates += truth;
        const bool answer = predicate_guard::Guarded(p, fen, [&] {
            return IsMateAfterPieceRelocation(p, SquareFile(from), SquareRank(from), SquareFile(to), SquareRank(to));
        });
        ASSERT_EQ(answer, truth) << fen << " " << from << "->" << to;
    }
    EXPECT_GT(mates, 150);
}

TEST(Relocation, ReachedWhiteMenCarryThePinFlag)
{
    using test_position::Sq;
    TOwnedChessboard b;
    // The rook on e2 is pinned on the file by the rook on e8: the king below
    // it on the file is reached freely, the knight on b2 only across the pin.
    test_position::PlacePieces(*b, "Ke1 Re2 Nb2", "Kh8 Re8");
    uint8_t out[16];
    const uint8_t n = ListWhitePiecesReachedBy(*b, Sq("e2"), out);
    std::vector<int> entries(out, out + n);
    EXPECT_EQ(entries, (std::vector<int>{Sq("b2") + 64, Sq("e1")}));
}

TEST(Relocation, KingZoneGuardsByTheirCases)
{
    auto move = [](const char* from, const char* to) { return TMove{uint8_t(test_position::Sq(from)), uint8_t(test_position::Sq(to)), 0, 0}; };
    {
        // The queen keeps d7, d8, e7 and f8, the knight on g5 keeps f7; the
        // knight on e6, pinned by the rook, attacks the answer's target.
        TRootPosition root("4k3/8/3Qn3/6N1/8/3N4/8/4R1K1 w - - 0 1", 3);
        TSmallByteSet guards;
        guards.Clear();
        EXPECT_TRUE(predicate_guard::Guarded(root.Board(), "CollectKingZoneGuards",
                                             [&] { return CollectKingZoneGuards(root.Board(), guards, move("d3", "c5")); }));
        ASSERT_EQ(guards.m_nCount, 3);
        EXPECT_EQ(guards.m_Members[0], test_position::Sq("d6"));
        EXPECT_EQ(guards.m_Members[1], test_position::Sq("g5"));
        EXPECT_EQ(guards.m_Members[2], test_position::Sq("e1")) << "the pinner";
    }
    {
        TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 3);
        TSmallByteSet guards;
        guards.Clear();
        EXPECT_FALSE(CollectKingZoneGuards(root.Board(), guards, move("e1", "e2"))) << "free squares no White man keeps";
        EXPECT_EQ(guards.m_nCount, 0);
    }
}

// On random positions: a free square next to the black king that no White
// man attacks makes the answer false; a true answer has a guard of every
// free square in the set; every member is a White man.
TEST(Relocation, KingZoneGuardsAgreeWithThePlainAttacks)
{
    std::mt19937 random(9136);
    int trueAnswers = 0;
    for (int i = 0; i < 3000 && !::testing::Test::HasFatalFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int m = 0; m < n && m < 4; ++m) {
            TSmallByteSet guards;
            guards.Clear();
            const bool kept = predicate_guard::Guarded(p, fen, [&] { return CollectKingZoneGuards(p, guards, moves[m]); });
            TChessboard* after = CopyToNextPly(p);
            TMove made = moves[m];
            brute::MakeLegal(*after, &made);
            bool unguarded = false, uncovered = false;
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr) {
                    const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
                    if (!IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                        continue;
                    unguarded |= !plain_attacks::WhiteAttacks(p.m_Squares, MakeSquare(f, r));
                    uint8_t attackers[MAX_ATTACKERS];
                    const int a = ListWhiteAttackersOfSquare(p, f, r, attackers);
                    bool held = false;
                    for (int k = 0; k < a; ++k)
                        held |= guards.Contains(attackers[k] & ATTACKER_SQUARE_MASK);
                    uncovered |= !held;
                }
            if (unguarded) {
                EXPECT_FALSE(kept) << fen;
            }
            if (kept) {
                EXPECT_FALSE(uncovered) << fen;
            }
            for (int k = 0; k < guards.m_nCount; ++k)
                EXPECT_TRUE(IsWhitePiece(p.m_Squares[guards.m_Members[k]]) || IsWhitePiece(after->m_Squares[guards.m_Members[k]]))
                    << fen;
            trueAnswers += kept;
        }
    }
    EXPECT_GT(trueAnswers, 0);
}

}  // namespace
