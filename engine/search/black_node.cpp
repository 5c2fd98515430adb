// The black node of the mate search: does every defence lose?
#include <cstring>
#include <memory>

#include "board/attack_lists.h"
#include "engine/predicates/king_probes.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/escapes.h"
#include "board/movegen.h"
#include "engine/predicates/blocked_figure_tests.h"
#include "engine/predicates/safe_checks.h"
#include "board/small_sets.h"
#include "board/validation.h"
#include "engine/black/filter_black_defences.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/move_statistics.h"
#include "engine/runtime/moves_log.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "engine/search/register_access.h"
#include "engine/search/serve_interrupt.h"
#include "engine/threads/heuristics_code.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"

namespace {

// Black's moves; the list has one place more for the pass of a veto mode.
constexpr int BLACK_LIST_CAPACITY = 248;
static_assert(BLACK_LIST_CAPACITY > MAX_LEGAL_MOVES);

// The one-colour reduction of a child after a black move (pass 1 only).
void ReduceToOneColour(TChessboard& c)
{
    if (!(c.m_nHeuristics & SH_ONECOLORPLAYPOSSIBLE) || !c.m_bTrackWhitePieces || (c.m_nVetoMode & 3) != 0)
        return;
    TChessProblem* problem = c.m_pProblem;
    if ((c.m_nMoves == c.m_nRootMoves && !(problem && problem->m_bSolvingFromCurrent)) || c.m_nMoves <= 12)
        return;
    if (c.m_nWhiteQueens + c.m_nWhiteRooks + c.m_nBlackQueens + c.m_nBlackRooks + c.m_nBlackKnights != 0 ||
        c.m_nWhiteBishops != 1 || c.m_nBlackBishops != 1 || c.m_nWhiteKingChecker >= 0)
        return;
    int whiteBishop = -1, blackBishop = -1;
    for (int s = 0; s < 64; ++s) {
        if (c.m_Squares[s] == WB)
            whiteBishop = s;
        else if (c.m_Squares[s] == BB)
            blackBishop = s;
    }
    if (whiteBishop < 0 || blackBishop < 0 || SquareColour(whiteBishop) == SquareColour(blackBishop))
        return;
    if (!CanRemoveBlackBishopForOneColour(c, blackBishop, SquareColour(whiteBishop)))
        return;
    c.m_nVetoMode = static_cast<uint8_t>((c.m_nVetoMode & ~3) | (SquareColour(blackBishop) == 0 ? 1 : 2));
    c.m_nHeurParams = ComputeHeuristicsCode(c);
    c.m_Squares[blackBishop] = 0;
    --c.m_nBlackBishops;
}

// The temporary register's answer for a child, read as a signed byte.
int8_t ProbeRegisterForChild(TChessboard& c)
{
    TChessProblem* problem = c.m_pProblem;
    if (!problem || !problem->m_TemporaryRegister || c.m_nRootMoves <= 9 || !RegisterKeyRuleHolds(c))
        return NODE_NOTHING;
    TRestrictedRegisterKey key(c);
    return static_cast<int8_t>(problem->m_TemporaryRegister->Find(c.m_nMoves, c, c.m_nHeuristics, c.m_nHeurParams));
}

// The quicker-mate probe a defence gets (in passes after the first at a
// depth chosen here). Below the black-defence search's top the tries run the
// white node of kind 2.
template <int NodeKind>
bool LookForQuickerMateOfKind(TChessboard& c)
{
    if constexpr (NodeKind == 0)
        return LookForQuickerMate(c);
    else
        return LookForQuickerMateBasic<2>(c);
}

template <int NodeKind>
bool ProbeQuickerMate(TChessboard& c)
{
    if (c.m_nPass <= 1)
        return LookForQuickerMateOfKind<NodeKind>(c);
    const int16_t setting = c.m_pProblem ? c.m_pProblem->m_nQuickerMateDepthLimit : -1;
    int d;
    if (static_cast<uint16_t>(setting) > 3) {
        d = setting;
    } else {
        const int m = c.m_nMoves;
        const int f = CountBlackKingFreeSquares(c);
        if (m < 4) {
            d = 0;
        } else if (m <= 13) {
            const int o = HasWhitePieceOnOpenLineToBlackKing(c) ? 1 : 0;
            const int q = c.m_nWhiteQueens;
            d = f > o + (q > 0 ? 1 : 0) ? 0 : (o + q > 1 ? 5 : 3);
        } else if (m <= 18) {
            d = setting;
        } else {
            TSmallByteSet guards{};
            guards.Clear();
            const int g = CollectWhiteGuardsOfBlackKingZone(c, &guards);
            if (f > 1 || g < f + 5) {
                d = setting;
            } else if (HasWhiteMateInOne(c)) {
                d = 1;
            } else if (HasWhiteMateInTwoOrSafeThreat(c)) {
                d = 13;
            } else {
                d = 2 * (g - f) - 3;
                if (d > 13)
                    d = 13;
            }
        }
    }
    if (d == -1)
        return LookForQuickerMateOfKind<NodeKind>(c);
    if (d >= 1 && d <= 18) {
        if constexpr (NodeKind == 0)
            return TryQuickerMate(c, (d & 1) ? d : d - 1);
        else
            return TryQuickerMateOfKind<2>(c, (d & 1) ? d : d - 1);
    }
    return false;
}

// A white-node result of -3 and below passes up while the target lies above.
int8_t CarryRepetition(TChessboard& p, int8_t r, bool fromWhiteNode)
{
    TSearchData& sd = *SearchDataOf(p);
    const int n = p.m_nMoves;
    if (sd.m_PlyResult[n] > n) {
        sd.m_PlyResult[n + 1] = sd.m_PlyResult[n];
        return r;
    }
    if (fromWhiteNode && p.m_nPass >= 2)
        return NODE_NO_MATE;
    return NODE_DOUBTFUL;
}

}  // namespace

