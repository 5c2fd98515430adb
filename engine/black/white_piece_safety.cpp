#include "engine/black/white_piece_safety.h"

#include "board/attack_lists.h"
#include "board/attacks.h"

bool CanBlackTakeWhitePieceOn(TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (KingDistance(p.BlackKingSquare(), square) <= 1 && !IsSquareAttackedByWhiteEx(p, f, r))
        return true;
    uint8_t defender;
    return FindUnpinnedBlackAttackerExceptKing(p, f, r, &defender);
}

bool IsWhitePieceSafeFromCapture(TChessboard& p, int square)
{
    const int checker = p.m_nBlackKingChecker;
    if (checker < 0 || checker == square)
        return !CanBlackTakeWhitePieceOn(p, square);
    const int king = p.BlackKingSquare();
    if (KingDistance(king, square) != 1)
        return true;
    p.m_Squares[king] = 0;
    const bool guarded = IsSquareAttackedByWhite(p, SquareFile(square), SquareRank(square));
    p.m_Squares[king] = BK;
    return guarded;
}
