#include "engine/white/register_mate_tests.h"


#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/safe_checks.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/search/probe_services.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"

namespace {

constexpr uint16_t ShortDepth = 5, LongDepth = 7;
// The register serves only searches from deep roots, where positions recur.
constexpr uint16_t MinRootPliesForRegister = 10;
// Answers of the aggregated register that say nothing usable here: a mate
// the heuristics' sub-register holds is never taken, nor a miss.
constexpr uint8_t AnswerUnknown = 254, AnswerSubRegisterMate = 253, AnswerSubRegisterNoMate = 255;

// The register may key the position by its squares: a deep enough root, and
// no en-passant or castling state the squares do not tell.
bool MayKey(const TChessboard& p)
{
    return p.m_pProblem && p.m_pProblem->m_TemporaryRegister && p.m_nRootMoves >= MinRootPliesForRegister &&
           !IsHistoryDependentPosition(p);
}

// 1 mate, 0 no mate, -1 nothing to take. A sub-register's "no mate" is a
// heuristic answer: it counts only in the heuristic pass.
int LookUp(const TChessboard& p, uint16_t depth)
{
    if (!MayKey(p))
        return -1;
    TChessboard keyed;
    RegisterKeyPosition(p, keyed);
    const uint8_t answer = p.m_pProblem->m_TemporaryRegister->Find(depth, keyed, p.m_nHeuristics, p.m_nHeurParams);
    if (answer == AnswerUnknown || answer == AnswerSubRegisterMate ||
        (answer == AnswerSubRegisterNoMate && p.m_nPass >= 2))
        return -1;
    return answer == 1 ? 1 : 0;
}

void Store(const TChessboard& p, uint16_t depth, bool mate)
{
    if (MayKey(p) && p.m_nMoves > 2 && MayStoreProbeAnswer(p))
        StoreProbeAnswer(p, depth, mate);
}

// The search of both depths: every White move against the replies the
// light defence filter keeps, each reply put to `mated`. A move whose
// replies the filter cannot decide keeps a "no mate" out of the register.
template <typename Mated>
bool SearchRegisteredMate(TChessboard& p, uint16_t depth, bool lookUp, Mated mated, TMove* found)
{
    if (lookUp) {
        const int known = LookUp(p, depth);
        if (known >= 0)
            return known == 1;
    }
    bool undecided = false;
    const bool mate = HasWhiteMoveAnsweringEveryReply(p, true, &undecided, mated, found);
    if (mate || !undecided)
        Store(p, depth, mate);
    return mate;
}

bool MatedWithinThree(TChessboard& reply)
{
    return ReplyMatesWithinThree(reply);
}

}  // namespace

bool IsMateInPliesByAggregatedRegister(TChessboard& p)
{
    // Up to four plies: a mate in one or two (four plies searched as three,
    // on a copy of the position's own).
    if (p.m_nMoves < ShortDepth)
        return ReplyMatesWithinThree(p);
    return SearchRegisteredMate(p, ShortDepth, true, MatedWithinThree, nullptr);
}

bool IsMateInPliesLongByAggregatedRegister(TChessboard& p)
{
    if (p.m_nMoves < LongDepth)
        return IsMateInPliesByAggregatedRegister(p);
    return SearchRegisteredMate(p, LongDepth, true, IsMateInPliesByAggregatedRegister, nullptr);
}

bool IsMateInPliesLong(TChessboard& p)
{
    if (p.m_nMoves < LongDepth)
        return IsMateInPlies(p);
    TMove found{};
    if (!SearchRegisteredMate(p, LongDepth, false, IsMateInPlies, &found))
        return false;
    if (p.m_pSearchData && p.m_pSearchData->m_bSearchData)
        SearchDataOf(p)->m_FoundMove = found;
    return true;
}

bool AreAllBlackRepliesMated(TChessboard& p)
{
    TMove replies[MAX_MOVES];
    const int m = GenerateBlackMovesWithPass(p, replies, MAX_MOVES);
    bool replied = false;
    for (int j = 0; j < m; ++j) {
        TChessboard* after = CopyToNextPly(p);
        const uint8_t made = MakeBlackMove(*after, &replies[j], 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made != MOVE_MADE || after->m_nMoves < 1)
            return false;
        replied = true;
        if (HasWhiteMateInOne(*after))
            continue;
        if (after->m_nMoves == 1 || !(ReplyMatesWithinThree(*after) || IsMateInPliesByAggregatedRegister(*after)))
            return false;
    }
    // No legal reply: checkmate, or a stalemate that no mate follows.
    return replied || p.m_nBlackKingChecker >= 0;
}

bool DoesCheckDriveBlackKingToEdge(TChessboard& p)
{
    // 1. Only a check can drive the king.
    const int checker = p.m_nBlackKingChecker;
    if (checker < 0)
        return false;
    // 2. A single checker Black can take leaves the king where it is.
    if (checker != 64 && !IsMovedWhitePieceSafe(p, checker))
        return false;
    // 3. The legal evasions, each a king move.
    TMove evasions[MAX_MOVES];
    const int n = FilterLegalBlackMoves(p, evasions, GenerateBlackEvasions(p, evasions, MAX_MOVES));
    const int king = p.BlackKingSquare();
    auto edgeDistance = [](int s) {
        const int f = EdgeDistance(SquareFile(s)), r = EdgeDistance(SquareRank(s));
        return f < r ? f : r;
    };
    for (int i = 0; i < n; ++i) {
        if (evasions[i].m_nFrom != king)
            return false;
        // 4. A step towards the edge is what White wants; any other is
        // searched.
        if (edgeDistance(evasions[i].m_nTo) < edgeDistance(king))
            continue;
        TChessboard* after = CopyToNextPly(p);
        TMove move = evasions[i];
        const uint8_t made = MakeBlackMove(*after, &move, 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made != MOVE_MADE || !IsMateInPliesLongByAggregatedRegister(*after))
            return false;
    }
    return true;
}
