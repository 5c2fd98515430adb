#include "shell/repetition.h"

#include <cstring>

namespace {

constexpr int E8 = 60, A8 = 56, H8 = 63;

// The last move of p (from its parent) is reversible: a pass, or a man other
// than a pawn moved onto an empty square.
bool LastMoveReversible(const TChessboard& p)
{
    const TMove& move = p.m_LastMove;
    if (move.m_nFrom == move.m_nTo)
        return true;
    if (!p.m_pParent || move.m_nTo >= 64)
        return false;
    const uint8_t piece = p.m_Squares[move.m_nTo];
    return piece && PieceKind(piece) != KIND_PAWN && p.m_pParent->m_Squares[move.m_nTo] == 0;
}

// Black could castle by the placement of p: the king on e8 and a rook on a
// corner of the eighth rank.
bool BlackCastlingPlacement(const TChessboard& p)
{
    const uint8_t rook = BLACK | KIND_ROOK;
    return p.m_Squares[E8] == (BLACK | KIND_KING) && (p.m_Squares[A8] == rook || p.m_Squares[H8] == rook);
}

// A move between the two positions left e8, a8 or h8: Black's castling
// rights may have been lost on the way back.
bool TouchedCastlingSquares(const TChessboard* from, const TChessboard* to)
{
    for (const TChessboard* p = from; p && p != to; p = p->m_pParent) {
        const uint8_t square = p->m_LastMove.m_nFrom;
        if (p->m_LastMove.m_nFrom != p->m_LastMove.m_nTo && (square == E8 || square == A8 || square == H8))
            return true;
    }
    return false;
}

}  // namespace

bool IsPositionRepetition(const TChessboard& position, uint16_t workingPlies)
{
    // The last four moves must be reversible, and the fourth ancestor exist.
    const TChessboard* p = &position;
    for (int i = 0; i < 4; ++i) {
        if (!p->m_pParent || !LastMoveReversible(*p))
            return false;
        p = p->m_pParent;
    }
    const TChessboard* candidate = p;
    for (;;) {
        const bool sameSquares = std::memcmp(candidate->m_Squares, position.m_Squares, 64) == 0;
        const bool sameRights = !BlackCastlingPlacement(position) || !TouchedCastlingSquares(&position, candidate);
        if (sameSquares && sameRights)
            return candidate->m_nMoves % 2 == position.m_nMoves % 2 && candidate->m_nMoves != 0 &&
                   candidate->m_nMoves <= workingPlies;
        // Two plies further back, over reversible moves only.
        if (!candidate->m_pParent || !candidate->m_pParent->m_pParent || !LastMoveReversible(*candidate) ||
            !LastMoveReversible(*candidate->m_pParent))
            return false;
        candidate = candidate->m_pParent->m_pParent;
    }
}
