// Repetitions of the shown position along the line that led to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "problem/display_services.h"
#include "shell/repetition.h"
#include "tests/support/after_key.h"

namespace {

// Plays the moves (UCI) from the problem's start position; nullptr when one
// is not legal.
TChessboard* PlayLine(TChessProblem& problem, const std::vector<std::string>& line)
{
    TChessboard* position = problem.m_pStartBoard;
    for (const std::string& uci : line) {
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(*position, moves, MAX_MOVES);
        TChessboard* next = nullptr;
        for (int i = 0; i < n && !next; ++i)
            if (solve_support::Uci(moves[i]) == uci)
                next = PlayMove(position, moves[i]);
        if (!next) {
            std::string legal;
            for (int i = 0; i < n; ++i)
                legal += solve_support::Uci(moves[i]) + " ";
            ADD_FAILURE() << uci << " not among " << legal;
            return nullptr;
        }
        position = next;
    }
    return position;
}

TEST(Repetition, ShuffledMenComeBack)
{
    struct Case {
        const char* fen;
        std::vector<std::string> line;
        uint16_t workingPlies;  // 0: the start's plies
        bool repetition;
    };
    const std::vector<Case> cases = {
        // Rooks shuffle and come back: a repetition.
        {"k7/7r/8/8/8/8/1R6/K7", {"b2c2", "h7g7", "c2b2", "g7h7"}, 0, true},
        // The same, but the working plies end before the earlier position.
        {"k7/7r/8/8/8/8/1R6/K7", {"b2c2", "h7g7", "c2b2", "g7h7"}, 4, false},
        // A different position four plies on.
        {"k7/7r/8/8/8/8/1R6/K7", {"b2c2", "h7g7", "c2d2", "g7h7"}, 0, false},
        // A pawn elsewhere changes nothing; a capture on the way cannot be undone.
        {"k7/7r/8/8/8/8/1R5p/K7", {"b2c2", "h7g7", "c2b2", "g7h7"}, 0, true},
        {"k7/7r/8/8/8/8/1R4p1/K7", {"b2g2", "h7h8", "g2b2", "h8h7"}, 0, false},
        // Too short a line.
        {"k7/7r/8/8/8/8/1R6/K7", {"b2c2", "h7g7"}, 0, false},
        // The black king leaves e8 and comes back: castling is lost.
        {"r3k3/8/8/8/8/8/1R6/7K", {"b2c2", "e8d8", "c2b2", "d8e8"}, 0, false},
        // The same shuffle with the rook: castling on the other side stays.
        {"4k2r/8/8/8/8/8/1R6/K7", {"b2c2", "e8d8", "c2b2", "d8e8"}, 0, false},
        {"r3k3/8/8/8/8/8/1R6/7K", {"b2c2", "a8b8", "c2b2", "b8a8"}, 0, false},
        {"4k3/8/8/8/8/8/1R5r/K7", {"b2c2", "h2h3", "c2b2", "h3h2"}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + std::to_string(c.line.size()));
        auto problem = solve_support::MakeProblem(std::string(c.fen) + " w - - 0 1", 5);
        TChessboard* shown = PlayLine(*problem, c.line);
        ASSERT_NE(shown, nullptr);
        const uint16_t working = c.workingPlies ? c.workingPlies : problem->m_pStartBoard->m_nMoves;
        EXPECT_EQ(IsPositionRepetition(*shown, working), c.repetition);
    }
}

}  // namespace