uint8_t MakeBlackPassMove(TChessboard& child)
{
    const TChessboard* parent = child.m_pParent;
    if (parent && parent->m_nBlackKingChecker >= 0)
        return 0;
    const uint8_t king = static_cast<uint8_t>(child.BlackKingSquare());
    child.m_LastMove = TMove{king, king, 0, 0};
    --child.m_nMoves;
    SearchDataOf(child)->m_PlyResult[child.m_nMoves + 1] = 0;
    child.m_nWhiteKingChecker = parent ? parent->m_nWhiteKingChecker : -1;
    return 1;
}

bool PushNullMove(TChessboard& position)
{
    TChessboard* copy = CopyToNextPly(position);
    if (position.m_nBlackKingChecker < 0)
        MakeBlackPassMove(*copy);
    return HasWhiteMateInOne(*copy);
}

namespace {

// The best defence of a black-defence search, elected among the defences
// White mates when none refuted (see CommitDefenceStatistics).
void ElectBestDefence(TChessProblem* problem, const TMoveStatisticsList& statistics)
{
    if (problem)
        CommitDefenceStatistics(*problem, statistics);
}

// A defence after which White no longer mates, at the top of the
// black-defence search: recorded and reported once.
void ReportRefutation(TChessboard& p, const TMove& move)
{
    TChessProblem* problem = p.m_pProblem;
    if (!problem)
        return;
    problem->SetAnalysedMoveFlag(move, false);
    ReportMoveToCallback(problem->m_pfnDefenceFound, *problem, p, move);
}

// Owns the statistics of a kind-1 node and elects the best defence when the
// node returns, whichever way.
struct TDefenceStatistics {
    TChessProblem* m_pProblem;
    TMoveStatisticsList m_List;
    explicit TDefenceStatistics(TChessProblem* problem) : m_pProblem(problem) {}
    ~TDefenceStatistics() { ElectBestDefence(m_pProblem, m_List); }
    TDefenceStatistics(const TDefenceStatistics&) = delete;  // elects once
    TDefenceStatistics& operator=(const TDefenceStatistics&) = delete;
};

}  // namespace

