// Scoring rules of the black defence filter by the kind of the moving piece:
// Black's watched pawns, pawn moves (blockades and promotion races), bishop
// moves (key diagonal, trapped knights, lines near the kings), knight moves
// (centre, forks), rook moves (a hanging rook, key line, mobility) and
// queen moves (the queen's safety, mobility).
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_rule_helpers.h"
#include "engine/black/defence_rule_predicates.h"
#include "engine/forced_mate/board_rules.h"
#include "engine/forced_mate/pawn_race_tests.h"
#include "engine/heuristics/problem_heuristic_values.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_promotion_threats.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/defence_filter_tests.h"
#include "engine/forced_mate/square_capturers.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/line_scans.h"
#include "engine/predicates/recapture_tests.h"
#include "engine/predicates/single_black_replies.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_race.h"
#include "engine/predicates/white_attacking_moves.h"
#include "problem/chess_problem.h"

using namespace defence_rules;

namespace {

int CentreDistance(int index) { return 3 - EdgeDistance(index); }
int Sign(int v) { return (v > 0) - (v < 0); }

struct TPieceMove {
    const TFilterNodeFacts& node;
    TFilterRunFacts& run;
    TFilterMoveValues& mv;
    TChessboard& position;
    TChessboard& next;
    int from, to;
    int16_t sectionCoarse;
    int16_t savedFine = 0;

    // The coverage term's two sides: line coverage next to the kings before
    // and after the move.
    void Coverage(int* before, int* after)
    {
        const int wk = position.WhiteKingSquare();
        uint8_t& white = run.m_SquareCaches[0][from];
        if (white == NoSquare)
            white = static_cast<uint8_t>(ListSquaresNearKingCoveredByLinePiece(position, wk, from));
        *before = white;
        *after = ListSquaresNearKingCoveredByLinePiece(next, next.WhiteKingSquare(), to);
        if (run.m_nWhiteLinePieces > 2) {
            uint8_t& black = run.m_SquareCaches[1][from];
            if (black == NoSquare)
                black = static_cast<uint8_t>(ListSquaresNearKingCoveredByLinePiece(position, position.BlackKingSquare(), from));
            *before += black;
            *after += ListSquaresNearKingCoveredByLinePiece(next, next.BlackKingSquare(), to);
        }
    }

    // P0: the watched black pawns after the move.
    void ScoreWatchedPawns()
    {
        const TSmallByteSet& first = node.m_FirstPawns;
        if (!node.m_bAnsweredPawnScan || first.m_nCount == 0)
            return;
        for (int i = 0; i < first.m_nCount; ++i) {
            int X = first.m_Members[i];
            if (mv.m_nMovingPiece == BP && from == X) {
                if (to < 8)
                    continue;
                X = to;
            }
            const int v = node.m_PawnFlags[i];
            int t = 0;
            if (CanWhiteTakeOnFilterSquare(next, X))
                t = CanWhiteWinPieceOn(next, FileOf(X), RankOf(X)) ? 2 : (node.m_bBlackCounterplay ? 0 : 1);
            AddFine(mv, 2 * (t - v));
            if (mv.m_nMovingPiece == BP || X < 8)
                continue;
            const int front = X - 8;
            const int e0 = position.m_Squares[front] == 0, e1 = next.m_Squares[front] == 0;
            AddFine(mv, 2 * (e0 - e1));
            if (t != 0 || !(next.m_nMoves > 24 || FilterMaterial(next, false) < FilterMaterial(next, true)) || RankOf(X) != 1)
                continue;
            const bool beside = (FileOf(X) > 0 && IsWhitePiece(position.m_Squares[X - 9])) ||
                                (FileOf(X) < 7 && IsWhitePiece(position.m_Squares[X - 7]));
            if (!beside && e0 && e1 && CanWhiteTakeOnSquareWithPieceRemoved(position, FileOf(X), 0, X) &&
                !CanBlackCaptureOnWithSquareVacated(position, FileOf(X), 0, X) &&
                CanBlackCaptureOnWithSquareVacated(next, FileOf(X), 0, X))
                AddFine(mv, -2);
        }
    }

