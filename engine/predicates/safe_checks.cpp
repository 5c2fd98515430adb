#include "engine/predicates/safe_checks.h"

#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/checking_moves.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/runtime/search_data.h"
#include "engine/predicates/position_services.h"
#include "engine/white/line_repetition.h"

namespace {

enum class TTest { Safe, SafeNoRepetition, Count, Check };

uint8_t RunTest(TChessboard& p, int square, TTest test)
{
    // 1. Black to move: answer after a Black pass (no repetition test).
    if (!p.IsWhiteToMove()) {
        TChessboard* pass = CopyToNextPly(p);
        const int king = p.BlackKingSquare();
        pass->m_LastMove = MakeMove(king, king, 0);
        --pass->m_nMoves;
        SearchDataOf(p)->m_PlyResult[pass->m_nMoves] = 0;
        pass->m_nWhiteKingChecker = -1;
        return RunTest(*pass, square, test == TTest::SafeNoRepetition ? TTest::Safe : test);
    }
    if (!IsWhitePiece(p.m_Squares[square]))
        return 0;
    // 2. The piece's checking moves, each tried on the next ply.
    TMove candidates[MAX_MOVES];
    const int n = GenerateWhitePieceCheckingMoves(p, square, candidates, MAX_MOVES);
    uint8_t count = 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = candidates[i];
        if (!MakeWhiteMove(*next, &move))
            continue;
        bool counts;
        if (test == TTest::Check)
            counts = next->m_nBlackKingChecker >= 0;
        else if (test == TTest::SafeNoRepetition)
            counts = !IsRepetitionAfterWhiteMove(*next) && IsMovedWhitePieceSafe(*next, move.m_nTo);
        else
            counts = IsMovedWhitePieceSafe(*next, move.m_nTo);
        if (!counts)
            continue;
        if (test != TTest::Count)
            return 1;
        ++count;
    }
    return count;
}

}  // namespace

bool IsMovedWhitePieceSafe(TChessboard& p, int t)
{
    const int tf = SquareFile(t), tr = SquareRank(t);
    const int king = p.BlackKingSquare();
    if (p.m_nBlackKingChecker < 0 || p.m_nBlackKingChecker == t) {
        if (KingDistance(king, t) <= 1 && !IsSquareAttackedByWhiteEx(p, tf, tr))
            return false;
        uint8_t attacker;
        if (FindUnpinnedBlackAttackerExceptKing(p, tf, tr, &attacker))
            return false;
        if (p.m_Squares[t] == WP && tr == 3 && p.m_LastMove.m_nTo == t && p.m_LastMove.m_nFrom == t - 16)
            for (int side : {-1, 1}) {
                const int f = tf + side;
                if (f < 0 || f > 7 || (p.m_Squares[MakeSquare(f, 3)] & 0xDF) != BP)
                    continue;
                TMove ep = MakeMove(MakeSquare(f, 3), t - 8);
                if (!IsBlackMoveExposingKing(p, ep))
                    return false;
            }
        return true;
    }
    // Another piece gives check: only the king could take the moved piece.
    if (KingDistance(king, t) != 1)
        return true;
    return IsSquareAttackedWithVacatedSquare(p, tf, tr, king);
}

bool IsRepetitionAfterWhiteMove(const TChessboard& after)
{
    return FindSameSideRepetition(after) != 0;
}

bool HasSafeWhitePieceMove(TChessboard& p, int square)
{
    return RunTest(p, square, TTest::Safe) != 0;
}

bool HasSafeWhitePieceMoveCastlingAware(TChessboard& p, int square)
{
    return RunTest(p, square, TTest::SafeNoRepetition) != 0;
}

uint8_t CountSafeWhitePieceMoves(TChessboard& p, int square)
{
    return RunTest(p, square, TTest::Count);
}

bool HasWhitePieceCheckingMove(TChessboard& p, int square)
{
    return RunTest(p, square, TTest::Check) != 0;
}
