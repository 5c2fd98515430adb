// The position after a published key, played on the problem's start
// position (nullptr when the key is not a legal move there).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/perft.h"
#include "problem/chess_problem.h"
#include "problem/display_services.h"
#include "tests/support/solve_support.h"

namespace solve_support {

inline TChessboard* PlayKeyUci(TChessProblem& problem, const std::string& uci)
{
    TChessboard& start = *problem.m_pStartBoard;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(start, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (Uci(moves[i]) == uci)
            return PlayMove(&start, moves[i]);
    return nullptr;
}

// The published problems of directmates.tsv with a single key and a
// stipulation between minMoves and maxMoves, each with the position after
// its key (at most limit of them); trace names the problem for a failure.
struct TAfterKey {
    std::unique_ptr<TChessProblem> m_pProblem;
    TChessboard* m_pAfterKey = nullptr;
    std::string m_sTrace;
};

inline std::vector<TAfterKey> SingleKeyProblems(int minMoves, int maxMoves, size_t limit)
{
    std::vector<TAfterKey> problems;
    for (const auto& row : ReadProblemTable("directmates.tsv")) {
        if (problems.size() >= limit)
            break;
        if (row.m_nMoves < minMoves || row.m_nMoves > maxMoves || row.m_sKeysUci.empty() ||
            row.m_sKeysUci.find(' ') != std::string::npos)
            continue;
        TAfterKey entry;
        entry.m_pProblem = MakeProblem(row.m_sFen, row.m_nMoves);
        entry.m_pAfterKey = PlayKeyUci(*entry.m_pProblem, row.m_sKeysUci);
        entry.m_sTrace = row.m_sId + " " + row.m_sFen + " key " + row.m_sKeysUci;
        problems.push_back(std::move(entry));
    }
    return problems;
}

}  // namespace solve_support
