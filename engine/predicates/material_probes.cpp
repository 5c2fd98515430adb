#include "engine/predicates/material_probes.h"

#include "board/attacks.h"
#include "board/small_sets.h"
#include "engine/predicates/move_lists.h"
#include "engine/predicates/position_services.h"

namespace {

constexpr int PROMOTION_GAIN = 8;

bool IsLegal(const TMove* moves, int n, int from, int to)
{
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nFrom == from && moves[i].m_nTo == to)
            return true;
    return false;
}

// White cannot take on the promotion square once the pawn has left its own.
bool IsPromotionSquareSafe(TChessboard& p, int from, int to)
{
    return !IsSquareAttackedWithVacatedSquare(p, SquareFile(to), SquareRank(to), from);
}

}  // namespace

int BestBlackPromotionGain(TChessboard& p)
{
    if (p.IsWhiteToMove() || p.m_nBlackPawns == 0)
        return 0;
    TMove legal[MAX_MOVES];
    int n = -1;   // the legal list, made when a pawn is found
    int best = 0;
    for (int s = 8; s < 16; ++s) {
        if ((p.m_Squares[s] & ~PIECE_MARKER) != BP)
            continue;
        if (n < 0)
            n = GenerateLegalBlackMoves(p, legal);
        const int file = SquareFile(s);
        for (int side : {-1, 1}) {
            const int to = s - 8 + side;
            if (file + side < 0 || file + side > 7 || !IsWhitePiece(p.m_Squares[to]) || p.m_Squares[to] == WK)
                continue;
            const int gain = PROMOTION_GAIN + PieceValueTable[PieceKind(p.m_Squares[to])];
            if (gain > best && IsLegal(legal, n, s, to) && IsPromotionSquareSafe(p, s, to))
                best = gain;
        }
        if (p.m_Squares[s - 8] == 0 && best < PROMOTION_GAIN && IsLegal(legal, n, s, s - 8) &&
            IsPromotionSquareSafe(p, s, s - 8))
            best = PROMOTION_GAIN;
    }
    return best;
}
