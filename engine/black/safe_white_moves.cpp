#include "engine/black/safe_white_moves.h"

#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/black/white_checks_after_defence.h"
#include "engine/predicates/safe_checks.h"
#include "engine/predicates/sea_snake_squares.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// Piece classes by kind: king 5, pawn 1, bishop 2, rook 3, queen 4,
// knight 2.
unsigned PieceClass(uint8_t code)
{
    switch (PieceKind(code)) {
    case KIND_KING: return 5;
    case KIND_PAWN: return 1;
    case KIND_BISHOP: return 2;
    case KIND_ROOK: return 3;
    case KIND_QUEEN: return 4;
    case KIND_KNIGHT: return 2;
    default: return 0;
    }
}

// Makes the move on the next ply: null when the maker refuses it.
TChessboard* Play(TChessboard& p, const TMove& move)
{
    TChessboard* next = CopyToNextPly(p);
    TMove made = move;
    return MakeWhiteMove(*next, &made) == MOVE_REFUSED ? nullptr : next;
}

const TMove* PreparedMoves(const TChessboard& p, int* count)
{
    const TSearchData* data = SearchDataOf(p);
    *count = data->m_pAssignedWhiteMoves ? data->m_nAssignedWhiteMoves : 0;
    return data->m_pAssignedWhiteMoves;
}

}  // namespace

bool IsWhiteMoveTriedForSafety(const TChessboard& p, const TMove& move)
{
    if (move.m_nFrom != p.WhiteKingSquare() || KingDistance(move.m_nFrom, move.m_nTo) != 1)
        return true;
    return DoesWhiteKingStepUncoverCheck(p, move.m_nTo);
}

unsigned CountWhiteMovesSafeFromCaptureUpTo(TChessboard& p, unsigned limit, bool avoidRepetition)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    unsigned count = 0;
    for (int i = 0; i < n && count < limit; ++i) {
        if (!IsWhiteMoveTriedForSafety(p, moves[i]))
            continue;
        TChessboard* next = Play(p, moves[i]);
        if (!next || (avoidRepetition && IsRepetitionAfterWhiteMove(*next)))
            continue;
        if (IsMovedWhitePieceSafe(*next, moves[i].m_nTo))
            ++count;
    }
    return count;
}

unsigned CountWhiteMovesSafeFromCapture(TChessboard& p)
{
    return CountWhiteMovesSafeFromCaptureUpTo(p, MAX_MOVES, false);
}

unsigned ListWhiteChecksSafeFromCapture(TChessboard& p, const TMove* moves, int count, TMove* out)
{
    unsigned n = 0;
    for (int i = 0; i < count; ++i) {
        const TMove move = moves[i];
        if (!IsWhiteMoveTriedForSafety(p, move))
            continue;
        TChessboard* next = Play(p, move);
        if (!next || next->m_nBlackKingChecker < 0)
            continue;
        if (IsMovedWhitePieceSafe(*next, move.m_nTo))
            out[n++] = move;
    }
    return n;
}

unsigned ListWhiteChecksSafeFromCapture(TChessboard& p, TMove* out)
{
    int count;
    const TMove* moves = PreparedMoves(p, &count);
    return ListWhiteChecksSafeFromCapture(p, moves, count, out);
}

unsigned BestWhiteCaptureClass(TChessboard& p, const TMove* moves, int count, uint8_t extra)
{
    const int king = p.WhiteKingSquare();
    const bool noHeavy = p.m_nWhiteQueens == 0 && p.m_nWhiteRooks == 0 && p.m_nBlackQueens == 0 &&
                         p.m_nBlackRooks == 0 && extra == 0;
    unsigned best = 0;
    for (int i = 0; i < count; ++i) {
        const TMove& move = moves[i];
        const uint8_t taken = p.m_Squares[move.m_nTo];
        if (!IsBlackPiece(taken))
            continue;
        if (move.m_nFrom == king) {
            if (!IsWhiteKingNextToSafeSquare(p, move.m_nTo))
                continue;
        } else if (!IsWhiteMoveSafeFromPin(p, move.m_nFrom, move.m_nTo)) {
            continue;
        }
        unsigned value = PieceClass(taken);
        if (value == 2 && noHeavy)
            value = 3;
        if (value > best)
            best = value;
    }
    return best;
}

unsigned BestWhiteCaptureClassInPreparedMoves(TChessboard& p, uint8_t extra)
{
    int count;
    const TMove* moves = PreparedMoves(p, &count);
    return BestWhiteCaptureClass(p, moves, count, extra);
}
