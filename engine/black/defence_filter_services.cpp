#include "engine/black/defence_filter_services.h"

#include "board/attacks.h"
#include "engine/black/active_material.h"
#include "engine/predicates/forced_mate_decision.h"
#include "engine/predicates/move_keys.h"

void SortMovesByKey(TMove* first, TMove* end, int count)
{
    (void)end;
    // Insertion sort: the lists are short and mostly in order, and equal
    // keys stay where the generator put them.
    for (int i = 1; i < count; ++i) {
        const TMove m = first[i];
        int j = i;
        while (j > 0 && CompareMoveKeysSigned(first[j - 1], m) > 0) {
            first[j] = first[j - 1];
            --j;
        }
        first[j] = m;
    }
}



uint8_t FindMostAdvancedFreeWhitePawn(const TChessboard& p)
{
    for (int rank = 6; rank >= 1; --rank) {
        int best = NoSquare, bestAhead = 1000;
        for (int file = 0; file < 8; ++file) {
            const int s = MakeSquare(file, rank);
            if (p.m_Squares[s] != WP)
                continue;
            int ahead = 0;
            for (int t = s + 8; t < 64; t += 8)
                if (p.m_Squares[t])
                    ahead += IsBlackPiece(p.m_Squares[t]) ? 2 : 1;
            if (ahead < bestAhead) {
                bestAhead = ahead;
                best = s;
            }
        }
        if (best != NoSquare)
            return static_cast<uint8_t>(best);
    }
    return NoSquare;
}

