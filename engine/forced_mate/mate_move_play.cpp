#include "engine/forced_mate/mate_move_play.h"

#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"

bool IsMateByWhiteMove(TChessboard& position, int from, int to, int promotion)
{
    TChessboard* next = CopyToNextPly(position);
    TMove move = MakeMove(from, to, promotion);
    if (!PlayWhiteMoveForMateTest(*next, &move) || next->m_nBlackKingChecker < 0)
        return false;
    return !CanBlackKingEscapeCheck(*next);
}

bool IsMateByWhiteMove(TChessboard& position, int from, int to)
{
    return IsMateByWhiteMove(position, from, to, 0);
}

bool IsMateByWhiteMove(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank)
{
    return IsMateByWhiteMove(position, MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank), 0);
}

bool IsMateByWhiteCastling(TChessboard& position, int kingTo)
{
    return IsMateByWhiteMove(position, 4, kingTo, 0);
}