    // P4: the pawn tail of every pawn move.
    void ScorePawnTail()
    {
        const int bk = position.BlackKingSquare();
        if (KingDistance(from, bk) == 1 && KingDistance(to, bk) >= 2 &&
            !IsSquareAttackedByWhiteEx(next, FileOf(from), RankOf(from))) {
            if (!node.m_bShortHorizon && FilterMaterial(next, true) < FilterMaterial(next, false) && node.m_nFreeSquaresBefore > 2) {
                AddFine(mv, -1);
            } else {
                AddCoarse(mv, -1);
                if (!HasBlackKingFlightSquare(position, position.m_nBlackKingFile, position.m_nBlackKingRank))
                    AddCoarse(mv, -1);
            }
        }
        const bool single = position.m_pProblem && position.m_pProblem->m_nStartWhiteMen == 1;
        if (from - to == 16 && !node.m_bPawnList && position.m_nPass <= 1 && !single)
            AddFine(mv, 2);
        if ((position.m_wClassFlags & 0x200) && FileOf(to) == RankOf(to))
            AddCoarse(mv, -1);
        const int last = position.m_LastMove.m_nTo;
        if (position.m_LastMove.m_nFrom != last && position.m_Squares[last] == WK && node.m_nWhiteFigures > 2 &&
            node.m_nBlackFigures > 2)
            AddFine(mv, 1);
    }

    // P3, a pawn about to promote without the edge class.
    void ScorePawnBeforePromotion(int P)
    {
        const int tf = FileOf(to), tr = RankOf(to);
        const bool medium = node.m_bMediumHorizon;
        const bool a = IsSquareAttackedByWhiteEx(next, tf, tr);
        int b = -1;
        if (a)
            b = IsSquareAttackedByBlack(next, tf, tr) ? 1 : 0;
        if (!(a && b == 0)) {
            const bool h = IsSquareAttackedWithVacatedSquare(next, FileOf(P), RankOf(P), to);
            bool rated = false;
            if (!h || IsSquareAttackedByBlackWithVacatedSquare(next, FileOf(P), RankOf(P), to)) {
                const bool besideFirst = (FileOf(P) > 0 && IsWhitePiece(position.m_Squares[P - 1])) ||
                                         (FileOf(P) < 7 && IsWhitePiece(position.m_Squares[P + 1]));
                const uint32_t h2 = position.m_nHeuristics;
                if (!medium && !besideFirst &&
                    (next.WhitePieceCount() > 1 || !(h2 & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE)))) {
                    const int c = RateWinnableBlackPiecesAroundSquare(next, P);
                    if (c != 0) {
                        AddCoarse(mv, c - 1);
                        rated = true;
                    }
                }
            }
            if (!rated) {
                AddFine(mv, position.m_nBlackQueens == 0 ? -6 : -3);
                if (a || h)
                    AddFine(mv, 1);
                if (medium)
                    return;
            }
        }
        if (!(position.m_nHeuristics & SH_SAVEQUEENROOK) || !IsBlackPieceCoveredAgainstWhite(next, to))
            return;
        const bool blackAttacks = b >= 0 ? b == 1 : IsSquareAttackedByBlack(next, tf, tr);
        if (!blackAttacks && HasWhiteMoveKeepingSquareSafe(next, tf, tr))
            return;
        uint8_t list[MAX_ATTACKERS + 1];
        const int n = ListDirectBlackAttackersExceptKing(next, FileOf(P), RankOf(P), list);
        for (int i = 0; i < n; ++i) {
            const int s = list[i] & ATTACKER_SQUARE_MASK;
            if (IsSquareAttackedByBlack(next, FileOf(s), RankOf(s))) {
                AddCoarse(mv, -7);
                break;
            }
        }
    }

