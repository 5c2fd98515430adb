#include "engine/predicates/white_captures_on_square.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/board_edits.h"

bool CanWhiteCoverFirstRankSquareWithPieceLifted(TChessboard& p, int file, int square)
{
    TScopedLift lift(p, square);
    const int8_t checker = p.m_nWhiteKingChecker;
    p.m_nWhiteKingChecker = -1;
    bool covered = false;
    const int target = MakeSquare(file, 0);
    const int king = p.WhiteKingSquare();
    if (KingDistance(king, target) == 1) {
        p.m_Squares[king] = 0;
        covered = !IsSquareAttackedByBlack(p, file, 0);
        p.m_Squares[king] = WK;
    }
    uint8_t attacker;
    if (!covered)
        covered = FindUnpinnedWhiteAttackerExceptKing(p, file, 0, &attacker);
    p.m_nWhiteKingChecker = checker;
    return covered;
}
