#include "engine/forced_mate/material_searches.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/forced_mate/black_reply_tests.h"
#include "engine/forced_mate/material_gains.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/material_wins.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// The three searches share their walk and differ in what a White move is
// worth, when a gain counts at once and where the search goes on.
// Collect weighs like WinMaterial with promotions worth the new piece less
// the pawn, wants 11 clear while Black keeps a figure, and makes no king
// hunt at the last ply.
enum class TGoal : uint8_t { CaptureAll, EveryReplyLoses, WinMaterial, Collect };

constexpr uint8_t SEVENTH_RANK = 6;

bool Search(TChessboard& p, int plies, int16_t threshold, int16_t balance, int8_t edgeLimit, TGoal goal);

// The black king near enough to the edge for the hunt to count a position
// in which every Black reply loses a piece.
bool KingHuntHolds(TChessboard& after, int total, int8_t edgeLimit)
{
    if (edgeLimit < 2 || total < 0)
        return false;
    const int edge = std::max(EdgeDistance(after.m_nBlackKingFile), EdgeDistance(after.m_nBlackKingRank));
    return edge < edgeLimit && AllBlackRepliesAnswered(after);
}

// One White move (legal or refused by the maker) and the search after it.
bool WhiteMoveSucceeds(TChessboard& p, const TMove& candidate, int plies, int16_t threshold, int16_t balance,
                       int8_t edgeLimit, TGoal goal)
{
    // A promotion's new piece counts less the pawn when stripping Black or
    // collecting gains, and less a minor piece's worth when weighing a net
    // gain.
    const int promotionCost = goal == TGoal::CaptureAll || goal == TGoal::Collect ? 1 : 3;
    TChessboard* next = CopyToNextPly(p);
    TMove move = candidate;
    if (MakeWhiteMove(*next, &move) == MOVE_REFUSED)
        return false;
    int gain = CapturedValue(p, candidate);
    if (candidate.PromotionKind() != 0)
        gain += PieceValueTable[candidate.PromotionKind()] - promotionCost;
    const int total = balance + gain;
    if (total >= threshold) {
        const int counter = std::max(EvaluateBlackPromotions(*next), BestBlackCaptureValue(*next));
        const bool stands = total - counter >= threshold;
        if (stands && (goal == TGoal::CaptureAll        ? next->BlackPieceCount() == 0
                       : goal == TGoal::EveryReplyLoses ? gain > 1
                       : goal == TGoal::Collect         ? next->BlackPieceCount() == 0 || total - counter >= 11
                                                        : true))
            return true;
    }
    const int16_t newBalance = static_cast<int16_t>(total);
    if (goal == TGoal::CaptureAll || goal == TGoal::Collect)
        return plies > 1 && Search(*next, plies - 1, threshold, newBalance, edgeLimit, goal);
    if (plies <= 1)
        return KingHuntHolds(*next, total, edgeLimit);
    // A real capture hands the rest of the line to the plain material
    // search.
    const TGoal rest = goal == TGoal::EveryReplyLoses && gain >= 2 ? TGoal::WinMaterial : goal;
    return Search(*next, plies - 1, threshold, newBalance, edgeLimit, rest);
}

bool WhiteNode(TChessboard& p, int plies, int16_t threshold, int16_t balance, int8_t edgeLimit, TGoal goal)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (WhiteMoveSucceeds(p, moves[i], plies, threshold, balance, edgeLimit, goal))
            return true;
    return false;
}