// The black node of every node kind: 0 the mate search; 1 the top of the
// black-defence search, which searches every defence, reports each one that
// escapes and measures the others; 2 every node below it, which accepts a
// registered mate only with its stored node count while that search runs.
template <int NodeKind>
int8_t BlackNodeOfKind(TChessboard& p)
{
    constexpr bool DefenceTop = NodeKind == 1;
    constexpr int ChildKind = NodeKind == 0 ? 0 : 2;
    TSearchData& sd = *SearchDataOf(p);
    TChessProblem* problem = p.m_pProblem;
    const int n = p.m_nMoves;

    // 1. Pause.
    while (PauseStateOf(sd) != 0) {
        if (PauseStateOf(sd) >= 2 || InterruptAimsAtMe(p, 3))
            return NODE_NO_MATE;
        platform::Sleep(10);
    }
    // 2. No plies left.
    if (n == 0) {
        if (p.m_nBlackKingChecker < 0)
            return NODE_NO_MATE;
        return CanBlackKingEscapeCheck(p) ? NODE_NO_MATE : NODE_MATE;
    }
    // 3. Full mode, or piece by piece near the leaves.
    const bool full = n > 4 || (n == 4 && (p.m_nHeuristics != 0 || CountBlackKingFreeSquares(p) <= 3));
    const uint8_t trust = full ? 1 : 0;

    TMove moves[BLACK_LIST_CAPACITY + 1];
    int count = 0;
    // The top of the black-defence search: its refutations, its doubtful
    // and repetition answers, the effort per defence.
    bool refuted = false, negative = false, repetition = false;
    std::unique_ptr<TDefenceStatistics> statistics;
    if constexpr (DefenceTop)
        statistics = std::make_unique<TDefenceStatistics>(problem);
    int resume = 0;      // piece-by-piece: square after the last piece
    bool anyLegal = false;
    const bool inCheck = p.m_nBlackKingChecker >= 0;
    const bool mayPass = (p.m_nVetoMode & 3) != 0 && p.m_nBlackKingChecker == -1;

    for (;;) {
        // 4. / 5. The list of defences.
        if (full) {
            count = GenerateBlackMoves(p, moves, BLACK_LIST_CAPACITY);
            const TMove pass{static_cast<uint8_t>(p.BlackKingSquare()), static_cast<uint8_t>(p.BlackKingSquare()), 0, 0};
            int decision;
            if constexpr (NodeKind == 0) {
                // The filter orders Black's moves; the pass of a veto mode
                // comes after them.
                decision = FilterBlackDefences<FILTER_COPY_MAIN>(p, count, moves);
                if (decision >= 0 && mayPass)
                    moves[decision++] = pass;
            } else {
                if (mayPass)
                    moves[count++] = pass;
                decision = KeepLegalBlackDefences(p, moves, count);
            }
            if (decision < 0) {
                if (problem && problem->m_nInterrupt.load() == 2 && InterruptAimsAtMe(p, 2) &&
                    sd.m_Node.m_nProbeStartPlies < static_cast<uint16_t>(problem->m_nSkipMoveNumber))
                    return NODE_NO_MATE;
                if (decision == -1)
                    return NODE_DOUBTFUL;
                if (decision == -2)
                    return NODE_NO_MATE;
                // A repetition found by the filter stands in the next
                // ply's entry; it passes up while the target lies above.
                if (sd.m_PlyResult[n - 1] > n)
                    sd.m_PlyResult[n] = sd.m_PlyResult[n - 1];
                return CarryRepetition(p, static_cast<int8_t>(decision < -128 ? -128 : decision), false);
            }
            count = decision;
        } else if (inCheck) {
            if (resume > 64)
                break;
            count = GenerateBlackEvasions(p, moves, BLACK_LIST_CAPACITY);
            resume = 65;
        } else {
            count = 0;
            while (resume < 64 && count == 0) {
                if (IsBlackPiece(p.m_Squares[resume]))
                    count = GetBlackPieceMoves(p, resume, moves, BLACK_LIST_CAPACITY);
                ++resume;
            }
            if (count == 0 && resume >= 64 && !mayPass)
                break;
            if (mayPass)
                moves[count++] = TMove{static_cast<uint8_t>(p.BlackKingSquare()),
                                       static_cast<uint8_t>(p.BlackKingSquare()), 0, 0};
        }
        // 8. Publish the list for this ply.
        sd.m_PlyMoveCount[n] = static_cast<uint8_t>(count);
        sd.m_PlyMoveList[n] = moves;

        // 9. Every defence.
        for (int i = 0; i < count; ++i) {
            switch (problem ? ServeInterrupt(p, moves, count, i, true) : TInterruptAction::Go) {
            case TInterruptAction::Leave: return NODE_NO_MATE;
            case TInterruptAction::Skipped:
                sd.m_PlyMoveCount[n] = static_cast<uint8_t>(count);
                if (i < 0)
                    i = 0;
                break;
            case TInterruptAction::Go: break;
            }
            TMove move = moves[i];
            TChessboard* c = CopyToNextPly(p);
            uint8_t made;
            if (move.IsPass())
                made = MakeBlackPassMove(*c);
            else
                made = MakeBlackMove(*c, &move, trust);
            if (made == MOVE_REFUSED)
                continue;
            LogAnalysisMove(*c, move, true);
            if (made == MOVE_NO_MATE_LEFT) {
                if constexpr (!DefenceTop)
                    return NODE_NO_MATE;
                anyLegal = true;
                refuted = true;
                ReportRefutation(p, move);
                continue;
            }
            anyLegal = true;
            sd.m_PlyJobSlot[n] = static_cast<uint8_t>(i);
            sd.m_PlyJobMove[n] = static_cast<uint8_t>(i);
            std::unique_ptr<TMoveStatisticsRecord> record;
            if constexpr (DefenceTop)
                record = std::make_unique<TMoveStatisticsRecord>(move, problem->m_nCreditedNodes, statistics->m_List);

            // 9.3 Zugzwang triangles are kept only while the set-up stands.
            if ((p.m_nHeuristics & SH_ZUGZWANGTRIANGLES) && !MatchesZugzwangTriangleReference(*c)) {
                c->m_nHeuristics &= ~SH_ZUGZWANGTRIANGLES;
                c->m_nHeurParams = ComputeHeuristicsCode(*c);
            }
            // 9.4 One-colour reduction.
            if (c->m_nPass == 1)
                ReduceToOneColour(*c);

            bool mated = false;
            if (n > 2) {
                // 9.6 Temporary register.
                const int8_t known = ProbeRegisterForChild(*c);
                if constexpr (DefenceTop) {
                    if ((known == NODE_DOUBTFUL && c->m_nPass <= 1) || known == NODE_NO_MATE) {
                        // Every defence of the top is searched: an answer
                        // of the register is recorded, not returned.
                        record->m_bDismissed = 1;
                        if (known == NODE_NO_MATE) {
                            refuted = true;
                            ReportRefutation(p, move);
                        } else {
                            negative = true;
                        }
                        continue;
                    }
                } else {
                    if (known == NODE_DOUBTFUL && c->m_nPass <= 1)
                        return NODE_DOUBTFUL;
                    if (known == NODE_NO_MATE)
                        return NODE_NO_MATE;
                }
                // While the black-defence search measures, a registered mate
                // counts only with the node count stored for it.
                if (known == NODE_MATE &&
                    (NodeKind == 0 || !problem || !problem->m_bBlackDefenceRunning || sd.m_Node.m_nProbeNesting ||
                     problem->AddStoredNodeCountBoth(*c, c->m_nHeuristics, c->m_nHeurParams))) {
                    mated = true;
                    LogAnalysisText(*c, "Mate found (pos.in temp.reg.)");
                }
                // 9.7 / 9.8 Quicker mates (the global register answers in the white node).
                if (!mated && !(c->m_nHeuristics & SH_ZUGZWANGTRIANGLES) && ProbeQuickerMate<NodeKind>(*c))
                    mated = true;
            }
            if (!mated) {
                // 9.9 White node.
                int8_t r;
                if (n > 16 && c->m_nRootMoves - n < 7 && sd.m_Node.m_bBlockedFigureFirstAttempt &&
                    AreBlockedFiguresStillBlocked(*c)) {
                    const uint32_t word = c->m_nHeuristics, params = c->m_nHeurParams;
                    c->m_nHeuristics |= SH_DONTLETFIGUREUNBLOCK;
                    c->m_nHeurParams = ComputeHeuristicsCode(*c);
                    r = WhiteNodeOfKind<ChildKind>(*c, NodeKind == 0);
                    c->m_nHeuristics = word;
                    c->m_nHeurParams = params;
                    if (r <= 0)
                        r = WhiteNodeOfKind<ChildKind>(*c, NodeKind == 0);
                } else {
                    r = WhiteNodeOfKind<ChildKind>(*c, NodeKind == 0);
                }
                if (r <= 0)
                    LogAnalysisResult(*c, static_cast<uint8_t>(r));
                if constexpr (DefenceTop) {
                    if (r <= 0) {
                        record->m_bDismissed = 1;
                        // An answer of a search that an interrupt aimed at
                        // this thread cut short (a stop, a skip) is none.
                        if (PauseStateOf(sd) >= 2 || InterruptAimsAtMe(p, 3))
                            return NODE_NO_MATE;
                        if (InterruptAimsAtMe(p, 1))
                            continue;
                        if (r == NODE_NO_MATE || c->m_nPass >= 2 || c->m_nHeuristics == 0) {
                            refuted = true;
                            ReportRefutation(p, move);
                        }
                        if (r == NODE_REPETITION)
                            repetition = true;
                        else if (r < 0)
                            negative = true;
                        continue;
                    }
                }
                if (r == NODE_NO_MATE)
                    return NODE_NO_MATE;
                if (r == NODE_DOUBTFUL || r == NODE_NOTHING)
                    return r;
                if (r < NODE_NOTHING)
                    return CarryRepetition(p, r, true);
            }
            // 9.10 The other promotions of a pawn move whose promoted piece the
            // mate captured are mated as well.
            if (move.PromotionKind() && sd.m_bBlackMoveMark) {
                sd.m_bBlackMoveMark = 0;
                int k = i + 1;
                while (k < count && moves[k].m_nFrom == move.m_nFrom && moves[k].m_nTo == move.m_nTo)
                    ++k;
                int kept = k;
                for (int j = k; j < count; ++j)
                    if (!(moves[j].m_nFrom == move.m_nFrom && moves[j].m_nTo == move.m_nTo))
                        moves[kept++] = moves[j];
                count = kept;
                i = k - 1;
            }
        }
        // 10. End of the list.
        if (problem && ServeInterrupt(p, moves, count, count, false) == TInterruptAction::Leave)
            return NODE_NO_MATE;
        if (full || inCheck || resume >= 64)
            break;
    }
    if constexpr (DefenceTop) {
        if (refuted)
            return NODE_NO_MATE;
        if (negative)
            return NODE_DOUBTFUL;
        if (repetition)
            return NODE_REPETITION;
    }
    if (anyLegal)
        return NODE_MATE;
    return inCheck ? NODE_MATE : NODE_NO_MATE;
}

