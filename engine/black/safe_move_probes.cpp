#include "engine/black/safe_move_probes.h"

#include "board/attack_lists.h"
#include "board/escapes.h"
#include "board/small_sets.h"
#include "engine/black/safe_white_moves.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/safe_checks.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_move_makers.h"

namespace {

bool SafeMove(TChessboard& p, bool avoidRepetition)
{
    if (!p.IsWhiteToMove()) {
        // Black in check cannot pass.
        if (p.m_nBlackKingChecker >= 0)
            return false;
        return SafeMove(PassOnNextPly(p), false);
    }
    return CountWhiteMovesSafeFromCaptureUpTo(p, 1, avoidRepetition) > 0;
}

}  // namespace

bool HasSafeWhiteMove(TChessboard& p) { return SafeMove(p, false); }

bool HasSafeWhiteMoveAvoidingRepetition(TChessboard& p) { return SafeMove(p, true); }

bool HasSafeLegalWhiteMove(TChessboard& p)
{
    if (!p.IsWhiteToMove()) {
        if (p.m_nBlackKingChecker >= 0)
            return false;
        return HasSafeLegalWhiteMove(PassOnNextPly(p));
    }
    TMove moves[MAX_MOVES];
    int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    n = FilterLegalWhiteMoves(p, moves, n);
    for (int i = 0; i < n; ++i) {
        const TMove& move = moves[i];
        if (IsWhiteMoveTriedForSafety(p, move) &&
            !CanBlackCaptureOnWithSquareVacated(p, SquareFile(move.m_nTo), SquareRank(move.m_nTo), move.m_nFrom))
            return true;
    }
    return false;
}

bool HasBlackUncapturableCheck(TChessboard& p)
{
    if (p.IsWhiteToMove()) {
        if (p.m_nWhiteKingChecker >= 0)
            return true;
        return HasBlackUncapturableCheck(PassOnNextPly(p));
    }
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        const uint8_t result = MakeBlackMove(*next, &move, 0);
        if (result == MOVE_REFUSED)
            continue;
        if (result & 0x80)
            return true;
        const int checker = next->m_nWhiteKingChecker;
        // A move that gives no check has no checker to judge: it is
        // skipped (the checker's square would otherwise index the board
        // with a negative value).
        if (checker < 0)
            continue;
        const int king = next->WhiteKingSquare();
        uint8_t found;
        if (checker == 64) {
            const int s = move.m_nTo;
            if (KingDistance(king, s) != 1 || FindBlackAttacker(*next, SquareFile(s), SquareRank(s), &found))
                return true;
            continue;
        }
        if (FindUnpinnedWhiteAttackerExceptKing(*next, SquareFile(checker), SquareRank(checker), &found))
            continue;
        if (KingDistance(king, checker) != 1 ||
            FindBlackAttacker(*next, SquareFile(checker), SquareRank(checker), &found))
            return true;
    }
    return false;
}
