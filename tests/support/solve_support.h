// Problems built from a FEN and solved through the solve entry, with the
// keys as "e7e8q" texts, for the solve and front-end tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/search/solve_problem.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"
#include "problem/fen.h"
#include "problem/problem_registers.h"
#include "registers/temporary/temporary_register.h"
#include "tests/support/test_data.h"

namespace solve_support {

inline std::string Uci(const TMove& move)
{
    return MoveToCoordinateText(move);
}

// The move of a coordinate text such as "e2e4" (no promotion).
inline TMove FromUci(const std::string& text)
{
    return MakeMove(MakeSquare(text[0] - 'a', text[1] - '1'), MakeSquare(text[2] - 'a', text[3] - '1'));
}

inline std::set<std::string> UciSet(const std::vector<TMove>& moves)
{
    std::set<std::string> keys;
    for (const TMove& m : moves)
        keys.insert(Uci(m));
    return keys;
}

// The published problems and their key sets.
using test_data::ReadProblemTable;
using test_data::TPublishedProblem;
using test_data::UciSet;

// The long mate with the given id (moremovers.tsv).
inline TPublishedProblem LongMate(const std::string& id)
{
    for (const auto& row : ReadProblemTable("moremovers.tsv"))
        if (row.m_sId == id)
            return row;
    ADD_FAILURE() << id << " not in moremovers.tsv";
    return {};
}

// A mate-in-n problem of the FEN's placement; it touches no files.
inline std::unique_ptr<TChessProblem> MakeProblem(const std::string& fen, int n, uint32_t number = 1)
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_nType = 1;
    problem->m_nNumber = number;
    problem->SetMateInN(n);
    TChessboard& start = *problem->m_pStartBoard;
    EnsureSearchData(start);  // the engine's tests work on the record as a solve does
    start.m_nMoves = start.m_nRootMoves = problem->m_nStipulationPlies;
    bool castling = false, enPassant = false;
    if (!ParseFen(start, fen.c_str(), castling, enPassant))
        throw std::string("no placement: ") + fen;
    start.m_nMoves = start.m_nRootMoves = problem->m_nStipulationPlies;
    StartRegisterSetNoFiles(problem->m_StartRegister, true);
    StartRegisterSetStartPosition(problem->m_StartRegister, start, nullptr);
    return problem;
}

// A problem with a root deep enough for the temporary register (a mate in
// 6), its start position standing for a node with the given plies left.
inline std::unique_ptr<TChessProblem> RegisterNodeProblem(const std::string& fen, int plies)
{
    auto problem = MakeProblem(fen, 6);
    TChessboard& P = *problem->m_pStartBoard;
    SetRegisterDepth(*problem->m_TemporaryRegister, ChooseRegisterBucketCount(P.m_nRootMoves), false);
    P.m_nMoves = static_cast<uint16_t>(plies);
    return problem;
}

struct TSolveRun {
    std::vector<TMove> m_Keys;
    uint64_t m_nElapsed = 0;
    uint8_t m_bTimedOut = 0;
    std::string m_sStdout;  // what the solve printed (its result line)
};

// Solves without a window; allSolutions asks for every key. The heuristics
// are left out entirely (the brute-force record's switch), so that the keys
// are those of the plain search.
inline TSolveRun Solve(TChessProblem& problem, bool allSolutions, bool noHeuristics = true)
{
    if (allSolutions)
        problem.m_nOptionFlags |= OPT_ALLSOLUTIONS;
    const TBruteForceControl plain{0, -1, -1, -1, -1, 1, 0};
    problem.m_pForcedSettings = noHeuristics ? reinterpret_cast<const uint8_t*>(&plain) : nullptr;
    problem.m_pStartBoard->m_nHeuristics = 0;
    TSolveRun run;
    testing::internal::CaptureStdout();
    try {
        const TMoveList keys =
            SolveProblem(&problem, nullptr, &run.m_nElapsed, 0, nullptr, nullptr, 0, 0, nullptr, &run.m_bTimedOut);
        run.m_Keys = keys.m_Moves;
    } catch (...) {
        problem.m_pForcedSettings = nullptr;
        run.m_sStdout = testing::internal::GetCapturedStdout();
        throw;
    }
    problem.m_pForcedSettings = nullptr;
    run.m_sStdout = testing::internal::GetCapturedStdout();
    return run;
}

}  // namespace solve_support
