// Quicker-mate probes: does White, with m plies left, mate at a reduced
// depth? A mate found at a lower depth is a mate within the full budget.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/blocked_white_pieces.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/movegen.h"
#include "engine/predicates/pattern_probes.h"
#include "engine/predicates/selection_patterns.h"
#include "engine/predicates/king_probes.h"
#include "engine/heuristics/special_heuristics.h"
#include "board/material_predicates.h"
#include "engine/predicates/position_services.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_probes.h"
#include "engine/search/mate_search.h"
#include "engine/search/probe_services.h"
#include "engine/search/quicker_mate_moves.h"
#include "engine/white/black_passed_pawns.h"
#include "engine/white/king_region.h"
#include "problem/chess_problem.h"

namespace {

constexpr uint16_t CLASS_PINNED_ROOK_DEEP = 0x2;   // the pinned-rook probe needs more than 13 plies
constexpr uint16_t CLASS_DEEP_HAND_OVER = 0x20;
constexpr uint16_t CLASS_HALVED_BOUND = 0x80;
constexpr uint16_t KING_WORD_CAP_11 = 0x200;
constexpr uint16_t KING_WORD_CANDIDATE_CAP = 0x4;

constexpr uint32_t EDGE_HEURISTICS =
    SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_DONTLETFIGUREUNBLOCK | SH_ASSERTBLACKKINGSURROUNDED;

// What a probe saves on entry and puts back at its end.
struct TProbeFrame {
    uint64_t m_nNodes;
    uint64_t m_nCreditedNodes;
    uint16_t m_nReducedMoves;
    uint16_t m_nAdditionalMoves;
    bool m_bOutermost;
};

TProbeFrame EnterProbe(TChessboard& p)
{
    TSearchData& sd = *SearchDataOf(p);
    TProbeFrame frame{};
    frame.m_nNodes = p.m_pProblem ? p.m_pProblem->m_nNodes.load() : 0;
    frame.m_nCreditedNodes = p.m_pProblem ? p.m_pProblem->m_nCreditedNodes.load() : 0;
    frame.m_nReducedMoves = sd.m_Probe.m_nReducedMoves;
    frame.m_nAdditionalMoves = sd.m_Node.m_nProbeAdditionalMoves;
    frame.m_bOutermost = ++sd.m_Node.m_nProbeNesting == 1;
    if (frame.m_bOutermost) {
        sd.m_Probe.m_nReducedMoves = 0;
        sd.m_Node.m_nProbeAdditionalMoves = 0;
        sd.m_Node.m_nProbeStartPlies = p.m_nMoves;
        sd.m_Probe.m_pProbeStartPosition = &p;
    }
    return frame;
}

// creditedToo: the black-defence search's solution-tree counter is put back
// as well, so that its per-defence effort leaves out the probe's nodes.
void LeaveProbe(TChessboard& p, const TProbeFrame& frame, bool creditedToo = false)
{
    TSearchData& sd = *SearchDataOf(p);
    if (p.m_pProblem) {
        p.m_pProblem->m_nNodes.exchange(frame.m_nNodes);
        if (creditedToo)
            p.m_pProblem->m_nCreditedNodes.exchange(frame.m_nCreditedNodes);
    }
    sd.m_Probe.m_nReducedMoves = frame.m_bOutermost ? 0 : frame.m_nReducedMoves;
    sd.m_Node.m_nProbeAdditionalMoves = frame.m_bOutermost ? 0 : frame.m_nAdditionalMoves;
    --sd.m_Node.m_nProbeNesting;
}

bool PinnedRookProbeAllowed(const TChessboard& p)
{
    const uint16_t m = p.m_nMoves;
    const uint16_t least = (p.m_wClassFlags & CLASS_PINNED_ROOK_DEEP) ? 13 : 11;
    return p.m_nPass <= 1 && p.m_nWhiteKingChecker < 0 && !SearchDataOf(p)->m_Probe.m_bPinnedRookProbe &&
           m > least && !(p.m_nHeuristics & SH_SWEEPINGWHITEROOK);
}

bool OnlyOneWhitePieceAndNoBlack(const TChessboard& p)
{
    return p.WhitePieceCount() == 1 && p.BlackPieceCount() == 0;
}

// The loop of reduced depths 1, 3, ... up to cap (steps 2 to 4 of a probe);
// the caller holds the probe frame. The white node is that of NodeKind.
template <int NodeKind>
bool RunProbeLoop(TChessboard& p, int cap)
{
    TSearchData& sd = *SearchDataOf(p);
    const uint16_t m = p.m_nMoves;
    bool pinnedRook = PinnedRookProbeAllowed(p);
    const bool outermost = sd.m_Node.m_nProbeNesting == 1;
    for (int i = 1; i <= cap; i += 2) {
        // 1. The pinned-rook threat, tried once, late in the loop.
        if (pinnedRook && p.m_bTrackWhitePieces && (i >= m / 3 || i >= cap - 1) && sd.m_Probe.m_nPruningNesting == 0) {
            p.m_nMoves = m;
            --sd.m_Node.m_nProbeNesting;
            const uint16_t reduced = sd.m_Probe.m_nReducedMoves, additional = sd.m_Node.m_nProbeAdditionalMoves;
            sd.m_Probe.m_nReducedMoves = 0;
            sd.m_Node.m_nProbeAdditionalMoves = 0;
            const bool found = ProbeMateThreatWithPinnedBlackRook(p, nullptr);
            sd.m_Probe.m_nReducedMoves = reduced;
            sd.m_Node.m_nProbeAdditionalMoves = additional;
            ++sd.m_Node.m_nProbeNesting;
            if (found)
                return true;
            pinnedRook = false;
        }
        // 2. Save the position.
        TChessboard saved;
        std::memcpy(static_cast<void*>(&saved), &p, sizeof p);
        // 3. The allowance by which a global-register mate may exceed the depth.
        const uint16_t saving = static_cast<uint16_t>((m - i) / 2);
        uint16_t addedReduced = 0, addedAdditional = 0;
        if (outermost) {
            sd.m_Probe.m_nReducedMoves = saving;
            if (i + 6 == cap) {
                const bool restricted = sd.m_Probe.m_bRestrictAllowanceToOnePiece && !OnlyOneWhitePieceAndNoBlack(p);
                if (!restricted && m - i > 14 && !(p.m_wClassFlags & CLASS_GLOBAL_REGISTER)) {
                    sd.m_Node.m_nProbeAdditionalMoves = saving;
                    sd.m_Node.m_bAdditionalMovesFlag = 0;
                }
            } else if (i + 6 > cap && sd.m_Node.m_nProbeAdditionalMoves != 0) {
                sd.m_Node.m_nProbeAdditionalMoves = saving;
            }
        } else {
            addedReduced = saving;
            sd.m_Probe.m_nReducedMoves = static_cast<uint16_t>(sd.m_Probe.m_nReducedMoves + saving);
            if (sd.m_Node.m_nProbeAdditionalMoves != 0) {
                addedAdditional = saving;
                sd.m_Node.m_nProbeAdditionalMoves = static_cast<uint16_t>(sd.m_Node.m_nProbeAdditionalMoves + saving);
            }
        }
        // 4. The white node at the reduced depth.
        sd.m_PlyResult[i + 1] = sd.m_PlyResult[m + 1];
        p.m_nMoves = static_cast<uint16_t>(i);
        const int8_t result = WhiteNodeOfKind<NodeKind>(p, true);
        // 5. Restore.
        std::memcpy(static_cast<void*>(&p), &saved, sizeof p);
        if (!outermost) {
            if (sd.m_Probe.m_nReducedMoves != 0)
                sd.m_Probe.m_nReducedMoves = static_cast<uint16_t>(sd.m_Probe.m_nReducedMoves - addedReduced);
            if (sd.m_Node.m_nProbeAdditionalMoves != 0)
                sd.m_Node.m_nProbeAdditionalMoves =
                    static_cast<uint16_t>(sd.m_Node.m_nProbeAdditionalMoves - addedAdditional);
        }
        if (result > 0)
            return true;
    }
    p.m_nMoves = m;
    return false;
}

// White's last move took the black queen that stood on its target square.
bool LastMoveCapturedBlackQueen(const TChessboard& p)
{
    return p.m_pParent && !p.m_LastMove.IsPass() && p.m_pParent->m_Squares[p.m_LastMove.m_nTo] == BQ;
}

bool HasWhitePawnOnSeventh(const TChessboard& p)
{
    for (int f = 0; f < 8; ++f)
        if (p.m_Squares[MakeSquare(f, 6)] == WP)
            return true;
    return false;
}

// The bound of LookForQuickerMate (its step 3).
int ChooseQuickerMateBound(TChessboard& p)
{
    const TSearchData& sd = *SearchDataOf(p);
    const int m = p.m_nMoves;
    const uint32_t h = p.m_nHeuristics;
    const int16_t setting = p.m_pProblem ? p.m_pProblem->m_nQuickerMateDepthLimit : -1;
    if (setting >= 0)
        return setting;
    int d;
    if ((h & SH_SWEEPINGWHITEROOK) && p.m_nBlackKingRank != 0 && sd.m_Node.m_nProbeNesting <= 1)
        d = std::min(m, 13);
    else
        d = (m == 0 || m - 1 > 12) ? 13 : m - 1;
    const bool noEdgeRule = !(h & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_DONTLETFIGUREUNBLOCK |
                                   SH_ASSERTBLACKKINGSURROUNDED));
    const bool lonelyQueen = p.m_nWhiteQueens == 0 ||
                             (p.WhitePieceCount() == 1 && KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) > 3 &&
                              !IsWhitePawnNextToBlackKing(p));
    if ((p.m_wClassFlags & CLASS_DEEP_HAND_OVER) || h == 0 || (p.m_nWhiteQueens >= 2 && p.WhitePieceCount() >= 3) ||
        (noEdgeRule && m < p.m_nRootMoves - 4 && lonelyQueen))
        d = std::min(d, 11);
    if (h & (SH_ZUGZWANG | SH_ONECOLORPLAYPOSSIBLE | SH_SWEEPINGWHITEROOK)) {
        if ((h & SH_ONECOLORPLAYPOSSIBLE) || (p.m_wClassFlags & CLASS_HALVED_BOUND))
            d = (d / 2 + 3 >= m || d / 2 + 3 > 7) ? d / 2 + 1 : d / 2 + 3;
        if ((h & SH_ZUGZWANG) && !(h & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_ASSERTBLACKKINGSURROUNDED)))
            d = std::min(d, 11);
    }
    if (p.m_wStateFlags & KING_WORD_CAP_11)
        d = std::min(d, 11);
    if (p.m_wStateFlags & KING_WORD_CANDIDATE_CAP) {
        // A cap of 0 means the candidate probe left none.
        if (!(h & SH_ZUGZWANG) && sd.m_Probe.m_nCandidateProbeDepthCap != 0)
            d = std::min<int>(d, sd.m_Probe.m_nCandidateProbeDepthCap);
        else if (m == p.m_nRootMoves - 2 && MatchesStoredMovePair(p))
            return -1;
    }
    if (p.m_nWhiteQueens >= 3 && p.MenCount() + 2 < 16)
        d = std::min(d, 9);
    // A captured black queen that was not promoted on the line: allow more.
    if (LastMoveCapturedBlackQueen(p) && p.m_nBlackQueens == 0 && m + 1 >= 2 * d && (h & EDGE_HEURISTICS) &&
        (p.WhitePieceCount() == 2 || p.WhitePieceCount() == 3) && p.m_nWhiteQueens >= 1) {
        const TChessboard* before = p.m_pParent;
        const bool promoted = p.m_nRootMoves > m + 2 && HasBlackPawnMovedToSquare(*before, p.m_LastMove.m_nTo);
        if (!promoted) {
            d += 6;
            while (d > m)
                d -= 2;
        }
    }
    if (d <= 13 && p.m_LastMove.PromotionKind() == KIND_QUEEN && p.m_nWhitePawns > 0 && HasWhitePawnOnSeventh(p) &&
        p.WhitePieceCount() - CollectTrappedWhitePieces(p, nullptr) <= 1)
        d += 2;
    if (!(h & (EDGE_HEURISTICS | SH_FINDFORCEDMATE | SH_SEASNAKE)) && d >= 13 && m - d <= 4 && p.m_nWhiteQueens > 0)
        d -= 2;
    return d;
}

