#include "engine/predicates/after_move_tests.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_maker_core.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/black/defence_predicates.h"
#include "engine/predicates/black_promotion_threats.h"
#include "engine/predicates/black_reply_probes.h"
#include "engine/predicates/material_probes.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/move_lists.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/promotion_race.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/white_captures_on_square.h"
#include "engine/predicates/white_move_order.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"

namespace {

int KeyPieceSquare(const TChessboard& p)
{
    if (!p.m_pSearchData || !p.m_pSearchData->m_bSearchData)
        return -1;
    return static_cast<const TSearchData*>(p.m_pSearchData)->m_nKeyPieceSquare;
}

bool IsCorner(int square) { return square == 0 || square == 7 || square == 56 || square == 63; }

// A pawn move onto a square diagonally above `square`: a single push on a
// neighbouring file, or a double step onto the fifth rank.
bool CanPawnReach(const TChessboard& p, int pawn, int target)
{
    if (p.m_Squares[pawn] != BP || p.m_Squares[target] != 0)
        return false;
    if (pawn - target == 16 && p.m_Squares[pawn - 8] != 0)
        return false;
    return MayBlackPawnMove(p, pawn, target);
}

}  // namespace

bool CanBlackCaptureOtherWhiteHeavyPiece(TChessboard& p, int square)
{
    const uint8_t target = p.m_nWhiteQueens > 0 ? WQ : WR;
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == target && s != square && CanBlackTakeOn(p, s))
            return true;
    return false;
}

bool IsLastMoveReversal(const TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    const TChessboard* grandparent = parent ? parent->m_pParent : nullptr;
    // Right below the root no earlier move of the same side is known.
    if (!grandparent || p.IsRoot() || parent->IsRoot() || grandparent->IsRoot())
        return false;
    return grandparent->m_LastMove.m_nFrom == p.m_LastMove.m_nTo &&
           grandparent->m_LastMove.m_nTo == p.m_LastMove.m_nFrom;
}

bool DoesLastMoveTouchRootBlackKingSquare(const TChessboard& p)
{
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    if (!root)
        return false;
    const int king = root->BlackKingSquare();
    return p.m_LastMove.m_nFrom == king || p.m_LastMove.m_nTo == king;
}

bool CanWhiteRecaptureLastMoveSquare(TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    const int t = p.m_LastMove.m_nTo;
    if (p.m_nWhiteKingChecker >= 0 || !parent || t > 63 ||
        !IsWhitePieceNearBlackKing(*parent, SquareFile(t), SquareRank(t)))
        return false;
    uint8_t capturers[WHITE_CAPTURERS_CAPACITY];
    const int n = ListLegalWhiteCapturersOfSquare(p, SquareFile(t), SquareRank(t), capturers);
    const uint8_t taken = parent->m_Squares[t];
    for (int i = 0; i < n; ++i) {
        const int from = capturers[i] & 0x3F;
        const uint8_t by = p.m_Squares[from];
        if (by == WP && SquareRank(from) == 6)
            return true;
        switch (taken) {
        case WP: if (by == WP || by == WB || by == WQ) return true; break;
        case WB: if (by == WB || by == WQ) return true; break;
        case WR: if (by == WR || by == WQ) return true; break;
        case WQ: if (by == WQ) return true; break;
        case WN: if (by == WN) return true; break;
        default: break;
        }
    }
    return false;
}

int HasBlackPieceBesidesNewPromotion(const TChessboard& p)
{
    const int figures = p.BlackPieceCount();
    if (figures == 0)
        return 0;
    if (figures > 1 || p.IsRoot())
        return 1;
    // Black's last move: the position's own with White to move, else the
    // parent's.
    const TChessboard* mover = p.IsWhiteToMove() ? &p : p.m_pParent;
    if (!mover || mover->IsRoot())
        return 1;   // the move that led to the root is not known
    return mover->m_LastMove.PromotionKind() != 0 ? 0 : 1;
}

bool IsMovedWhitePieceSafeNearBlackKing(TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    const TMove& last = p.m_LastMove;
    if (!parent || last.IsPass() || last.m_nTo > 63 || parent->m_Squares[last.m_nTo] == 0)
        return false;
    if (KingDistance(last.m_nTo, p.BlackKingSquare()) > 3)
        return false;
    return !CanBlackTakeOn(p, last.m_nTo);
}

