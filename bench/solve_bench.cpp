// Times the solve of every published direct mate (all solutions, no special
// heuristics, one root thread): prints each problem's time, the total and
// the slowest five.
//   solve_bench [PROBLEMS.tsv]   (default: tests/data/directmates.tsv)
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "engine/search/solve_problem.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"
#include "problem/fen.h"
#include "problem/problem_registers.h"
#include "tests/support/test_data.h"

namespace {

struct TTiming {
    std::string m_sId;
    int m_nMoves;
    uint64_t m_nMs;
    size_t m_nKeys;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : test_data::Path("directmates.tsv");
    if (!std::ifstream(path)) {
        std::fprintf(stderr, "solve_bench: cannot open %s\n", path.c_str());
        return 1;
    }
    std::vector<TTiming> timings;
    for (const test_data::TPublishedProblem& row : test_data::ReadProblemFile(path)) {
        const int n = row.m_nMoves;
        auto problem = std::make_unique<TChessProblem>();
        problem->m_nType = 1;
        problem->SetMateInN(n);
        problem->m_nOptionFlags |= OPT_ALLSOLUTIONS;
        problem->m_nThreadsOption = 1;
        TChessboard& start = *problem->m_pStartBoard;
        start.m_nMoves = start.m_nRootMoves = problem->m_nStipulationPlies;
        bool castling = false, enPassant = false;
        try {
            if (!ParseFen(start, row.m_sFen.c_str(), castling, enPassant))
                throw std::string("no placement");
        } catch (...) {
            std::fprintf(stderr, "solve_bench: %s: bad FEN\n", row.m_sId.c_str());
            continue;
        }
        StartRegisterSetNoFiles(problem->m_StartRegister, true);
        StartRegisterSetStartPosition(problem->m_StartRegister, start, nullptr);
        const TBruteForceControl plain{0, -1, -1, -1, -1, 1, 0};
        problem->m_pForcedSettings = reinterpret_cast<const uint8_t*>(&plain);
        const uint64_t t0 = platform::GetTickCount64();
        TMoveList keys;
        try {
            keys = SolveProblem(problem.get(), nullptr, nullptr, 0, nullptr, nullptr, 0, 0, nullptr, nullptr);
        } catch (...) {
            std::fprintf(stderr, "solve_bench: %s: the solve failed\n", row.m_sId.c_str());
        }
        problem->m_pForcedSettings = nullptr;
        const uint64_t ms = platform::GetTickCount64() - t0;
        timings.push_back({row.m_sId, n, ms, keys.Size()});
        std::fprintf(stderr, "%-8s #%d %8llu ms %zu key(s)\n", row.m_sId.c_str(), n, static_cast<unsigned long long>(ms),
                     keys.Size());
    }
    uint64_t total = 0;
    for (const TTiming& t : timings)
        total += t.m_nMs;
    std::sort(timings.begin(), timings.end(), [](const TTiming& a, const TTiming& b) { return a.m_nMs > b.m_nMs; });
    std::printf("problems: %zu, total: %llu ms\n", timings.size(), static_cast<unsigned long long>(total));
    std::printf("slowest:\n");
    for (size_t i = 0; i < timings.size() && i < 5; ++i)
        std::printf("  %-8s #%d %8llu ms\n", timings[i].m_sId.c_str(), timings[i].m_nMoves,
                    static_cast<unsigned long long>(timings[i].m_nMs));
    return 0;
}