// A queen promotion of a pawn on the seventh rank leads to a quick mate.
bool RunPromotionProbe(TChessboard& p)
{
    if (p.m_nMoves < 23 || p.WhitePieceCount() > 2 || p.MenCount() + 2 <= 7)
        return false;
    for (int f = 0; f < 8; ++f) {
        const int s = MakeSquare(f, 6);
        if (p.m_Squares[s] != WP)
            continue;
        TMove moves[4];
        const int n = GetWhitePawnQueenPromotions(p, moves, std::size(moves), s);
        for (int i = 0; i < n; ++i)
            if (IsQuickMateAfterWhiteMove(p, moves[i]))
                return true;
    }
    return false;
}

// King and queen against a king that the white king already confronts.
bool RunQueenEndingProbe(TChessboard& p)
{
    const int m = p.m_nMoves;
    if (m <= 15 || KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) != 2 || p.m_nWhiteKingChecker >= 0 ||
        p.m_nWhiteQueens != 1 || p.m_nWhiteRooks || p.m_nWhiteBishops || p.m_nWhiteKnights)
        return false;
    const TSearchData& sd = *SearchDataOf(p);
    const int e = p.BlackEdgeDistance();
    const int king = p.BlackKingSquare();
    if (p.m_nBlackRooks || p.m_nBlackQueens || p.m_nBlackBishops + p.m_nBlackKnights >= 2) {
        const auto& a = sd.m_HeuristicBytesA;
        if ((a.m_nBlockedQueens | a.m_nBlockedRooks | a.m_nBlockedBishops | a.m_nBlockedKnights) == 0 ||
            CountBlackPiecesWithLegalMoveEx(p, 0) >= 2 || FindUnstoppableBlackPawn(p) == NoSquare)
            return false;
    } else {
        const int u = CountBlackPiecesNextToBlackKing(p);
        const bool corner = (SquareFile(king) == 0 || SquareFile(king) == 7) &&
                            (SquareRank(king) == 0 || SquareRank(king) == 7);
        const bool runs = (u <= 2 && e > 0) || (u <= 1 && !corner) ||
                          (KingDistance(p.WhiteKingSquare(), king) > 3 && CountWhitePawnsNearBlackKing(p) == 0 &&
                           !HasWhitePawnOnSeventh(p)) ||
                          (p.m_nWhitePawns == 0 && e > 0 && u <= 3);
        if (!runs)
            return false;
    }
    const int s = SquareBetweenTwoApart(p);
    const int w = GetBlackKingRegionWidth(p);
    for (int from = 0; from < 64; ++from) {
        if (!IsWhitePiece(p.m_Squares[from]))
            continue;
        TMove moves[MAX_MOVES];
        const int n = GetWhitePieceMoves(p, from, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            const bool queenToS = s != 0 && p.m_Squares[from] == WQ && moves[i].m_nTo == s;
            TChessboard* next = CopyToNextPly(p);
            if (!MakeWhiteMove(*next, &moves[i]))
                continue;
            if (!queenToS) {
                TMove replies[MAX_MOVES];
                int r = GenerateBlackMovesWithPass(*next, replies, MAX_MOVES);
                r = FilterLegalBlackMoves(*next, replies, r);
                if (r > 0) {
                    bool kingOnly = true, narrower = true, nearer = true;
                    for (int j = 0; j < r; ++j) {
                        if (replies[j].m_nFrom != next->BlackKingSquare() || replies[j].IsPass()) {
                            kingOnly = false;
                            break;
                        }
                        narrower = narrower && GetBlackKingRegionWidthAfterMove(*next, replies[j].m_nFrom, replies[j].m_nTo) <= w;
                        const int to = replies[j].m_nTo;
                        nearer = nearer && std::min(EdgeDistance(SquareFile(to)), EdgeDistance(SquareRank(to))) < e;
                    }
                    if (!kingOnly || !(narrower || nearer))
                        continue;
                }
                if (IsQuickMateAfterWhiteMove(p, moves[i]))
                    return true;
                continue;
            }
            if (m < 18 || next->m_nBlackKingChecker != s)
                continue;
            TMove replies[MAX_MOVES];
            const int r = GenerateBlackMovesWithPass(*next, replies, MAX_MOVES);
            bool all = true;
            for (int j = 0; j < r && all; ++j) {
                TChessboard* after = CopyToNextPly(*next);
                const uint8_t made = MakeBlackMove(*after, &replies[j], 0);
                if (made == MOVE_REFUSED)
                    continue;
                all = made == MOVE_MADE && HasQuickMateByNearbyPiece(*after);
            }
            if (all)
                return true;
        }
    }
    return false;
}

