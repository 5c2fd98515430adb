#include "engine/predicates/unstoppable_pawns.h"

#include "board/attack_lists.h"
#include "board/attacks.h"

int ListWhitePromotionTargets(const TChessboard& p, int square, int* targets)
{
    const int f = SquareFile(square);
    int n = 0;
    if (p.m_Squares[square + 8] == 0)
        targets[n++] = square + 8;
    if (f > 0 && IsBlackPiece(p.m_Squares[square + 7]))
        targets[n++] = square + 7;
    if (f < 7 && IsBlackPiece(p.m_Squares[square + 9]))
        targets[n++] = square + 9;
    return n;
}

bool HasSafeWhitePromotionMove(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    for (int s = 48; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        int targets[3];
        const int n = ListWhitePromotionTargets(p, s, targets);
        for (int i = 0; i < n; ++i) {
            const int t = targets[i];
            if (KingDistance(king, t) <= 1)
                continue;
            p.m_Squares[s] = 0;
            const bool attacked = IsSquareAttackedByBlackIgnoringKing(p, SquareFile(t), 7);
            p.m_Squares[s] = WP;
            if (!attacked)
                return true;
        }
    }
    return false;
}

bool IsSeventhRankWhitePawnUnstoppable(TChessboard& p, int square)
{
    const int f = SquareFile(square);
    if (KingDistance(p.BlackKingSquare(), square) <= 2 && p.m_nBlackKingRank >= 5)
        return false;
    if (p.BlackPieceCount() == 0)
        return true;
    return !IsSquareAttackedByBlackIgnoringKing(p, f, 7) && !IsSquareAttackedByBlackIgnoringKing(p, f, 6);
}

bool HasUnstoppableWhitePawn(TChessboard& p)
{
    for (int s = 48; s < 56; ++s)
        if (p.m_Squares[s] == WP && IsSeventhRankWhitePawnUnstoppable(p, s))
            return true;
    return false;
}

bool IsSecondRankBlackPawnUnstoppable(TChessboard& p, int square)
{
    const int f = SquareFile(square);
    if (KingDistance(p.WhiteKingSquare(), square) <= 2 && p.m_nWhiteKingRank <= 2)
        return false;
    if (p.WhitePieceCount() == 0)
        return true;
    uint8_t attacker;
    return !FindUnpinnedWhiteAttackerExceptKing(p, f, 0, &attacker) &&
           !FindUnpinnedWhiteAttackerExceptKing(p, f, 1, &attacker);
}

uint8_t FindUnstoppableBlackPawnOnSecondRank(TChessboard& p)
{
    for (int s = 8; s < 16; ++s)
        if ((p.m_Squares[s] & 0xDF) == BP && IsSecondRankBlackPawnUnstoppable(p, s))
            return static_cast<uint8_t>(s);
    return NoSquare;
}