    // P: a black pawn move.
    void ScorePawn()
    {
        const int r = RankOf(to);
        const int P = to - 8;
        if (next.m_nMoves / 2 < r + 1 || r == 0) {
            ScorePawnTail();
            return;
        }
        if (!node.m_bPawnList) {
            for (int s = to - 8; s >= 0; s -= 8) {
                const uint8_t c = next.m_Squares[s];
                if (IsWhitePiece(c) || c == BP) {
                    if (node.m_nBlackFigures + node.m_nWhiteFigures < 3)
                        AddFine(mv, 4);
                    ScorePawnTail();
                    return;
                }
            }
        }
        const bool medium = node.m_bMediumHorizon;
        if (position.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE) {
            if (medium || !node.m_bPawnList) {
                AddCoarse(mv, -1);
            } else {
                const auto lower = [&](const TSmallByteSet& list) {
                    for (int i = 0; i < list.m_nCount; ++i)
                        if (RankOf(list.m_Members[i]) < r)
                            return true;
                    return false;
                };
                if (lower(node.m_SecondPawns) || lower(node.m_FirstPawns))
                    AddFine(mv, -3);
                else
                    AddCoarse(mv, -1);
            }
            if (from - to == 16)
                AddFine(mv, -1);
            if (r == 1) {
                AddFine(mv, -2);
                if (!medium && position.m_Squares[P] == 0 && IsSquareAttackedByBlack(next, FileOf(to), r) &&
                    IsSquareAttackedByBlack(next, FileOf(P), RankOf(P)))
                    AddCoarse(mv, -4);
            }
        } else {
            AddFine(mv, r < 3 ? -2 : -1);
            if (r != 1 || position.m_Squares[P] != 0) {
                if (!medium && TestBlackPawnOnSquare(next, FileOf(to), r, false))
                    AddFine(mv, -1);
            } else {
                ScorePawnBeforePromotion(P);
            }
        }
        ScorePawnTail();
    }

    // B: a black bishop move.
    void ScoreBishop()
    {
        const uint16_t cls = position.m_wClassFlags;
        bool exposed = false;
        if (!(cls & FILTER_CLASS_EDGE_WEIGHS_MORE) && !node.m_bShortHorizon && !mv.m_bDiscoveredCheck &&
            IsSquareAttackedByWhiteEx(next, FileOf(to), RankOf(to)) && !IsSquareAttackedByBlack(next, FileOf(to), RankOf(to))) {
            exposed = true;
            if (mv.m_nBlockedFigureAdjustment < 0)
                AddFine(mv, 1);
            else
                AddCoarse(mv, 2);
        }
        if ((position.m_nHeuristics & SH_KEYDIAGONAL) && !exposed &&
            IsSquareOnMoveDiagonal(position, to, ReadProblemHeuristicValues(position.m_pProblem).m_nKeyDiagonal))
            AddCoarse(mv, -3);
        if (cls & 0x10) {
            if (mv.m_nCapturedKind != 0) {
                AddCoarse(mv, -2);
            } else {
                const uint8_t W = FindFirstWhitePieceOnDiagonals(next, to);
                if (W < 64 && FindFirstWhitePieceOnDiagonals(position, from) >= 64) {
                    AddCoarse(mv, -1);
                    if (position.m_Squares[W] == WP && W + 8 < 64 && position.m_Squares[W + 8] != 0)
                        AddCoarse(mv, -2);
                }
            }
        }
        // Cornered white knights and the two squares that keep each in.
        struct TCorner {
            int corner, trapA, trapB;
        };
        static constexpr TCorner corners[] = {{0, 3, 24}, {7, 4, 31}, {56, 32, 59}, {63, 60, 39}};
        const auto scoreKnight = [&](int s) {
            for (const TCorner& c : corners)
                if (s == c.corner) {
                    if (to == c.trapA || to == c.trapB)
                        AddCoarse(mv, -2);
                    if (from == c.trapA || from == c.trapB)
                        AddCoarse(mv, 2);
                }
        };
        if (position.m_bTrackWhitePieces) {
            for (int i = 0; i < position.m_nWhiteKnights && i < 2; ++i)
                scoreKnight(position.m_WhiteKnightSquares[i]);
        } else {
            for (int s = 0; s < 64; ++s)
                if (position.m_Squares[s] == WN)
                    scoreKnight(s);
        }
        if (!node.m_bMediumHorizon && run.m_nWhiteMaterial < run.m_nBlackMaterial) {
            int before, after;
            Coverage(&before, &after);
            mv.m_nFine = static_cast<int16_t>(savedFine - (after - before) / 2);
        }
    }