bool CapturedQueenRecently(const TChessboard& p)
{
    const TChessboard* q = &p;
    for (int k = 0; k < 3 && q && q->m_pParent; ++k) {
        if (LastMoveCapturedBlackQueen(*q))
            return true;
        q = q->m_pParent ? q->m_pParent->m_pParent : nullptr;
    }
    return false;
}

// The capture is safe for the capturing piece (king and pawn always are).
bool IsCaptureSafe(TChessboard& child, int t)
{
    const uint8_t piece = child.m_Squares[t];
    if (PieceKind(piece) == KIND_KING || PieceKind(piece) == KIND_PAWN)
        return true;
    const int f = SquareFile(t), r = SquareRank(t);
    const int king = child.BlackKingSquare();
    if (child.m_nBlackKingChecker >= 0 && child.m_nBlackKingChecker != t) {
        if (KingDistance(king, t) != 1)
            return true;
        return IsSquareAttackedWithVacatedSquare(child, f, r, king);
    }
    if (KingDistance(king, t) == 1 && !IsSquareAttackedByWhiteEx(child, f, r))
        return false;
    uint8_t attacker;
    return !FindUnpinnedBlackAttackerExceptKing(child, f, r, &attacker);
}

bool RunCaptureProbe(TChessboard& p)
{
    const int m = p.m_nMoves;
    if (m <= 17)
        return false;
    TMove candidates[MAX_MOVES];
    int n = CollectQuickerMateWhiteMoves(p, candidates);
    if (m > 21) {
        int queen = -1;
        if (p.m_nBlackQueens == 1)
            for (int s = 0; s < 64; ++s)
                if (p.m_Squares[s] == BQ)
                    queen = s;
        if (queen < 0 && p.m_nBlackQueens == 0 && p.m_pParent && p.m_pParent->m_LastMove.PromotionKind())
            queen = p.m_pParent->m_LastMove.m_nTo;
        if (queen >= 0)
            n = AppendWhiteCapturesOfSquare(p, queen, n, candidates);
    }
    const bool g = CapturedQueenRecently(p);
    const int pieces = p.WhitePieceCount();
    const bool h = g && (pieces < 3 || (pieces == 3 && 3 - CountBlockedWhitePieces(p) -
                                                             (IsProtectedBlackPawnBlockaded(p) ? 1 : 0) <=
                                                         2));
    const int king = p.BlackKingSquare();
    const bool bareCornered = p.BlackPieceCount() == 0 && (SquareFile(king) % 7 == 0) && (SquareRank(king) % 7 == 0) &&
                              !HasBlackKingFlightSquare(p);
    for (int c = 0; c < n; ++c) {
        TMove move = candidates[c];
        // 1. A move that leaves Black one reply.
        if (h && m > 23 && !bareCornered) {
            TChessboard* next = CopyToNextPly(p);
            if (MakeWhiteMove(*next, &move)) {
                TMove replies[MAX_MOVES];
                int r = GenerateBlackMovesWithPass(*next, replies, MAX_MOVES);
                r = FilterLegalBlackMoves(*next, replies, r);
                if (r == 1) {
                    TChessboard* after = CopyToNextPly(*next);
                    const uint8_t made = MakeBlackMove(*after, &replies[0], 1);
                    if (made != MOVE_REFUSED && made != MOVE_NO_MATE_LEFT && TryQuickerMate(*after, 15))
                        return true;
                }
            }
        }
        // 2. Captures only, and safe ones.
        const int t = move.m_nTo;
        if (p.m_Squares[t] == 0)
            continue;
        const uint8_t captured = p.m_Squares[t];
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &move) || !IsCaptureSafe(*next, t))
            continue;
        // 3. Which probe answers the replies.
        const bool k = g || (captured == BQ && p.m_nBlackQueens == 1) ||
                       (p.m_pParent && p.m_pParent->m_LastMove.PromotionKind() && p.m_LastMove.m_nTo == t);
        const bool deep = m >= 22 && pieces <= 3 && !HasMoreBlackKingFlightsThan(*next, k ? 1 : 0);
        // 4. Every reply must be mated.
        TMove replies[MAX_MOVES];
        const int r = GenerateBlackMovesWithPass(*next, replies, MAX_MOVES);
        bool any = false, all = true;
        for (int j = 0; j < r && all; ++j) {
            TChessboard* after = CopyToNextPly(*next);
            const uint8_t made = MakeBlackMove(*after, &replies[j], 0);
            if (made == MOVE_REFUSED)
                continue;
            any = true;
            all = made == MOVE_MADE && (deep ? LookForQuickerMate(*after) : TryQuickerMate(*after, 13));
        }
        if (all && (any || next->m_nBlackKingChecker >= 0))
            return true;
    }
    return false;
}

}  // namespace

