#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/validation.h"
#include "engine/search/solve_problem.h"
#include "problem/fen.h"
#include "tests/support/brute_force.h"
#include "tests/support/solve_support.h"
#include "tests/support/test_position.h"

using namespace solve_support;

namespace {

// A random legal position with White to move and at most seven men: the two
// kings and one to five further men, White's more often than Black's so
// that mates are common. Black is not in check.
bool RandomPosition(std::mt19937& rng, uint8_t squares[64], uint16_t plies)
{
    test_position::PlaceRandomMen(rng, squares, 1 + static_cast<int>(rng() % 5));
    TOwnedChessboard check;
    std::memcpy(check->m_Squares, squares, 64);
    check->m_nMoves = check->m_nRootMoves = plies;
    check->m_bTrackWhitePieces = 0;
    return ValidatePositionQuiet(*check, true) && check->m_nBlackKingChecker < 0;
}

// The solve entry finds exactly the keys of the plain exhaustive search, on
// random small positions, for mates in one, two and three.
TEST(SolveBruteForce, KeysEqualTheExhaustiveSearchOnRandomPositions)
{
    std::mt19937 rng(20261217);
    const int positions = 1000;
    int withKeys[4] = {0, 0, 0, 0};
    for (int i = 0; i < positions; ++i) {
        uint8_t squares[64];
        while (!RandomPosition(rng, squares, 5)) {
        }
        for (int n = 1; n <= 3; ++n) {
            const uint16_t plies = static_cast<uint16_t>(2 * n - 1);
            TOwnedChessboard reference;
            std::memcpy(reference->m_Squares, squares, 64);
            reference->m_nMoves = reference->m_nRootMoves = plies;
            reference->m_nPass = 2;
            reference->m_bTrackWhitePieces = 0;
            ASSERT_TRUE(ValidatePositionQuiet(*reference, true));
            const std::string fen = PositionToFenString(*reference, true) + " w";
            SCOPED_TRACE(fen + " #" + std::to_string(n));
            const std::set<std::string> expected = UciSet(brute::Keys(*reference, plies));

            auto problem = MakeProblem(fen, n);
            const std::set<std::string> found = UciSet(Solve(*problem, true).m_Keys);
            ASSERT_EQ(found, expected);
            withKeys[n] += expected.empty() ? 0 : 1;
        }
    }
    // The sample is worth something only when it holds keys at every depth.
    EXPECT_GT(withKeys[1], 15);
    EXPECT_GT(withKeys[2], 40);
    EXPECT_GT(withKeys[3], 80);
}

}  // namespace