    // N: a black knight move.
    void ScoreKnight()
    {
        const bool won = !node.m_bShortHorizon && run.m_nMemoSquare == from && run.m_bMemoWon;
        if (mv.m_nCapturedKind <= 2 && next.m_nWhiteKingChecker == -1 && !won) {
            AddFine(mv, std::max(CentreDistance(FileOf(to)), CentreDistance(RankOf(to))) -
                            std::max(CentreDistance(FileOf(from)), CentreDistance(RankOf(from))));
            if (position.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE) {
                const int bk = position.BlackKingSquare();
                AddFine(mv, -((KingDistance(from, bk) - KingDistance(to, bk)) / 2));
            }
            if (!node.m_bMediumHorizon && IsLastMovedPieceHanging(next) && CanWhiteCheckOnSquare(next, to))
                AddFine(mv, 1);
        }
        if (node.m_nWhiteFigures <= 2 && node.m_nBlackFigures >= 2) {
            static constexpr int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
            for (const auto& j : jumps) {
                const int f = FileOf(to) + j[0], r = RankOf(to) + j[1];
                if (!IsOnBoard(f, r))
                    continue;
                const uint8_t c = next.m_Squares[MakeSquare(f, r)];
                if (IsWhitePiece(c) && (PieceKind(c) & (KIND_BISHOP | KIND_ROOK)) && PieceKind(c) != KIND_KNIGHT)
                    AddFine(mv, -1);
            }
        }
        if (!node.m_bMediumHorizon && node.m_nFreeSquaresBefore >= 3 && IsCaptureOfLessValue(next) &&
            (FilterMaterial(next, false) < FilterMaterial(next, true) ||
             !IsWhitePieceHangingWithoutCounterplay(next, GetSoleTopWhitePieceSquare(next)))) {
            AddFine(mv, 1);
            if (IsLastMovedPieceHanging(next))
                AddFine(mv, 1);
        }
    }

