#include "engine/white/same_side_repetition_pending.h"

#include <cstring>

#include "problem/chess_problem.h"

namespace {

constexpr int E8 = 60, A8 = 56, H8 = 63;

// The last move of the position can be taken back: a pass, or a move of a
// piece other than a pawn onto an empty square.
bool IsLastMoveReversible(const TChessboard& q)
{
    const TMove& m = q.m_LastMove;
    if (m.IsPass())
        return true;
    return q.m_pParent && (q.m_Squares[m.m_nTo] & 0x3F) != KIND_PAWN && q.m_pParent->m_Squares[m.m_nTo] == 0;
}

bool HasCastlingQuestion(const TChessboard& q)
{
    return q.m_Squares[E8] == BK && (q.m_Squares[A8] == BR || q.m_Squares[H8] == BR);
}

uint16_t WorkingPlies(const TChessboard& position)
{
    return position.m_pProblem ? position.m_pProblem->m_nPlies : position.m_nRootMoves;
}

}  // namespace

int BlackCastlingCode(const TChessboard& q)
{
    if (!HasCastlingQuestion(q))
        return 0;
    bool e8 = false, a8 = false, h8 = false;
    const TChessboard* root = &q;
    for (const TChessboard* s = &q; s->m_pParent; s = s->m_pParent) {
        const int to = s->m_LastMove.m_nTo;
        e8 |= to == E8;
        a8 |= to == A8;
        h8 |= to == H8;
        root = s->m_pParent;
    }
    if (e8)
        return 0;
    const int queenSide = q.m_Squares[A8] == BR && root->m_Squares[A8] == BR && !a8;
    const int kingSide = q.m_Squares[H8] == BR && root->m_Squares[H8] == BR && !h8;
    return 2 * queenSide + kingSide;
}

uint16_t FindSameSideRepetition(const TChessboard& p)
{
    // 1. Four reversible moves up to the first position compared.
    const TChessboard* r = &p;
    for (int i = 0; i < 4; ++i) {
        if (!r->m_pParent || !IsLastMoveReversible(*r))
            return 0;
        r = r->m_pParent;
    }
    const bool question = HasCastlingQuestion(p);
    const int code = question ? BlackCastlingCode(p) : 0;
    for (;;) {
        // 2, 3. The first equal board ends the walk.
        if (std::memcmp(r->m_Squares, p.m_Squares, 64) == 0 && (!question || BlackCastlingCode(*r) == code)) {
            const uint16_t plies = r->m_nMoves;
            return plies != 0 && plies <= WorkingPlies(p) ? plies : 0;
        }
        // 4. Two plies further up over two reversible moves.
        for (int i = 0; i < 2; ++i) {
            if (!r->m_pParent || !IsLastMoveReversible(*r))
                return 0;
            r = r->m_pParent;
        }
    }
}
