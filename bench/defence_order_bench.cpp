// Solves the long mates (one thread, no special heuristics, all solutions)
// twice: with the black defence filter's ordering and with Black's moves in
// their generated order; prints nodes and time of each problem and the
// totals.
//   defence_order_bench [PROBLEMS.tsv]   (default: tests/data/moremovers.tsv)
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "engine/black/filter_black_defences.h"
#include "engine/search/solve_problem.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"
#include "problem/fen.h"
#include "problem/problem_registers.h"
#include "tests/support/test_data.h"

namespace {

struct TRun {
    uint64_t m_nNodes = 0;
    uint64_t m_nMs = 0;
    size_t m_nKeys = 0;
};

TRun Solve(const test_data::TPublishedProblem& row)
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_nType = 1;
    problem->SetMateInN(row.m_nMoves);
    problem->m_nOptionFlags |= OPT_ALLSOLUTIONS;
    problem->m_nThreadsOption = 1;
    TChessboard& start = *problem->m_pStartBoard;
    start.m_nMoves = start.m_nRootMoves = problem->m_nStipulationPlies;
    bool castling = false, enPassant = false;
    if (!ParseFen(start, row.m_sFen.c_str(), castling, enPassant))
        return {};
    StartRegisterSetNoFiles(problem->m_StartRegister, true);
    StartRegisterSetStartPosition(problem->m_StartRegister, start, nullptr);
    const TBruteForceControl plain{0, -1, -1, -1, -1, 1, 0};
    problem->m_pForcedSettings = reinterpret_cast<const uint8_t*>(&plain);
    const uint64_t t0 = platform::GetTickCount64();
    TMoveList keys;
    try {
        keys = SolveProblem(problem.get(), nullptr, nullptr, 0, nullptr, nullptr, 0, 0, nullptr, nullptr);
    } catch (...) {
        std::fprintf(stderr, "defence_order_bench: %s: the solve failed\n", row.m_sId.c_str());
    }
    problem->m_pForcedSettings = nullptr;
    return {problem->m_nNodes.load(), platform::GetTickCount64() - t0, keys.Size()};
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : test_data::Path("moremovers.tsv");
    if (!std::ifstream(path)) {
        std::fprintf(stderr, "defence_order_bench: cannot open %s\n", path.c_str());
        return 1;
    }
    TRun total[2];
    std::printf("%-8s %3s %14s %9s %14s %9s\n", "problem", "#", "nodes ordered", "ms", "nodes plain", "ms");
    for (const test_data::TPublishedProblem& row : test_data::ReadProblemFile(path)) {
        TRun runs[2];
        for (int plain = 0; plain < 2; ++plain) {
            SetDefencesInPlainOrder(plain != 0);
            runs[plain] = Solve(row);
            total[plain].m_nNodes += runs[plain].m_nNodes;
            total[plain].m_nMs += runs[plain].m_nMs;
        }
        SetDefencesInPlainOrder(false);
        std::printf("%-8s %3d %14llu %9llu %14llu %9llu%s\n", row.m_sId.c_str(), row.m_nMoves,
                    static_cast<unsigned long long>(runs[0].m_nNodes), static_cast<unsigned long long>(runs[0].m_nMs),
                    static_cast<unsigned long long>(runs[1].m_nNodes), static_cast<unsigned long long>(runs[1].m_nMs),
                    runs[0].m_nKeys == runs[1].m_nKeys ? "" : "  (key counts differ)");
    }
    std::printf("%-12s %14llu %9llu %14llu %9llu\n", "total", static_cast<unsigned long long>(total[0].m_nNodes),
                static_cast<unsigned long long>(total[0].m_nMs), static_cast<unsigned long long>(total[1].m_nNodes),
                static_cast<unsigned long long>(total[1].m_nMs));
    return 0;
}