    // R1: a rook that White wins where it stands; answers whether the rook
    // rules ended.
    bool ScoreHangingRook(int Wm, int Bm)
    {
        const uint8_t captured = mv.m_nCapturedKind;
        const bool tookHeavy = (captured & KIND_ROOK) && captured != KIND_KNIGHT;
        const bool tookFigure = captured >= KIND_BISHOP;
        if (tookHeavy && Bm - 5 >= Wm)
            return false;
        if (tookFigure) {
            const uint8_t left = FindSquareLeftUndefendedByCapture(next);
            if (left < 64 && next.m_Squares[left] >= 0x44)
                return false;
            const int wk = next.WhiteKingSquare();
            const int u = !node.m_bMediumHorizon && KingDistance(to, wk) == 1 &&
                                  !IsSquareAttackedByBlackIgnoringKing(next, FileOf(to), RankOf(to)) &&
                                  !IsSquareAttackedByWhiteIgnoringKing(next, FileOf(to), RankOf(to)) &&
                                  TestBlackCounterplayAfterPieceMove(next, to, wk, to)
                              ? 2
                              : 0;
            if (u + Bm - 5 >= Wm && next.BlackPieceCount() > 2)
                return false;
        }
        uint8_t white[MAX_ATTACKERS + 1], black[MAX_ATTACKERS + 1];
        const int n = ListWhiteAttackersOfSquare(next, FileOf(to), RankOf(to), white);
        if (n == 0)
            return false;
        if (captured != 0 && node.m_bBlackPromotion && n == 1 && (white[0] & ATTACKER_SQUARE_MASK) == next.WhiteKingSquare() &&
            next.m_nWhiteKingChecker >= 0 && IsBlackPromotionSafeFromWhiteKing(next, node.m_nBlackPromotionSquare))
            return false;
        if (ListBlackAttackersOfSquare(next, FileOf(to), RankOf(to), black) < n) {
            const bool plenty = tookHeavy && Bm >= Wm && Bm > 14;
            mv.m_nCoarse = static_cast<int16_t>(sectionCoarse + (plenty ? 2 : 3));
            if (next.m_nWhiteKingChecker >= 0)
                AddCoarse(mv, position.m_nMoves > 11 ? 3 : 2);
            mv.m_nFine = savedFine;
            return true;
        }
        const uint8_t L = LeastValuablePiece(position, n, white);
        if (L >= 64)
            return false;
        const uint8_t c = position.m_Squares[L];
        if (c == WP) {
            AddCoarse(mv, 3);
            mv.m_nFine = savedFine;
            return true;
        }
        if (c == WB || c == WN) {
            mv.m_nFine = savedFine;
            if (captured != 0 && KingDistance(to, position.BlackKingSquare()) == 1)
                AddFine(mv, -1);
            else if (captured == 0)
                AddFine(mv, 2);
            if (position.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK)
                for (const uint8_t s : position.m_BlockedSquares)
                    if (s == from) {
                        AddCoarse(mv, 1);
                        break;
                    }
            return true;
        }
        return false;
    }

    // R: a black rook move.
    void ScoreRook()
    {
        const int Wm = FilterMaterial(next, true), Bm = FilterMaterial(next, false);
        if (!node.m_bShortHorizon && !mv.m_bDiscoveredCheck && ScoreHangingRook(Wm, Bm))
            return;
        mv.m_nFine = savedFine;
        const int bk = position.BlackKingSquare();
        if (position.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE) {
            AddCoarse(mv, Sign(std::min(3, KingDistance(to, bk)) - std::min(3, KingDistance(from, bk))));
        } else if ((position.m_nHeuristics & SH_KEYLINE) &&
                   FileOf(to) == ReadProblemHeuristicValues(position.m_pProblem).m_nKeyLine) {
            AddCoarse(mv, -3);
        } else {
            const int wk = position.WhiteKingSquare();
            const int f = FileOf(from) == FileOf(wk) || RankOf(from) == RankOf(wk);
            const int t = FileOf(to) == FileOf(wk) || RankOf(to) == RankOf(wk);
            const int m0 = CountBlackStraightMoves(position, from), m1 = CountBlackStraightMoves(next, to);
            const int s = SeesUndefendedWhiteMinorOnLines(next, to) ? 1 : 0;
            mv.m_nFine = static_cast<int16_t>(savedFine + f - t - (m1 - m0) / 4 - s);
            if (position.m_nBlackQueens > 0) {
                int before, after;
                Coverage(&before, &after);
                AddFine(mv, before - after);
            }
        }
    }

    // Q2: the queen's mobility.
    void ScoreQueenMobility()
    {
        const int m0 = CountBlackDiagonalMoves(position, from) + CountBlackStraightMoves(position, from);
        const int m1 = CountBlackDiagonalMoves(next, to) + CountBlackStraightMoves(next, to);
        const int q = m0 < 4 ? (m1 - m0) / 4 : (m1 - m0) / 6;
        if (q != 0) {
            if (m1 < 11 || m0 < 11)
                AddCoarse(mv, -q);
            else
                AddFine(mv, -q);
        } else if (2 * m0 < m1 && m0 < 5) {
            AddCoarse(mv, -1);
        }
        int before, after;
        Coverage(&before, &after);
        mv.m_nFine = static_cast<int16_t>(savedFine + before - after);
    }

