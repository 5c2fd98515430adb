#include "engine/predicates/position_services.h"

#include <cstdlib>
#include <iterator>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/probe_attackers.h"
#include "board/small_sets.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/blocked_black_figures.h"
#include "engine/predicates/blocked_figure_tests.h"
#include "engine/predicates/blocked_white_pieces.h"
#include "engine/predicates/king_probes.h"
#include "engine/predicates/white_piece_moves.h"

bool IsBlackPieceFullyPinned(const TChessboard& p, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    // The pin lookup asks for a piece on a line of its king.
    const int df = std::abs(file - p.m_nBlackKingFile), dr = std::abs(rank - p.m_nBlackKingRank);
    if ((df != 0 && dr != 0 && df != dr) || (df == 0 && dr == 0) || !IsPinnedAgainstBlackKing(p, file, rank))
        return false;
    TMove moves[32];  // a queen has at most 27 moves
    const int n = GetBlackPieceMoves(p, s, moves, std::size(moves));
    for (int i = 0; i < n; ++i)
        if (IsBlackMoveSafeFromPin(p, s, moves[i].m_nTo))
            return false;
    return true;
}

bool CanBlackPieceAttackSquareNextMove(TChessboard& p, int square, int target, TMove* scratch, int capacity)
{
    const int n = GetBlackPieceMoves(p, square, scratch, capacity);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = scratch[i];
        if (MakeBlackMoveForAnalysis(*next, &move, 0) && PieceAttacksSquare(*next, move.m_nTo, target))
            return true;
    }
    return false;
}

bool IsSquareAttackedWithVacatedSquare(TChessboard& p, int file, int rank, int vacated)
{
    const uint8_t saved = p.m_Squares[vacated];
    p.m_Squares[vacated] = 0;
    const bool attacked = IsSquareAttackedByWhite(p, file, rank);
    p.m_Squares[vacated] = saved;
    return attacked;
}

bool CanWhitePawnCaptureOn(const TChessboard& p, int file, int rank)
{
    if (rank < 2)
        return false;
    const int s = MakeSquare(file, rank);
    for (int df = -1; df <= 1; df += 2) {
        const int f = file + df;
        if (f >= 0 && f <= 7 && p.m_Squares[MakeSquare(f, rank - 1)] == WP &&
            IsWhiteMoveSafeFromPin(p, MakeSquare(f, rank - 1), s))
            return true;
    }
    return false;
}

bool CanWhitePieceGetFree(TChessboard& p, int file, int rank)
{
    // 1. A black pawn right above the piece keeps it in while a blocked black
    // figure, or a black figure that cannot get out itself, guards the pawn.
    if (rank <= 5 && (p.m_Squares[MakeSquare(file, rank + 1)] & 0xDF) == BP) {
        const int pawn = MakeSquare(file, rank + 1);
        if ((p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) && DoesBlockedFigureAttackSquare(p, pawn))
            return false;
        uint8_t guards[MAX_ATTACKERS];
        const int n = ListDirectUnpinnedBlackAttackersExceptKing(p, file, rank + 1, guards);
        for (int i = 0; i < n; ++i) {
            const uint8_t kind = PieceKind(p.m_Squares[guards[i]]);
            if ((kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN || kind == KIND_KNIGHT) &&
                IsBlackFigureBlocked(p, guards[i], true, true))
                return false;
        }
    }
    // 2. Otherwise the piece's own way out.
    const int square = MakeSquare(file, rank);
    if (p.m_Squares[square] == WK)
        return HasWhiteKingFlightSquare(p);
    return HasNonLosingWhitePieceMove(p, square);
}


bool CanAnyBlackPieceAttackSquareNextMove(TChessboard& p, int file, int rank)
{
    const int target = MakeSquare(file, rank);
    TMove scratch[MAX_MOVES];
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code))
            continue;
        if (s == target) {
            if (PieceKind(code) == KIND_PAWN)
                continue;
            int n = GetBlackPieceMoves(p, s, scratch, MAX_MOVES);
            if (FilterLegalBlackMoves(p, scratch, n) > 0)
                return true;
            continue;
        }
        if (CanBlackPieceAttackSquareNextMove(p, s, target, scratch, MAX_MOVES))
            return true;
    }
    return false;
}
