#include "engine/forced_mate/black_reply_tests.h"

#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/forced_mate/material_gains.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/black_node_patterns.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/position_services.h"
#include "engine/runtime/search_move_makers.h"

namespace {

bool WhiteMatesInOneAfter(TChessboard& after)
{
    return after.m_nMoves >= 1 && HasWhiteMateInOne(after);
}

// Runs Black's replies, skipping those to the excluded destination, and
// counts those that escape(reply, position after it).
template <class Escapes>
int FindSingleEscapingReply(TChessboard& p, TMove* out, int excludedDestination, Escapes escapes)
{
    bool played = false;
    int escaping = 0;
    const bool walked = VisitBlackReplies(
        p, [excludedDestination](const TMove& reply) { return reply.m_nTo == excludedDestination; },
        [&](const TMove& reply, uint8_t made, TChessboard& after) {
            if (made != MOVE_MADE)
                return false;
            played = true;
            if (!escapes(reply, after))
                return true;
            if (out && escaping == 0)
                *out = reply;
            return ++escaping <= 1;
        });
    if (!walked)
        return REPLIES_UNDECIDED;
    if (escaping == 1)
        return REPLIES_ONE_ESCAPE;
    return played || p.m_nBlackKingChecker >= 0 ? REPLIES_ALL_MET : REPLIES_UNDECIDED;
}


}  // namespace

int FindSingleBlackDefenceToMateInOne(TChessboard& p, TMove* defence)
{
    return FindSingleEscapingReply(p, defence, -1,
                                   [](const TMove&, TChessboard& after) { return !WhiteMatesInOneAfter(after); });
}


bool HasBlackDefenceOtherThanMove(TChessboard& p, uint16_t excluded)
{
    const int exFrom = excluded >> 8, exTo = excluded & 0xFF;
    // A defence stops the walk.
    const bool none = VisitBlackReplies(
        p,
        // 1. The excluded move.
        [&](const TMove& reply) { return reply.m_nFrom == exFrom && reply.m_nTo == exTo; },
        [&](const TMove& reply, uint8_t made, TChessboard& after) {
            // 2. A reply that leaves White no win defends.
            if (made != MOVE_MADE)
                return false;
            // 3. Refuted by a mate in one.
            if (WhiteMatesInOneAfter(after))
                return true;
            // 4. A quiet reply stands.
            if (after.m_nWhiteKingChecker < 0)
                return false;
            // 5. A checking reply is refuted by a mate in two.
            if (after.m_nMoves > 1) {
                TChessboard* probe = &after;
                if (after.m_nMoves > 3) {
                    probe = CopyToNextPly(after);
                    probe->m_pParent = &p;
                    probe->m_nMoves = 3;
                }
                if (HasWhiteMateInTwoWithRegister(*probe))
                    return true;
            }
            // 6. Unrefuted: onto another square it defends; onto the excluded
            // move's square only when a black piece could still escape.
            if (reply.m_nTo != exTo || after.m_nMoves <= 1)
                return false;
            return !(after.m_nMoves <= 3 ? HasBlackPieceMoveEscapingMateInOne(after)
                                         : HasBlackPieceMoveEscapingMate(after));
        });
    return !none;
}

bool HasBlackPieceMoveAvoidingMateInOne(TChessboard& p, int square, bool capturesOnly,
                                        TPieceMoveRejections rejections)
{
    using R = TPieceMoveRejections;
    const bool losses = rejections != R::MateInOne;
    const bool enPrise = rejections == R::LossOrMate || rejections == R::LossOrMateByPawnRule;
    const bool pawnRule = rejections == R::LossOrMateByPawnRule || rejections == R::HangingOrMateByPawnRule;
    return AnyBlackPieceMoveCounts(p, square, capturesOnly, [&](const TMove& move, TChessboard& after) {
        if (losses && (IsLastMovedPieceHanging(after) || CheckLoneBlackQueenOnLastMoveDiagonal(after)))
            return false;
        if (enPrise && IsLastMovedBlackPieceEnPrise(after))
            return false;
        if (WhiteMatesInOneAfter(after))
            return false;
        return !pawnRule || PawnRuleLetsCount(p, move, after);
    });
}