    // Q: a black queen move.
    void ScoreQueen()
    {
        const int Wm = FilterMaterial(next, true), Bm = FilterMaterial(next, false);
        const uint8_t captured = mv.m_nCapturedKind;
        const int tf = FileOf(to), tr = RankOf(to);
        uint8_t direct[MAX_ATTACKERS + 1];
        const int n = node.m_bShortHorizon ? 0 : ListDirectUnpinnedWhiteAttackers(next, tf, tr, direct);
        if (n == 0) {
            if (captured == 0)
                ScoreQueenMobility();
            return;
        }
        const bool tookQueen = captured == KIND_QUEEN;
        const bool tookFigure = captured >= KIND_BISHOP;
        if (tookQueen && Wm < Bm - 9)
            return;
        if (tookFigure && Wm < Bm - 9) {
            // A figure taken with plenty left: a black pawn or a single
            // recapture may settle it.
            bool pawnRetakes = false;
            if (tr < 6 && next.m_nBlackPawns > 0) {
                const int left = tf > 0 ? to + 7 : -1, right = tf < 7 ? to + 9 : -1;
                for (const int s : {left, right})
                    pawnRetakes = pawnRetakes || (s >= 0 && s < 64 && next.m_Squares[s] == BP && IsFreeOfBlackPin(next, s, to));
            }
            if (!pawnRetakes) {
                uint8_t white[MAX_ATTACKERS + 1];
                if (ListWhiteAttackersOfSquare(next, tf, tr, white) == 1 &&
                    IsSquareAttackedByBlackWithVacatedSquare(next, tf, tr, white[0] & ATTACKER_SQUARE_MASK)) {
                    mv.m_nFine = savedFine;
                    return;
                }
            }
        }
        if (tookFigure && Bm - 9 >= Wm + 5 && next.BlackPieceCount() >= 3 && next.WhitePieceCount() <= 1)
            return;
        uint8_t black[MAX_ATTACKERS + 1];
        const int nb = ListBlackAttackersOfSquare(next, tf, tr, black);
        int d = 0;
        for (int i = 0; i < nb; ++i)
            d += black[i] < 64;
        bool g;
        if (d == 0 || (d == 1 && n > 1 && KingDistance(to, position.BlackKingSquare()) == 1)) {
            g = false;
        } else {
            g = HasListedPieceCheaperThan(next, n, direct, 8);
            if (!g) {
                if (captured == 0)
                    ScoreQueenMobility();
                return;
            }
        }
        if (mv.m_nPass == 2 && DidBlackCaptureDecisiveWhitePiece(next) &&
            position.m_nBlackRooks + position.m_nBlackQueens > 1 && node.m_nBlackFigures > 2) {
            mv.m_nFine = static_cast<int16_t>(savedFine + 6);
        } else {
            int up = 5;
            if (tookQueen)
                up = (position.m_nHeuristics & SH_FINDFORCEDMATE) ? 1 : 4;
            AddCoarse(mv, up);
            mv.m_nFine = savedFine;
        }
        if (!g && next.m_nWhiteKingChecker >= 0) {
            if (position.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE)
                AddCoarse(mv, 4);
            else
                AddFine(mv, 6);
        }
    }

    void Score()
    {
        ScoreWatchedPawns();
        if (mv.m_nMovingPiece == BP) {
            ScorePawn();
            return;
        }
        if (to + 8 < 64 && node.m_FirstPawns.Contains(static_cast<uint8_t>(to + 8)))
            AddFine(mv, 1);
        savedFine = mv.m_nFine;
        switch (mv.m_nMovingPiece) {
        case BB: ScoreBishop(); break;
        case BN: ScoreKnight(); break;
        case BR: ScoreRook(); break;
        case BQ: ScoreQueen(); break;
        default: break;
        }
    }
};

}  // namespace

int ApplyPawnAndFigureMoveRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& mv)
{
    TPieceMove piece{node, run, mv, *node.m_pPosition, *mv.m_pNext, mv.m_Move.m_nFrom, mv.m_Move.m_nTo, mv.m_nCoarse};
    piece.Score();
    return 0;
}
