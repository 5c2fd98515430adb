// The single-queen mate pattern: everything is locked but one white queen
// (present, or about to be made by promotion), so the search may follow the
// queen alone.

#include "board/attacks.h"
#include "board/escapes.h"
#include "engine/forced_mate/board_services.h"
#include "engine/predicates/black_pawns.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/seventh_rank_probes.h"

namespace {

inline bool IsBlackPawnCode(uint8_t code) { return (code & 0xDF) == BP; }

// No black man but the king can move (square by square; with `chains` a
// pawn counts as blocked when a man stands below it on its file and it has
// no capture).
bool AreBlackMenBlocked(TChessboard& p, bool chains)
{
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING)
            continue;
        if (chains && IsBlackPawnCode(code) && SquareRank(s) > 0 && p.m_Squares[s - 8] != 0 &&
            !CanBlackPawnCaptureFrom(p, s))
            continue;
        if (HasBlackPieceLegalMove(p, SquareFile(s), SquareRank(s)))
            return false;
    }
    return true;
}

// Every white man but the king and queen stands below the seventh rank
// directly under a black pawn that a black piece protects.
bool AreWhiteMenUnderProtectedPawns(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code) || PieceKind(code) == KIND_KING || PieceKind(code) == KIND_QUEEN)
            continue;
        if (SquareRank(s) >= 6 || !IsBlackPawnCode(p.m_Squares[s + 8]) ||
            !IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s) + 1))
            return false;
    }
    return true;
}

}  // namespace

bool TestSingleQueenMatePattern(const TChessboard& position, int variant)
{
    TChessboard& p = const_cast<TChessboard&>(position);   // pawns and the queen are lifted and put back
    if (p.m_nMoves < 8 || p.BlackPieceCount() < 2)
        return false;
    bool queen = p.m_nWhiteQueens == 1;
    if (!queen && p.m_nWhiteQueens == 0 && p.IsWhiteToMove()) {
        // A queen about to be made counts as the queen.
        queen = WhiteToMovePromotesByForce(p);
    }
    if (!queen && (p.WhitePieceCount() > 0 || p.m_nWhitePawns != 1))
        return false;
    // Everything else must be locked; the queen itself does not count.
    int queenSquare = -1;
    for (int s = 0; s < 64 && queenSquare < 0; ++s)
        if (p.m_Squares[s] == WQ)
            queenSquare = s;
    if (queenSquare < 0)
        return AreBlackMenBlocked(p, variant != 0) && AreWhiteMenUnderProtectedPawns(p);
    TScopedLift lifted(p, queenSquare);
    return AreBlackMenBlocked(p, variant != 0) && AreWhiteMenUnderProtectedPawns(p);
}
