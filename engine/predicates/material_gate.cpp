#include "engine/predicates/material_gate.h"

#include "engine/black/active_material.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/search_predicates.h"

bool PassesSquarePairMaterialGate(TChessboard& p)
{
    // 1. White with one figure, or two of which none is heavy or against
    //    enough black figures.
    const int whiteFigures = p.WhitePieceCount();
    const int whiteHeavy = p.m_nWhiteRooks + p.m_nWhiteQueens;
    const int blackFigures = p.BlackPieceCount();
    const int blackHeavy = p.m_nBlackRooks + p.m_nBlackQueens;
    if (whiteFigures == 1 || (whiteFigures == 2 && (whiteHeavy == 0 || blackFigures + (blackHeavy >= 2 ? 1 : 0) >= 4)))
        return true;
    // 2. The king kept on the edge with black pawns still low.
    if ((p.m_nHeuristics & SH_KEEPKINGONTHEEDGE) && blackFigures > 0) {
        int lowPawns = 0;
        for (int s = 0; s < 24; ++s)
            lowPawns += (p.m_Squares[s] & ~PIECE_MARKER) == BP;
        if (lowPawns > 2)
            return true;
    }
    // 3. Too little black figure material.
    if (3 * (p.m_nBlackKnights + p.m_nBlackBishops) + 9 * p.m_nBlackQueens + 5 * p.m_nBlackRooks < 11)
        return false;
    // 4. Black's movable figures against half again White's figures.
    const int movable = BlackActiveMaterial(p) - p.m_nBlackPawns;
    const int whiteMaterial = 3 * (p.m_nWhiteKnights + p.m_nWhiteBishops) + 5 * p.m_nWhiteRooks + 9 * p.m_nWhiteQueens;
    if (movable < 11 || movable < 3 * whiteMaterial / 2)
        return false;
    // 5. Room for the black king.
    return CountBlackKingFreeSquaresLifted(p) >= 3;
}
