#include "engine/white/check_chain_search.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/checking_moves.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/single_black_replies.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/white/line_repetition.h"

namespace {

// Black can take the single checker on c at once: with the king (the
// square unguarded), with another man, or en passant without exposing the
// king.
bool CanBlackTakeChecker(TChessboard& q, int c)
{
    const int f = SquareFile(c), r = SquareRank(c);
    if (KingDistance(c, q.BlackKingSquare()) <= 1 && !IsSquareAttackedByWhiteEx(q, f, r))
        return true;
    uint8_t attacker = 0;
    if (FindUnpinnedBlackAttackerExceptKing(q, f, r, &attacker))
        return true;
    const TMove& last = q.m_LastMove;
    if (q.m_Squares[c] != WP || last.m_nTo != c || r != 3 || last.m_nTo - last.m_nFrom != 16 || q.IsWhiteToMove())
        return false;
    for (const int df : {-1, 1}) {
        if (f + df < 0 || f + df > 7 || q.m_Squares[MakeSquare(f + df, r)] != BP)
            continue;
        const TMove enPassant{static_cast<uint8_t>(MakeSquare(f + df, r)), static_cast<uint8_t>(MakeSquare(f, 2)), 0, 0};
        if (!IsBlackMoveExposingKing(q, enPassant))
            return true;
    }
    return false;
}

}  // namespace

bool SearchWhiteCandidateReplies(TChessboard& p, int ignored)
{
    if (p.m_nMoves <= 1)
        return false;
    TMove checks[MAX_MOVES];
    const int n = GenerateWhiteCheckingMoves(p, checks, MAX_MOVES);
    const int excluded = ignored >= 0 && ignored < 64 ? ignored : -1;
    for (int i = 0; i < n; ++i) {
        TChessboard* q = CopyToNextPly(p);
        TMove move = checks[i];
        if (MakeWhiteMove(*q, &move) == MOVE_REFUSED)
            continue;
        const int c = q->m_nBlackKingChecker;
        if (c < 0)
            continue;
        if (c != 64 && CanBlackTakeChecker(*q, c))
            continue;
        TMove reply{};
        const int only = FindOnlyBlackMoveAvoidingMateInOne(*q, &reply, excluded);
        if (only == 2)
            return true;
        if (only != 1)
            continue;
        TChessboard* q2 = CopyToNextPly(*q);
        const uint8_t made = MakeBlackMove(*q2, &reply, 0);
        if (made == MOVE_REFUSED || made == MOVE_NO_MATE_LEFT)
            continue;
        if (FindSameSideRepetition(*q2) != 0)
            continue;
        if (SearchWhiteCandidateReplies(*q2, ignored))
            return true;
    }
    return false;
}