int8_t FindMateBlackNode(TChessboard& p)
{
    return BlackNodeOfKind<0>(p);
}

int8_t FindMateBlackNodeKind1(TChessboard& p)
{
    return BlackNodeOfKind<1>(p);
}

int8_t FindMateBlackNodeBasic(TChessboard& p)
{
    return BlackNodeOfKind<2>(p);
}

// The black node first under the keep-king-on-the-edge rule, then plainly.
template <int NodeKind>
int8_t EnterBlackNodeOfKind(TChessboard& p)
{
    TSearchData& sd = *SearchDataOf(p);
    const uint32_t word = p.m_nHeuristics, params = p.m_nHeurParams;
    const uint8_t keepKing = sd.m_Node.m_bDontLetBlackKingMove;
    p.m_nHeuristics |= SH_KEEPKINGONTHEEDGE;
    sd.m_Node.m_bDontLetBlackKingMove = 1;
    p.m_nHeurParams = ComputeHeuristicsCode(p);
    int8_t r = BlackNodeOfKind<NodeKind>(p);
    p.m_nHeuristics = word;
    p.m_nHeurParams = params;
    sd.m_Node.m_bDontLetBlackKingMove = keepKing;
    if (r <= 0)
        r = BlackNodeOfKind<NodeKind>(p);
    p.m_nHeuristics = word;
    p.m_nHeurParams = params;
    sd.m_Node.m_bDontLetBlackKingMove = keepKing;
    return r;
}

int8_t EnterBlackNode(TChessboard& p)
{
    return EnterBlackNodeOfKind<0>(p);
}

template int8_t BlackNodeOfKind<0>(TChessboard&);
template int8_t BlackNodeOfKind<1>(TChessboard&);
template int8_t BlackNodeOfKind<2>(TChessboard&);
template int8_t EnterBlackNodeOfKind<0>(TChessboard&);
template int8_t EnterBlackNodeOfKind<1>(TChessboard&);
template int8_t EnterBlackNodeOfKind<2>(TChessboard&);
