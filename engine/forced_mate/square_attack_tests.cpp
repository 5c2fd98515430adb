#include "engine/forced_mate/square_attack_tests.h"

#include "engine/predicates/capture_tests.h"
#include "engine/predicates/white_attacking_moves.h"

bool TestWhiteMovesAttackingSquare(TChessboard& p, int square, TAttackMoveSource source)
{
    TMove moves[WHITE_ATTACKING_MOVES_CAPACITY];
    const int n = GenerateWhiteMovesAttackingSquare(p, SquareFile(square), SquareRank(square), moves);
    for (int i = 0; i < n; ++i) {
        const TMove& m = moves[i];
        if (source == TAttackMoveSource::WithoutKingMoves && p.m_Squares[m.m_nFrom] == WK)
            continue;
        if (!CanBlackCaptureOnWithSquareVacated(p, SquareFile(m.m_nTo), SquareRank(m.m_nTo), m.m_nFrom))
            return true;
    }
    return false;
}
