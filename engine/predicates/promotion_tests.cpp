#include "engine/predicates/promotion_tests.h"

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/unstoppable_pawns.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/predicates/position_services.h"

namespace {

// Every Black move made on the next slot passes the test; a line given up
// fails; with no move made, only mate passes.
template <class Test>
bool EveryBlackMovePasses(TChessboard& p, Test test)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    bool made = false;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        const uint8_t result = MakeBlackMove(*next, &moves[i], 0);
        if (result == MOVE_REFUSED)
            continue;
        if (result == MOVE_NO_MATE_LEFT || !test(*next))
            return false;
        made = true;
    }
    return made || p.m_nBlackKingChecker >= 0;
}

}  // namespace

bool IsWhitePromotionMoveSafe(TChessboard& p, int fromFile, int fromRank, int toFile, int toRank)
{
    TMove move = MakeMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank), KIND_QUEEN);
    if (FilterLegalWhiteMoves(p, &move, 1) != 1)
        return false;
    return !CanBlackCaptureOnAfterWhiteMove(p, move.m_nTo, move);
}

bool CanWhitePawnPromoteSafely(TChessboard& p)
{
    for (int s = 48; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        int targets[3];
        const int n = ListWhitePromotionTargets(p, s, targets);
        for (int i = 0; i < n; ++i)
            if (IsWhitePromotionMoveSafe(p, SquareFile(s), 6, SquareFile(targets[i]), 7))
                return true;
    }
    return false;
}

bool DoesEveryBlackMoveAllowPromotion(TChessboard& p)
{
    return EveryBlackMovePasses(p, [](TChessboard& next) { return CanWhitePawnPromoteSafely(next); });
}

bool HasWhitePromotionThreat(TChessboard& p)
{
    if (CanWhitePawnPromoteSafely(p))
        return true;
    // 1. The sixth-rank pawns' moves, then the captures that give no check.
    TMove moves[MAX_MOVES];
    int n = 0;
    for (int s = 40; s < 48; ++s)
        if (p.m_Squares[s] == WP)
            n += GetWhitePieceMoves(p, s, moves + n, MAX_MOVES - n);
    if (p.m_nMoves >= 2) {
        TMove all[MAX_MOVES];
        const int m = FilterLegalWhiteMoves(p, all, GenerateWhiteMoves(p, all, MAX_MOVES));
        for (int i = 0; i < m && n < MAX_MOVES; ++i) {
            if (!IsBlackPiece(p.m_Squares[all[i].m_nTo]) || DoesWhiteMoveGiveCheck(p, all[i]))
                continue;
            bool listed = false;
            for (int j = 0; j < n && !listed; ++j)
                listed = SameMove(moves[j], all[i]);
            if (!listed)
                moves[n++] = all[i];
        }
    }
    // 2. A move after which every Black reply leaves a safe promotion.
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        if (EveryBlackMovePasses(*next, [](TChessboard& after) { return CanWhitePawnPromoteSafely(after); }))
            return true;
    }
    return false;
}

bool CanWhiteMoveGuardSquare(TChessboard& p, int file, int rank, int /*flag*/)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (MakeWhiteMoveForAnalysis(*next, &moves[i]) == MOVE_REFUSED)
            continue;
        if (IsSquareAttackedByWhite(*next, file, rank))
            return true;
    }
    return false;
}

bool CanBlackPawnRunWithWhiteKingOn(TChessboard& p, int square)
{
    const int king = p.WhiteKingSquare();
    auto freeOrKing = [&](int s) { return !p.m_Squares[s] || s == king; };
    for (int b = 8; b < 24; ++b) {
        if ((p.m_Squares[b] & 0xDF) != BP)
            continue;
        // From the third rank the pawn needs two steps to promote.
        const bool twoSteps = b >= 16;
        const int ahead = b - 8, promotion = b - 16;
        if (!freeOrKing(ahead) || (twoSteps && !freeOrKing(promotion)))
            continue;
        bool held;
        if (square == king) {
            held = IsSquareAttackedWithVacatedSquare(p, SquareFile(ahead), SquareRank(ahead), king);
        } else {
            held = IsSquareAttackedByWhiteEx(p, SquareFile(ahead), SquareRank(ahead));
        }
        if (!held)
            continue;
        // The king set down on the square for the test; counts stay.
        const uint8_t saved = p.m_Squares[square], kingCode = p.m_Squares[king];
        const int8_t kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
        const int8_t checker = p.m_nWhiteKingChecker;
        if (square != king) {
            p.m_Squares[square] = kingCode;
            p.m_Squares[king] = 0;
            p.m_nWhiteKingFile = static_cast<int8_t>(SquareFile(square));
            p.m_nWhiteKingRank = static_cast<int8_t>(SquareRank(square));
            p.m_nWhiteKingChecker = -1;
        }
        bool runs = !IsSquareAttackedByWhiteEx(p, SquareFile(ahead), SquareRank(ahead));
        if (runs && twoSteps)
            runs = !IsSquareAttackedByWhiteEx(p, SquareFile(promotion), SquareRank(promotion)) &&
                   !CanWhiteMoveGuardSquare(p, SquareFile(promotion), SquareRank(promotion), 0);
        if (square != king) {
            p.m_Squares[king] = kingCode;
            p.m_Squares[square] = saved;
            p.m_nWhiteKingFile = kf;
            p.m_nWhiteKingRank = kr;
            p.m_nWhiteKingChecker = checker;
        }
        if (runs)
            return true;
    }
    return false;
}
