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

namespace {

template <bool White>
bool IsPawnFreeOfPinTest(const TChessboard& p, int square)
{
    const int kf = White ? p.m_nWhiteKingFile : p.m_nBlackKingFile;
    const int kr = White ? p.m_nWhiteKingRank : p.m_nBlackKingRank;
    const int ahead = White ? 1 : -1;
    const int f = SquareFile(square), r = SquareRank(square);
    if (f == kf && IsOnBoard(f, r + ahead) && p.m_Squares[MakeSquare(f, r + ahead)] == 0)
        return true;
    if (r != kr + ahead || (f != kf - 1 && f != kf + 1))
        return false;
    const int bf = 2 * f - kf, br = r + ahead;
    if (!IsOnBoard(bf, br))
        return true;
    const uint8_t beyond = p.m_Squares[MakeSquare(bf, br)];
    return White ? IsBlackPiece(beyond) : IsWhitePiece(beyond);
}

}  // namespace

bool IsWhitePawnFreeOfPinTest(const TChessboard& p, int square) { return IsPawnFreeOfPinTest<true>(p, square); }

bool IsBlackPawnFreeOfPinTest(const TChessboard& p, int square) { return IsPawnFreeOfPinTest<false>(p, square); }
