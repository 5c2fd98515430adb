#include "engine/predicates/material_wins.h"

#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/black_reply_probes.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/material_probes.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/move_lists.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// Black's answers to a check: its legal moves; 0 without a check.
int CountBlackCheckAnswers(TChessboard& p)
{
    if (p.m_nBlackKingChecker < 0)
        return 0;
    TMove moves[MAX_MOVES];
    return GenerateLegalMoves(p, moves, MAX_MOVES);
}

bool Accepts(TChessboard& p)
{
    if (!p.m_pSearchData || !p.m_pSearchData->m_bSearchData)
        return true;
    const auto test = static_cast<TSearchData*>(p.m_pSearchData)->m_pfnProbeCallback;
    return !test || test(p);
}

}  // namespace

int CapturedValue(const TChessboard& before, const TMove& move)
{
    const uint8_t mover = before.m_Squares[move.m_nFrom];
    const uint8_t target = before.m_Squares[move.m_nTo];
    if (target == 0 && PieceKind(mover) == KIND_PAWN && SquareFile(move.m_nFrom) != SquareFile(move.m_nTo))
        return 1;   // en passant
    return PieceValueTable[PieceKind(target)];
}

bool CanWhiteWinMaterialInPlies(TChessboard& p, int plies, int16_t gain)
{
    if (plies % 2 == 1) {
        // White: a move whose gain holds against Black's best counter and
        // that the callback accepts, now or deeper.
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            TChessboard* next = CopyToNextPly(p);
            TMove move = moves[i];
            if (MakeWhiteMove(*next, &move) == MOVE_REFUSED)
                continue;
            int total = gain + CapturedValue(p, moves[i]);
            if (moves[i].PromotionKind() != 0)
                total += PieceValueTable[moves[i].PromotionKind()] - 2;
            if (total > 1) {
                const int counter = std::max(BestBlackPromotionGain(*next), CountBlackCheckAnswers(*next));
                if (total - counter > 1 && Accepts(*next))
                    return true;
            }
            if (plies > 1 && CanWhiteWinMaterialInPlies(*next, plies - 1, static_cast<int16_t>(total)))
                return true;
        }
        return false;
    }
    // Black: every reply must leave White's gain standing.
    int replies;
    const bool held = AcceptEveryLegalBlackReply(p, replies, [&](const TMove& reply, uint8_t, TChessboard& next) {
        // A white pawn taken on the seventh rank counts 2.
        const uint8_t taken = p.m_Squares[reply.m_nTo];
        int lost = taken == WP && SquareRank(reply.m_nTo) == 6 ? 2 : CapturedValue(p, reply);
        if (reply.PromotionKind() != 0)
            lost += PieceValueTable[reply.PromotionKind()] - 1;
        return CanWhiteWinMaterialInPlies(next, plies - 1, static_cast<int16_t>(gain - lost));
    });
    return held && (replies > 0 || p.m_nBlackKingChecker >= 0);
}

int HasMobileBlackPiece(TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING || PieceKind(code) == KIND_PAWN)
            continue;
        TMove moves[MAX_MOVES];
        const int n = GetBlackPieceMoves(p, s, moves, MAX_MOVES);
        if (FilterLegalBlackMoves(p, moves, n) > 0)
            return 1;
    }
    return 0;
}
