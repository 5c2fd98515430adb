// A problem whose start position the tests of the candidate probe and its
// mate tests set anew for each case: plain rules (no heuristics, no veto
// mode, the final pass), a root deep enough for the temporary register.
#pragma once

#include <memory>
#include <string>

#include "board/chessboard.h"
#include "problem/chess_problem.h"
#include "problem/fen.h"
#include "registers/temporary/register_item.h"
#include "registers/temporary/temporary_register.h"
#include "engine/search/probe_services.h"
#include "tests/support/solve_support.h"

namespace probe_bench {

class TProbeBench {
public:
    explicit TProbeBench(const std::string& fen = "7k/8/6K1/8/8/8/8/R7 w - - 0 1")
        : m_pProblem(solve_support::MakeProblem(fen, 6))
    {
        SetRegisterDepth(Register(), ChooseRegisterBucketCount(Board().m_nRootMoves), true);
    }
    // The FEN's position with `plies` left and `rootPlies` at the root.
    TChessboard& Set(const std::string& fen, int plies, int rootPlies = 11)
    {
        TChessboard& p = Board();
        bool castling = false, enPassant = false;
        if (!ParseFen(p, fen.c_str(), castling, enPassant))
            throw std::string("no placement: ") + fen;
        p.m_nMoves = static_cast<uint16_t>(plies);
        p.m_nRootMoves = static_cast<uint16_t>(rootPlies);
        p.m_nHeuristics = 0;
        p.m_nVetoMode = 0;
        p.m_nPass = 2;
        p.m_wClassFlags = 0;
        return p;
    }
    TChessboard& Board() { return *m_pProblem->m_pStartBoard; }
    TChessProblem& Problem() { return *m_pProblem; }
    TAggregatedTemporaryChessboardRegister& Register() { return *m_pProblem->m_TemporaryRegister; }
    // What the main table holds for the position as keyed now at the depth:
    // 0, 1 or 254.
    uint8_t Stored(const TChessboard& p, uint16_t plies)
    {
        uint8_t key[64];
        RegisterKeySquares(p, key);
        return Register().FindMateAnswer(plies, key, PositionHash(key));
    }

private:
    std::unique_ptr<TChessProblem> m_pProblem;
};

}  // namespace probe_bench
