#include "engine/predicates/queen_rook_probe.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/predicates/deepening_probes.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/promotion_race.h"
#include "engine/predicates/square_pair.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/predicates/white_move_order.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/register_access.h"
#include "problem/chess_problem.h"

namespace {

bool HasSearchData(const TChessboard& p) { return p.m_pSearchData && p.m_pSearchData->m_bSearchData; }

// The last move won the rook and the queen survives (or White keeps a
// second queen).
bool KeepsQueenAfterRookCapture(const TChessboard& after)
{
    if (after.m_nWhiteQueens >= 2)
        return true;
    int queen = after.m_nWhiteQueenSquare;
    if (!after.m_bTrackWhitePieces || queen >= 64)
        for (queen = 0; queen < 64 && after.m_Squares[queen] != WQ; ++queen) {
        }
    if (queen >= 64)
        return false;
    const int f = SquareFile(queen), r = SquareRank(queen);
    const bool nextToKing = KingDistance(queen, after.BlackKingSquare()) == 1;
    const int checker = after.m_nBlackKingChecker;
    if (checker < 0 || checker == queen) {
        uint8_t taker = 0;
        const bool lost = (nextToKing && !IsSquareAttackedByWhiteEx(after, f, r)) ||
                          FindUnpinnedBlackAttackerExceptKing(after, f, r, &taker);
        return !lost;
    }
    if (!nextToKing)
        return true;
    TChessboard& p = const_cast<TChessboard&>(after);
    const int king = p.BlackKingSquare();
    p.m_Squares[king] = 0;
    const bool guarded = IsSquareAttackedByWhite(p, f, r);
    p.m_Squares[king] = BK;
    return guarded;
}

bool Probe(TChessboard& p, int depth, bool record)
{
    // 1. Preconditions.
    if (!p.m_nWhiteQueens || IsInterruptAimedAtThread(p))
        return false;
    // 2. The last White move: the rook must fall, or mate.
    if (depth <= 1) {
        if (p.m_nBlackQueens || p.m_nBlackRooks > 1)
            return false;
        if (!p.m_nBlackRooks)
            return true;
        int rook = 0;
        while (rook < 64 && p.m_Squares[rook] != BR)
            ++rook;
        return (rook < 64 && CanWhiteWinPieceOn(p, SquareFile(rook), SquareRank(rook))) || HasWhiteMateInOne(p);
    }
    // 3. White's moves, ordered by their threat when the probe is deep.
    TMove moves[MAX_MOVES];
    int n = ListWhiteMovesOrEvasions(p, moves);
    if (depth > 3)
        n = ScoreAndSortWhiteMovesByThreat(p, moves, n);
    for (int i = 0; i < n; ++i) {
        const bool takesRook = p.m_Squares[moves[i].m_nTo] == BR;
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*next, &move))
            continue;
        bool success = takesRook && next->m_nWhiteQueens && KeepsQueenAfterRookCapture(*next);
        if (!success)
            success = (next->m_nBlackKingChecker >= 0 || ProbeMateFromCopy(*next, false)) &&
                      DoAllBlackMovesLoseWithin(*next, static_cast<uint16_t>(depth));
        if (success) {
            // 4. The recording form keeps the winning move.
            if (record && HasSearchData(p))
                SearchDataOf(p)->m_LineMove = moves[i];
            return true;
        }
    }
    return false;
}

}  // namespace

bool ProbeQueenAgainstRookWin(TChessboard& p, int depth) { return Probe(p, depth, false); }

bool ProbeQueenAgainstRookWinRecording(TChessboard& p, int depth) { return Probe(p, depth, true); }
