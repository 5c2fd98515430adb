// The body of FilterBlackDefences, one template for every copy of the
// filter. Included by the file of its instantiations (and by tests that
// build a copy of their own); callers include filter_black_defences.h.
#pragma once

#include <climits>

#include "board/attacks.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_facts.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_filter_repetition.h"
#include "engine/black/defence_filter_services.h"
#include "engine/black/filter_black_defences.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_reply_scores.h"
#include "engine/predicates/blocked_figure_tests.h"
#include "engine/predicates/counterplay.h"
#include "engine/predicates/deepening_probes.h"
#include "engine/predicates/defence_filter_tests.h"
#include "engine/predicates/search_predicates.h"
#include "engine/forced_mate/pawn_race_tests.h"
#include "board/escapes.h"
#include "engine/runtime/moves_log.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/search/register_access.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"

namespace defence_filter_detail {

// The handling of a move did not end the filter.
constexpr int GO_ON = INT_MIN;

// Plies left from which Black's checks are examined for a forced mate of
// White, and from which the longer parry test is affordable.
constexpr int BLACK_MATE_CHECK_PLIES = 17;
constexpr int BLACK_MATE_PARRY_PLIES = 29;
// Plies left from which the mobility adjustment and the rook approach run.
constexpr int MOBILITY_PLIES = 17;
constexpr int ROOK_APPROACH_PLIES = 12;

// Raises the thread's filter nesting for one call and lowers it however the
// call ends, an exception included.
class TFilterNesting {
public:
    TFilterNesting(TSearchData& data, const TChessboard& position) : m_Data(data)
    {
        if (m_Data.m_DefenceFilter.m_nNesting++ == 0)
            m_Data.m_DefenceFilter.m_pOutermost = &position;
    }
    ~TFilterNesting()
    {
        if (--m_Data.m_DefenceFilter.m_nNesting == 0)
            m_Data.m_DefenceFilter.m_pOutermost = nullptr;
    }
    TFilterNesting(const TFilterNesting&) = delete;  // lowers once
    TFilterNesting& operator=(const TFilterNesting&) = delete;

private:
    TSearchData& m_Data;
};

inline void RaisePlyResult(TSearchData& sd, int ply, int value)
{
    if (sd.m_PlyResult[ply] < value)
        sd.m_PlyResult[ply] = static_cast<int16_t>(value);
}

// The move made on the next ply: MOVE_REFUSED, MOVE_MADE or
// MOVE_NO_MATE_LEFT. A pass (from = to) is Black's pass.
inline uint8_t MakeListedMove(TChessboard& position, const TMove& listed, TChessboard** next)
{
    *next = CopyToNextPly(position);
    if (listed.IsPass())
        return MakeBlackPassMove(**next);
    TMove move = listed;
    return MakeBlackMove(**next, &move, 0);
}

// White, checked by the Black move on `next`, is mated or cannot stop
// Black's mate: the node holds no mate for White.
inline bool DoesBlackCheckWin(const TChessboard& position, TChessboard& next, bool captured)
{
    if (!CanWhiteKingEscapeCheck(next))
        return true;
    if (position.m_nMoves < BLACK_MATE_CHECK_PLIES)
        return false;
    TChessboard& p = const_cast<TChessboard&>(position);
    const int checker = next.m_nWhiteKingChecker;
    const bool doubleCheck = checker == 64;
    const bool queenClose = !doubleCheck && next.m_Squares[checker] == BQ &&
                            KingDistance(checker, next.WhiteKingSquare()) <= 2;
    if (!doubleCheck && !queenClose && CountWhiteKingFreeSquaresWithKingLifted(p) > 3)
        return false;
    if (!doubleCheck && !captured && CanWhiteTakeOnFilterSquare(next, checker))
        return false;
    if (!HasWhiteMoveAvoidingBlackMate(next))
        return true;
    return position.m_nMoves >= BLACK_MATE_PARRY_PLIES && CountWhiteKingFreeSquaresWithKingLifted(p) <= 2 &&
           !CanWhiteParryBlackMateThreat(next);
}

// The temporary register's answer for the next-ply board: 0 no mate within
// its plies, 255 no mate known only under this heuristics setting, other
// values nothing that decides the node.
inline uint8_t LookUpNextPly(TChessboard& next)
{
    TChessProblem* problem = next.m_pProblem;
    if (!problem || !problem->m_TemporaryRegister || !RegisterKeyRuleHolds(next))
        return REGISTER_NOT_HELD;
    TRestrictedRegisterKey key(next);
    return problem->m_TemporaryRegister->Find(next.m_nMoves, next, next.m_nHeuristics, next.m_nHeurParams);
}

// A board's last move captured a piece (its parent held one on the
// to-square).
inline uint8_t CapturedByLastMove(const TChessboard& board)
{
    const TMove& m = board.m_LastMove;
    if (!board.m_pParent || m.m_nFrom == m.m_nTo)
        return 0;
    return board.m_pParent->m_Squares[m.m_nTo];
}

inline bool IsFigureCode(uint8_t code)
{
    return PieceKind(code) >= KIND_BISHOP;
}

// The interrupt asks this thread to skip the move under search, and the
// probe started above the skip ply.
inline bool IsSkipAimedHere(const TChessboard& position, const TSearchData& sd)
{
    TChessProblem* problem = position.m_pProblem;
    if (!problem || problem->m_nInterrupt.load(std::memory_order_relaxed) != 2)
        return false;
    bool aimed;
    {
        platform::TSpinFlagLock lock(problem->m_bInterruptLock);
        const int16_t slot = problem->m_nInterruptSlot.load();
        aimed = problem->m_nInterrupt.load() == 2 && (slot == -1 || slot == sd.m_nWorkerSlot);
    }
    const TChessboard* root = sd.m_SmallProbes.m_pDeepeningRoot;
    return aimed && root && root->m_nMoves < static_cast<uint16_t>(problem->m_nSkipMoveNumber);
}

// The rule of a forced second probe run on a capture by Black's move into
// `board` (from its parent).
inline bool CaptureForcesProbe(const TChessboard& board, bool surroundedCase)
{
    const uint8_t taken = CapturedByLastMove(board);
    if (!taken)
        return false;
    if (!surroundedCase)
        return IsFigureCode(taken);
    if (PieceKind(taken) != KIND_PAWN)
        return true;
    const int to = board.m_LastMove.m_nTo;
    const int above = to + 8 < 64 ? to + 8 : to;
    return std::abs(board.m_nBlackKingFile - SquareFile(to)) <= 2 &&
           std::abs(board.m_nBlackKingRank - SquareRank(above)) <= 1 &&
           HasBlackKingFlightSquare(board, board.m_nBlackKingFile, board.m_nBlackKingRank);
}

// Every kept move is probed in the second run, not only the sharp ones.
inline bool IsSecondProbeRunForced(const TChessboard& p)
{
    const int whiteHeavy = p.m_nWhiteRooks + p.m_nWhiteQueens, blackHeavy = p.m_nBlackRooks + p.m_nBlackQueens;
    const int minors = p.m_nWhiteBishops + p.m_nWhiteKnights + p.m_nBlackBishops + p.m_nBlackKnights;
    if (p.m_nRootMoves - p.m_nMoves <= 8 && whiteHeavy == 0 && (blackHeavy == 0 || (blackHeavy == 1 && minors < 7)))
        return true;
    const TChessboard* p1 = p.m_pParent;
    if (!p1 || !p1->m_pParent)
        return false;
    const bool surrounded = whiteHeavy == 0 && p.m_nWhiteBishops + p.m_nWhiteKnights <= 2 &&
                            (p.m_nHeuristics & SH_ASSERTBLACKKINGSURROUNDED);
    if (CaptureForcesProbe(*p1, surrounded) || p1->m_LastMove.PromotionKind())
        return true;
    const TChessboard* p2 = p1->m_pParent;
    const TChessboard* p3 = p2->m_pParent;
    return p3 && p3->m_pParent && p2->m_nBlackKingChecker >= 0 && CaptureForcesProbe(*p3, surrounded);
}

// The medium horizon lets the probes run only after a recent promotion or
// capture of a figure.
inline bool MayProbeNearHorizon(const TChessboard& p, const TFilterNodeFacts& node)
{
    if (!node.m_bMediumHorizon)
        return true;
    if (p.m_nMoves <= 11)
        return false;
    if (p.m_nRootMoves - p.m_nMoves <= 9)
        return true;
    if (node.m_nWhiteFigures + node.m_nBlackFigures > 1 || !p.m_pParent)
        return false;
    int boards = 0;
    for (const TChessboard* b = &p; b->m_pParent && boards < 9; b = b->m_pParent, ++boards)
        if (b->m_LastMove.PromotionKind() || IsFigureCode(CapturedByLastMove(*b)))
            return true;
    return false;
}

// Step 1 of a move: make it, drop it or end the node; then the repetition
// test, Black's mating check, the register and the pruning test; then the
// scoring rules. Answers GO_ON or the filter's result.
template <TFilterCopy Copy, typename Services>
int HandleMove(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv, TMove* moves, int i)
{
    TChessboard& position = *node.m_pPosition;
    TSearchData& sd = *node.m_pSearchData;
    TMove* entry = &moves[i];
    TChessboard* next;
    // 1. The move on the next ply.
    const uint8_t made = MakeListedMove(position, *entry, &next);
    if (made == MOVE_NO_MATE_LEFT) {
        moves[0] = *entry;
        return 1;
    }
    if (made == MOVE_REFUSED) {
        entry->m_nScore = FILTER_KEY_DROPPED;
        return GO_ON;
    }
    // 2. What moved and what it took.
    mv.m_pEntry = entry;
    mv.m_Move = *entry;
    mv.m_pNext = next;
    mv.m_nPass = position.m_nPass;
    mv.m_nMovingPiece = position.m_Squares[entry->m_nFrom];
    mv.m_nCapturedKind = entry->m_nTo != entry->m_nFrom ? PieceKind(position.m_Squares[entry->m_nTo]) : 0;
    mv.m_nFreeSquaresAfter = 0;
    mv.m_nPruningResult = 0;
    const int plies = position.m_nMoves;
    // 3. Repetition.
    TChessProblem* problem = position.m_pProblem;
    const bool singleWhiteUnit = problem && problem->m_nStartWhiteMen == 1;
    if (plies > 13 || (position.m_nPass < 2 && !singleWhiteUnit)) {
        uint16_t repeated = 0;
        const uint16_t working = problem ? problem->m_nPlies : position.m_nRootMoves;
        switch (TestFilterRepetition(*next, singleWhiteUnit, working, &repeated)) {
        case TFilterRepetition::None: break;
        case TFilterRepetition::VerdictNow:
            RaisePlyResult(sd, plies - 1, repeated);
            return NODE_REPETITION;
        case TFilterRepetition::SearchFirst:
            entry->m_nScore = FILTER_KEY_LOWEST;
            return GO_ON;
        case TFilterRepetition::Deferred:
            run.m_bRepetition = true;
            if (repeated < run.m_nLowestRepetitionPlies)
                run.m_nLowestRepetitionPlies = repeated;
            return GO_ON;
        }
    }
    // 4. Black's check that mates White or that White cannot survive.
    if (next->m_nWhiteKingChecker >= 0 && !node.m_bMediumHorizon &&
        DoesBlackCheckWin(position, *next, mv.m_nCapturedKind != 0)) {
        if constexpr (Copy.m_bLogMoves)
            LogAnalysisMove(*next, *entry, true);
        return NODE_NOTHING;
    }
    if (!node.m_bShortHorizon) {
        // 5.1 The temporary register.
        const bool deepEnough = next->m_nMoves > 2;
        if (!node.m_bMediumHorizon && next->m_nRootMoves > 9 && deepEnough) {
            const uint8_t known = LookUpNextPly(*next);
            if (known == REGISTER_NO_MATE)
                return NODE_NOTHING;
            if (known == REGISTER_NO_MATE_UNDER_SETTING)
                return NODE_DOUBTFUL;
        }
        // 5.2 The black king's room after the move.
        mv.m_nFreeSquaresAfter = static_cast<uint8_t>(CountBlackKingFreeSquaresLifted(*next));
        if (mv.m_nFreeSquaresAfter > const_cast<TFilterNodeFacts&>(node).m_nBestFreeSquaresAfter)
            const_cast<TFilterNodeFacts&>(node).m_nBestFreeSquaresAfter = mv.m_nFreeSquaresAfter;
    }
    // 6. The pruning test.
    if constexpr (Copy.m_nPruning != TFilterPruning::None) {
        if (position.m_nPass <= 1) {
            const int8_t r = Services::Prune(*next, entry, Copy.m_nPruning);
            mv.m_nPruningResult = r;
            if (r > 0) {
                if constexpr (Copy.m_bLogMoves)
                    LogAnalysisMove(*next, *entry, true);
                if (r == 3)
                    sd.m_PlyResult[plies] = sd.m_PlyResult[plies - 1];
                return -r;
            }
        }
    }
    // 7. After a near repetition the moves are only tested.
    if (run.m_bRepetition)
        return GO_ON;
    // 8. Starting scores.
    mv.m_nStartScore = mv.m_nPruningResult < 0 ? -2 : 0;
    mv.m_nCoarse = mv.m_nFine = mv.m_nStartScore;
    // 9. The scoring rules, the closing rules storing the key.
    using TRuleGroup = int (*)(const TFilterNodeFacts&, TFilterRunFacts&, TFilterMoveValues&);
    static constexpr TRuleGroup groups[] = {
        ApplyFirstScoringRules,   ApplyCheckAndPinRules,  ApplySpecialHeuristicRules,
        ApplyCaptureRules,        ApplyApproachAndPromotionRules, ApplyKingMoveRules,
        ApplyPawnAndFigureMoveRules, ApplyQueenThreatRules, ApplyPromotionRules,
        ApplyKingRingAndExchangeRules, ApplyClosingRules,
    };
    for (const TRuleGroup group : groups) {
        const int verdict = group(node, run, mv);
        if (verdict < 0) {
            if (verdict == NODE_REPETITION)
                sd.m_PlyResult[plies] = sd.m_PlyResult[plies - 1];
            return verdict;
        }
    }
    return GO_ON;
}

// Black in check and short of room: the defences after which Black
// survives White's checks come first.
inline void AdjustKeysByMobility(const TFilterNodeFacts& node, const TFilterRunFacts& run, TMove* moves, int count)
{
    TChessboard& p = *node.m_pPosition;
    if (node.m_bMediumHorizon || p.m_nMoves < MOBILITY_PLIES || run.m_bQuietKing || node.m_nProbeNestingOnEntry != 0 ||
        p.m_nBlackKingChecker < 0 || node.m_nFreeSquaresBefore <= 1 || node.m_nBestFreeSquaresAfter >= 2)
        return;
    for (int i = 0; i < count; ++i) {
        TChessboard* next;
        if (MakeListedMove(p, moves[i], &next) != MOVE_REFUSED && CanBlackSurviveWhiteChecks(*next, 3))
            moves[i].m_nScore = LowerFilterKey(moves[i].m_nScore, 5);
    }
}

// Ascending by key; equal keys keep their order. In plain order only the
// dropped moves go to the end.
inline void SortFilterMoves(TMove* moves, int count)
{
    if (AreDefencesInPlainOrder())
        for (int i = 0; i < count; ++i)
            if (moves[i].m_nScore != FILTER_KEY_DROPPED)
                moves[i].m_nScore = 0;
    SortMovesByKey(moves, moves + count, count);
}

// The end-phase probes over the kept moves: 0, or the verdict to return.
template <TFilterCopy Copy>
int RunEndPhaseProbes(const TFilterNodeFacts& node, TMove* moves, int n)
{
    TChessboard& p = *node.m_pPosition;
    TSearchData& sd = *node.m_pSearchData;
    const uint32_t h = p.m_nHeuristics;
    const int plies = p.m_nMoves;
    if (h == 0 || p.m_nPass > 1 || !MayProbeNearHorizon(p, node))
        return 0;
    // 2. Preconditions of both runs.
    if (p.m_nRootMoves <= 11 || plies <= 9 || sd.m_Node.m_nProbeNesting != 0 ||
        ((h & SH_ONECOLORPLAYPOSSIBLE) && (p.m_nVetoMode & 3) != 0 && (p.m_nVetoMode & 3) != 3))
        return 0;
    // 3. The first run: every kept move but the first.
    sd.m_SmallProbes.m_nDeepeningLimit = 0;
    for (int i = 1; i < n; ++i) {
        TChessboard* next;
        if (MakeListedMove(p, moves[i], &next) == MOVE_REFUSED)
            continue;
        const int8_t r = TryProbeMateByIterativeDeepening(*next);
        if (r == 0)
            continue;
        if constexpr (Copy.m_bLogMoves)
            LogAnalysisMove(*next, moves[i], true);
        if (r == 3) {
            if (!IsSkipAimedHere(p, sd))
                sd.m_PlyResult[plies] = sd.m_PlyResult[plies - 1];
            return NODE_REPETITION;
        }
        return -r;
    }
    // 4. The second run.
    if (plies <= 13 || sd.m_bAuxiliaryRun ||
        (h & (SH_SEASNAKE | SH_USEBLOCKBLACKPAWNSLEVEL | SH_ZUGZWANGTRIANGLES | SH_ONECOLORPLAYPOSSIBLE |
              SH_SWEEPINGWHITEROOK)) ||
        ((h & SH_FINDFORCEDMATE) && sd.VerifyHeuristics <= 0 && !sd.m_bCustomHeuristics && !sd.m_bPreliminaryPass))
        return 0;
    const bool forced = IsSecondProbeRunForced(p);
    const int L = plies < 21 || (h & SH_FINDFORCEDMATE) ? 6 : 8;
    const int s = sd.m_SmallProbes.m_nDeepeningLimit + 2;
    if (s > L)
        return 0;
    for (int i = s == L ? 1 : 0; i < n; ++i) {
        TChessboard* next;
        if (MakeListedMove(p, moves[i], &next) == MOVE_REFUSED)
            continue;
        if (!forced) {
            const int to = moves[i].m_nTo;
            const uint8_t moving = p.m_Squares[moves[i].m_nFrom];
            const bool sharp =
                IsFigureCode(CapturedByLastMove(*next)) || moves[i].PromotionKind() ||
                IsLastMoveOntoBlockedFigureSquare(*next) ||
                (moving == BP && TestBlackPawnOnSquare(*next, SquareFile(to), SquareRank(to), false)) ||
                ((h & SH_ASSERTBLACKKINGSURROUNDED) && moving == BK &&
                 CanBlackKingReachOpenArea(*next, 2, next->m_nBlackKingFile, next->m_nBlackKingRank));
            if (!sharp)
                continue;
        }
        if (FindPrecalcEntryByMaterial(*next))
            continue;
        const int8_t r = ProbeMateByIterativeDeepening(*next, static_cast<uint16_t>(s), static_cast<uint16_t>(L), 1);
        if (r == 0)
            continue;
        if constexpr (Copy.m_bLogMoves)
            LogAnalysisMove(*next, moves[i], true);
        if (r == 3)
            sd.m_PlyResult[plies] = sd.m_PlyResult[plies - 1];
        return -r;
    }
    return 0;
}

}  // namespace defence_filter_detail

