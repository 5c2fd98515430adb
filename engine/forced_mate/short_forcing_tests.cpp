#include "engine/forced_mate/short_forcing_tests.h"

#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/forced_mate/basic_filter_search.h"
#include "engine/forced_mate/black_reply_tests.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"

namespace {

// The win test with `whiteMoves` White moves left: a mate in one, or a White
// move that promotes to a safe queen or after which every legal reply leaves
// the test one White move shallower true. With one White move only the mate
// in one and the safe queen count.
bool WinsWithinWhiteMoves(TChessboard& p, int whiteMoves)
{
    if (p.m_nMoves >= 1 && HasWhiteMateInOne(p))
        return true;
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*after, &move) != MOVE_MADE)
            continue;
        if (moves[i].PromotionKind() == KIND_QUEEN && IsWhiteQueenSafeOn(*after, moves[i].m_nTo))
            return true;
        if (whiteMoves <= 1 || after->m_nMoves < 2)
            continue;
        TMove replies[MAX_MOVES];
        const int m = GenerateBlackMovesWithPass(*after, replies, MAX_MOVES);
        if (AreAdmittedRepliesAnswered(*after, replies, m, [whiteMoves](const TMove&, TChessboard& reply) {
                return WinsWithinWhiteMoves(reply, whiteMoves - 1);
            }))
            return true;
    }
    return false;
}

}  // namespace

bool HasWhiteMateOrSafeQueenInFour(TChessboard& p)
{
    return WinsWithinWhiteMoves(p, 4);
}

int FilterBlackRepliesAvoidingMate(TChessboard& p, TMove* replies, int count)
{
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard* after = CopyToNextPly(p);
        TMove reply = replies[i];
        if (MakeBlackMove(*after, &reply, 0) == MOVE_REFUSED)
            continue;
        bool mated;
        if (after->m_nMoves <= 1) {
            mated = after->m_nMoves == 1 && HasWhiteMateInOne(*after);
        } else if (after->m_nMoves <= 3) {
            mated = HasWhiteMateInTwoWithRegister(*after);
        } else {
            mated = IsMateInPlies(*after);
        }
        if (!mated)
            replies[kept++] = replies[i];
    }
    return kept;
}

bool TestBlackRepliesForSeaSnake(TChessboard& p, int from, int to)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*after, &move) != MOVE_MADE || after->m_nBlackKingChecker < 0)
            continue;
        TMove replies[MAX_MOVES];
        int m = GenerateBlackMovesWithPass(*after, replies, MAX_MOVES);
        m = FilterLegalBlackMoves(*after, replies, m);
        if (m == 0)
            return true;  // in check with no legal reply: mate
        if (moves[i].m_nFrom == from && moves[i].m_nTo == to && FilterBlackRepliesAvoidingMate(*after, replies, m) == 1)
            return true;
    }
    return false;
}
