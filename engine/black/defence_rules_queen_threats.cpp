// Scoring rules of the black defence filter about White's single queen: a
// defence that attacks it directly, checks while it is hit, or unmasks a
// line piece against it is searched sooner, above all when White cannot
// force a promotion without the queen.
#include <cstdlib>

#include "board/pins.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_rule_helpers.h"
#include "engine/black/defence_rule_predicates.h"
#include "engine/predicates/capture_gains.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/promotion_race.h"

using namespace defence_rules;

namespace {

enum class TNext { Check, Discovered };

// a, b and c lie on one rank, file or diagonal.
bool AreOnOneLine(int a, int b, int c)
{
    const auto line = [](int x, int y, int* df, int* dr) {
        *df = FileOf(y) - FileOf(x);
        *dr = RankOf(y) - RankOf(x);
        return *df == 0 || *dr == 0 || std::abs(*df) == std::abs(*dr);
    };
    int f1, r1, f2, r2;
    if (!line(a, b, &f1, &r1) || !line(a, c, &f2, &r2))
        return false;
    return f1 * r2 == f2 * r1;
}

// The squares strictly between a and b on their line are empty.
bool IsLineBetweenEmpty(const TChessboard& board, int a, int b)
{
    const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
    const int step = ((dr > 0) - (dr < 0)) * 8 + ((df > 0) - (df < 0));
    for (int s = a + step; s != b; s += step)
        if (board.m_Squares[s])
            return false;
    return true;
}

struct TQueenThreat {
    const TFilterNodeFacts& node;
    TFilterMoveValues& mv;
    TChessboard& position;
    TChessboard& next;
    int from, to, Q;

    bool EdgeClass() const { return (position.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE) != 0; }
    bool AttackerPinned() const
    {
        const int bk = next.BlackKingSquare();
        return !AreOnOneLine(bk, to, Q) && IsPinnedAgainstBlackKing(next, FileOf(to), RankOf(to));
    }
    bool QueenPinned() const
    {
        const int wk = next.WhiteKingSquare();
        return !AreOnOneLine(wk, Q, to) && IsPinnedAgainstWhiteKing(next, FileOf(Q), RankOf(Q));
    }
    bool QueenWasEnPrise() const { return CanBlackTakeOnFilterSquare(position, Q); }
    bool AttackerDefended() const { return CanBlackCaptureOnWithSquareVacated(next, FileOf(to), RankOf(to), Q); }
    bool FewWhiteFigures() const { return next.WhitePieceCount() <= 2; }

    // White depends on the queen: no rook, at most one minor piece, no
    // escape of the queen along its lines and no forced promotion.
    void PromotionFallback()
    {
        if (next.m_nWhiteRooks == 0 && next.m_nWhiteBishops + next.m_nWhiteKnights <= 1 &&
            !FindBlackQueenOnLinesFromSquare(next, Q) && !CanWhiteForcePromotion(next))
            AddCoarse(mv, -7);
    }

    // Rook and bishop attacks along a line; answers where to go on.
    TNext ScoreLineAttack(bool straight)
    {
        const int df = FileOf(Q) - FileOf(to), dr = RankOf(Q) - RankOf(to);
        const bool onLine = straight ? (df == 0 || dr == 0) : (std::abs(df) == std::abs(dr) && df != 0);
        if (!onLine || !IsLineBetweenEmpty(next, to, Q) || AttackerPinned())
            return TNext::Discovered;
        bool fresh;
        if (!node.m_bShortHorizon) {
            if (!QueenPinned() && !AttackerDefended())
                return TNext::Discovered;
            if (FindWinningWhiteCapturer(next, FileOf(to), RankOf(to), Q) < 64)
                return TNext::Discovered;
            fresh = !QueenWasEnPrise();
        } else {
            bool along;
            if (straight)
                along = (FileOf(from) == FileOf(to) && FileOf(to) == FileOf(Q)) ||
                        (RankOf(from) == RankOf(to) && RankOf(to) == RankOf(Q));
            else
                along = AreOnOneLine(from, to, Q) && std::abs(FileOf(from) - FileOf(to)) == std::abs(RankOf(from) - RankOf(to));
            fresh = !along || (mv.m_nCapturedKind != 0 && IsSquareBetween(to, from, Q));
        }
        if (fresh) {
            AddFine(mv, EdgeClass() ? -4 : -2);
        } else if (mv.m_nCapturedKind != 0) {
            AddFine(mv, EdgeClass() ? -2 : -1);
        } else {
            return TNext::Discovered;
        }
        if (!node.m_bShortHorizon)
            PromotionFallback();
        return TNext::Check;
    }