template <TFilterCopy Copy, typename Services>
int FilterBlackDefences(TChessboard& position, int count, TMove* moves)
{
    using namespace defence_filter_detail;
    static_assert(Copy.m_nPruning != TFilterPruning::Logging || Copy.m_bLogMoves,
                  "the logging pruning test belongs to a copy that logs its moves");
    TSearchData& sd = *SearchDataOf(position);
    // 1. Entry: the nesting, the node facts.
    TFilterNesting nesting(sd, position);
    TFilterNodeFacts node;
    node.m_pPosition = &position;
    node.m_pSearchData = &sd;
    node.m_Copy = Copy;
    ComputeFilterNodeFacts(node);
    TFilterRunFacts run;
    TFilterMoveValues mv;
    const int plies = position.m_nMoves;
    bool rookApproach = false;
    for (;;) {
        // 2. A scoring run over the list.
        ComputeFilterRunFacts(node, run);
        for (int i = 0; i < count; ++i) {
            run.m_nMoveIndex = static_cast<uint16_t>(i);
            const int result = HandleMove<Copy, Services>(node, run, mv, moves, i);
            if (result != GO_ON)
                return result;
        }
        // 3.1 A near repetition ends the node.
        if (run.m_bRepetition) {
            RaisePlyResult(sd, plies - 1, run.m_nLowestRepetitionPlies);
            return NODE_REPETITION;
        }
        // 3.2 Mobility, 3.3 the sort.
        AdjustKeysByMobility(node, run, moves, count);
        SortFilterMoves(moves, count);
        // 3.4 The moves of a single black figure are scored once more in
        // their sorted order, unless it stands safely beside its king.
        if (run.m_bRescoring) {
            rookApproach = true;
        } else if (run.m_nKingMoves == 0 && position.m_nBlackKingChecker < 0 && count > 0 &&
                   AreAllMovesOfOneNonPawnPiece(position.m_Squares, moves, count)) {
            const int f0 = moves[0].m_nFrom;
            if (KingDistance(f0, position.BlackKingSquare()) == 1 &&
                !IsSquareAttackedByWhiteEx(position, SquareFile(f0), SquareRank(f0))) {
                rookApproach = true;
            } else {
                run.m_bRescoring = true;
                continue;
            }
        }
        break;
    }
    // 3.5 A rook's steps next to the white king.
    if (rookApproach && !AreDefencesInPlainOrder() && plies >= ROOK_APPROACH_PLIES && count > 0 && position.m_Squares[moves[0].m_nFrom] == BR)
        PreferBlackMovesNextToWhiteKing(position, moves, count);
    // 3.6 The moves to search.
    int n = count;
    while (n > 0 && moves[n - 1].m_nScore == FILTER_KEY_DROPPED)
        --n;
    if (n == 0)
        return 0;
    // 3.7 The end-phase probes.
    if constexpr (Copy.m_bEndPhaseProbes) {
        const int verdict = RunEndPhaseProbes<Copy>(node, moves, n);
        if (verdict < 0)
            return verdict;
    }
    return n;
}