bool IsBlackPieceLostAfterEveryReply(TChessboard& p, int square)
{
    int made;
    const bool lost = AcceptEveryLegalBlackReply(p, made, [&](const TMove& move, uint8_t, TChessboard& next) {
        const int e = move.m_nFrom == square ? move.m_nTo : square;
        return CanWhiteWinPieceOn(next, SquareFile(e), SquareRank(e));
    });
    return lost && (made > 0 || p.m_nBlackKingChecker >= 0);
}

bool TestCheckingMoveOutcome(TChessboard& p)
{
    // 1. Without black rooks: a single white queen Black can take, or
    //    otherwise Black's promotions, decide whether to look further.
    if (p.m_nBlackRooks == 0) {
        const int queen = p.m_nWhiteQueens == 1 ? FindFollowedWhiteQueen(p) : -1;
        if (!(queen >= 0 && CanBlackTakeOn(p, queen)) && BestBlackPromotionGain(p) == 0)
            return true;
    }
    // 2. Only a check counts; a mate answers at once.
    const int checker = p.m_nBlackKingChecker;
    if (checker < 0)
        return false;
    if (!CanBlackKingEscapeCheck(p))
        return true;
    // 3. The king's room.
    if (CountBlackKingFreeSquaresLifted(p) >= 1) {
        if (IsCorner(p.BlackKingSquare()) && KingDistance(p.BlackKingSquare(), p.WhiteKingSquare()) == 2 &&
            AreAllBlackMovesLosing(p))
            return true;
    } else if (checker < 64 && !CanBlackTakeOn(p, checker) && AreAllBlackMovesLooseHeavyPieceMoves(p)) {
        return true;
    }
    // 4. A single checker Black takes.
    if (checker < 64 && CanBlackTakeOn(p, checker))
        return false;
    // 5. The first black rook, attacked and lost whatever Black does.
    const int rook = move_maker_core::FindFirst(p, BR);
    if (rook >= 0 && IsSquareAttackedByWhiteEx(p, SquareFile(rook), SquareRank(rook)))
        return IsBlackPieceLostAfterEveryReply(p, rook);
    return false;
}

bool DoAllBlackRepliesLoseToMate(TChessboard& p)
{
    const int key = KeyPieceSquare(p);
    if (key < 0 || p.m_LastMove.m_nTo != key || p.m_nBlackKingChecker >= 0)
        return false;
    int made;
    return AcceptEveryLegalBlackReply(p, made, [&](const TMove& move, uint8_t piece, TChessboard& next) {
        const int to = move.m_nTo;
        uint8_t capturer;
        if ((piece & ~PIECE_MARKER) == BP && !move.IsPass()) {
            // A pawn: never onto the key square; a new piece must be lost.
            return to != key && (move.PromotionKind() == 0 ||
                                 HasLegalWhiteCapturerOfSquare(next, SquareFile(to), SquareRank(to), &capturer));
        }
        if (HasWhiteMateInOne(next) || ReplyMatesWithinThree(next))
            return true;
        // Otherwise only the loss of Black's last heavy piece, a lone rook.
        const int rook =
            next.m_nBlackRooks == 1 && next.m_nBlackQueens == 0 ? move_maker_core::FindFirst(next, BR) : -1;
        return rook >= 0 && HasLegalWhiteCapturerOfSquare(next, SquareFile(rook), SquareRank(rook), &capturer);
    });
}

bool CanBlackPawnMoveToAttackSquare(const TChessboard& p, int a)
{
    if (a < 0 || a >= 40)
        return false;
    const int file = SquareFile(a);
    for (int side : {-1, 1}) {
        if (file + side < 0 || file + side > 7)
            continue;
        const int target = a + 8 + side;   // diagonally above a
        if (target + 8 < 64 && CanPawnReach(p, target + 8, target))
            return true;
    }
    if (SquareRank(a) == 3) {
        for (int side : {-1, 1}) {
            if (file + side < 0 || file + side > 7)
                continue;
            const int target = a + 8 + side;
            if (CanPawnReach(p, target + 16, target))
                return true;
        }
    }
    return false;
}

bool TestQueenVersusRookKingsApart(TChessboard& p)
{
    const int key = KeyPieceSquare(p);
    if (p.m_nBlackKingChecker >= 0 || p.m_nWhiteQueens != 1 || p.m_nBlackRooks != 1 ||
        KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) != 2 || !p.m_bTrackWhitePieces || key < 0)
        return false;
    if (HasBlackUncapturableMove(p))
        return false;
    if (p.m_nWhiteQueenSquare > 63 || CanBlackTakeOn(p, p.m_nWhiteQueenSquare))
        return false;
    return CanBlackPawnMoveToAttackSquare(p, key) && !PushNullMove(p);
}
