// Scoring rules of the black defence filter for the black king's moves: off
// or along the edge, towards White's pawns and its own, leaving figures
// behind or stepping into White's net, and White's forcing chances after
// it. Other pieces meet one rule: an unstoppable black pawn already there.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/pins.h"
#include "engine/black/active_material.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_facts.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_rule_helpers.h"
#include "engine/black/defence_rule_predicates.h"
#include "engine/forced_mate/pawn_race_tests.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/black_promotion_threats.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/defence_filter_tests.h"
#include "engine/predicates/fork_tests.h"
#include "engine/predicates/king_geometry.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_tests.h"
#include "engine/predicates/white_attacking_moves.h"

using namespace defence_rules;

namespace {

constexpr uint16_t CLASS_LONE_WHITE_PAWN = 0x400;   // the lone white pawn's square ahead counts
constexpr int LOOSE_PAIR = 0x202;                   // two White figures next to the king, both loose

// Pawn-advance weight of a black pawn by rank index.
constexpr int PawnAdvanceWeight[8] = {0, 8, 4, 2, 2, 1, 1, 0};

// The attacker count of a list with pinned entries and the batteries behind
// them taken off.
int AdjustedAttackerCount(const uint8_t* list, int count)
{
    int n = count;
    bool chain = false;
    for (int i = 0; i < count; ++i) {
        if (chain) {
            if (list[i - 1] & ATTACKER_BATTERY)
                --n;
            else
                chain = false;
        }
        if (list[i] & ATTACKER_PINNED) {
            --n;
            if (list[i] & ATTACKER_BATTERY)
                chain = true;
        }
    }
    return n;
}

// The black pawn on the square may step down: not pinned against a king
// standing on `king` for that step (its own file does not count).
bool IsPawnPinnedForStep(const TChessboard& board, int pawn, int king)
{
    const int df = FileOf(king) - FileOf(pawn), dr = RankOf(king) - RankOf(pawn);
    if (df == 0)
        return false;
    const bool line = dr == 0 || std::abs(df) == std::abs(dr);
    return line && IsPinnedAgainstBlackKing(board, FileOf(pawn), RankOf(pawn));
}

// White has at most one figure, or exactly two without a rook or queen.
bool HasFewWhiteFigures(const TChessboard& board)
{
    const int n = board.WhitePieceCount();
    return n <= 1 || (n == 2 && board.m_nWhiteRooks + board.m_nWhiteQueens == 0);
}

struct TKingMove {
    const TFilterNodeFacts& node;
    const TFilterRunFacts& run;
    TFilterMoveValues& mv;
    TChessboard& position;
    TChessboard& next;
    int from, to;

    void TakeBackEdgeBonus()
    {
        if (mv.m_nEdgeBonus > 0) {
            AddFine(mv, -mv.m_nEdgeBonus);
            mv.m_nEdgeBonus = 0;
        }
    }

    // K4: the edge heuristics.
    void ScoreEdgeHeuristics()
    {
        const uint32_t h = position.m_nHeuristics;
        if (!(h & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE)))
            return;
        const int of = EdgeDistance(FileOf(from)), orank = EdgeDistance(RankOf(from));
        if (!(h & SH_KEEPKINGONTHEEDGE)) {
            if (std::min(of, orank) < std::min(EdgeDistance(FileOf(to)), EdgeDistance(RankOf(to))))
                AddFine(mv, -(of + orank + 2));
        } else if (next.BlackEdgeDistance() != 0) {
            AddFine(mv, -(of + orank + 4));
        }
    }

