#include "engine/black/safe_white_moves.h"

#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/black/white_checks_after_defence.h"
#include "engine/black/white_piece_safety.h"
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

// A king move is looked at only when it is a castling or a step that
// uncovers a check.
bool IsKingMoveTaken(const TChessboard& p, const TMove& move)
{
    if (move.m_nFrom != p.WhiteKingSquare() || KingDistance(move.m_nFrom, move.m_nTo) != 1)
        return true;
    return DoesWhiteKingStepUncoverCheck(p, move.m_nTo);
}

// After White's move on next: the moved piece on `to` cannot be taken.
bool IsMovedPieceSafe(TChessboard& next, int from, int to)
{
    if (!IsWhitePieceSafeFromCapture(next, to))
        return false;
    const int checker = next.m_nBlackKingChecker;
    if (checker >= 0 && checker != to)
        return true;
    const int f = SquareFile(to);
    // A pawn's double step beside a black pawn that may take en passant.
    if (next.m_Squares[to] == WP && to - from == 16) {
        for (int side : {-1, 1}) {
            const int file = f + side;
            if (file < 0 || file > 7 || next.m_Squares[to + side] != BP)
                continue;
            if (!IsBlackMoveExposingKing(next, MakeMove(to + side, to - 8)))
                return false;
        }
    }
    return true;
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

unsigned CountWhiteMovesSafeFromCapture(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    unsigned count = 0;
    for (int i = 0; i < n; ++i) {
        if (!IsKingMoveTaken(p, moves[i]))
            continue;
        TChessboard* next = Play(p, moves[i]);
        if (next && IsMovedPieceSafe(*next, moves[i].m_nFrom, moves[i].m_nTo))
            ++count;
    }
    return count;
}

unsigned ListWhiteChecksSafeFromCapture(TChessboard& p, const TMove* moves, int count, TMove* out)
{
    unsigned n = 0;
    for (int i = 0; i < count; ++i) {
        const TMove move = moves[i];
        if (!IsKingMoveTaken(p, move))
            continue;
        TChessboard* next = Play(p, move);
        if (!next || next->m_nBlackKingChecker < 0)
            continue;
        if (IsMovedPieceSafe(*next, move.m_nFrom, move.m_nTo))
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
