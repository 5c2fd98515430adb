#include "engine/white/material_captures.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/forced_mate/material_searches.h"
#include "board/material_predicates.h"
#include "engine/predicates/black_reply_walk.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/king_geometry.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/promotion_guards.h"
#include "engine/predicates/promotion_tests.h"
#include "engine/predicates/single_black_replies.h"
#include "engine/predicates/white_attacking_moves.h"
#include "engine/predicates/white_captures_on_square.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/white/pawn_promotion_tests.h"
#include "engine/white/pending_services.h"
#include "engine/white/position_snapshot.h"

namespace {

int ValueOf(uint8_t code) { return code ? PieceValueTable[PieceKind(code)] : 0; }

bool IsFigure(uint8_t code)
{
    const int kind = PieceKind(code);
    return code != 0 && kind != KIND_KING && kind != KIND_PAWN;
}

// A promotion's worth beyond the pawn.
int PromotionGain(const TMove& move) { return move.PromotionKind() ? ValueOf(move.PromotionKind()) - 1 : 0; }

// The shortcut of the capture-all search: with one figure left a short
// search decides, by how much is still missing (h) and what Black keeps.
bool CaptureAllShortcut(TChessboard& q, int gain)
{
    const int h = 4 - gain, o = q.BlackPieceCount();
    if (gain >= 4 && o == 0)
        return true;
    if (h >= 10)
        return false;
    const bool heavy = q.m_nBlackRooks + q.m_nBlackQueens > 0;
    const bool asks = h <= 0 || (h == 1 && (o == 1 || (o == 0 && q.m_nBlackPawns > 0))) || (h >= 2 && h <= 3 && o == 1)
                      || (h >= 4 && h <= 5 && o == 1 && heavy) || (h >= 6 && h <= 9 && o == 1 && q.m_nBlackQueens == 1);
    return asks && SearchCaptureAllBlackPieces(q, 3, static_cast<int16_t>(h), 0);
}

int CaptureAll(TChessboard& p, int plies, TMove* out, int gain);

// The moves for which succeeds holds, appended to out and counted; with no
// list, 1 at the first.
template <class Succeeds>
int CollectFirstMoves(const TMove* moves, int n, TMove* out, Succeeds succeeds)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (!succeeds(moves[i]))
            continue;
        if (!out)
            return 1;
        out[count++] = moves[i];
    }
    return count;
}

// White's candidates of the capture-all search when not in check: moves
// onto or against the promotion squares of seventh-rank pawns, then the
// legal captures of every black figure.
int CaptureAllCandidates(TChessboard& p, TMove* list)
{
    int n = 0;
    auto append = [&](const TMove* moves, int count) {
        for (int i = 0; i < count && n < MAX_MOVES; ++i)
            list[n++] = moves[i];
    };
    TMove moves[MAX_MOVES];
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (p.m_Squares[pawn] != WP)
            continue;
        const int q = pawn + 8;
        uint8_t attackers[MAX_ATTACKERS];
        const int a = ListUnpinnedBlackAttackersExceptKing(p, SquareFile(q), SquareRank(q), attackers);
        if (a > 1)
            continue;
        if (a == 1) {
            const int guard = attackers[0] & ATTACKER_SQUARE_MASK;
            int m = GenerateLegalWhiteMovesToSquare(p, guard, moves);
            if (m == 0)
                m = GenerateWhiteMovesAttackingSquare(p, SquareFile(guard), SquareRank(guard), moves, MAX_MOVES);
            append(moves, m);
        }
        if (IsWhitePiece(p.m_Squares[q])) {
            append(moves, GetWhitePieceMoves(p, q, moves, MAX_MOVES));
        } else if (IsBlackPiece(p.m_Squares[q])) {
            int m = GenerateLegalWhiteMovesToSquare(p, q, moves);
            if (m == 0)
                m = GenerateWhiteMovesAttackingSquare(p, SquareFile(q), SquareRank(q), moves, MAX_MOVES);
            append(moves, m);
        }
    }
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(p.m_Squares[s]) || !IsFigure(p.m_Squares[s]))
            continue;
        uint8_t capturers[WHITE_CAPTURERS_CAPACITY];
        const int c = ListLegalWhiteCapturersOfSquare(p, SquareFile(s), SquareRank(s), capturers);
        for (int i = 0; i < c && n + 4 <= MAX_MOVES; ++i) {
            const int from = capturers[i] & ATTACKER_SQUARE_MASK;
            if (p.m_Squares[from] == WP && SquareRank(from) == 6) {
                for (const uint8_t kind : {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT})
                    list[n++] = MakeMove(from, s, kind);
            } else {
                list[n++] = MakeMove(from, s);
            }
        }
    }
    return n;
}