    // K6: the lone white pawn; answers whether it applied.
    bool ScoreLoneWhitePawn()
    {
        if (!(position.m_wClassFlags & CLASS_LONE_WHITE_PAWN) || position.m_nWhitePawns != 1 ||
            position.m_nWhiteRooks + position.m_nWhiteQueens != 0)
            return false;
        int P = 0;
        while (P < 64 && position.m_Squares[P] != WP)
            ++P;
        if (P >= 56)
            return false;
        if (to == P) {
            AddCoarse(mv, position.m_nWhiteBishops + position.m_nWhiteKnights <= 1 ? -3 : -1);
        } else {
            const int front = P + 8;
            const auto g = [front](int s) {
                const int df = std::abs(FileOf(s) - FileOf(front)), dr = std::abs(RankOf(s) - RankOf(front));
                return 2 * std::max(df, dr) + std::min(df, dr);
            };
            AddFine(mv, g(to) - g(from));
        }
        return true;
    }

    // K7: the edge value.
    void ScoreEdgeValue()
    {
        int e = FilterEdgeValue(next) - run.m_nEdgeValue;
        const int d = next.BlackEdgeDistance();
        const uint16_t cls = position.m_wClassFlags;
        bool edgeRule = !(cls & FILTER_CLASS_FEW_NEIGHBOURS);
        if (edgeRule && node.m_bPawnList) {
            const int L = KingDistance(next.WhiteKingSquare(), next.BlackKingSquare()) > 3 || next.WhitePieceCount() <= 1 ? 1 : 2;
            if (node.m_bShortHorizon || mv.m_nFreeSquaresAfter > L) {
                e = 0;
                edgeRule = false;
            }
        }
        if (edgeRule && (cls & FILTER_CLASS_EDGE_WEIGHS_MORE)) {
            if (e == 0 && d == 0 && position.m_nWhiteRooks + position.m_nWhiteQueens < 2)
                AddCoarse(mv, -2);
            if (e != 0) {
                if (e / 4 != 0)
                    e += e > 0 ? 8 : -8;
                if (e > 0 && mv.m_nCapturedWeight >= 2)
                    e = 0;
            }
        }
        const bool onEdge = FileOf(to) == 0 || FileOf(to) == 7 || RankOf(to) == 0 || RankOf(to) == 7;
        if ((position.m_nHeuristics & SH_ASSERTBLACKKINGSURROUNDED) && e >= 0 && !onEdge)
            return;
        AddFine(mv, e);
        mv.m_nEdgeBonus = static_cast<int8_t>(std::clamp(e, -128, 127));
    }

    bool IsNeighbourScanSkipped() const
    {
        if ((position.m_nHeuristics & SH_FINDFORCEDMATE) || node.m_bShortHorizon)
            return true;
        const int heavyMinor = position.m_nWhiteRooks + position.m_nWhiteBishops + position.m_nWhiteKnights;
        return node.m_nFreeSquaresBefore <= 1 &&
               (position.m_nWhiteQueens > 0 || (position.m_nWhiteRooks > 0 && heavyMinor >= 2));
    }

    // K7a.1: a White piece the king now stands beside.
    void ScoreWhiteNeighbour(int N)
    {
        const uint8_t c = position.m_Squares[N];
        if (KingDistance(N, from) < 2 || IsSquareAttackedByWhiteEx(next, FileOf(N), RankOf(N)) ||
            (!node.m_bMediumHorizon && CanWhitePieceCaptureBlackFigure(position, N)))
            return;
        const bool blackHasPlay = position.BlackPieceCount() >= 2 || position.m_nBlackQueens + position.m_nBlackRooks > 0 ||
                                  node.m_FirstPawns.m_nCount > 0;
        if (c == WP && blackHasPlay) {
            bool pawnAbove = false;
            for (int s = N + 8; s < 56; s += 8)
                pawnAbove = pawnAbove || position.m_Squares[s] == WP;
            if (HasPawnAheadOnNearbyFiles(position, N) || pawnAbove ||
                run.m_nBlackMaterial >= run.m_nWhiteMaterial + 9 ||
                CanBlackCaptureOnWithSquareVacated(position, FileOf(N), 7, N))
                AddFine(mv, -1);
            else
                AddCoarse(mv, -1);
            return;
        }
        AddCoarse(mv, -1);
    }

