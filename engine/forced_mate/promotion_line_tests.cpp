#include "engine/forced_mate/promotion_line_tests.h"

#include "board/attacks.h"
#include "board/pins.h"

namespace {

constexpr uint8_t PROMOTION_GAIN = 8;

}  // namespace

void TestMoveAlongKingLine(TChessboard& p, uint8_t* out, int pawnFile, int pawnRank, int targetFile, int targetRank)
{
    out[0] = 0;
    out[1] = 0;
    const int from = MakeSquare(pawnFile, pawnRank), to = MakeSquare(targetFile, targetRank);
    if (p.m_Squares[from] != WP || p.m_nWhiteKingChecker >= 0)
        return;
    const uint8_t target = p.m_Squares[to];
    const bool push = targetFile == pawnFile;
    if (push ? target != 0 : !IsBlackPiece(target) || PieceKind(target) == KIND_KING)
        return;
    if (!IsWhiteMoveSafeFromPin(p, from, to))
        return;
    p.m_Squares[from] = 0;
    const bool guarded = IsSquareAttackedByBlack(p, targetFile, targetRank);
    p.m_Squares[from] = WP;
    if (guarded)
        return;
    out[0] = 1;
    out[1] = PROMOTION_GAIN;
}
