#include "shell/black_defence.h"

#include <cstring>
#include <memory>
#include <vector>

#include "board/perft.h"
#include "board/validation.h"
#include "platform/sync.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "engine/threads/black_defence.h"
#include "problem/chess_problem.h"
#include "problem/problem_registers.h"
#include "problem/start_position.h"
#include "registers/temporary/rw_spin_lock.h"
#include "registers/temporary/temporary_register.h"
#include "shell/defence_ranking.h"
#include "shell/move_values.h"
#include "registers/global/global_register.h"
#include "shell/scratch_register.h"
#include "shell/threats.h"
#include "board/move_makers.h"


uint32_t SolveCopyForDefence(TChessProblem& problem, TSearchData* searchData)
{
    try {
        auto copy = std::make_unique<TChessProblem>(problem);
        TChessboard& start = *copy->m_pStartBoard;
        const uint16_t plies = start.m_nRootMoves;
        ValidateStartPosition(start, plies, true, nullptr);
        TMoveList results;
        FindMateAtRoot(&start, plies, &results, 0, 0, 0, 1, 1, 1);
        const uint32_t word = start.m_nHeuristics;
        if ((word & SH_KEYWHITEFIGURE) && searchData && searchData->m_HeuristicBytesA.m_nKeyWhiteFigureSquare == 255) {
            const TSearchData* own = SearchDataOf(start);
            searchData->m_HeuristicBytesA.m_nKeyWhiteFigureSquare = own->m_HeuristicBytesA.m_nKeyWhiteFigureSquare;
            searchData->m_HeuristicBytesA.m_bKeyFigureOnLine = own->m_HeuristicBytesA.m_bKeyFigureOnLine;
        }
        return word;
    } catch (...) {
        return 0;
    }
}

bool FindOnlyReplyAvoidingShortMate(TChessboard& position, TMove& move)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(position, replies, MAX_MOVES);
    int surviving = 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(position);
        TMove reply = replies[i];
        if (MakeBlackMoveForAnalysis(*after, &reply, 0) == MOVE_REFUSED)
            continue;
        const int left = after->m_nMoves;
        if (WhiteForcesMateWithin(*after, 1) || (left > 3 && WhiteForcesMateWithin(*after, 3)))
            continue;
        if (++surviving > 1)
            return false;
        move = replies[i];
    }
    return surviving == 1;
}

bool FindBlackDefenceInGlobalRegister(TChessboard& position, TBlackDefence& answer)
{
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(position, legal, MAX_MOVES);
    if (n == 0)
        return false;
    TBlackDefence found;
    uint16_t longest = 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(position);
        TMove move = legal[i];
        if (MakeBlackMoveForAnalysis(*after, &move, 0) == MOVE_REFUSED)
            continue;
        const uint16_t value = GetGlobalRegisterValue(*after);
        if (value == GLOBAL_VALUE_UNKNOWN)
            return false;
        if (value == 0 || value > after->m_nMoves) {
            // No mate within the plies left: a proven refutation.
            if (!found.m_bRefutationFound) {
                found.m_Defence = legal[i];
                found.m_bRefutationFound = 1;
            }
        } else if (!found.m_bRefutationFound && value > longest) {
            longest = value;
            found.m_Defence = legal[i];
        }
    }
    found.m_nVerdict = found.m_bRefutationFound ? 0 : 1;
    found.m_bFromRegister = 1;
    answer = found;
    return true;
}

TMove ChooseDefenceByElimination(TChessboard& position)
{
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(position, legal, MAX_MOVES);
    std::vector<TMove> left(legal, legal + n);
    // Stages of growing cost: moves mated in one go first, then those mated
    // in two, while more than one move is left.
    for (const int plies : {1, 3}) {
        for (size_t k = 0; k < left.size() && left.size() > 1;) {
            TChessboard* after = CopyToNextPly(position);
            TMove move = left[k];
            const bool played = MakeBlackMoveForAnalysis(*after, &move, 0) != MOVE_REFUSED;
            if (!played || (after->m_nMoves >= plies && WhiteForcesMateWithin(*after, plies)))
                left.erase(left.begin() + static_cast<long>(k));
            else
                ++k;
        }
    }
    return left.empty() ? TMove{} : left.front();
}

TBlackDefence FindBlackDefence(TChessProblem& problem, const TChessboard& position)
{
    TBlackDefence answer;
    const uint16_t plies = position.m_nMoves;
    if (plies == 0 || plies % 2 != 0)
        return answer;
    // The analysis runs on a board of its own, so that the shown position
    // and its ply stack stay as they are.
    TOwnedChessboard work;
    std::memcpy(work->m_Squares, position.m_Squares, 64);
    work->m_nMoves = work->m_nRootMoves = plies;
    work->m_bTrackWhitePieces = 0;
    if (!ValidatePositionQuiet(*work, true) || work->IsWhiteToMove())
        return answer;
    TMove legal[MAX_MOVES];
    const int count = GenerateLegalMoves(*work, legal, MAX_MOVES);
    if (count == 0)
        return answer;
    if (count == 1) {
        answer.m_Defence = legal[0];
        answer.m_bSingleReply = 1;
        return answer;
    }
    if (FindBlackDefenceInGlobalRegister(*work, answer))
        return answer;
    if (FindOnlyReplyAvoidingShortMate(*work, answer.m_Defence)) {
        answer.m_bSingleReply = 1;
        answer.m_bPreventsShortMate = 1;
        return answer;
    }
    TScratchRegister scratch(problem, problem.m_pStartBoard ? problem.m_pStartBoard->m_nRootMoves : plies);
    // Without special heuristics the search is exhaustive: the defence it
    // names is a proven one.
    work->m_nPass = 2;
    work->m_nHeuristics = 0;
    // A pause or skip left from an earlier solve must not cut this search;
    // a stop asked for meanwhile is repeated by the window until it ends.
    TakeInterruptLevel(problem);
    answer.m_nVerdict = RunBlackDefenceSearch(problem, *work) > 0 ? 1 : 0;
    answer.m_bStopped = TakeInterruptLevel(problem) != 0 ? 1 : 0;
    answer.m_Defence =
        problem.m_vAnalysedMoves.empty() ? ChooseDefenceByElimination(*work) : problem.m_vAnalysedMoves.front();
    // Refutations are kept with flag 0, the elected best mated defence with 1.
    answer.m_bRefutationFound = !problem.m_vAnalysedMoves.empty() &&
                                (problem.m_vAnalysedMoveFlags.empty() || problem.m_vAnalysedMoveFlags.front() == 0);
    // White mates after every defence: on short positions the defences are
    // ranked by how hard they make White's task (proven lengths only).
    const uint16_t limit = (problem.m_nSolveMode & 1) ? RankingPliesLimit : RankingPliesLimitAllSolutions;
    if (answer.m_nVerdict > 0 && !answer.m_bStopped && !answer.m_bRefutationFound && plies <= limit) {
        const TDefenceRanking ranking = RankBlackDefences(problem, *work);
        if (ranking.m_bStopped)
            answer.m_bStopped = 1;
        else if (!ranking.m_Candidates.empty())
            answer.m_Defence = ranking.m_Candidates.front().m_Move;
    }
    return answer;
}