    // K7a.2: a black pawn the king now stands beside.
    void ScoreBlackPawnNeighbour(int N)
    {
        const int f = FileOf(N), r = RankOf(N);
        const int front = N - 8;
        const bool walks = TestBlackPawnOnSquare(next, f, r, false) != 0;
        const bool medium = node.m_bMediumHorizon;
        if (node.m_FirstPawns.Contains(static_cast<uint8_t>(N))) {
            if (!walks) {
                AddFine(mv, next.m_nWhiteRooks + next.m_nWhiteQueens > 0 ? 1 : 4);
                return;
            }
            const bool pinnedBefore = IsPawnPinnedForStep(position, N, from);
            const bool pinnedAfter = IsPawnPinnedForStep(next, N, to);
            if (pinnedBefore && !pinnedAfter) {
                int v = 0;
                if (front >= 0 && KingDistance(to, front) == 1) {
                    v = 2;
                    for (int s = front - 8; s >= 0; s -= 8)
                        if (KingDistance(to, s) != 1)
                            v = 1;
                }
                AddFine(mv, -(v + 2));
                if (!medium && r == 1 && TestBlackPawnPromotionOnFile(next, f, r) == 0) {
                    AddCoarse(mv, -1);
                    if (HasFewWhiteFigures(next)) {
                        AddCoarse(mv, -1);
                        TakeBackEdgeBonus();
                    }
                }
            } else if (!pinnedBefore && !medium && r == 1 && !pinnedAfter &&
                       TestBlackPawnPromotionOnFile(next, f, 1) == 0) {
                AddCoarse(mv, -1);
            }
            return;
        }
        if (walks) {
            int w = -4;
            if (next.m_nWhiteRooks + next.m_nWhiteQueens > 0) {
                bool lower = false;
                for (int i = 0; i < node.m_FirstPawns.m_nCount; ++i)
                    lower = lower || RankOf(node.m_FirstPawns.m_Members[i]) < r;
                if (!HasBlackCounterplayOnBoard(next) || lower)
                    w = -1;
            }
            AddFine(mv, w);
            if (!medium && r == 1 && TestBlackPawnPromotionOnFile(next, f, 1) == 0) {
                AddCoarse(mv, -2);
                if (HasFewWhiteFigures(next)) {
                    AddCoarse(mv, -1);
                    TakeBackEdgeBonus();
                }
            }
            return;
        }
        const bool above = N == to + 8;
        if (!above || mv.m_nCapturedKind != 0) {
            if (KingDistance(N, from) < 2 || !HasBlackCounterplayOnBoard(next) || HasWhiteKingOrPawnInFileBand(next, f, r))
                return;
            if (IsSquareAttackedByWhiteEx(next, f, r) && !IsSquareAttackedByBlackIgnoringKingWithVacatedSquare(next, f, r, from)) {
                AddCoarse(mv, -1);
            } else if (front >= 0) {
                const uint8_t there = next.m_Squares[front];
                const bool pressed = IsSquareAttackedByWhiteEx(next, FileOf(front), RankOf(front)) ||
                                     (IsWhitePiece(there) && there != WQ && there != WK);
                if (pressed &&
                    !IsSquareAttackedByBlackIgnoringKingWithVacatedSquare(next, FileOf(front), RankOf(front), from))
                    AddFine(mv, -3);
            }
            return;
        }
        if (HasBlackCounterplayOnBoard(next) && !HasWhiteKingOrPawnInFileBand(next, f, r))
            AddFine(mv, 2);
    }

    // K7a.3: a black figure the king leaves behind where White wins it.
    void ScoreFigureLeftBehind(int df, int dr)
    {
        if (mv.m_nCapturedWeight > 1)
            return;
        const int mf = FileOf(from) + df, mr = RankOf(from) + dr;
        if (!IsOnBoard(mf, mr))
            return;
        const int M = MakeSquare(mf, mr);
        const uint8_t piece = position.m_Squares[M];
        if (!IsBlackFigure(piece) || KingDistance(M, to) < 2)
            return;
        uint8_t white[MAX_ATTACKERS + 1], black[MAX_ATTACKERS + 1];
        const int nw = ListWhiteAttackersOfSquare(next, mf, mr, white);
        if (nw == 0)
            return;
        const int nb = ListBlackAttackersOfSquare(next, mf, mr, black);
        if (AdjustedAttackerCount(white, nw) > AdjustedAttackerCount(black, nb))
            AddCoarse(mv, PromotionAwareWeight(node, piece));
    }

