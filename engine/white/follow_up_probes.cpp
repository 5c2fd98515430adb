#include "engine/white/follow_up_probes.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/forced_mate/attacking_black_moves.h"
#include "engine/forced_mate/white_piece_checks.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/legality_filters.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/white/pending_services.h"
#include "engine/white/position_snapshot.h"
#include "problem/chess_problem.h"

namespace {

bool IsBlackPawnCode(uint8_t code) { return (code & 0xDF) == BP; }

// Does the reply q (made on the next ply) save the black piece on s?
bool DoesReplySave(TChessboard& q, const TMove& reply, int s)
{
    uint8_t list[MAX_ATTACKERS];
    const int t = reply.m_nTo;
    const int tf = SquareFile(t), tr = SquareRank(t);
    if (reply.m_nFrom != s) {
        // Another piece moved: is the piece defended where it stands?
        uint8_t defender;
        return FindUnpinnedBlackAttacker(q, SquareFile(s), SquareRank(s), &defender);
    }
    const int checker = q.m_nWhiteKingChecker;
    if (checker < 0 || checker == t) {
        // The piece fled to t: only a square White attacks is judged.
        const int u = ListDirectUnpinnedWhiteAttackersExceptKing(q, tf, tr, list);
        const bool kingNext = KingDistance(q.WhiteKingSquare(), t) == 1;
        if (u == 0 && !kingNext)
            return false;
        if (ListDirectUnpinnedBlackAttackersExceptKing(q, tf, tr, list) > 0)
            return true;
        return KingDistance(t, q.BlackKingSquare()) == 1 && u + (kingNext ? 1 : 0) < 2;
    }
    // Fled with a check from another piece on the white king.
    if (KingDistance(t, q.WhiteKingSquare()) != 1)
        return false;
    TScopedLift king(q, q.WhiteKingSquare());
    return !IsSquareAttackedByBlack(q, tf, tr);
}

}  // namespace

bool CanBlackRescuePieceOnSquare(TChessboard& p, int square)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* q = CopyToNextPly(p);
        TMove reply = moves[i];
        const uint8_t made = MakeBlackMove(*q, &reply, 0);
        if (made == MOVE_NO_MATE_LEFT)
            return true;
        if (made != MOVE_REFUSED && DoesReplySave(*q, moves[i], square))
            return true;
    }
    return false;
}

bool HasWhiteSafeCaptureOn(TChessboard& p, int square)
{
    TMove moves[MAX_MOVES];
    int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    n = FilterLegalWhiteMoves(p, moves, n);
    const int king = p.WhiteKingSquare();
    for (int i = 0; i < n; ++i) {
        const TMove& m = moves[i];
        const int t = m.m_nTo, tf = SquareFile(t), tr = SquareRank(t);
        if (!IsBlackPiece(p.m_Squares[t]))
            continue;
        if (m.m_nFrom == king) {
            TScopedLift lift(p, king);
            if (IsSquareAttackedByBlack(p, tf, tr))
                continue;
        } else {
            if (!IsWhiteMoveSafeFromPin(p, m.m_nFrom, t))
                continue;
            bool covered;
            {
                TPlainlyEmptied from(p, m.m_nFrom);
                covered = IsSquareAttackedByBlackIgnoringKing(p, tf, tr);
            }
            uint8_t attackers[MAX_ATTACKERS];
            if (covered
                || (KingDistance(t, p.BlackKingSquare()) == 1 && ListWhiteAttackersOfSquare(p, tf, tr, attackers) < 2))
                continue;
        }
        if (square < 0 || t == square || IsWhiteCaptureSafe(p, square, m))
            return true;
    }
    return false;
}

bool IsPieceBlockingWhiteKingApproach(TChessboard& p, int square)
{
    TScopedLift lift(p, square);
    return FindSafeWhiteKingWalkStep(p) == square;
}

bool FindMoveOpeningWhiteKingApproach(TChessboard& p, int square, TMove* out)
{
    TMove moves[MAX_MOVES];
    const int n = GetWhitePieceMoves(p, square, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* c = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*c, &move) == MOVE_REFUSED || FindSafeWhiteKingWalkStep(*c) >= 128)
            continue;
        if (out)
            *out = moves[i];
        return true;
    }
    return false;
}

bool TestWhitePieceAfterBlackMove(TChessboard& p, int square, const TMove& move)
{
    TChessboard* c = CopyToNextPly(p);
    TMove m = move;
    MakeBlackMove(*c, &m, 1);
    return IsWhitePiece(c->m_Squares[square]) && CanWhitePieceGiveCheck(*c, square);
}

bool AllowsQuickMateAfterBlackMove(TChessboard& p, const TMove& move)
{
    TChessboard* c = CopyToNextPly(p);
    TMove m = move;
    MakeBlackMove(*c, &m, 1);
    return SearchQuickMateAfterBlackMove(*c, 3);
}

bool CameFromBlackPawn(const TChessboard& p, int square)
{
    // 1. At the root the line behind is known only when the solve started
    // from moves played on the board.
    if (p.m_nMoves == p.m_nRootMoves && !(p.m_pParent && p.m_pProblem && p.m_pProblem->m_bSolvingFromCurrent))
        return false;
    // 2. The last move.
    int followed = square;
    if (p.m_LastMove.m_nTo == square && p.m_pParent) {
        followed = p.m_LastMove.m_nFrom;
        if (IsBlackPawnCode(p.m_pParent->m_Squares[followed]))
            return true;
    }
    // 3. Black's earlier moves, two plies apart.
    const TChessboard* g = p.m_pParent ? p.m_pParent->m_pParent : nullptr;
    for (int k = 0; k < 6 && g; ++k) {
        if (g->m_LastMove.m_nTo == followed && g->m_pParent) {
            followed = g->m_LastMove.m_nFrom;
            if (IsBlackPawnCode(g->m_pParent->m_Squares[followed]))
                return true;
        }
        g = g->m_pParent ? g->m_pParent->m_pParent : nullptr;
    }
    return false;
}
