// Times the solve of every published direct mate (all solutions, no special
// heuristics): prints each problem's time, the total and the slowest five.
// With thread layouts it runs the set once per layout and prints the
// speed-up of each over the first layout, per problem and in all.
//   solve_bench [PROBLEMS.tsv] [THREADS[^LEVELS][sSCHEDULERLEVELS]...]
//   (default: tests/data/directmates.tsv on one root thread)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "engine/search/solve_problem.h"
#include "engine/threads/worker_pool.h"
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

struct TLayout {
    int m_nThreads = 1;
    int m_nLevels = -1;           // -1: the default
    int m_nSchedulerLevels = -1;  // worker-pool levels; -1: the default
    std::string Text() const
    {
        return std::to_string(m_nThreads) + (m_nLevels >= 0 ? "^" + std::to_string(m_nLevels) : std::string()) +
               (m_nSchedulerLevels >= 0 ? "s" + std::to_string(m_nSchedulerLevels) : std::string());
    }
};

std::vector<TTiming> RunSet(const std::vector<test_data::TPublishedProblem>& rows, const TLayout& layout)
{
    std::vector<TTiming> timings;
    for (const test_data::TPublishedProblem& row : rows) {
        const int n = row.m_nMoves;
        auto problem = std::make_unique<TChessProblem>();
        problem->m_nType = 1;
        problem->SetMateInN(n);
        problem->m_nOptionFlags |= OPT_ALLSOLUTIONS;
        problem->m_nThreadsOption = static_cast<uint8_t>(layout.m_nThreads);
        problem->m_nLevelsOption = static_cast<int8_t>(layout.m_nLevels);
        // Scheduler levels asked for: the worker pools run at them.
        problem->m_bPoolVeto = layout.m_nSchedulerLevels > 0 ? 0 : 1;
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
        const TBruteForceControl plain{0, -1, -1, static_cast<int8_t>(layout.m_nSchedulerLevels), -1, 1, 0};
        problem->m_pForcedSettings = reinterpret_cast<const uint8_t*>(&plain);
        const uint64_t jobs0 = DispatchedPoolJobs();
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
        std::fprintf(stderr, "%-8s #%d %8llu ms %zu key(s) [%s] %llu pool job(s)\n", row.m_sId.c_str(), n,
                     static_cast<unsigned long long>(ms), keys.Size(), layout.Text().c_str(),
                     static_cast<unsigned long long>(DispatchedPoolJobs() - jobs0));
    }
    return timings;
}

uint64_t Total(const std::vector<TTiming>& timings)
{
    uint64_t total = 0;
    for (const TTiming& t : timings)
        total += t.m_nMs;
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : test_data::Path("directmates.tsv");
    if (!std::ifstream(path)) {
        std::fprintf(stderr, "solve_bench: cannot open %s\n", path.c_str());
        return 1;
    }
    std::vector<TLayout> layouts;
    for (int i = 2; i < argc; ++i) {
        TLayout layout;
        char* end = nullptr;
        layout.m_nThreads = static_cast<int>(std::strtol(argv[i], &end, 10));
        if (end && *end == '^')
            layout.m_nLevels = static_cast<int>(std::strtol(end + 1, &end, 10));
        if (end && *end == 's')
            layout.m_nSchedulerLevels = static_cast<int>(std::strtol(end + 1, &end, 10));
        if (layout.m_nThreads < 1 || layout.m_nThreads > 254 || (end && *end)) {
            std::fprintf(stderr, "solve_bench: not a thread layout: %s\n", argv[i]);
            return 1;
        }
        layouts.push_back(layout);
    }
    if (layouts.empty())
        layouts.push_back(TLayout{});
    const std::vector<test_data::TPublishedProblem> rows = test_data::ReadProblemFile(path);

    std::vector<std::vector<TTiming>> runs;
    for (const TLayout& layout : layouts)
        runs.push_back(RunSet(rows, layout));

    std::vector<TTiming> first = runs[0];
    std::printf("problems: %zu, total: %llu ms [%s]\n", first.size(), static_cast<unsigned long long>(Total(first)),
                layouts[0].Text().c_str());
    if (runs.size() == 1) {
        std::sort(first.begin(), first.end(), [](const TTiming& a, const TTiming& b) { return a.m_nMs > b.m_nMs; });
        std::printf("slowest:\n");
        for (size_t i = 0; i < first.size() && i < 5; ++i)
            std::printf("  %-8s #%d %8llu ms\n", first[i].m_sId.c_str(), first[i].m_nMoves,
                        static_cast<unsigned long long>(first[i].m_nMs));
        return 0;
    }
    // Speed-up of every layout over the first, per problem and in all.
    std::printf("%-8s %4s", "problem", "n");
    for (const TLayout& layout : layouts)
        std::printf(" %10s", (layout.Text() + " ms").c_str());
    for (size_t l = 1; l < layouts.size(); ++l)
        std::printf(" %8s", ("x" + layouts[l].Text()).c_str());
    std::printf("\n");
    for (size_t i = 0; i < first.size(); ++i) {
        std::printf("%-8s #%-3d", first[i].m_sId.c_str(), first[i].m_nMoves);
        for (const auto& run : runs)
            std::printf(" %10llu", static_cast<unsigned long long>(run[i].m_nMs));
        for (size_t l = 1; l < runs.size(); ++l)
            std::printf(" %8.2f", static_cast<double>(first[i].m_nMs) / static_cast<double>(std::max<uint64_t>(1, runs[l][i].m_nMs)));
        std::printf("%s\n", std::all_of(runs.begin(), runs.end(), [&](const auto& run) { return run[i].m_nKeys == first[i].m_nKeys; })
                                ? ""
                                : "  keys differ");
    }
    std::printf("%-13s", "total");
    for (const auto& run : runs)
        std::printf(" %10llu", static_cast<unsigned long long>(Total(run)));
    for (size_t l = 1; l < runs.size(); ++l)
        std::printf(" %8.2f", static_cast<double>(Total(first)) / static_cast<double>(std::max<uint64_t>(1, Total(runs[l]))));
    std::printf("\n");
    return 0;
}
