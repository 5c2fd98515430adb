#include "problem/game_moves.h"

#include "board/notation.h"
#include "board/validation.h"
#include "problem/chess_problem.h"
#include "problem/collection_file.h"
#include "problem/display_services.h"

void ReadGameMoves(TChessProblem& problem, const char*& cursor)
{
    TChessboard& start = *problem.m_pStartBoard;
    problem.m_nStipulationPlies = problem.m_nPlies = 255;
    SetupGameArray(&start);
    start.m_nMoves = start.m_nRootMoves = 255;
    ValidatePosition(start, false);
    problem.m_pCurrentBoard = &start;
    TMove move;
    int count = 0;
    while (ParseGameMove(cursor, move, problem.m_pCurrentBoard->IsWhiteToMove())) {
        // Each position takes the slot of its predecessor's plies left, so
        // the section ends where the ply stack does.
        if (++count > MAX_GAME_MOVES)
            throw std::string("Too many moves in Moves section.");
        // A move the position does not allow would leave a half-made copy;
        // it ends the reading instead.
        TChessboard* next = PlayMove(problem.m_pCurrentBoard, move);
        if (!next)
            throw std::string("Illegal move in Moves section: ") + MoveNotationString(move, KIND_PAWN, 0);
        problem.m_pCurrentBoard = next;
    }
}