bool TryQuickerMate(TChessboard& p, int bound)
{
    if (bound <= 1)
        return p.m_nMoves >= 1 && HasWhiteMateInOne(p);
    const TProbeFrame frame = EnterProbe(p);
    const bool mate = RunProbeLoop<0>(p, std::min<int>(bound, p.m_nMoves));
    LeaveProbe(p, frame);
    return mate;
}

bool LookForQuickerMate(TChessboard& p)
{
    TSearchData& sd = *SearchDataOf(p);
    if (sd.m_Probe.m_nDeepeningNesting != 0)
        return false;
    const TProbeFrame frame = EnterProbe(p);
    const int d = ChooseQuickerMateBound(p);
    if (d < 0) {
        LeaveProbe(p, frame);
        return false;
    }
    const int cap = std::min<int>(d, p.m_nMoves);
    const bool mate = RunProbeLoop<0>(p, cap);
    LeaveProbe(p, frame);
    if (mate)
        return true;
    if (cap > 13)
        return false;
    if (RunPromotionProbe(p))
        return true;
    if (cap != 13)
        return false;
    return RunQueenEndingProbe(p) || RunCaptureProbe(p);
}

// The quicker-mate tries of the black-defence search (node kinds 1 and 2):
// the white node of the same kind at the reduced depths, without the extra
// probes of the main search. Kind 2 puts the solution-tree counter back
// too, so that a defence's measured effort is that of its real search.
template <int NodeKind>
bool TryQuickerMateOfKind(TChessboard& p, int bound)
{
    static_assert(NodeKind == 1 || NodeKind == 2);
    TSearchData& sd = *SearchDataOf(p);
    if (sd.m_Probe.m_nDeepeningNesting != 0)
        return false;
    const TProbeFrame frame = EnterProbe(p);
    int n = bound;
    if (n != 0 && p.m_pProblem && !p.m_pProblem->m_bBoundedQuickerMate)
        n = p.m_nMoves - 2;
    const bool mate = n > 0 && RunProbeLoop<NodeKind>(p, std::min<int>(n, p.m_nMoves));
    LeaveProbe(p, frame, NodeKind == 2);
    return mate;
}

template <int NodeKind>
bool LookForQuickerMateBasic(TChessboard& p)
{
    static_assert(NodeKind == 1 || NodeKind == 2);
    TSearchData& sd = *SearchDataOf(p);
    if (sd.m_Probe.m_nDeepeningNesting != 0)
        return false;
    const TProbeFrame frame = EnterProbe(p);
    int n;
    if (p.m_pProblem && !p.m_pProblem->m_bBoundedQuickerMate)
        n = p.m_nMoves - 2;
    else
        n = ChooseQuickerMateBound(p);
    const bool mate = n > 0 && RunProbeLoop<NodeKind>(p, std::min<int>(n, p.m_nMoves));
    LeaveProbe(p, frame, NodeKind == 2);
    return mate;
}

template bool TryQuickerMateOfKind<1>(TChessboard&, int);
template bool TryQuickerMateOfKind<2>(TChessboard&, int);
template bool LookForQuickerMateBasic<1>(TChessboard&);
template bool LookForQuickerMateBasic<2>(TChessboard&);