int CaptureAllWhite(TChessboard& p, int plies, TMove* out, int gain)
{
    // The shortcut, only for the probe without a list.
    if (!out && p.m_nMoves > 1 && CaptureAllShortcut(p, gain))
        return 1;
    TMove candidates[MAX_MOVES];
    int n;
    if (p.m_nWhiteKingChecker < 0) {
        if (CanWhitePawnPromoteSafely(p))
            return out ? 0 : 1;
        if (gain >= 4 && p.BlackPieceCount() == 0 && !out)
            return 1;
        if (plies == 1)
            return 0;
        n = CaptureAllCandidates(p, candidates);
    } else {
        if (plies == 1)
            return 0;
        bool pawnHigh = false;
        for (int s = 48; s < 64; ++s)
            pawnHigh = pawnHigh || p.m_Squares[s] == WP;
        if (!pawnHigh)
            return 0;
        n = GenerateWhiteEvasions(p, candidates, MAX_MOVES);
    }
    return CollectFirstMoves(candidates, n, out, [&](const TMove& candidate) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = candidate;
        if (MakeWhiteMove(*next, &move) == MOVE_REFUSED)
            return false;
        const int after = gain + ValueOf(p.m_Squares[candidate.m_nTo]) + PromotionGain(candidate);
        return CaptureAll(*next, plies - 1, nullptr, after) != 0;
    });
}

int CaptureAllBlack(TChessboard& p, int plies, int gain)
{
    // Every reply must be answered; one that gives the line up ends it.
    const TReplyWalk walk = WalkBlackReplies(p, [&](const TMove& reply, TChessboard& q) {
        const uint8_t taken = p.m_Squares[reply.m_nTo];
        const int after = gain - ValueOf(taken) - PromotionGain(reply);
        if (IsWhitePiece(taken) && IsFigure(taken) && plies > 2 && (after < 4 || q.BlackPieceCount() > 0)) {
            // A White figure lost: the short search or a mate in one must
            // answer.
            return !(CaptureAllShortcut(q, after) || HasWhiteMateInOne(q));
        }
        // A quiet check by a light black army that leaves the white king
        // room is not followed.
        const int to = reply.m_nTo;
        const bool skipped = q.m_nWhiteKingChecker >= 0 && taken == 0 && q.m_nBlackRooks + q.m_nBlackQueens == 0
                             && CountWhiteKingFreeSquaresWithKingLifted(q) >= 4
                             && !TestWhitePromotionSquaresAgainstPiece(q, to) && !CanBlackPieceCoverPromotionSquare(q, to);
        return !skipped && !CaptureAll(q, plies - 1, nullptr, after);
    });
    return walk == TReplyWalk::Done ? 1 : 0;
}

int CaptureAll(TChessboard& p, int plies, TMove* out, int gain)
{
    return p.IsWhiteToMove() ? CaptureAllWhite(p, plies, out, gain) : CaptureAllBlack(p, plies, gain);
}

}  // namespace

int CollectMaterialWinningWhiteMoves(TChessboard& p, int plies, int16_t target, int16_t gain, TMove* out)
{
    if (!p.IsWhiteToMove())
        return SearchMaterialGain(p, plies, target, gain) ? 1 : 0;
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    return CollectFirstMoves(moves, n, out, [&](const TMove& move) {
        return DoesWhiteMoveGainMaterial(p, move, plies, target, gain);
    });
}

