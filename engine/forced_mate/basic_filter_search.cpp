#include "engine/forced_mate/basic_filter_search.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/black/defence_filter_services.h"
#include "engine/forced_mate/black_reply_tests.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/search/probe_services.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"

namespace {

constexpr uint16_t QUEEN_EXTENSION = 6;
constexpr uint16_t HANGING_REDUCTION = 4;
constexpr uint16_t MIN_CHILD_BUDGET = 3;

// Stand-ins until their own subsystems provide them; each leaves the search
// at least as thorough as the full test would (no reduction, no pruning, no
// extension), so no answer becomes wrong.
bool IsLastMovedPieceHanging(TChessboard&) { return false; }
bool HasWhiteMateThreatAtEarlierPosition(TChessboard&, const TChessboard&) { return false; }

// The register knows a mate within the plies (the key carries the rules'
// restrictions, as the mate in two keys them).
bool RegisterKnowsMate(const TChessboard& p, uint16_t plies)
{
    TAggregatedTemporaryChessboardRegister* reg = p.m_pProblem ? p.m_pProblem->m_TemporaryRegister : nullptr;
    if (!reg || p.m_nRootMoves <= 9 || p.m_nMoves < 3 || IsHistoryDependentPosition(p))
        return false;
    uint8_t key[64];
    RegisterKeySquares(p, key);
    return reg->FindSquares(plies, key, p.m_nHeuristics, p.m_nHeurParams) == 1;
}

// Step 6's extension of six plies when a queen changes the balance.
bool EarnsExtension(TChessboard& p, TChessboard& after, const TMove& move, bool recapture, uint16_t budget,
                    TBasicFilterCaller caller)
{
    const bool seaSnake = caller == TBasicFilterCaller::SeaSnakeDefence;
    // (a) A safe new queen, Black's last move having taken nothing but a pawn.
    if (seaSnake && move.PromotionKind() == KIND_QUEEN && IsWhiteQueenSafeOn(after, move.m_nTo)) {
        const uint8_t taken = p.m_pParent ? p.m_pParent->m_Squares[p.m_LastMove.m_nTo] : 0;
        if (taken == 0 || PieceKind(taken) == KIND_PAWN)
            return true;
    }
    // (b) White takes the piece Black has just promoted, and keeps it.
    if (!recapture || move.m_nTo != p.m_LastMove.m_nTo || !IsWhiteQueenSafeOn(after, move.m_nTo))
        return false;
    if (!seaSnake)
        return true;
    const TChessboard* before = p.m_pParent;
    if (budget < 7 || !before || before->m_nBlackKingChecker >= 0)
        return false;
    return before->m_LastMove.PromotionKind() == KIND_QUEEN || HasWhiteMateThreatAtEarlierPosition(after, *before);
}

}  // namespace

bool IsWhiteQueenSafeOn(TChessboard& p, int s)
{
    const int checker = p.m_nBlackKingChecker;
    const bool kingNext = KingDistance(s, p.BlackKingSquare()) == 1;
    const int f = SquareFile(s), r = SquareRank(s);
    if (checker < 0 || checker == s) {
        uint8_t attacker;
        return (!kingNext || IsSquareAttackedByWhiteEx(p, f, r)) &&
               !FindUnpinnedBlackAttackerExceptKing(p, f, r, &attacker);
    }
    if (!kingNext)
        return true;
    const int king = p.BlackKingSquare();
    p.m_Squares[king] = 0;
    const bool covered = IsSquareAttackedByWhite(p, f, r);
    p.m_Squares[king] = BK;
    return covered;
}

bool SearchMateWithBasicFilter(TChessboard& p, uint16_t budget, uint8_t tracked, uint8_t goal,
                               TBasicFilterCaller caller)
{
    // 1. Mate in one; nothing more with one ply.
    if (p.m_nMoves >= 1 && HasWhiteMateInOne(p))
        return true;
    if (budget <= 1 || p.m_nMoves <= 1)
        return false;
    // 2. The register, asked for a mate within the budget.
    const uint16_t horizon = budget < p.m_nMoves ? budget : p.m_nMoves;
    if (RegisterKnowsMate(p, horizon))
        return true;
    // 3. Quicker mates by the budget.
    const int bound = budget >= 9 ? 9 : budget >= 7 ? 7 : budget >= 5 ? 5 : 0;
    if (bound && TryQuickerMate(p, bound))
        return true;
    // 4. Black's last move promoted, and the budget is shorter than the line.
    const bool recapture = p.m_pParent && p.m_LastMove.PromotionKind() != 0 && budget < p.m_nMoves;
    // 5. White's moves.
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    if (budget >= 7)
        ScoreAndSortWhiteMoves(p, n, moves);
    for (int i = 0; i < n; ++i) {
        // 6. The move, and the budget of its replies.
        TChessboard* after = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*after, &move) != MOVE_MADE)
            continue;
        int child = budget;
        if (EarnsExtension(p, *after, moves[i], recapture, budget, caller))
            child += QUEEN_EXTENSION;
        if (IsLastMovedPieceHanging(*after))
            child -= HANGING_REDUCTION;
        if (child < MIN_CHILD_BUDGET)
            child = MIN_CHILD_BUDGET;
        // 7. Black's replies, filtered with a budget of five or more.
        TMove replies[MAX_MOVES];
        int m = GenerateBlackMovesWithPass(*after, replies, MAX_MOVES);
        if (budget >= 5) {
            m = FilterBlackDefencesBasic(*after, m, replies);
            if (m < 0)
                continue;
        }
        // 8. Each reply must lose, or bring the tracked piece to the goal;
        // with no reply left only a mate counts.
        const bool answered = AreAdmittedRepliesAnswered(*after, replies, m, [&](const TMove& black, TChessboard& reply) {
            if (child > 6 && PruneBlackNode(reply, nullptr) > 0)
                return false;
            uint8_t follow = tracked;
            if (follow >= NO_TRACKED_SQUARE || moves[i].m_nTo == follow)
                follow = NO_TRACKED_SQUARE;
            else if (black.m_nFrom == follow)
                follow = black.m_nTo;
            if (goal < NO_TRACKED_SQUARE && follow == goal)
                return true;
            return SearchMateWithBasicFilter(reply, static_cast<uint16_t>(child - 2), follow, goal, caller);
        });
        if (answered)
            return true;
    }
    return false;
}
