#include "engine/predicates/later_pass_decision.h"

#include <vector>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/material_predicates.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/forced_mate/square_capturers.h"
#include "engine/forced_mate/white_piece_checks.h"
#include "engine/heuristics/blocked_figure_trials.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/candidate_services.h"
#include "engine/predicates/mobility_collectors.h"
#include "engine/predicates/pattern_probes.h"
#include "engine/predicates/sea_snake_candidates.h"
#include "engine/predicates/sea_snake_duties.h"
#include "engine/predicates/sea_snake_setup.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/selection_tests.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_probes.h"
#include "engine/threads/heuristics_code.h"
#include "problem/chess_problem.h"

namespace {

// The outcome of the mobility steps: decided either way, or on to the key
// white figure.
enum class TStep { Keep, SetLater, KeyFigure };

bool IsBlockedFigureSquare(const TChessboard& p, int square)
{
    if (square < 0 || square >= 64)
        return false;
    for (uint8_t s : p.m_BlockedSquares)
        if (s == square)
            return true;
    return false;
}

bool HoldsCode(const TChessboard& p, const TSquareList64& list, uint8_t code)
{
    for (int i = 0; i < list.m_nCount; ++i)
        if (p.m_Squares[list.m_Squares[i]] == code)
            return true;
    return false;
}

void Remove(TSquareList64& list, int square)
{
    for (int i = 0; i < list.m_nCount; ++i)
        if (list.m_Squares[i] == square) {
            for (int j = i + 1; j < list.m_nCount; ++j)
                list.m_Squares[j - 1] = list.m_Squares[j];
            --list.m_nCount;
            return;
        }
}

bool IsEdgeSquare(int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    return f == 0 || f == 7 || r == 0 || r == 7;
}

// A free black pawn (nothing below it to stop or take) with two or more
// black pawns above it on its file, below the eighth rank and up to the
// first white pawn: the sea snake's pawns are not yet run out.
bool HasPawnStackAboveFreePawn(const TChessboard& p)
{
    for (int s = 8; s < 56; ++s) {
        if ((p.m_Squares[s] & 0xDF) != BP || p.m_Squares[s - 8] != 0)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        const bool takes = (f > 0 && IsWhitePiece(p.m_Squares[s - 9])) || (f < 7 && IsWhitePiece(p.m_Squares[s - 7]));
        if (takes)
            continue;
        int above = 0;
        for (int rr = r + 1; rr <= 6; ++rr) {
            const uint8_t code = p.m_Squares[MakeSquare(f, rr)];
            if (code == WP)
                break;
            if ((code & 0xDF) == BP)
                ++above;
        }
        if (above >= 2)
            return true;
    }
    return false;
}

// The guard-duty analysis of a lone mobile black figure: with the blocked
// figure rule off for the time of it, the sea-snake candidate search and
// the duty map of White's pieces. True when every white piece has a duty.
bool HasGuardDutySetup(TChessboard& p)
{
    const uint32_t word = p.m_nHeuristics, params = p.m_nHeurParams;
    p.m_nHeuristics &= ~SH_DONTLETFIGUREUNBLOCK;
    p.m_nHeurParams = ComputeHeuristicsCode(p);
    TSeaSnakeRecord record;
    record.Clear();
    EmptySeaSnakeRecord(record);
    TSeaSnakeCandidateWork work;
    FindSeaSnakeCandidateNearKings(p, record, work.Sets());
    TGuardDutyMap duties;
    std::vector<TSeaSnakeWalkStep> walk;
    const bool dutiful =
        ComputeGuardDutyMap(p, record, work.m_Guards, work.m_Answers, work.m_Stuck, work.m_FreeFigures, duties, walk);
    p.m_nHeuristics = word;
    p.m_nHeurParams = params;
    return dutiful;
}

// A move of the bishop leaves the black king without a flight square.
bool DoesBishopMoveTakeLastFlight(TChessboard& p, int bishop)
{
    TMove moves[MAX_MOVES];
    const int n = GetWhitePieceMoves(p, bishop, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*next, &move) && !HasBlackKingFlightSquare(*next))
            return true;
    }
    return false;
}

