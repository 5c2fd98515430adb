#include "engine/black/active_material.h"

#include "board/pins.h"
#include "engine/predicates/square_cover_tests.h"

int16_t BlackActiveMaterial(const TChessboard& p)
{
    int material = p.m_nBlackPawns;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code))
            continue;
        int value = 0;
        switch (PieceKind(code)) {
        case KIND_BISHOP:
        case KIND_KNIGHT: value = 3; break;
        case KIND_ROOK: value = 5; break;
        case KIND_QUEEN: value = 9; break;
        default: continue;
        }
        if (!IsPinnedAgainstBlackKing(p, SquareFile(s), SquareRank(s)) && HasBlackFigureFirstStep(p, s))
            material += value;
    }
    return static_cast<int16_t>(material);
}

int16_t BlackActiveFigureMaterial(const TChessboard& p)
{
    return static_cast<int16_t>(BlackActiveMaterial(p) - p.m_nBlackPawns);
}
