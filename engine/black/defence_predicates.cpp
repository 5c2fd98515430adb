#include "engine/black/defence_predicates.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/move_lists.h"
#include "engine/runtime/search_move_makers.h"

bool IsWhitePieceNearBlackKing(const TChessboard& p, int file, int rank)
{
    const int df = std::abs(file - p.m_nBlackKingFile), dr = p.m_nBlackKingRank - rank;
    switch (p.m_Squares[MakeSquare(file, rank)]) {
    case WP: return dr >= 1 && dr <= 2;
    case WN: return std::max(df, std::abs(dr)) <= 3 && df + std::abs(dr) <= 5;
    case WR:
    case WQ: return df <= 1 || std::abs(dr) <= 1;
    default: return false;
    }
}

bool HasBlackUncapturableMove(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalBlackMoves(p, moves);
    for (int i = 0; i < n; ++i) {
        if (moves[i].IsPass())
            continue;
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeBlackMove(*next, &move, 0) == MOVE_REFUSED)
            continue;
        const int to = moves[i].m_nTo, f = SquareFile(to), r = SquareRank(to);
        uint8_t attacker;
        if (FindUnpinnedWhiteAttackerExceptKing(*next, f, r, &attacker))
            continue;
        if (!CanKingTakeOnSquare(*next, to, true))
            return true;
    }
    return false;
}