bool DoesEveryBlackReplyLoseMaterial(TChessboard& p, int plies, int8_t edgeLimit)
{
    bool any = false;
    const TReplyWalk walk = WalkBlackReplies(p, [&](const TMove& reply, TChessboard& q) {
        any = true;
        const int to = reply.m_nTo;
        const uint8_t taken = p.m_Squares[to];
        const int c = taken == WP && SquareRank(to) == 6 ? 3 : ValueOf(taken);
        const int16_t target = static_cast<int16_t>(c + PromotionGain(reply) + 2);
        if (SearchEveryBlackReplyLosesMaterial(q, plies, target, 0, edgeLimit))
            return false;
        // A second, deeper look only for a capture of less value that
        // threatens more, with plies to spare.
        if (p.m_nMoves <= plies + 4 || !IsCaptureOfLessValue(q)
            || (q.m_nWhiteKingChecker < 0 && !DoesBlackPieceAttackWhiteFigure(q, to)))
            return true;
        return !SearchEveryBlackReplyLosesMaterial(q, plies + 2, target, 0, -1);
    });
    return walk == TReplyWalk::Done && (any || p.m_nBlackKingChecker >= 0);
}

int CanWhiteCaptureAllBlackPieces(TChessboard& p, int plies, TMove* out, int16_t gain)
{
    return CaptureAll(p, plies, out, gain);
}

int DoesWhitePawnPromotionPrevail(TChessboard& p)
{
    const TMove last = p.m_LastMove;
    bool any = false, prevails = false;
    const TReplyWalk walk = WalkBlackReplies(p, [&](const TMove& reply, TChessboard& q) {
        any = true;
        // 1. A reply that wins a White figure.
        const uint8_t taken = p.m_Squares[reply.m_nTo];
        if (IsWhitePiece(taken) && IsFigure(taken))
            return true;
        // 2. Harmless replies.
        const int to = reply.m_nTo;
        const uint8_t moved = q.m_Squares[to];
        if ((IsBlackPiece(moved) && IsFigure(moved) && IsCaptureOfLessValue(q)) || CanWhitePawnPromoteInTime(q))
            return false;
        // 3. Otherwise only after White took a black pawn on a file far
        // from the black king, with a white pawn below the reply's square.
        const bool tookPawn = p.m_pParent && (p.m_pParent->m_Squares[last.m_nTo] & 0xDF) == BP;
        int below = -1;
        for (int r = SquareRank(to) - 1; r >= 0 && below < 0; --r) {
            const uint8_t code = p.m_Squares[MakeSquare(SquareFile(to), r)];
            if (code != 0)
                below = code == WP ? r : 8;
        }
        if (q.m_nMoves < 3 || !tookPawn || below < 0 || below > 7
            || std::abs(SquareFile(last.m_nTo) - p.m_nBlackKingFile) < 2)
            return true;
        // 4. A White move of the pawn run that frees the pawn below.
        TMove run[MAX_MOVES];
        const int m = TestWhitePawnPromotionRun(q, SquareFile(last.m_nTo), run);
        for (int k = 0; k < m && !prevails; ++k) {
            TPositionSnapshot snapshot(q);
            const uint8_t piece = q.m_Squares[run[k].m_nFrom];
            LowerPieceCount(q, piece, run[k].m_nFrom);
            q.m_Squares[run[k].m_nFrom] = 0;
            LowerPieceCount(q, q.m_Squares[run[k].m_nTo], run[k].m_nTo);
            PutPiece(q, run[k].m_nTo, piece);
            prevails = IsWhitePawnUnstoppable(q, SquareFile(to), below);
        }
        return prevails;
    });
    if (prevails)
        return 1;
    if (walk != TReplyWalk::Done)
        return 0;
    return any || p.m_nBlackKingChecker >= 0 ? 1 : 0;
}
