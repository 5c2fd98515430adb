#include "engine/predicates/material_gate.h"

#include "board/pins.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/search_predicates.h"

namespace {

int FigureValue(uint8_t code)
{
    switch (PieceKind(code)) {
    case KIND_BISHOP:
    case KIND_KNIGHT: return 3;
    case KIND_ROOK: return 5;
    case KIND_QUEEN: return 9;
    default: return 0;
    }
}

}  // namespace

int BlackActiveMaterial(const TChessboard& p)
{
    int material = p.m_nBlackPawns;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || !FigureValue(code))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (!IsPinnedAgainstBlackKing(p, f, r) && !IsBlackPieceImmobile(p, f, r))
            material += FigureValue(code);
    }
    return material;
}

bool PassesSquarePairMaterialGate(TChessboard& p)
{
    const int white = p.WhitePieceCount();
    const int whiteHeavy = p.m_nWhiteRooks + p.m_nWhiteQueens;
    const int blackHeavy = p.m_nBlackRooks + p.m_nBlackQueens;
    if (white == 1 || (white == 2 && (whiteHeavy == 0 || p.BlackPieceCount() + (blackHeavy >= 2 ? 1 : 0) >= 4)))
        return true;
    if ((p.m_nHeuristics & SH_KEEPKINGONTHEEDGE) && p.BlackPieceCount() > 0) {
        int lowPawns = 0;
        for (int s = 0; s < 24; ++s)
            lowPawns += (p.m_Squares[s] & 0xDF) == BP;
        if (lowPawns > 2)
            return true;
    }
    if (3 * (p.m_nBlackKnights + p.m_nBlackBishops) + 9 * p.m_nBlackQueens + 5 * p.m_nBlackRooks < 11)
        return false;
    const int active = BlackActiveMaterial(p) - p.m_nBlackPawns;
    const int whiteFigures = 3 * (p.m_nWhiteKnights + p.m_nWhiteBishops) + 5 * p.m_nWhiteRooks + 9 * p.m_nWhiteQueens;
    if (active < 11 || active < 3 * whiteFigures / 2)
        return false;
    return CountBlackKingFreeSquaresLifted(p) >= 3;
}
