// Black's defences at a black node. Until the defence filter scores and
// prunes, every legal defence is searched in generation order and the
// filter gives no verdict of its own.
#include "board/move_makers.h"
#include "engine/search/mate_search.h"

int FilterBlackDefences(TChessboard& position, TMove* moves, int count)
{
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        TMove move = moves[i];
        if (!move.IsPass()) {
            // The node makes its defences trusting their legality.
            TChessboard* copy = CopyToNextPly(position);
            if (MakeBlackMoveForAnalysis(*copy, &move, 0) == MOVE_REFUSED)
                continue;
        } else if (position.m_nBlackKingChecker >= 0) {
            continue;
        }
        moves[kept++] = moves[i];
    }
    return kept;
}
