#include "engine/predicates/mating_captures.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/small_mate_probes.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

bool IsCapture(const TChessboard& p, const TMove& m)
{
    if (IsBlackPiece(p.m_Squares[m.m_nTo]))
        return true;
    // En passant: a pawn moving to another file onto an empty square.
    return PieceKind(p.m_Squares[m.m_nFrom]) == KIND_PAWN && SquareFile(m.m_nFrom) != SquareFile(m.m_nTo);
}

// After the capture (Black to move) Black simply takes the capturer back.
bool CanBlackTakeCapturer(const TChessboard& after, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    uint8_t attacker;
    if (FindUnpinnedBlackAttackerExceptKing(after, f, r, &attacker))
        return true;
    return KingDistance(after.BlackKingSquare(), square) == 1 && !IsSquareAttackedByWhiteEx(after, f, r);
}

// Black to move has no legal move and is in check.
bool IsCheckmated(TChessboard& p)
{
    if (p.m_nBlackKingChecker < 0)
        return false;
    TMove replies[MAX_MOVES];
    return FilterLegalBlackMoves(p, replies, GenerateBlackMovesWithPass(p, replies, MAX_MOVES)) == 0;
}

}  // namespace

bool FindMatingWhiteCapture(TChessboard& p)
{
    if (!p.IsWhiteToMove() || p.m_nMoves < 1)
        return false;
    TMove moves[MAX_MOVES];
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(p.m_Squares[s]))
            continue;
        const int n = GetWhitePieceMoves(p, s, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            if (!IsCapture(p, moves[i]))
                continue;
            TChessboard* next = CopyToNextPly(p);
            TMove move = moves[i];
            if (!MakeWhiteMove(*next, &move))
                continue;
            const int checker = next->m_nBlackKingChecker;
            const bool discovered = checker == 64 || (checker >= 0 && checker != move.m_nTo);
            if (!discovered && CanBlackTakeCapturer(*next, move.m_nTo))
                continue;
            if (!(p.m_nMoves >= 3 ? DoesEveryBlackMoveLoseToMate(*next) : IsCheckmated(*next)))
                continue;
            if (p.m_pSearchData && p.m_pSearchData->m_bSearchData)
                SearchDataOf(p)->m_FirstMatingMove = moves[i];
            return true;
        }
    }
    return false;
}
