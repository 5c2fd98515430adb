// Tests of White's moves in pass 1: a move that breaks the picture the
// special heuristics draw of the mate is not searched (pass 2 decides it),
// or switches a heuristic off below it, or marks the child.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/position_services.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_probes.h"
#include "engine/search/mate_search.h"
#include "engine/predicates/unstoppable_pawns.h"
#include "engine/search/probe_services.h"
#include "engine/threads/heuristics_code.h"
#include "problem/chess_problem.h"

namespace {

constexpr uint32_t CHILD_TEST_HEURISTICS = SH_SWEEPINGWHITEROOK | SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL |
                                           SH_DONTLETFIGUREUNBLOCK | SH_DONTLETPROMOTEDQUEENMOVE |
                                           SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETPROMOTEDFIGUREMOVE;
constexpr uint16_t CLASS_FLIGHTS_ONE_EDGE = 0x2;
constexpr uint16_t STATE_LOST_FIGURE = 0x2000;
constexpr uint8_t BLACK_MOVE_FLAG = 0x80;

bool IsFigure(uint8_t piece)
{
    const uint8_t k = PieceKind(piece);
    return k == KIND_KNIGHT || k == KIND_BISHOP || k == KIND_ROOK || k == KIND_QUEEN;
}

bool OnBlackKingEdgeLine(const TChessboard& c, int square)
{
    const int kf = c.m_nBlackKingFile, kr = c.m_nBlackKingRank;
    return (SquareFile(square) == kf && (kf == 0 || kf == 7)) || (SquareRank(square) == kr && (kr == 0 || kr == 7));
}

int LowestBlackPawnRank(const TChessboard& c)
{
    for (int s = 0; s < 64; ++s)
        if ((c.m_Squares[s] & 0xDF) == BP)
            return SquareRank(s);
    return -1;
}

bool IsNextToBlackKing(const TChessboard& c, int square) { return KingDistance(square, c.BlackKingSquare()) == 1; }

// 1. The sweeping rook must stay protected and out of reach.
TMoveTestOutcome TestSweepingRook(TChessboard& p, TChessboard& c, uint8_t cap, const TChessboard* pp)
{
    const int f = c.m_LastMove.m_nFrom, t = c.m_LastMove.m_nTo;
    const TSearchData& sd = *SearchDataOf(c);
    if (c.m_Squares[t] == WR && SquareRank(t) != 0) {
        bool toCapture = false;
        if (sd.m_Node.m_nProbeNesting != 0 && !OnBlackKingEdgeLine(c, f))
            toCapture = true;
        else if (SquareRank(f) != 0 && !OnBlackKingEdgeLine(c, f) && OnBlackKingEdgeLine(c, t))
            toCapture = true;
        else if (c.m_nBlackKingChecker >= 0 || FindPinnedBlackPieceOnRank(c, t) != 0)
            toCapture = true;
        if (!toCapture) {
            if (cap == 0 && (SquareRank(t) != c.m_nBlackKingRank || IsLastMovedWhitePieceEnPrise(c) ||
                             sd.m_Node.m_nProbeNesting == 0 || !PushNullMove(c))) {
                const int lowest = LowestBlackPawnRank(c);
                if (lowest >= 0 && lowest <= SquareRank(t))
                    return TMoveTestOutcome::Reject;
            }
            uint8_t attacker;
            if (FindUnpinnedBlackAttackerExceptKing(c, SquareFile(t), SquareRank(t), &attacker))
                return TMoveTestOutcome::Reject;
            if (IsNextToBlackKing(c, t) && !IsSquareAttackedByWhiteEx(c, SquareFile(t), SquareRank(t)))
                return TMoveTestOutcome::Reject;
            if ((cap & 0xDF) == BP) {
                const int lowest = LowestBlackPawnRank(c);
                if (lowest == 0 || lowest == 1) {
                    TChessboard* copy = CopyToNextPly(c);
                    if (MakeBlackPassMove(*copy) && !(copy->m_nMoves >= 1 && HasWhiteMateInOne(*copy)))
                        return TMoveTestOutcome::Reject;
                }
            }
        }
    }
    // 1b. A capture of a black figure switches the rule off below it.
    const bool rankOk = SquareRank(t) != 0 ||
                        (pp && (p.m_LastMove.m_nTo != t ||
                                (sd.m_Node.m_HandOverVeto[0] == 0 && p.m_LastMove.PromotionKind() == 0)));
    if (IsBlackPiece(cap) && IsFigure(cap) && rankOk && HasBlackKingFlightSquare(c)) {
        bool clear;
        if (c.m_nBlackKingChecker < 0 || c.m_nBlackKingChecker == t) {
            uint8_t attacker;
            clear = (!IsNextToBlackKing(c, t) || IsSquareAttackedByWhiteEx(c, SquareFile(t), SquareRank(t))) &&
                    !FindUnpinnedBlackAttackerExceptKing(c, SquareFile(t), SquareRank(t), &attacker);
        } else {
            clear = !IsNextToBlackKing(c, t) ||
                    IsSquareAttackedWithVacatedSquare(c, SquareFile(t), SquareRank(t), c.BlackKingSquare());
        }
        if (clear) {
            // The child's subtree runs under its own setting: the pair of
            // words keys the registers, so the parameters follow the word.
            c.m_nHeuristics &= ~SH_SWEEPINGWHITEROOK;
            c.m_nHeurParams = ComputeHeuristicsCode(c);
            return TMoveTestOutcome::Clear;
        }
    }
    return TMoveTestOutcome::Pass;
}

bool CanRookGiveSafeCheck(TChessboard& c, int rook)
{
    const int kf = c.m_nBlackKingFile, kr = c.m_nBlackKingRank;
    const int rf = SquareFile(rook), rr = SquareRank(rook);
    auto clear = [&](int a, int b) {  // squares strictly between a and b on a line
        const int df = (SquareFile(b) > SquareFile(a)) - (SquareFile(b) < SquareFile(a));
        const int dr = (SquareRank(b) > SquareRank(a)) - (SquareRank(b) < SquareRank(a));
        for (int s = a + df + 8 * dr; s != b; s += df + 8 * dr)
            if (c.m_Squares[s] != 0)
                return false;
        return true;
    };
    const int targets[2] = {MakeSquare(rf, kr), MakeSquare(kf, rr)};
    for (int q : targets) {
        if (q == rook || q == c.BlackKingSquare() || IsWhitePiece(c.m_Squares[q]))
            continue;
        if (clear(q, c.BlackKingSquare()) && clear(rook, q) && !IsSquareAttackedByBlack(c, SquareFile(q), SquareRank(q)))
            return true;
    }
    return false;
}

// 2. The black king must stay surrounded.
TMoveTestOutcome TestKingSurrounded(TChessboard& p, TChessboard& c, uint8_t cap, const TChessboard* pp)
{
    const TSearchData& sd = *SearchDataOf(c);
    if ((c.m_nHeuristics & SH_FINDFORCEDMATE) && sd.m_Probe.m_nForcedMateParameter)
        return TMoveTestOutcome::Pass;
    if (sd.m_Probe.m_bOneEdgeSwitch)
        return HasMoreBlackKingFlightsOneEdge(c, 2) ? TMoveTestOutcome::Reject : TMoveTestOutcome::Pass;
    if (c.m_nBlackKingChecker == 64)
        return TMoveTestOutcome::Pass;
    const bool check = c.m_nBlackKingChecker >= 0;
    const int pieces = c.WhitePieceCount();
    int base = check ? 3 : ((c.m_nHeuristics & SH_SAVEQUEENROOK) && pieces == 1 ? 3 : 2);
    const bool onEdge = c.BlackEdgeDistance() == 0;
    bool pawnHigh = false;
    for (int s = 48; s < 64; ++s)
        pawnHigh = pawnHigh || c.m_Squares[s] == WP;
    if (c.m_nWhiteQueens >= 2 || (c.m_wClassFlags & CLASS_BLACK_BARE_KING) ||
        (c.m_nWhiteRooks && onEdge && (c.m_nWhiteQueens || pawnHigh))) {
        ++base;
        if (c.m_nWhiteQueens >= 3 && pieces < 5)
            ++base;
    }
    int a = base + (c.m_LastMove.PromotionKind() == KIND_QUEEN) + (IsBlackPiece(cap) && IsFigure(cap));
    if (c.m_wClassFlags & CLASS_FLIGHTS_ONE_EDGE) {
        const int near = KingDistance(c.WhiteKingSquare(), c.BlackKingSquare()) <= 3 ? 1 : 0;
        if (c.m_nWhiteQueens + c.m_nWhiteRooks && near + pieces >= 3)
            return HasMoreBlackKingFlightsOneEdge(c, a) ? TMoveTestOutcome::Reject : TMoveTestOutcome::Pass;
        return HasMoreBlackKingFlightsThan(c, a) ? TMoveTestOutcome::Reject : TMoveTestOutcome::Pass;
    }
    bool exempt = false;
    if (c.m_nWhiteQueens && !c.m_nBlackQueens) {
        exempt = cap == BQ;
        if (!exempt && p.m_nWhiteKingChecker >= 0 && pp && pp->m_pParent)
            exempt = pp->m_pParent->m_Squares[pp->m_LastMove.m_nTo] == BQ && !pp->m_LastMove.IsPass();
    }
    if (!check) {
        if (c.BlackPieceCount() == 0 && pieces > 2)
            a += (cap & 0xDF) == BP && !c.m_LastMove.IsPass() ? 2 : 1;
        const int q = c.m_nWhiteQueens + (c.m_nWhiteRooks ? 1 : 0);
        const int h = q >= 2 ? 1 : (q == 1 ? (HasSafeWhitePromotionMove(c) ? 1 : 0) : 0);
        const int l = CountEffectiveBlackKingFlights(c, a, h);
        if (l <= a || exempt)
            return TMoveTestOutcome::Pass;
        if (a < 3 && l - a < 2 && c.m_nWhiteRooks && c.BlackEdgeDistance() == 1) {
            bool safeCheck = false;
            for (int s = 0; s < 64 && !safeCheck; ++s)
                if (c.m_Squares[s] == WR)
                    safeCheck = CanRookGiveSafeCheck(c, s);
            if (safeCheck && CountBlackKingCentralFlights(c) == 0)
                return TMoveTestOutcome::Pass;
        }
        const int king = p.BlackKingSquare();
        const uint8_t saved = p.m_Squares[king];
        p.m_Squares[king] = 0;
        const int n = CountBlackKingFreeSquares(p);
        p.m_Squares[king] = saved;
        if (l < n)
            return TMoveTestOutcome::Pass;
        if (c.m_nWhiteQueens == 0 || c.BlackEdgeDistance() >= 2 || !IsBlackPieceBesideKingAttacked(c) ||
            CountEffectiveBlackKingFlightsEdgeHalved(c, a, h) > a)
            return TMoveTestOutcome::Reject;
        return TMoveTestOutcome::Pass;
    }
    const int l = CountEffectiveBlackKingFlights(c, a, 254);
    if (l <= a || exempt)
        return TMoveTestOutcome::Pass;
    const int checker = c.m_nBlackKingChecker;
    if (checker == c.m_LastMove.m_nTo && c.m_Squares[checker] == WQ && SquareRank(c.m_LastMove.m_nFrom) == 7 && pp &&
        pp->m_LastMove.PromotionKind() == KIND_QUEEN)
        return TMoveTestOutcome::Pass;
    if (c.m_Squares[checker] == WQ && pieces + (c.BlackEdgeDistance() == 0 ? 1 : 0) >= 4)
        return TMoveTestOutcome::Pass;
    return TMoveTestOutcome::Reject;
}

// Black has just won a white figure after a move the defence side flagged:
// the child is marked so that the black node below knows. Outcome is what
// the tests before found; Mark when they found nothing and the child is
// marked.
TMoveTestOutcome MarkLostFigure(const TChessboard& p, TChessboard& c, TMoveTestOutcome outcome)
{
    const TChessboard* pp = p.m_pParent;
    if (!(c.m_nHeuristics & SH_DONTLOSEANYFIGURES) || !(p.m_LastMove.m_nPromotion & BLACK_MOVE_FLAG) || !pp ||
        p.m_LastMove.IsPass())
        return outcome;
    const uint8_t lost = pp->m_Squares[p.m_LastMove.m_nTo];
    if (!IsWhitePiece(lost) || !IsFigure(lost))
        return outcome;
    c.m_wStateFlags |= STATE_LOST_FIGURE;
    return outcome == TMoveTestOutcome::Pass ? TMoveTestOutcome::Mark : outcome;
}

TMoveTestOutcome RunChildTests(TChessboard& p, TChessboard& c, bool atRoot)
{
    // Outside pass 1, or without a heuristic these tests serve, only the
    // lost-figure mark applies.
    if (p.m_nPass != 1 || !(c.m_nHeuristics & CHILD_TEST_HEURISTICS))
        return MarkLostFigure(p, c, TMoveTestOutcome::Pass);
    const TChessboard* pp = p.m_pParent;
    const TSearchData& sd = *SearchDataOf(c);
    const int f = c.m_LastMove.m_nFrom, t = c.m_LastMove.m_nTo;
    const uint8_t cap = c.m_LastMove.IsPass() ? 0 : p.m_Squares[t];
    TMoveTestOutcome outcome = TMoveTestOutcome::Pass;
    auto note = [&](TMoveTestOutcome o) {
        if (o != TMoveTestOutcome::Pass)
            outcome = o;
        return o == TMoveTestOutcome::Reject;
    };
    // 1.
    if ((c.m_nHeuristics & SH_SWEEPINGWHITEROOK) && (c.BlackPieceCount() > 0 || c.WhitePieceCount() == 0))
        if (note(TestSweepingRook(p, c, cap, pp)))
            return TMoveTestOutcome::Reject;
    // 2.
    if (c.m_nHeuristics & SH_ASSERTBLACKKINGSURROUNDED)
        if (note(TestKingSurrounded(p, c, cap, pp)))
            return TMoveTestOutcome::Reject;
    // 3. A bishop on a diagonal through the black king keeps to it.
    if ((c.m_nHeuristics & SH_KEEPKINGONTHEEDGE) && (c.m_nHeuristics & SH_DONTLEAVEMAINDIAGONAL) &&
        sd.m_Node.m_bDontLetBlackKingMove && c.m_Squares[t] == WB) {
        const int k = c.BlackKingSquare();
        auto onDiagonal = [&](int s) {
            return std::abs(SquareFile(s) - SquareFile(k)) == std::abs(SquareRank(s) - SquareRank(k));
        };
        if (onDiagonal(f) && !onDiagonal(t))
            return TMoveTestOutcome::Reject;
    }
    // Tests 4 to 6 act only after a black move the defence side flagged.
    if (!(p.m_LastMove.m_nPromotion & BLACK_MOVE_FLAG))
        return outcome;
    // 4. Blocked figures stay where they were recorded.
    if (sd.m_Probe.m_bBlockedFigureTest && (c.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK))
        for (int i = 0; i < sd.m_nBlockedFigures && i < 8; ++i)
            if (c.m_BlockedSquares[i] != NoSquare && c.m_BlockedSquares[i] != sd.m_BlockedFigureSquares[i])
                return TMoveTestOutcome::Reject;
    // 5. Promoted black pieces must not be allowed to move.
    if (sd.m_Probe.m_bBlockedFigureTest && (c.m_wStateFlags & STATE_PROMOTED_BLACK_MASK) && pp) {
        const int bt = p.m_LastMove.m_nTo, bf = p.m_LastMove.m_nFrom;
        const bool capturedThere = t == bt && cap != 0;
        const uint8_t mover = pp->m_Squares[bf];
        if ((c.m_nHeuristics & SH_DONTLETPROMOTEDQUEENMOVE) && p.m_Squares[bt] == BQ && mover == BQ &&
            !capturedThere)
            return TMoveTestOutcome::Reject;
        if ((c.m_nHeuristics & SH_DONTLETPROMOTEDFIGUREMOVE) && PieceKind(mover) != KIND_KING &&
            PieceKind(mover) != KIND_PAWN && HasBlackPawnMovedToSquareEx(p, bt) && !capturedThere)
            return TMoveTestOutcome::Reject;
    }
    // 6. Black has just won a white figure: mark the child.
    (void)atRoot;
    return MarkLostFigure(p, c, outcome);
}

}  // namespace

TMoveTestOutcome TestWhiteMoveBeforeMaking(TChessboard& p, const TMove& move)
{
    if (!(p.m_nHeuristics & SH_DONTRECEDEBLACKKING) || p.m_nPass != 1)
        return TMoveTestOutcome::Pass;
    if (p.m_Squares[move.m_nFrom] != WK || IsBlackPiece(p.m_Squares[move.m_nTo]))
        return TMoveTestOutcome::Pass;
    const int k = p.BlackKingSquare();
    return KingDistance(move.m_nTo, k) > KingDistance(move.m_nFrom, k) ? TMoveTestOutcome::Reject
                                                                        : TMoveTestOutcome::Pass;
}

TMoveTestOutcome TestWhiteMoveAfterMaking(TChessboard& p, TChessboard& c)
{
    return RunChildTests(p, c, false);
}

TMoveTestOutcome TestRootMove(TChessboard& p, TChessboard& c)
{
    return RunChildTests(p, c, true);
}
