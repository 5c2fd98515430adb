#include "shell/defence_ranking.h"

#include <algorithm>
#include <cstring>

#include "board/move_makers.h"
#include "board/notation.h"
#include "board/perft.h"
#include "board/validation.h"
#include "shell/current_solve.h"
#include "shell/threats.h"

namespace {

// White's single threat after a pass of Black, or the null move.
TMove SingleThreat(const TChessboard& position)
{
    TThreatMap threats;
    for (uint16_t plies = 1; plies <= MaxThreatPlies && plies < position.m_nMoves; plies += 2)
        if (FindThreatAfterNullMove(position, plies, threats))
            break;
    if (threats.size() == 1 && threats.begin()->second.size() == 1)
        return threats.begin()->second.front().first;
    return TMove{};
}

bool IsQueenPromotionOf(const TMove& queen, const TMove& other)
{
    return queen.m_nFrom == other.m_nFrom && queen.m_nTo == other.m_nTo && queen.PromotionKind() == KIND_QUEEN &&
           other.PromotionKind() != 0 && other.PromotionKind() != KIND_QUEEN;
}

}  // namespace

TDefenceRanking RankBlackDefences(TChessProblem& problem, const TChessboard& position)
{
    TDefenceRanking ranking;
    TOwnedChessboard work;
    std::memcpy(work->m_Squares, position.m_Squares, 64);
    work->m_nMoves = work->m_nRootMoves = position.m_nMoves;
    work->m_bTrackWhitePieces = 0;
    if (position.m_nMoves < 2 || !ValidatePositionQuiet(*work, true) || work->IsWhiteToMove())
        return ranking;
    const TMove threat = SingleThreat(*work);
    const bool withThreat = threat.m_nFrom != threat.m_nTo;
    TMove defences[MAX_MOVES];
    const int n = GenerateLegalMoves(*work, defences, MAX_MOVES);
    std::vector<TDefenceCandidate> all;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(*work);
        TMove defence = defences[i];
        if (MakeBlackMoveForAnalysis(*after, &defence, 0) == MOVE_REFUSED)
            continue;
        const TCurrentSolve mates = SolveFromCurrentPosition(problem, *after, true);
        if (mates.m_bStopped) {
            ranking.m_bStopped = 1;
            return ranking;
        }
        // A defence White cannot mate after is no tie of mated defences:
        // the caller has it from the search already.
        if (mates.m_Solutions.Size() == 0)
            return ranking;
        TDefenceCandidate candidate;
        candidate.m_Move = defences[i];
        candidate.m_sText = LongMoveText(*work, defences[i]);
        candidate.m_nMatePlies = mates.m_nPlies;
        candidate.m_nMatingMoves = mates.m_nShortestCount;
        candidate.m_bThreatOnly = withThreat && mates.m_nShortestCount == 1 &&
                                  IsSameMove(mates.m_Solutions.m_Moves.front(), threat);
        all.push_back(candidate);
    }
    if (all.empty())
        return ranking;
    // Hardest for White: the longest shortest mate, then the fewest mating
    // first moves.
    const auto harder = [](const TDefenceCandidate& a, const TDefenceCandidate& b) {
        if (a.m_nMatePlies != b.m_nMatePlies)
            return a.m_nMatePlies > b.m_nMatePlies;
        return a.m_nMatingMoves < b.m_nMatingMoves;
    };
    std::stable_sort(all.begin(), all.end(), harder);
    for (const TDefenceCandidate& candidate : all)
        if (!harder(all.front(), candidate))
            ranking.m_Candidates.push_back(candidate);
    std::stable_partition(ranking.m_Candidates.begin(), ranking.m_Candidates.end(),
                          [](const TDefenceCandidate& c) { return !c.m_bThreatOnly; });
    ranking.m_nEquivalentSplit = static_cast<size_t>(std::count_if(
        ranking.m_Candidates.begin(), ranking.m_Candidates.end(), [](const TDefenceCandidate& c) { return !c.m_bThreatOnly; }));
    // An under-promotion tied with the queen promotion on the same squares
    // gives way to it.
    auto& first = ranking.m_Candidates.front();
    for (size_t i = 1; i < ranking.m_Candidates.size(); ++i)
        if (IsQueenPromotionOf(ranking.m_Candidates[i].m_Move, first.m_Move) &&
            (first.m_bThreatOnly || !ranking.m_Candidates[i].m_bThreatOnly)) {
            std::swap(first, ranking.m_Candidates[i]);
            break;
        }
    return ranking;
}