bool BlackNode(TChessboard& p, int plies, int16_t threshold, int16_t balance, int8_t edgeLimit, TGoal goal)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, replies, MAX_MOVES);
    const int king = p.BlackKingSquare();
    const bool hunt = (goal == TGoal::EveryReplyLoses || goal == TGoal::WinMaterial) && edgeLimit >= 2;
    bool followed = false;
    for (int i = 0; i < n; ++i) {
        const TMove& reply = replies[i];
        if (hunt && reply.m_nFrom == king && !reply.IsPass()) {
            const int to = reply.m_nTo;
            if (std::min(EdgeDistance(SquareFile(to)), EdgeDistance(SquareRank(to))) <= edgeLimit - 2)
                continue;
        }
        TChessboard* next = CopyToNextPly(p);
        TMove move = reply;
        const uint8_t made = MakeBlackMove(*next, &move, 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made == MOVE_NO_MATE_LEFT)
            return false;
        followed = true;
        int loss = CapturedValue(p, reply);
        // A pawn about to promote is worth more than a pawn to the hunt.
        if ((goal == TGoal::EveryReplyLoses || goal == TGoal::WinMaterial) && (p.m_Squares[reply.m_nTo] & 0xDF) == WP &&
            SquareRank(reply.m_nTo) == SEVENTH_RANK)
            loss = 3;
        if (reply.PromotionKind() != 0)
            loss += PieceValueTable[reply.PromotionKind()] - 1;
        if (plies <= 1 ||
            !Search(*next, plies - 1, threshold, static_cast<int16_t>(balance - loss), edgeLimit, goal))
            return false;
    }
    return followed || p.m_nBlackKingChecker >= 0;
}

bool Search(TChessboard& p, int plies, int16_t threshold, int16_t balance, int8_t edgeLimit, TGoal goal)
{
    if (plies <= 0)
        return false;
    return p.IsWhiteToMove() ? WhiteNode(p, plies, threshold, balance, edgeLimit, goal)
                             : BlackNode(p, plies, threshold, balance, edgeLimit, goal);
}

}  // namespace

bool SearchCaptureAllBlackPieces(TChessboard& p, int plies, int16_t threshold, int16_t balance)
{
    return Search(p, plies, threshold, balance, 0, TGoal::CaptureAll);
}

bool SearchEveryBlackReplyLosesMaterial(TChessboard& p, int plies, int16_t threshold, int16_t balance,
                                        int8_t edgeLimit)
{
    return Search(p, plies, threshold, balance, edgeLimit, TGoal::EveryReplyLoses);
}

bool CanWhiteWinMaterial(TChessboard& p, int plies, int16_t threshold, int16_t balance, int8_t edgeLimit)
{
    return Search(p, plies, threshold, balance, edgeLimit, TGoal::WinMaterial);
}

bool DoesWhiteMoveGainMaterial(TChessboard& p, const TMove& move, int plies, int16_t threshold, int16_t balance)
{
    return WhiteMoveSucceeds(p, move, plies, threshold, balance, 0, TGoal::Collect);
}

bool SearchMaterialGain(TChessboard& p, int plies, int16_t threshold, int16_t balance)
{
    return Search(p, plies, threshold, balance, 0, TGoal::Collect);
}

int TestWhitePawnPromotionRun(TChessboard& p, int file, TMove* out)
{
    const int kingFile = p.m_nBlackKingFile;
    if (std::abs(kingFile - file) <= 1)
        return 0;
    if (p.m_nWhiteQueens == 0 && p.m_nWhiteRooks == 0)
        return 0;
    // The pieces: from the tracked squares when they are exact, else queens
    // then rooks from a1 to h8.
    uint8_t pieces[64];
    int count = 0;
    if (p.m_bTrackWhitePieces) {
        if (p.m_nWhiteQueens)
            pieces[count++] = p.m_nWhiteQueenSquare;
        for (int i = 0; i < p.m_nWhiteRooks && i < 2; ++i)
            pieces[count++] = p.m_WhiteRookSquares[i];
    } else {
        for (uint8_t kind : {WQ, WR})
            for (int s = 0; s < 64; ++s)
                if (p.m_Squares[s] == kind)
                    pieces[count++] = static_cast<uint8_t>(s);
    }
    const int low = std::min(file, kingFile), high = std::max(file, kingFile);
    int written = 0;
    for (int i = 0; i < count; ++i) {
        TMove moves[MAX_MOVES];
        int n = GetWhitePieceMoves(p, pieces[i], moves, MAX_MOVES);
        n = FilterLegalWhiteMoves(p, moves, n);
        for (int j = 0; j < n; ++j) {
            const int tf = SquareFile(moves[j].m_nTo);
            if (tf > low && tf < high &&
                !CanBlackCaptureOnWithSquareVacated(p, tf, SquareRank(moves[j].m_nTo), pieces[i]))
                out[written++] = moves[j];
        }
    }
    return written;
}