    void ScoreFreshMinorAttack()
    {
        if (QueenWasEnPrise())
            return;
        if (EdgeClass())
            AddCoarse(mv, -1);
        else
            AddFine(mv, -2);
        if (!node.m_bShortHorizon)
            PromotionFallback();
    }

    void ScoreKnight()
    {
        const int df = std::abs(FileOf(Q) - FileOf(to)), dr = std::abs(RankOf(Q) - RankOf(to));
        if (df * dr != 2 || AttackerPinned())
            return;
        if (!node.m_bShortHorizon && CanWhiteTakeOnFilterSquare(next, to))
            return;
        ScoreFreshMinorAttack();
        if (next.m_nWhiteKingChecker >= 0 && (node.m_bShortHorizon || !HasWhitePieceLegalMove(next, Q))) {
            AddCoarse(mv, -3);
            if (FewWhiteFigures())
                AddCoarse(mv, -1);
        }
    }

    // Answers whether the check rule follows.
    bool ScorePawn()
    {
        if (RankOf(to) != RankOf(Q) + 1 || std::abs(FileOf(to) - FileOf(Q)) != 1 || AttackerPinned())
            return false;
        if (!node.m_bShortHorizon && !QueenPinned() && !AttackerDefended())
            return false;
        ScoreFreshMinorAttack();
        return true;
    }

    void ScoreCheck()
    {
        if (next.m_nWhiteKingChecker < 0)
            return;
        bool drop;
        if (node.m_bShortHorizon) {
            drop = true;
        } else if (KingDistance(next.WhiteKingSquare(), to) == 1 && !CanBlackTakeOnFilterSquare(next, to)) {
            drop = false;
        } else if (next.m_nWhiteKingChecker == to && !QueenPinned() && !AttackerDefended()) {
            drop = false;
        } else {
            drop = !HasWhitePieceLegalMove(next, Q);
        }
        if (drop) {
            AddCoarse(mv, -2);
            if (FewWhiteFigures())
                AddCoarse(mv, -1);
        }
    }

    void ScoreDiscoveredAttack()
    {
        const int df = FileOf(Q) - FileOf(from), dr = RankOf(Q) - RankOf(from);
        if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) || from == Q || !IsLineBetweenEmpty(next, from, Q))
            return;
        if (TestLineOpenedByLastMove(next, FileOf(Q), RankOf(Q)) < 128)
            PromotionFallback();
    }

    void Score()
    {
        bool check = false;
        switch (mv.m_nMovingPiece) {
        case BR: check = ScoreLineAttack(true) == TNext::Check; break;
        case BB: check = ScoreLineAttack(false) == TNext::Check; break;
        case BN: ScoreKnight(); break;
        case BP: check = ScorePawn(); break;
        default: break;
        }
        if (check)
            ScoreCheck();
        ScoreDiscoveredAttack();
    }
};

int WhiteQueenSquare(const TChessboard& board)
{
    if (board.m_bTrackWhitePieces)
        return board.m_nWhiteQueenSquare;
    for (int s = 0; s < 64; ++s)
        if (board.m_Squares[s] == WQ)
            return s;
    return NoSquare;
}

}  // namespace

int ApplyQueenThreatRules(const TFilterNodeFacts& node, TFilterRunFacts&, TFilterMoveValues& mv)
{
    TChessboard& next = *mv.m_pNext;
    if (next.m_nWhiteQueens != 1)
        return 0;
    const int Q = WhiteQueenSquare(next);
    if (Q >= 64)
        return 0;
    TQueenThreat threat{node, mv, *node.m_pPosition, next, mv.m_Move.m_nFrom, mv.m_Move.m_nTo, Q};
    threat.Score();
    return 0;
}
