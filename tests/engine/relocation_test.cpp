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

}  // namespace
