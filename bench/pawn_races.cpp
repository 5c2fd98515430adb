// pawn_races [COUNT] [PLIES...]: random king-and-pawn positions with White
// to move; wherever AreWhitePawnsTooSlow fires, the exhaustive search must
// find no mate within the plies left. Prints the counts; exit 1 on a
// mismatch. Default: 200 positions at 7 and 9 plies.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "board/material_predicates.h"
#include "board/validation.h"
#include "engine/runtime/search_data.h"
#include "tests/support/brute_force.h"
#include "tests/support/random_endings.h"

int main(int argc, char** argv)
{
    InstallSearchDataMaker();
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 200;
    std::vector<int> plies;
    for (int i = 2; i < argc; ++i)
        plies.push_back(std::atoi(argv[i]));
    if (plies.empty())
        plies = {7, 9};
    std::mt19937 random(129);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 5);
    TChessboard& p = root.Board();
    int failures = 0;
    for (int n : plies) {
        int fired = 0;
        while (fired < wanted) {
            if (!random_endings::RandomPawnEnding(random, p))
                continue;
            p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(n);
            if (!AreWhitePawnsTooSlow(p))
                continue;
            ++fired;
            if (brute::WhiteMatesWithin(p, n)) {
                ++failures;
                std::printf("mate within %d plies where the pawns were too slow\n", n);
            }
        }
        std::printf("%d plies: %d positions where the pawns are too slow checked\n", n, fired);
    }
    std::printf("%d mismatches\n", failures);
    return failures ? 1 : 0;
}
