#include "engine/predicates/material_gain.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/promotion_line_tests.h"
#include "engine/predicates/material_wins.h"
#include "engine/predicates/move_lists.h"
#include "engine/predicates/white_captures_on_square.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

int ValueOf(uint8_t code) { return PieceValueTable[PieceKind(code)]; }

// White's best promotion from the seventh rank by the promotion-line test:
// captures onto black pieces, and the push while nothing better is found.
int BestWhitePromotionThreat(TChessboard& p)
{
    int best = 0;
    for (int s = 48; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        const int f = SquareFile(s);
        uint8_t test[2];
        for (int side : {-1, 1}) {
            if (f + side < 0 || f + side > 7 || !IsBlackPiece(p.m_Squares[s + 8 + side]))
                continue;
            TestMoveAlongKingLine(p, test, f, 6, f + side, 7);
            if (test[0])
                best = std::max(best, test[1] + ValueOf(p.m_Squares[s + 8 + side]));
        }
        if (p.m_Squares[s + 8] == 0 && best < 8) {
            TestMoveAlongKingLine(p, test, f, 6, f, 7);
            if (test[0])
                best = std::max<int>(best, test[1]);
        }
    }
    return best;
}

int BlackNode(TChessboard& p, int plies, int16_t target, int16_t balance, TMove* out)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalBlackMoves(p, moves);
    int played = 0, succeeded = 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(*next, &move, 0);
        if (made == MOVE_REFUSED)
            continue;
        ++played;
        if (made == MOVE_NO_MATE_LEFT) {
            // White can no longer mate after it: that move alone answers.
            if (out)
                out[0] = moves[i];
            return 1;
        }
        // Black's gain: the piece taken and a promotion's new piece less 2.
        int gain = CapturedValue(p, moves[i]);
        if (moves[i].PromotionKind() != 0)
            gain += PieceValueTable[moves[i].PromotionKind()] - 2;
        bool success = false;
        if (balance + gain >= target) {
            const int counter = std::max(BestWhitePromotionThreat(*next), BestWhiteCaptureValue(*next));
            success = balance + gain - counter >= target && !HasWhiteMateInTwoByChecks(*next);
        }
        if (!success && plies > 1)
            success = CanBlackForceMaterialGain(*next, plies - 1, target, static_cast<int16_t>(balance + gain), nullptr) != 0;
        if (success) {
            if (!out)
                return 1;
            out[succeeded++] = moves[i];
        }
    }
    if (played == 0)
        return p.m_nBlackKingChecker >= 0 ? 0 : 1;   // mated fails, stalemated succeeds
    return succeeded;
}

int WhiteNode(TChessboard& p, int plies, int16_t target, int16_t balance)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*next, &move) == MOVE_REFUSED)
            continue;
        // White's gain: the piece taken and a promotion's new piece less 1.
        int gain = CapturedValue(p, moves[i]);
        if (moves[i].PromotionKind() != 0)
            gain += PieceValueTable[moves[i].PromotionKind()] - 1;
        if (!CanBlackForceMaterialGain(*next, plies - 1, target, static_cast<int16_t>(balance - gain), nullptr))
            return 0;
    }
    return 1;
}

}  // namespace

int CanBlackForceMaterialGain(TChessboard& p, int plies, int16_t target, int16_t balance, TMove* moves)
{
    if (plies % 2 == 1)
        return BlackNode(p, plies, target, balance, moves);
    return WhiteNode(p, plies, target, balance);
}

bool IsBlackKingZoneBesieged(TChessboard& p)
{
    return CountWhitePiecesAttackingKingZone(p) >= 3 && HasMobileBlackPiece(p) == 0;
}

bool RunThreePlyProbe(TChessboard& p)
{
    if (p.m_nMoves < 5 || !p.m_pSearchData || !p.m_pSearchData->m_bSearchData)
        return false;
    TSearchData& data = *static_cast<TSearchData*>(p.m_pSearchData);
    const auto saved = data.m_pfnProbeCallback;
    data.m_pfnProbeCallback = &IsBlackKingZoneBesieged;
    const bool won = CanWhiteWinMaterialInPlies(p, 3, 0);
    data.m_pfnProbeCallback = saved;
    return won;
}
