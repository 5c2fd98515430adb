#include "engine/predicates/deepening_probes.h"

#include <algorithm>
#include <cstring>

#include "board/escapes.h"
#include "board/move_makers.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/king_neighbourhood.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/queen_rook_probe.h"
#include "engine/predicates/small_mate_probes.h"
#include "platform/scoped_guards.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/threads/heuristics_code.h"

namespace {

// A promotion or the capture of a figure within the last nine moves of
// the line.
bool HasRecentCaptureOrPromotion(const TChessboard& P)
{
    const TChessboard* q = &P;
    for (int k = 0; k < 9 && q->m_pParent; ++k, q = q->m_pParent) {
        const TMove& m = q->m_LastMove;
        const int kind = m.IsPass() ? 0 : PieceKind(q->m_pParent->m_Squares[m.m_nTo]);
        if (m.PromotionKind() != 0 || kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN ||
            kind == KIND_KNIGHT)
            return true;
    }
    return false;
}

int MenOnBoard(const TChessboard& P)
{
    int n = 0;
    for (uint8_t code : P.m_Squares)
        n += code != 0;
    return n;
}

// The reply position (White to move) is mated within 1, 3, ... plies up to
// its own and 13, searched without the zugzwang-triangle heuristic.
bool IsReplyMated(TChessboard& c)
{
    const uint16_t plies = c.m_nMoves;
    const uint32_t heuristics = c.m_nHeuristics;
    const uint32_t params = c.m_nHeurParams;
    bool mated = false;
    for (uint16_t i = 1; i <= std::min<uint16_t>(plies, 13) && !mated; i += 2) {
        c.m_nMoves = i;
        c.m_nHeuristics = heuristics & ~SH_ZUGZWANGTRIANGLES;
        c.m_nHeurParams = ComputeHeuristicsCode(c);
        mated = FindMateWhiteNode(c, true) == NODE_MATE;
        c.m_nMoves = plies;
        c.m_nHeuristics = heuristics;
        c.m_nHeurParams = params;
    }
    return mated;
}

}  // namespace

int8_t ProbeMateByIterativeDeepening(TChessboard& P, uint16_t first, uint16_t last, uint8_t testMateInOne)
{
    TSearchData& sd = *SearchDataOf(P);
    if (sd.m_Node.m_nProbeNesting || (testMateInOne && HasWhiteMateInOne(P)))
        return 0;
    if (sd.m_Probe.m_nDeepeningNesting == 0)
        sd.m_SmallProbes.m_pDeepeningRoot = &P;
    const TScopedByteCounter nesting(&sd.m_Probe.m_nDeepeningNesting);
    int8_t verdict = 0;
    for (uint32_t d = first; d <= last; d += 2) {
        if (d == 6 && MatesAfterReply(P))
            break;
        verdict = AuxiliaryProbeWhiteNode(P, static_cast<uint16_t>(d));
        if (verdict != 0)
            break;
    }
    return verdict;
}

