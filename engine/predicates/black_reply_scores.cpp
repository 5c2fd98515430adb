#include "engine/predicates/black_reply_scores.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/deepening_probes.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/square_cover_tests.h"
#include "engine/predicates/white_captures_on_square.h"
#include "engine/runtime/search_move_makers.h"

int ScoreBlackReplies(TChessboard& p, TMove* moves, int count)
{
    int accepted = 0;
    for (int i = 0; i < count; ++i) {
        TMove& move = moves[i];
        const uint8_t piece = p.m_Squares[move.m_nFrom];
        const uint8_t taken = p.m_Squares[move.m_nTo];
        TChessboard* next = CopyToNextPly(p);
        TMove made = move;
        const uint8_t result = MakeBlackMove(*next, &made, 0);
        if (result == MOVE_REFUSED) {
            move.m_nScore = REPLY_KEY_REFUSED;
            continue;
        }
        if ((result & 0x80) || IsRefutingBlackReply(*next))
            return 255;
        ++accepted;
        if (next->m_nWhiteKingChecker >= 0 && !CanWhiteKingEscapeCheck(*next)) {
            move.m_nScore = REPLY_KEY_UNANSWERED_CHECK;
            continue;
        }
        int key = -PieceValueTable[PieceKind(taken)];
        if (next->m_nWhiteKingChecker >= 0)
            key -= 1;
        if (move.PromotionKind())
            key -= move.PromotionKind() == KIND_QUEEN ? 2 : 1;
        const uint8_t kind = PieceKind(piece);
        if (kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN || kind == KIND_KNIGHT) {
            uint8_t capturer;
            if (CanWhitePawnTakeOnSquare(*next, move.m_nTo) ||
                HasLegalWhiteCapturerOfSquare(*next, SquareFile(move.m_nTo), SquareRank(move.m_nTo), &capturer))
                key += 1;
        }
        if (kind == KIND_KING)
            key += 8 * (p.BlackEdgeDistance() - next->BlackEdgeDistance());
        move.m_nScore = static_cast<int8_t>(std::clamp(key, -127, 126));
    }
    // Equal keys keep their listed order, so that the order of play does
    // not depend on the sort's implementation.
    std::stable_sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.m_nScore < b.m_nScore; });
    return accepted;
}
