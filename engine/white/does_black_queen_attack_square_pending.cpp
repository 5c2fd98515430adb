// Least form: the first black queen attacks the last move's square by its
// lines.
#include "engine/white/pending_services.h"

#include "engine/predicates/piece_geometry.h"

bool DoesBlackQueenAttackSquare(const TChessboard& position)
{
    for (int s = 0; s < 64; ++s)
        if (position.m_Squares[s] == BQ)
            return DoesPieceAttackSquare(position, position.m_LastMove.m_nTo, s);
    return false;
}
