#include "engine/forced_mate/white_line_step.h"

#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/after_move_tests.h"
#include "engine/predicates/black_reply_scores.h"
#include "engine/predicates/deepening_probes.h"
#include "engine/predicates/white_move_order.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/register_access.h"

namespace {

constexpr int REFUTED = 255;

// The second member's reply scoring and refutation test judge as the first
// ones do; they stay apart so that the two deepening drivers may diverge.
int ScoreBlackRepliesSecond(TChessboard& p, TMove* moves, int count) { return ScoreBlackReplies(p, moves, count); }
bool IsRefutingBlackReplySecond(TChessboard& p) { return IsRefutingBlackReply(p); }

template <TLineStepMember Member>
bool LineSearch(TChessboard& p, uint16_t depth, bool writeMove);

// White's move made on `next`: every Black reply is answered by a line of
// `continuation` plies (or Black is mated); a reply that gives the line up
// or refutes at once fails it.
template <TLineStepMember Member>
bool AreBlackRepliesAnswered(TChessboard& next, uint16_t depth, uint16_t continuation)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(next, replies, MAX_MOVES);
    if (depth > 2) {
        const int scored = Member == TLineStepMember::Second ? ScoreBlackRepliesSecond(next, replies, n)
                                                             : ScoreBlackReplies(next, replies, n);
        if (scored == REFUTED)
            return false;
    }
    constexpr TLineStepMember below =
        Member == TLineStepMember::Second ? TLineStepMember::Second : TLineStepMember::First;
    bool anyLegal = false;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(next);
        TMove reply = replies[i];
        const uint8_t made = MakeBlackMove(*after, &reply, 0);
        if (made == MOVE_REFUSED)
            continue;
        anyLegal = true;
        if (made == MOVE_NO_MATE_LEFT)
            return false;
        const bool refuting = depth <= 2 && (Member == TLineStepMember::Second ? IsRefutingBlackReplySecond(*after)
                                                                                : IsRefutingBlackReply(*after));
        if (refuting || after->m_nMoves < 1 || !LineSearch<below>(*after, continuation, false))
            return false;
    }
    return anyLegal || next.m_nBlackKingChecker >= 0;
}

template <TLineStepMember Member>
bool LineSearch(TChessboard& p, uint16_t depth, bool writeMove)
{
    TSearchData& data = *SearchDataOf(p);
    if (static_cast<int8_t>(data.m_nLineSquare) < 0 || IsInterruptAimedAtThread(p) || p.m_nMoves < 1)
        return false;
    TMove moves[MAX_MOVES];
    int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    if (depth > 3)
        n = ScoreAndSortWhiteMovesByThreat(p, moves, n);
    bool found = false;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*next, &move) == MOVE_REFUSED)
            continue;
        bool success = TestCheckingMoveOutcome(*next) || DoAllBlackRepliesLoseToMate(*next);
        bool extended = false;
        if (!success) {
            if (depth < 2 || next->m_nMoves < 1)
                continue;
            uint16_t continuation = static_cast<uint16_t>(depth - 1);
            if (Member == TLineStepMember::Third && TestQueenVersusRookKingsApart(*next)) {
                extended = true;
                continuation = static_cast<uint16_t>(depth + 2);
            }
            success = AreBlackRepliesAnswered<Member>(*next, depth, continuation);
        }
        if (!success)
            continue;
        if (writeMove)
            data.m_LineMove = moves[i];
        // The third member keeps looking past a success the pattern gave,
        // a later one overwriting the move.
        if (!extended)
            return true;
        found = true;
    }
    return found;
}

bool Dispatch(TChessboard& p, uint16_t depth, TLineStepMember member, bool writeMove)
{
    if (member == TLineStepMember::Second)
        return LineSearch<TLineStepMember::Second>(p, depth, writeMove);
    if (member == TLineStepMember::Third)
        return LineSearch<TLineStepMember::Third>(p, depth, writeMove);
    return LineSearch<TLineStepMember::First>(p, depth, writeMove);
}

}  // namespace

bool FindWhiteLineByDeepeningStep(TChessboard& p, uint16_t depth, TLineStepMember member)
{
    return Dispatch(p, depth, member, true);
}

bool ContinueWhiteLineSearch(TChessboard& p, uint16_t depth, TLineStepMember member)
{
    return Dispatch(p, depth, member == TLineStepMember::Second ? member : TLineStepMember::First, false);
}