int8_t TryProbeMateByIterativeDeepening(TChessboard& P)
{
    TSearchData& sd = *SearchDataOf(P);
    const int R = P.m_nRootMoves, h = P.m_nMoves;
    // 1. Not worth it, or not allowed here.
    if (R < 12 || h < 10 || sd.m_Node.m_nProbeNesting || sd.m_Probe.m_nDeepeningNesting ||
        ((P.m_nHeuristics & SH_ONECOLORPLAYPOSSIBLE) && ((P.m_nVetoMode & 3) == 1 || (P.m_nVetoMode & 3) == 2)) ||
        FindPrecalcEntryByMaterial(P) || HasWhiteMateInOne(P))
        return 0;
    // 2. Base depth and distance from the root.
    int c = R >= 15 ? 2 : 1, b = 0;
    if (R >= 21)
        b = std::min((R - 15) / 2, 51);
    // 3. A capture or promotion shortly before, with few figures left.
    const int figures = P.m_nWhiteQueens + P.m_nWhiteRooks + P.m_nWhiteBishops + P.m_nWhiteKnights +
                        P.m_nBlackQueens + P.m_nBlackRooks + P.m_nBlackBishops + P.m_nBlackKnights;
    const bool recent = figures <= 1 && P.m_pParent && HasRecentCaptureOrPromotion(P);
    // 4.-5. The limit.
    if (h < R - 2 * std::max(b, c) && (!recent || h < 7))
        c = 1;
    int limit = std::min(h - 1, 2 * c);
    if (R > 30) {
        if (h == R - 2)
            limit += 4;
        else if (h >= R - 6 || recent)
            limit += 2;
    }
    // 6. Two pawns about to promote in a small ending.
    if (limit > 6 && MenOnBoard(P) <= 7) {
        int runners = 0;
        for (int f = 0; f < 8; ++f) {
            runners += (P.m_Squares[48 + f] & 0xDF) == WP;
            runners += (P.m_Squares[8 + f] & 0xDF) == BP;
        }
        if (runners >= 2)
            limit = 6;
    }
    sd.m_SmallProbes.m_nDeepeningLimit = static_cast<uint16_t>(limit);
    return ProbeMateByIterativeDeepening(P, 2, static_cast<uint16_t>(limit), 0);
}

bool DoAllBlackMovesLoseWithin(TChessboard& P, uint16_t a)
{
    TMove moves[MAX_MOVES];
    int n = GenerateBlackMovesWithPass(P, moves, MAX_MOVES);
    if (a > 2) {
        n = ScoreBlackReplies(P, moves, n);
        if (n == 255)
            return false;
    }
    return DoesEveryBlackMoveLose(P, moves, n, [a](TChessboard& child) {
        return !(a <= 2 && IsRefutingBlackReply(child)) && ProbeQueenMateFromSquare(child, static_cast<uint16_t>(a - 1));
    });
}

uint16_t FindMoveByIncreasingDepth(TChessboard& P, TMove* move, uint16_t largest)
{
    for (uint16_t i = 1; i <= largest; ++i) {
        if (ProbeQueenMateFromSquareStoringMove(P, i)) {
            *move = SearchDataOf(P)->m_SmallProbes.m_StoredProbeMove;
            return i;
        }
    }
    return 0;
}

bool IsIndicatedMoveWinning(TChessboard& P, const TMove& indicated)
{
    TChessboard* child = CopyToNextPly(P);
    TMove move = indicated;
    if (MakeWhiteMove(*child, &move) != MOVE_MADE)
        return false;
    // Every reply counts: one that leads into the stored setup is known to
    // lose, each other one must be mated. Without a reply the move wins only
    // by mate, not by stalemate.
    TMove replies[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(*child, replies, MAX_MOVES);
    return DoesEveryBlackMoveLose(*child, replies, n, [](TChessboard& after) {
        return MatchesStoredQueenRookSetup(after) || IsReplyMated(after);
    });
}

int8_t AuxiliaryProbeWhiteNode(TChessboard& /*position*/, uint16_t /*depth*/)
{
    return 0;
}

bool FindPrecalcEntryByMaterial(const TChessboard& /*position*/)
{
    return false;
}

bool ProbeQueenMateFromSquare(TChessboard& P, uint16_t depth)
{
    return ProbeQueenAgainstRookWin(P, depth);
}

bool ProbeQueenMateFromSquareStoringMove(TChessboard& P, uint16_t depth)
{
    if (!ProbeQueenAgainstRookWinRecording(P, depth))
        return false;
    if (P.m_pSearchData && P.m_pSearchData->m_bSearchData)
        SearchDataOf(P)->m_SmallProbes.m_StoredProbeMove = SearchDataOf(P)->m_LineMove;
    return true;
}

bool MatchesStoredQueenRookSetup(const TChessboard& P)
{
    const TSearchData* sd = SearchDataOf(P);
    return sd && sd->m_bSearchData && MatchesStoredQueenRookSetup(P, sd->m_ZugzwangTriangle);
}