// Few mobile pieces: the shut-in figure, the bishop and the king tests.
TStep FewMobilePieces(TChessboard& p, const TSmallByteSet& a, const TSquareList64& b)
{
    const int nB = b.m_nCount;
    const int a0 = a.m_nCount ? a.m_Members[0] : NoSquare;
    const int bk = p.BlackKingSquare(), wk = p.WhiteKingSquare();
    // 1. The only mobile black man is a blocked figure.
    if (a.m_nCount == 1 && (p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) && IsBlockedFigureSquare(p, a0)) {
        if (nB < 2)
            return TStep::SetLater;
        if (nB == 2)
            for (int i = 0; i < 2; ++i) {
                const uint8_t code = p.m_Squares[b.m_Squares[i]];
                if ((code == WB || code == WR || code == WQ) && DoesWhiteLinePieceXrayBlackKing(p, b.m_Squares[i]))
                    return TStep::SetLater;
            }
    }
    bool bishopTest = false;
    if (!HoldsCode(p, b, WQ) && !HoldsCode(p, b, WR) && HoldsCode(p, b, WK)) {
        if (nB >= 2 && KingDistance(wk, bk) == 2 && !HasBlackKingFlightSquare(p)) {
            bishopTest = true;
        } else {
            // A crowd round the black king, bishop against knight.
            int crowd = CountBlackPiecesNextToBlackKing(p);
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr) {
                    const int f = SquareFile(bk) + df, r = SquareRank(bk) + dr;
                    if (IsOnBoard(f, r) && IsWhitePiece(p.m_Squares[MakeSquare(f, r)]))
                        ++crowd;
                }
            bishopTest = crowd > 5 && p.m_nBlackBishops == 1 &&
                         p.m_nBlackKnights + p.m_nBlackRooks + p.m_nBlackQueens == 0 &&
                         p.m_nWhiteKnights == 1 && p.m_nWhiteBishops + p.m_nWhiteRooks + p.m_nWhiteQueens == 0;
        }
    } else if (!HoldsCode(p, b, WQ) && !HoldsCode(p, b, WR)) {
        bishopTest = true;
    }
    // 2. A black bishop as the only mobile man: White either has no bishop
    // to meet it or cannot take the king's last flight with one.
    if (bishopTest) {
        if (a.m_nCount == 0 || p.m_Squares[a0] != BB || nB == 0 || !HoldsCode(p, b, WB))
            return TStep::SetLater;
        if (nB == 1 || IsDiagonalRegionHeldByWhitePawns(p, a0, nullptr))
            return TStep::SetLater;
        int bishop = -1;
        for (int i = 0; i < nB && bishop < 0; ++i)
            if (p.m_Squares[b.m_Squares[i]] == WB)
                bishop = b.m_Squares[i];
        if (!DoesBishopMoveTakeLastFlight(p, bishop))
            return TStep::SetLater;
    }
    // 3. King against king, the black king with a single free square
    // among many pieces.
    if (nB == 1 && b.m_Squares[0] == wk && a.m_nCount == 1 && a0 == bk && CountBlackKingFreeSquaresLifted(p) == 1 &&
        p.WhitePieceCount() >= 3 && p.BlackPieceCount() >= 3)
        return TStep::SetLater;
    return TStep::KeyFigure;
}

// The closing tests.
TStep ClosingTests(TChessboard& p, const TSearchData& sd, const TSmallByteSet& a, int mw, int mb)
{
    const int bk = p.BlackKingSquare();
    const int a0 = a.m_nCount ? a.m_Members[0] : NoSquare;
    // 1. A minor-piece ending with the black king on the edge and no flight.
    if (IsEdgeSquare(bk) && p.m_nWhiteQueens + p.m_nWhiteRooks == 0 && p.m_nWhiteBishops + p.m_nWhiteKnights <= 2 &&
        mw < mb && !HasBlackKingFlightSquare(p) && CountWhitePiecesAttackingKingZone(p) != 0)
        return TStep::SetLater;
    // 2. Only the black king moves quietly, with a single free square.
    if (a.m_nCount == 1 && a0 == bk) {
        TSmallByteSet quiet;
        quiet.Clear();
        if (CountBlackPiecesWithQuietMoves(p, quiet) == 1 && CountBlackPiecesWithLegalMove(p, nullptr) > 1 &&
            CountBlackKingFreeSquaresLifted(p) == 1 && p.WhitePieceCount() < 3 && !TryEnableSingleQueenMate(p))
            return TStep::SetLater;
    }
    // 3. Many blocked figures against heavy pieces, or a mate in two.
    if (sd.m_nBlockedFigures + sd.m_nBlockedFiguresAux >= 7 && p.m_nWhiteQueens + p.m_nWhiteRooks >= 2)
        return TStep::SetLater;
    if (HasBlackKingFlightSquare(p) && HasWhiteMateInTwoAtSelection(p))
        return TStep::SetLater;
    return TStep::KeyFigure;
}