bool PawnRuleLetsCount(TChessboard& before, const TMove& move, TChessboard& after)
{
    const bool pawn = PieceKind(before.m_Squares[move.m_nFrom]) == KIND_PAWN;
    if (!pawn || SquareFile(move.m_nFrom) != SquareFile(move.m_nTo))
        return true;
    const int f = SquareFile(move.m_nTo), r = SquareRank(move.m_nTo);
    uint8_t attackers[16];
    return !CanWhitePawnCaptureOn(before, f, r) || ListUnpinnedWhiteAttackers(after, f, r, attackers) < 2 ||
           IsSquareAttackedByBlackIgnoringKing(after, f, r);
}

bool TestMoveInPlace(TChessboard& p, int file, int rank, const TMove& move)
{
    // 1. The squares are all the move changes.
    uint8_t saved[64];
    std::memcpy(saved, p.m_Squares, sizeof saved);
    // 2. The move on the squares.
    const int from = move.m_nFrom, to = move.m_nTo;
    const uint8_t piece = p.m_Squares[from];
    const uint8_t promotion = move.PromotionKind();
    if (PieceKind(piece) == KIND_PAWN && SquareFile(from) != SquareFile(to) && p.m_Squares[to] == 0)
        p.m_Squares[MakeSquare(SquareFile(to), SquareRank(from))] = 0;
    if (PieceKind(piece) == KIND_KING && (to - from == 2 || from - to == 2)) {
        const int rookFrom = to > from ? from + 3 : from - 4, rookTo = to > from ? from + 1 : from - 1;
        p.m_Squares[rookTo] = p.m_Squares[rookFrom];
        p.m_Squares[rookFrom] = 0;
    }
    p.m_Squares[from] = 0;
    p.m_Squares[to] = promotion ? static_cast<uint8_t>((piece & 0xC0) | promotion) : piece;
    // 3. The answer.
    const bool attacked = IsSquareAttackedByBlackIgnoringKing(p, file, rank);
    // 4. Back.
    std::memcpy(p.m_Squares, saved, sizeof saved);
    return attacked;
}

bool CanWhiteWinBlackPieceCleanly(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    n = FilterLegalWhiteMoves(p, moves, n);
    const int veto = p.m_nVetoMode & 3;
    for (int i = 0; i < n; ++i) {
        const uint8_t taken = p.m_Squares[moves[i].m_nTo];
        if (!IsBlackPiece(taken) || PieceKind(taken) < KIND_BISHOP)
            continue;
        if ((veto == 1 || veto == 2) && SquareColour(moves[i].m_nTo) != (veto & 1))
            continue;
        if (moves[i].PromotionKind() && moves[i].PromotionKind() != KIND_QUEEN)
            continue;
        // Black can take back nothing of value, the capturer included.
        bool clean = true;
        for (int s = 0; s < 64 && clean; ++s) {
            if (s == moves[i].m_nFrom)
                continue;
            const bool arrived = s == moves[i].m_nTo;
            const uint8_t code = arrived ? p.m_Squares[moves[i].m_nFrom] : p.m_Squares[s];
            const bool valuable = PieceKind(code) >= KIND_BISHOP || (arrived && moves[i].PromotionKind());
            if (IsWhitePiece(code) && valuable)
                clean = !CanBlackCaptureOnAfterWhiteMove(p, s, moves[i]);
        }
        if (clean)
            return true;
    }
    return false;
}

bool AllBlackRepliesAnswered(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    auto edgeDistance = [](int s) {
        const int f = EdgeDistance(SquareFile(s)), r = EdgeDistance(SquareRank(s));
        return f < r ? f : r;
    };
    return VisitBlackReplies(
        p,
        // 1. King steps towards the edge are left to the search.
        [&](const TMove& reply) {
            return reply.m_nFrom == king && reply.m_nTo != king && edgeDistance(reply.m_nTo) < edgeDistance(king);
        },
        // 2-3. A reply leaving White no win, a capture, no black piece left,
        // or no clean win for White ends it.
        [&](const TMove& reply, uint8_t made, TChessboard& after) {
            const bool capture = !reply.IsPass() && p.m_Squares[reply.m_nTo] != 0;
            return made == MOVE_MADE && !capture && after.BlackPieceCount() > 0 && CanWhiteWinBlackPieceCleanly(after);
        });
}
