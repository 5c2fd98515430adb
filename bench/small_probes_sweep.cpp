// A bigger sweep of the small mate probes against the plain exhaustive
// search than the tests run: random positions of at most seven men at a
// bound of 5 or 7 plies. Prints how many positions, mates and disagreements
// each probe had, and the first disagreeing positions.
//   small_probes_sweep [POSITIONS] [PLIES] [SEED]   (default: 5000 5 1)
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "board/chessboard.h"
#include "engine/predicates/depth_probe.h"
#include "engine/predicates/private_register_probe.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "platform/sync.h"
#include "tests/support/small_positions.h"

namespace {

struct TTally {
    const char* m_sName;
    int m_nMates = 0;
    int m_nWrong = 0;
    void Count(bool answer, bool truth, const std::string& fen)
    {
        m_nMates += answer;
        if (answer != truth && ++m_nWrong <= 5)
            std::printf("  %s disagrees on %s: %d, brute force %d\n", m_sName, fen.c_str(), answer, truth);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int plies = argc > 2 ? std::atoi(argv[2]) : 5;
    const uint32_t seed = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1;
    InstallSearchDataMaker();
    InstallSearchAnalysisMakers();
    std::mt19937 random(seed);
    TTally depth{"ProbeMateByDepth"}, privateSearch{"SearchMateWithPrivateRegister"};
    int truths = 0;
    const uint64_t start = platform::GetTickCount64();
    for (int i = 0; i < count; ++i) {
        const std::string fen = small_positions::RandomMiniFen(random);
        const bool truth = small_positions::MatesWithin(fen, plies);
        truths += truth;
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
        TMove move{};
        depth.Count(ProbeMateByDepth(p, plies, &move) == 1, truth, fen);
        privateSearch.Count(SearchMateWithPrivateRegister(p) == 1, truth, fen);
    }
    std::printf("%d positions within %d plies, %d mates by brute force, %llu ms\n", count, plies, truths,
                static_cast<unsigned long long>(platform::GetTickCount64() - start));
    for (const TTally* t : {&depth, &privateSearch})
        std::printf("%-30s %6d mates %4d disagreements\n", t->m_sName, t->m_nMates, t->m_nWrong);
    return depth.m_nWrong + privateSearch.m_nWrong == 0 ? 0 : 1;
}