// The mobility steps, White not in check.
TStep MobilitySteps(TChessboard& p, TSearchData& sd, TBlockedFigureTrialCache* trials, int mw, int mb)
{
    TSmallByteSet a;
    a.Clear();
    const int nA = CountBlackPiecesWithLegalMove(p, &a);
    TSquareList64 b;
    CollectMobileWhitePieces(p, b);
    const int a0 = a.m_nCount ? a.m_Members[0] : NoSquare;
    const int bk = p.BlackKingSquare(), wk = p.WhiteKingSquare();
    const bool blockedRule = (p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0;
    // 1. A lone mobile black figure against White's king and pieces: the
    // guard-duty set-up.
    if (nA == 1) {
        if (b.m_nCount > 0 && b.Contains(static_cast<uint8_t>(wk)) && a0 != bk &&
            PieceKind(p.m_Squares[a0]) != KIND_PAWN &&
            !HoldsCode(p, b, WP) && HasGuardDutySetup(p))
            return TStep::SetLater;
        if (blockedRule && IsBlockedFigureSquare(p, a0) && HoldsCode(p, b, WP))
            return TStep::Keep;
    }
    // 2. The key white figure has its own duty.
    if ((p.m_nHeuristics & SH_KEYWHITEFIGURE) && b.Contains(sd.m_HeuristicBytesA.m_nKeyWhiteFigureSquare))
        Remove(b, sd.m_HeuristicBytesA.m_nKeyWhiteFigureSquare);
    // 3. Black ahead in material.
    if (mw < mb) {
        if (nA == 1 && blockedRule && sd.m_nBlockedFigures < 8 && a0 != bk && !IsBlockedFigureSquare(p, a0) &&
            MinBlackMobilityAfterWhiteChecks(p) == 0) {
            const uint8_t index = AddBlockedBlackFigure(p, a0);
            if (index != 255 && trials && PruneBlockedFigureList(p, index, trials) != 0) {
                // The figure did not stand its trial: the king is kept on
                // the edge instead.
                p.m_nHeuristics &= ~(SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE);
                p.m_nHeuristics |= SH_KEEPKINGONTHEEDGE;
                p.m_nHeurParams = ComputeHeuristicsCode(p);
            }
        }
        if (!blockedRule && mb >= 4 * mw && nA >= 6) {
            if (p.WhitePieceCount() == 1)
                return TStep::SetLater;
            return ClosingTests(p, sd, a, mw, mb);
        }
    }
    // 4. Few mobile pieces.
    if (nA < 2 && b.m_nCount < 3) {
        const TStep few = FewMobilePieces(p, a, b);
        if (few != TStep::KeyFigure)
            return few;
    }
    return ClosingTests(p, sd, a, mw, mb);
}

}  // namespace

uint8_t ProbeWhiteMovesForHeuristicSelection(TChessboard& p, uint8_t seaSnake, TBlockedFigureTrialCache* trials)
{
    TChessProblem* problem = p.m_pProblem;
    TSearchData* sd = SearchDataOf(p);
    if (!problem || !sd || !sd->m_bSearchData)
        return 0;
    // 1. Decided already, or too short a problem to matter.
    if (problem->m_bFirstPassAsLater || p.m_nMoves < 13)
        return 0;
    const auto setLater = [problem] {
        problem->m_bFirstPassAsLater = 1;
        return uint8_t{1};
    };
    // 2. The sea snake: unless its pawn squares are known or black pawns
    // stand stacked above a free one.
    if ((p.m_nHeuristics & SH_SEASNAKE) || seaSnake) {
        if (sd->m_SeaSnake.m_Sets[SS_SET_PAWN_ROUTE].m_nCount != 0 || HasPawnStackAboveFreePawn(p))
            return 0;
        return setLater();
    }
    // 3. Material.
    if (p.m_nWhitePawns == 1 && p.WhitePieceCount() == 0)
        return 0;
    if (p.m_nHeuristics & SH_SWEEPINGWHITEROOK)
        return setLater();
    const int mw = WhiteMaterialWeight(p), mb = BlackMaterialWeight(p);
    if (p.m_nBlackPawns == 0 && p.BlackPieceCount() == 1 && 2 * mb < mw)
        return setLater();
    // 4. Mobility, unless White is in check.
    if (p.m_nWhiteKingChecker < 0) {
        const TStep step = MobilitySteps(p, *sd, trials, mw, mb);
        if (step == TStep::SetLater)
            return setLater();
        if (step == TStep::Keep)
            return 0;
    }
    // 5. The key white figure: too few other white pieces can wait safely
    // while keeping the black king's bind. (The edge-line test that needs the
    // key figure's second square waits for that square to be recorded.)
    if (!(p.m_nHeuristics & SH_KEYWHITEFIGURE))
        return 0;
    if (CountBlackPiecesWithLegalMove(p, nullptr) != (p.m_nWhiteKingChecker >= 0 ? 2 : 1))
        return 0;
    // The white pieces with a safe waiting move that keeps the king's bind.
    TSquareSet against;
    against.Clear();
    int count = CountWhitePiecesWithSafeWaitingMove(p, &against);
    if (against.Contains(sd->m_HeuristicBytesA.m_nKeyWhiteFigureSquare))
        --count;
    if (count < 2)
        return setLater();
    return 0;
}