    void ScanNeighbours()
    {
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if (df == 0 && dr == 0)
                    continue;
                const int nf = FileOf(to) + df, nr = RankOf(to) + dr;
                if (IsOnBoard(nf, nr)) {
                    const int N = MakeSquare(nf, nr);
                    const uint8_t c = position.m_Squares[N];
                    if (IsWhitePiece(c))
                        ScoreWhiteNeighbour(N);
                    else if (c == BP)
                        ScoreBlackPawnNeighbour(N);
                }
                ScoreFigureLeftBehind(df, dr);
            }
    }

    // K8: the king towards or away from its pawns.
    void ScorePawnLists()
    {
        if (!node.m_bBlackCounterplay)
            return;
        if (position.BlackPieceCount() > 2 && position.m_nBlackQueens + position.m_nBlackRooks > 0 &&
            BlackActiveMaterial(position) - position.m_nBlackPawns > 10)
            return;
        struct TTerms {
            int a = 0, b = 0, c = 0;
        };
        const auto terms = [](int k, const TSmallByteSet& list) {
            TTerms t;
            for (int i = 0; i < list.m_nCount; ++i) {
                const int p = list.m_Members[i];
                const int w = PawnAdvanceWeight[RankOf(p)];
                const int d = KingDistance(k, p);
                t.a += (d - 1) * w;
                if (d != 1)
                    continue;
                t.b += w;
                const int front = p - 8, further = p - 16;
                if (front >= 0 && KingDistance(k, front) == 1)
                    t.c += further >= 0 && KingDistance(k, further) == 1 && p > 15 ? 2 * w : w;
            }
            return t;
        };
        const TSmallByteSet& second = node.m_SecondPawns;
        if (second.m_nCount > 0) {
            const TTerms o = terms(from, second), n = terms(to, second);
            AddFine(mv, (n.c - o.c) / -2 + (n.a - o.a) / 4 - (n.b - o.b) / 2);
            if (second.m_nCount > 1 && CountPromotionSquaresNearBlackKing(next, second) > 1)
                AddCoarse(mv, -2);
        }
        const TSmallByteSet& first = node.m_FirstPawns;
        if (first.m_nCount > 0) {
            const TTerms o = terms(from, first), n = terms(to, first);
            if (position.m_nWhiteRooks + position.m_nWhiteQueens > 0)
                AddFine(mv, (n.a - o.a) / 8 - (n.c - o.c) / 4 - (n.b - o.b) / 4);
            else
                AddFine(mv, (n.a - o.a) / 16 - (n.c - o.c) / 8 - (n.b - o.b) / 8);
        }
    }

    // K9: White's forcing chances after the king move. White's move list
    // is passed to the safe-check tests directly: the search data's
    // prepared list is left as it was, so that no pointer to this stack
    // frame outlives the call.
    void ScoreClosingKingRules()
    {
        const uint32_t h = position.m_nHeuristics;
        if ((h & SH_SAVEQUEENROOK) && !FindWhiteKingMoveDiscoveringCheck(next, NoSquare, 0)) {
            if (next.m_nBlackQueens == 0)
                AddFine(mv, -3);
            else
                AddCoarse(mv, -2);
        }
        if (h & SH_FINDFORCEDMATE) {
            int b = mv.m_nCoarse;
            if (CountLooseWhitePiecesAroundBlackKing(next) >= LOOSE_PAIR)
                --b;
            if (next.m_nWhiteKingChecker == -1) {
                TMove* list = mv.m_Scratch;
                int count = GenerateWhiteMoves(next, list, FILTER_SCRATCH_CAPACITY);
                count = FilterLegalWhiteMoves(next, list, count);
                const int n = static_cast<int>(ListWhiteChecksSafeFromCapture(next, list, count, list));
                mv.m_nScratchCount = static_cast<uint8_t>(n);
                if (n == 0 || (n == 1 && position.m_nWhiteQueens == 0 && CountBlackKingFreeSquaresAfterMove(next, list[0]) >= 4)) {
                    mv.m_nCoarse = static_cast<int16_t>(CanWhitePawnGiveCheck(next) ? b - 1 : b - 3);
                } else {
                    const bool halve = next.m_nWhiteRooks + next.m_nWhiteQueens == 0 &&
                                       mv.m_nFreeSquaresAfter > node.m_nFreeSquaresBefore;
                    mv.m_nCoarse = static_cast<int16_t>(b + (halve ? n / 2 : n));
                    AddCoarse(mv, static_cast<int>(BestWhiteCaptureClass(next, list, n, node.m_bBlackPromotion)));
                }
            } else {
                mv.m_nCoarse = static_cast<int16_t>(b + static_cast<int>(CountWhiteMovesSafeFromCapture(next)));
            }
            if (GenerateWhitePawnChecks(next, 0, mv.m_Scratch) != 0)
                AddCoarse(mv, 1);
        }
        if (node.m_nFreeSquaresBefore >= 3 && mv.m_nFreeSquaresAfter >= 3 && !node.m_bNearKingCapture &&
            CanWhiteCaptureBlackPieceNextToBlackKing(next))
            AddFine(mv, -1);
        if (mv.m_nPass == 2)
            AddFine(mv, (mv.m_nFreeSquaresAfter - node.m_nFreeSquaresBefore) / 2);
    }

    void Score(TFilterRunFacts& counters)
    {
        ++counters.m_nKingMoves;
        if (mv.m_bKingCentre)
            return;
        if ((position.m_wStateFlags & FILTER_STATE_LAST_WHITE_PAWN) && run.m_bHasLastWhitePawn)
            AddCoarse(mv, BlackKingSquareDistanceScore(next, run.m_nLastWhitePawnFile, run.m_nLastWhitePawnRank) -
                              run.m_nLastWhitePawnDistanceScore);
        ScoreEdgeHeuristics();
        if ((position.m_nHeuristics & SH_ASSERTBLACKKINGSURROUNDED) && !node.m_bShortHorizon) {
            const int before = node.m_nFreeSquaresBefore, after = mv.m_nFreeSquaresAfter;
            if (after >= before || (mv.m_nCapturedKind == 0 && next.m_nWhiteKingChecker < 0))
                AddFine(mv, 2 * (before - after));
        }
        if (ScoreLoneWhitePawn()) {
            if (!node.m_bMediumHorizon)
                ScoreClosingKingRules();
            return;
        }
        ScoreEdgeValue();
        if (IsNeighbourScanSkipped()) {
            if (!node.m_bMediumHorizon)
                ScoreClosingKingRules();
            return;
        }
        ScanNeighbours();
        if (node.m_bMediumHorizon)
            return;
        ScorePawnLists();
        ScoreClosingKingRules();
    }
};

}  // namespace

int ApplyKingMoveRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TChessboard& next = *mv.m_pNext;
    if (mv.m_nMovingPiece != BK) {
        // N: a black pawn already out of White's reach.
        if (!node.m_bMediumHorizon && node.m_SecondPawns.m_nCount > 0 &&
            HasUnstoppableListedBlackPawn(next, node.m_SecondPawns) && !IsLastMovedPieceHanging(next))
            AddFine(mv, -1);
        return 0;
    }
    TKingMove king{node, run, mv, *node.m_pPosition, next, mv.m_Move.m_nFrom, mv.m_Move.m_nTo};
    king.Score(run);
    return 0;
}
