// The member of AllBlackRepliesAnswered that the White answer test of a
// Black move asks; it joins the other member once the forced-mate board
// tests are complete.
#include "board/escapes.h"
#include "board/move_makers.h"
#include "engine/forced_mate/black_reply_tests.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/black_reply_walk.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_move_makers.h"

bool AllBlackRepliesAnswered(TChessboard& c, const TMove& m)
{
    bool replied = false;
    const TReplyWalk walk = WalkBlackReplies(c, [&](const TMove& r, TChessboard& after) {
        replied = true;
        if (r.m_nFrom == m.m_nTo && r.m_nTo == m.m_nFrom)
            return false;
        const bool whiteInCheck = after.m_nWhiteKingChecker >= 0;
        const bool mated = whiteInCheck ? after.m_nMoves > 1 && HasWhiteMateInTwoWithRegister(after)
                                        : HasWhiteMateInOne(after);
        return !mated || (r.m_nTo == m.m_nFrom && after.m_nMoves > 1 && HasBlackPieceMoveEscapingMateInOne(after));
    });
    // A reply that holds by the search's rules escapes; stalemate is no loss.
    return walk != TReplyWalk::Done || (!replied && c.m_nBlackKingChecker < 0);
}
