// Least form of the rule of the square: it answers true only where the
// black king, with no figure to help, is plainly outside the pawn's square
// and nothing stands on or beside the pawn's way. A lone black bishop and
// the king's reachable region are not weighed, so some unstoppable pawns
// are missed; none is reported wrongly by the square rule.
#include "engine/white/pending_services.h"

bool IsWhitePawnUnstoppable(TChessboard& position, int file, int rank)
{
    // 1. Any black figure may reach the pawn's way.
    if (position.BlackPieceCount() != 0)
        return false;
    // 2. The black king inside the square.
    const int promotion = MakeSquare(file, 7);
    if (7 - rank >= KingDistance(position.BlackKingSquare(), promotion))
        return false;
    // 3. The way up: nothing on the file (the white king too would be in
    // the pawn's way), no black pawn beside it.
    for (int r = rank + 1; r <= 7; ++r) {
        const uint8_t code = position.m_Squares[MakeSquare(file, r)];
        if (code != 0)
            return false;
        for (int df = -1; df <= 1; df += 2) {
            const int f = file + df;
            if (f >= 0 && f < 8 && PieceKind(position.m_Squares[MakeSquare(f, r)]) == KIND_PAWN
                && IsBlackPiece(position.m_Squares[MakeSquare(f, r)]))
                return false;
        }
    }
    return true;
}
