#include "engine/predicates/piece_geometry.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/probe_attackers.h"
#include "engine/predicates/capture_tests.h"

bool DoesPieceAttackSquare(const TChessboard& position, int target, int square)
{
    return PieceAttacksSquare(position, square, target);
}

bool DoesPieceAttackSquareVacated(TChessboard& position, int target, int square, int vacated)
{
    const uint8_t saved = position.m_Squares[vacated];
    position.m_Squares[vacated] = 0;
    const bool attacks = PieceAttacksSquare(position, square, target);
    position.m_Squares[vacated] = saved;
    return attacks;
}

bool IsBlackQueenJustCaptured(const TChessboard& p)
{
    return p.m_pParent && p.m_nBlackQueens == 0 && p.m_pParent->m_Squares[p.m_LastMove.m_nTo] == BQ;
}

bool IsLastMoveRecapturable(TChessboard& p)
{
    const int to = p.m_LastMove.m_nTo;
    const uint8_t piece = p.m_Squares[to];
    if (piece == WK)
        return false;
    if (p.m_nWhiteRooks + p.m_nWhiteQueens > 1 && p.WhitePieceCount() > 3)
        return false;
    if (piece == WP)
        return false;
    const uint8_t before = p.m_pParent ? p.m_pParent->m_Squares[to] : 0;
    if (PieceKind(before) >= KIND_BISHOP)
        return false;
    if (before && !p.m_LastMove.IsPass() && KingDistance(p.BlackKingSquare(), to) == 1)
        return false;
    return CanBlackTakeOn(p, to);
}

bool CanBlackTakeOn(TChessboard& p, int square)
{
    return CanBlackCaptureWithChecker(p, square, p.m_nBlackKingChecker);
}
