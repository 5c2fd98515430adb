#include "engine/predicates/mate_tests.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/checking_moves.h"
#include "board/escapes.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/forced_mate/forced_retreat.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/forced_mate/mate_move_play.h"
#include "engine/forced_mate/white_mating_move.h"
#include "board/material_predicates.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_king_walls.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/pattern_probes.h"
#include "engine/predicates/queen_pockets.h"
#include "engine/threads/heuristics_code.h"
#include "registers/global/global_register_rule.h"
#include "engine/runtime/search_data.h"
#include "engine/search/probe_services.h"

bool HasWhiteMateInOne(TChessboard& p)
{
    return FindWhiteMatingMove(p, nullptr);
}

bool HasWhiteMateInTwo(TChessboard& p)
{
    return HasWhiteMateInTwoWithRegister(p);
}

bool TestBlackKingMoveOnPlyStack(TChessboard& p, uint8_t* results)
{
    TMove found;
    if (!FindWhiteMoveForcingBlackRetreat(p, &found))
        return false;
    std::memcpy(results, &found, sizeof found);
    return true;
}

namespace {

// A black pawn diagonally above the square may take on it without exposing
// its king.
bool IsSquareUnderBlackPawn(const TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (p.m_nBlackPawns == 0 || r >= 6)
        return false;
    for (int df : {-1, 1}) {
        if (!IsOnBoard(f + df, r + 1))
            continue;
        const int s = MakeSquare(f + df, r + 1);
        if ((p.m_Squares[s] & 0xDF) != BP)
            continue;
        const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
        const int dx = f + df - kf, dy = r + 1 - kr;
        const bool onKingLine = dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy);
        if (!onKingLine || !IsPinnedAgainstBlackKing(p, f + df, r + 1))
            return true;
    }
    return false;
}

}  // namespace

void TrySingleQueenSection(TChessboard& p)
{
    // 1. With one white minor piece, the pattern is tried without it.
    const int minors = p.m_nWhiteBishops + p.m_nWhiteKnights;
    if (minors > 1)
        return;
    uint8_t liftedSquare = NoSquare, lifted = 0;
    if (minors == 1) {
        lifted = TryRemoveLoneWhiteMinorPiece(p, &liftedSquare);
        if (!lifted)
            return;
    }
    if (!TryEnableSingleQueenMate(p)) {
        if (lifted)
            PutPiece(p, liftedSquare, lifted);
        return;
    }
    TSearchData& sd = *SearchDataOf(p);
    if (!lifted) {
        // 2. The pattern with the queen alone: the blocked men and the
        // unsupported black pawns key the global register.
        PartitionSquaresByBlackPawnSupport(p, sd.m_SquareListA.m_Squares, sd.m_SquareListA.m_nCount,
                                           sd.m_SquareListB.m_Squares, sd.m_SquareListB.m_nCount);
        UpdateGlobalRegisterFlag(p, true);
        p.m_nHeurParams = ComputeHeuristicsCode(p);
        return;
    }
    // 3. Found only with the minor piece lifted: keep every white man
    // instead, unless Black's pawns hold both the queen and that piece.
    p.m_nHeuristics &= ~SH_SINGLEQUEENMATE;
    p.m_wStateFlags |= STATE_LIFTED_MINOR;
    int queen = 0;
    while (queen < 64 && p.m_Squares[queen] != WQ)
        ++queen;
    if (!(queen < 64 && IsSquareUnderBlackPawn(p, queen) && IsSquareUnderBlackPawn(p, liftedSquare))) {
        p.m_nHeuristics |= SH_DONTLOSEANYFIGURES;
        p.m_nHeurParams = ComputeHeuristicsCode(p);
    }
    PutPiece(p, liftedSquare, lifted);
}
