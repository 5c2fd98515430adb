#include "engine/predicates/single_black_replies.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/movegen.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/forced_mate/short_mate_probes.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/predicates/black_reply_walk.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"

namespace {

// Plays Black's replies (not those onto `excluded`) and counts the ones
// that qualify, writing each to out. 0 on a second qualifying reply or a
// reply that gives the line up; 1 for exactly one; 2 when none qualifies
// and Black is in check or had a legal reply; 0 otherwise (stalemate).
template <class Qualifies>
int FindOnlyQualifyingReply(TChessboard& p, TMove* out, int excluded, Qualifies&& qualifies)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    bool legalSeen = false;
    int found = 0;
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nTo == excluded)
            continue;
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(*next, &move, 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made & 0x80)
            return 0;
        legalSeen = true;
        if (!qualifies(moves[i], *next))
            continue;
        *out = moves[i];
        if (++found == 2)
            return 0;
    }
    if (found == 1)
        return 1;
    return p.m_nBlackKingChecker >= 0 || legalSeen ? 2 : 0;
}

}  // namespace

bool IsQuickMateAfterBlackReply(TChessboard& p)
{
    if (p.m_nMoves <= 3)
        return ReplyMatesWithinThree(p);
    if (p.m_nMoves <= 5)
        return HasWhiteMateInThreeCached(p);
    // Three White moves at most, on a copy whose line is the position's.
    TChessboard* copy = CopyToNextPly(p);
    copy->m_pParent = p.m_pParent;
    copy->m_nMoves = 5;
    return HasWhiteMateInThreeCached(*copy);
}

bool IsCaptureOfLessValue(const TChessboard& p)
{
    const TChessboard* before = p.m_pParent;
    if (!before || p.m_LastMove.IsPass())
        return false;
    const uint8_t taken = before->m_Squares[p.m_LastMove.m_nTo];
    const uint8_t taker = before->m_Squares[p.m_LastMove.m_nFrom];
    return taken && PieceValueTable[PieceKind(taken)] < PieceValueTable[PieceKind(taker)];
}

int FindOnlyBlackMoveAvoidingMateInOne(TChessboard& p, TMove* out, int excluded)
{
    if (CountBlackKingFreeSquaresLifted(p) > (excluded < 0 ? 1 : 2))
        return 0;
    const bool inCheck = p.m_nBlackKingChecker >= 0;
    const int checker = p.m_nBlackKingChecker;
    return FindOnlyQualifyingReply(p, out, excluded, [&](const TMove& reply, TChessboard& after) {
        return !inCheck || reply.m_nTo == checker || after.m_Squares[reply.m_nTo] == BK || after.m_nMoves == 0 ||
               !HasWhiteMateInOne(after);
    });
}

bool HasSingleBlackEscapeFromMateInOne(TChessboard& p, TMove* escape)
{
    return FindOnlyBlackMoveAvoidingMateInOne(p, escape, -1) == 1;
}

bool HasSingleBlackEscape(TChessboard& p, TMove* escape)
{
    return FindOnlyQualifyingReply(p, escape, -1, [](const TMove&, TChessboard& after) {
               return !IsQuickMateAfterBlackReply(after);
           }) == 1;
}

int FindOnlyBlackReplyWithoutDeepMate(TChessboard& p, TMove* out)
{
    return FindOnlyQualifyingReply(p, out, -1, [](const TMove&, TChessboard& after) {
        return !IsQuickMateAfterBlackReply(after) && !IsMateInPliesDeep(after) &&
               !ProbeWhiteMovesWithinSevenPlies(after);
    });
}

bool FindOnlyBlackReplyWithoutQuickMate(TChessboard& p, TMove* out)
{
    return FindOnlyQualifyingReply(p, out, -1, [](const TMove&, TChessboard& after) {
               return !IsQuickMateAfterBlackReply(after) && !IsCaptureOfLessValue(after);
           }) == 1;
}

bool IsEveryBlackMoveMated(TChessboard& p)
{
    bool made = false;
    const TReplyWalk walk = WalkBlackReplies(p, [&](const TMove&, TChessboard& after) {
        made = true;
        return !ReplyMatesWithinThree(after);
    });
    return walk == TReplyWalk::Done && (made || p.m_nBlackKingChecker >= 0);
}

int CountMobileBlackOfficers(TChessboard& position)
{
    TChessboard* p = &position;
    if (position.IsWhiteToMove()) {
        p = MakeWhitePassCopy(position);
        if (!p)
            return 0;
    }
    const TChessboard* parent = p->m_pParent;
    const int checkPassSquare =
        p->m_LastMove.IsPass() && parent && parent->m_nWhiteKingChecker >= 0 ? parent->m_nWhiteKingChecker : -1;
    int count = 0;
    for (int s = 0; s < 64 && count < 2; ++s) {
        const uint8_t code = p->m_Squares[s];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING || PieceKind(code) == KIND_PAWN)
            continue;
        TMove moves[MAX_MOVES];
        const int n = GetBlackPieceMoves(*p, s, moves, MAX_MOVES);
        if (s == checkPassSquare || FilterLegalBlackMoves(*p, moves, n) > 0)
            ++count;
    }
    return count;
}

int GetWhitePieceCaptures(TChessboard& p, int square, TMove* out)
{
    TMove moves[MAX_MOVES];
    const int n = GetWhitePieceMoves(p, square, moves, MAX_MOVES);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int to = moves[i].m_nTo;
        const bool passant = p.m_Squares[square] == WP && SquareFile(to) != SquareFile(square) && !p.m_Squares[to];
        if (IsBlackPiece(p.m_Squares[to]) || passant)
            out[count++] = moves[i];
    }
    return count;
}

namespace {

// Black can take the White piece that just captured on t.
bool CanBlackTakeBack(TChessboard& c, int t)
{
    const int king = c.BlackKingSquare();
    const int checker = c.m_nBlackKingChecker;
    const int f = SquareFile(t), r = SquareRank(t);
    const bool nextToKing = KingDistance(king, t) == 1;
    if (checker < 0 || checker == t) {
        uint8_t attacker;
        return (nextToKing && !IsSquareAttackedByWhiteEx(c, f, r)) || FindUnpinnedBlackAttackerExceptKing(c, f, r, &attacker);
    }
    if (!nextToKing)
        return false;
    c.m_Squares[king] = 0;
    const bool guarded = IsSquareAttackedByWhite(c, f, r);
    c.m_Squares[king] = BK;
    return !guarded;
}

}  // namespace

bool FindSafeWhiteCaptureForcingMate(TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(p.m_Squares[s]))
            continue;
        TMove captures[MAX_MOVES];
        const int n = GetWhitePieceCaptures(p, s, captures);
        for (int i = 0; i < n; ++i) {
            TChessboard* child = CopyToNextPly(p);
            TMove capture = captures[i];
            if (MakeWhiteMove(*child, &capture) == MOVE_REFUSED || CanBlackTakeBack(*child, captures[i].m_nTo))
                continue;
            bool made = false;
            const TReplyWalk walk = WalkBlackReplies(*child, [&](const TMove&, TChessboard& after) {
                made = true;
                return !IsMateInPliesDeep(after);
            });
            if (walk != TReplyWalk::Done || (!made && child->m_nBlackKingChecker < 0))
                continue;
            if (p.m_pSearchData && p.m_pSearchData->m_bSearchData)
                SearchDataOf(p)->m_FirstMatingMove = captures[i];
            return true;
        }
    }
    return false;
}
