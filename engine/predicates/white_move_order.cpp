#include "engine/predicates/white_move_order.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_maker_core.h"
#include "board/move_makers.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/capture_tests.h"
#include "engine/runtime/search_move_makers.h"

namespace {

constexpr int8_t KEY_MATE = -128;
constexpr int8_t KEY_ROOK_WON = -64;
constexpr int8_t KEY_STRONG_CHECK = -32;

}  // namespace

int FindFollowedWhiteQueen(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces)
        return p.m_nWhiteQueenSquare < 64 && p.m_Squares[p.m_nWhiteQueenSquare] == WQ ? p.m_nWhiteQueenSquare : -1;
    return move_maker_core::FindFirst(p, WQ);
}

uint8_t ScoreAndSortWhiteMovesByThreat(TChessboard& position, TMove* moves, int count)
{
    int playable = 0;
    for (int i = 0; i < count; ++i) {
        TMove move = moves[i];
        const uint8_t victim = position.m_Squares[moves[i].m_nTo];
        TChessboard* copy = CopyToNextPly(position);
        if (MakeWhiteMove(*copy, &move) == MOVE_REFUSED) {
            moves[i].m_nScore = MOVE_DROPPED;
            continue;
        }
        ++playable;
        const bool check = copy->m_nBlackKingChecker >= 0;
        // 1. Mates first.
        if (check && !CanBlackKingEscapeCheck(*copy)) {
            moves[i].m_nScore = KEY_MATE;
            continue;
        }
        // 2. A black rook taken with the queen safe (or no queen to lose).
        if (victim == BR) {
            if (position.m_nWhiteQueens == 0) {
                moves[i].m_nScore = KEY_ROOK_WON;
                continue;
            }
            const int queen = FindFollowedWhiteQueen(*copy);
            if (queen >= 0 && !CanBlackTakeOn(*copy, queen)) {
                moves[i].m_nScore = KEY_ROOK_WON;
                continue;
            }
        }
        // 3. A double check, or a queen check Black cannot answer by taking.
        if (!check)
            continue;
        const int checker = copy->m_nBlackKingChecker;
        if (checker == 64) {
            moves[i].m_nScore = KEY_STRONG_CHECK;
        } else if (copy->m_Squares[checker] == WQ) {
            const int queen = FindFollowedWhiteQueen(*copy);
            const bool taken = queen == checker ? CanBlackTakeOn(*copy, checker)
                                                : queen >= 0 && CanKingTakeOnSquare(*copy, queen, false);
            if (!taken)
                moves[i].m_nScore = KEY_STRONG_CHECK;
        }
    }
    std::sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.m_nScore < b.m_nScore; });
    return static_cast<uint8_t>(playable);
}
