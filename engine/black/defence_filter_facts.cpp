#include "engine/black/defence_filter_facts.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "board/square_moves.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_services.h"
#include "engine/black/defence_predicates.h"
#include "engine/black/king_steps_to_centre.h"
#include "engine/black/white_capture_tests.h"
#include "engine/forced_mate/board_rules.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_pawns.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/defence_filter_tests.h"
#include "engine/predicates/fork_tests.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/material_gain.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_tests.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/unstoppable_pawns.h"
#include "engine/predicates/white_attacking_moves.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// Plies left below which the deep tests are too dear, and inside probes.
constexpr int SHORT_HORIZON_PLIES = 8;
constexpr int MEDIUM_HORIZON_PLIES = 14;
// Plies left above which the winnable black figures are listed.
constexpr int WINNABLE_FIGURE_PLIES = 33;

// White can take on the square (Black to move, so White is not in check):
// the king where Black does not guard, or an unpinned piece.
bool WhiteTakesOnSquare(TChessboard& p, int x)
{
    const int f = SquareFile(x), r = SquareRank(x);
    if (KingDistance(p.WhiteKingSquare(), x) == 1 && !IsSquareAttackedByBlackWithVacatedSquare(p, f, r, p.WhiteKingSquare()))
        return true;
    uint8_t attacker;
    return FindUnpinnedWhiteAttackerExceptKing(p, f, r, &attacker);
}

// A black pawn of the second rank promotes on a square White cannot take.
bool PromotesFromSecondRank(TChessboard& p, int pawn)
{
    const int file = SquareFile(pawn);
    int candidates[3];
    int n = 0;
    const int checker = p.m_nBlackKingChecker;
    if (checker < 0) {
        if (p.m_Squares[pawn - 8] == 0)
            candidates[n++] = pawn - 8;
        if (file > 0 && IsWhitePiece(p.m_Squares[pawn - 9]))
            candidates[n++] = pawn - 9;
        if (file < 7 && IsWhitePiece(p.m_Squares[pawn - 7]))
            candidates[n++] = pawn - 7;
    } else if (checker < 8 && ((file > 0 && checker == pawn - 9) || (file < 7 && checker == pawn - 7))) {
        candidates[n++] = checker;
    }
    for (int i = 0; i < n; ++i) {
        bool taken;
        {
            TScopedLift lifted(p, pawn);
            taken = WhiteTakesOnSquare(p, candidates[i]);
        }
        if (!taken && IsFreeOfBlackPin(p, pawn, candidates[i]))
            return true;
    }
    return false;
}

// A black pawn of the third rank reaches the second rank where the
// promotion square behind is safe from White.
bool PromotesFromThirdRank(TChessboard& p, int pawn)
{
    const int f = SquareFile(pawn);
    const int wk = p.WhiteKingSquare();
    // 1. The white king on the first rank beside the pawn's file.
    if (SquareRank(wk) == 0 && std::abs(SquareFile(wk) - f) == 1) {
        bool covered;
        {
            TScopedLift lifted(p, pawn);
            uint8_t attacker;
            covered = IsSquareAttackedByBlack(p, f, 1) && IsSquareAttackedByBlack(p, f, 0) &&
                      !FindWhiteAttackerExceptKing(p, f, 1, &attacker) && !FindWhiteAttackerExceptKing(p, f, 0, &attacker);
        }
        return covered && IsFreeOfBlackPin(p, pawn, MakeSquare(f, 1));
    }
    // 2. The steps to the second rank, each tried on the next ply.
    int steps[3];
    int n = 0;
    if (f > 0 && IsWhitePiece(p.m_Squares[MakeSquare(f - 1, 1)]) && p.m_Squares[MakeSquare(f - 1, 0)] == 0)
        steps[n++] = MakeSquare(f - 1, 1);
    if (f < 7 && IsWhitePiece(p.m_Squares[MakeSquare(f + 1, 1)]) && p.m_Squares[MakeSquare(f + 1, 0)] == 0)
        steps[n++] = MakeSquare(f + 1, 1);
    if (p.m_Squares[MakeSquare(f, 1)] == 0 && p.m_Squares[MakeSquare(f, 0)] == 0)
        steps[n++] = MakeSquare(f, 1);
    for (int i = 0; i < n; ++i) {
        const int t = steps[i], q = t - 8;
        if (IsSquareAttackedByWhiteEx(p, SquareFile(t), SquareRank(t)))
            continue;
        TChessboard* next = CopyToNextPly(p);
        TMove move = MakeMove(pawn, t);
        if (MakeBlackMove(*next, &move, 0) == MOVE_REFUSED)
            continue;
        if (!IsSquareAttackedByWhiteEx(*next, SquareFile(q), SquareRank(q)) &&
            !CanWhiteMoveGuardSquare(*next, SquareFile(q), SquareRank(q), 0) && !HasWhiteCheckingMove(*next))
            return true;
    }
    return false;
}

// Algorithm C: the lone black figure, a winnable black queen or rook, and
// whether White takes a black piece next to the black king.
void FindLoneAndWinnableFigures(TFilterNodeFacts& node, TChessboard& p)
{
    if (node.m_bMediumHorizon)
        return;
    if (node.m_nBlackFigures == 1 && !node.m_bBlackPromotion) {
        const uint8_t kind = p.m_nBlackRooks ? BR : p.m_nBlackBishops ? BB : p.m_nBlackKnights ? BN : BQ;
        int s = 0;
        while (s < 64 && p.m_Squares[s] != kind)
            ++s;
        if (s < 64) {
            const int f = SquareFile(s), r = SquareRank(s);
            node.m_nLoneFigureSquare = static_cast<uint8_t>(s);
            uint8_t a, d;
            const bool attacker = FindUnpinnedWhiteAttackerExceptKing(p, f, r, &a);
            const bool defender = FindUnpinnedBlackAttackerExceptKing(p, f, r, &d);
            const int blackKing = KingDistance(p.BlackKingSquare(), s);
            const bool attacked =
                attacker || (KingDistance(p.WhiteKingSquare(), s) == 1 && !defender && blackKing > 1);
            if (attacked) {
                node.m_nLoneFigureState = 1;
                uint8_t list[MAX_ATTACKERS + 1];
                const bool defended = defender || (blackKing <= 1 && ListUnpinnedWhiteAttackers(p, f, r, list) <= 1);
                if (!defended)
                    node.m_nLoneFigureState = 2;
            }
        }
    } else if (node.m_nBlackFigures != 0 && !node.m_bBlackPromotion && node.m_nFreeSquaresBefore >= 4) {
        node.m_nWinnableHeavySquare = FindWinnableBlackQueenOrRook(p);
    }
    node.m_bNearKingCapture = CanWhiteCaptureBlackPieceNextToBlackKing(p);
}

// Algorithm D: Black has counterplay enough that its pawns matter.
bool HasBlackCounterplay(const TFilterNodeFacts&, TChessboard& p)
{
    return HasBlackCounterplayOnBoard(p);
}

}  // namespace

bool HasBlackCounterplayOnBoard(TChessboard& p)
{
    const int white = p.WhitePieceCount(), black = p.BlackPieceCount();
    if (white == 1)
        return true;
    if (white == 2 && p.m_nWhiteQueens + p.m_nWhiteRooks == 0)
        return true;
    if (white == 2 && black + (p.m_nBlackQueens + p.m_nBlackRooks >= 2 ? 1 : 0) >= 4)
        return true;
    if ((p.m_nHeuristics & SH_KEEPKINGONTHEEDGE) && black != 0 && CountAdvancedBlackPawns(p, 1) >= 3)
        return true;
    const int blackFigures = 3 * (p.m_nBlackBishops + p.m_nBlackKnights) + 9 * p.m_nBlackQueens + 5 * p.m_nBlackRooks;
    if (blackFigures < 11)
        return false;
    const int active = BlackActiveFigureMaterial(p);
    const int whiteFigures = 3 * (p.m_nWhiteBishops + p.m_nWhiteKnights) + 9 * p.m_nWhiteQueens + 5 * p.m_nWhiteRooks;
    return active >= 11 && active >= 3 * whiteFigures / 2 && CountBlackKingFreeSquaresLifted(p) >= 3;
}

namespace {

// Algorithm G: Black's first moves that win White's single figure.
uint8_t FindMaterialGainMoves(const TFilterNodeFacts& node, TChessboard& p, TMove* moves)
{
    if (node.m_bMediumHorizon || node.m_nWhiteFigures != 1)
        return 0;
    const uint8_t figure = FindFirstWhitePiece(p);
    if (figure == NoSquare)
        return 0;
    const int f = SquareFile(figure), r = SquareRank(figure);
    const int king = p.BlackKingSquare();
    uint8_t taker;
    bool takesAtOnce;
    if (p.m_nBlackKingChecker < 0 || p.m_nBlackKingChecker == figure)
        takesAtOnce = (KingDistance(king, figure) == 1 && !IsSquareAttackedByWhiteEx(p, f, r)) ||
                      FindUnpinnedBlackAttackerExceptKing(p, f, r, &taker);
    else
        takesAtOnce = KingDistance(king, figure) == 1 && !IsSquareAttackedWithVacatedSquare(p, f, r, king);
    if (takesAtOnce)
        return 0;
    if (p.m_nBlackRooks + p.m_nBlackQueens == 0 && FindMostAdvancedFreeWhitePawn(p) != NoSquare)
        return 0;
    TMove found[FILTER_GAIN_MOVES_CAPACITY * 4];
    const int n = CanBlackForceMaterialGain(p, 3, static_cast<int16_t>(FilterPieceValue(p.m_Squares[figure]) - 1), 0, found);
    int kept = 0;
    for (int i = 0; i < n && kept < FILTER_GAIN_MOVES_CAPACITY; ++i)
        moves[kept++] = found[i];
    return static_cast<uint8_t>(kept);
}

}  // namespace

uint8_t FindSafeBlackPromotionSquare(TChessboard& p)
{
    // 1. Black pawns of the second rank.
    int s = 0;
    for (; s < 64; ++s) {
        if (PieceKind(p.m_Squares[s]) != KIND_PAWN || !IsBlackPiece(p.m_Squares[s]))
            continue;
        if (s > 15)
            break;
        if (PromotesFromSecondRank(p, s))
            return static_cast<uint8_t>(s);
    }
    // 2. In check: an unstoppable pawn; otherwise pawns of the third rank.
    if (p.m_nBlackKingChecker >= 0)
        return FindUnstoppableBlackPawnOnSecondRank(p);
    if (p.m_nMoves == 1)
        return NoSquare;
    for (s = 16; s < 24; ++s) {
        if (PieceKind(p.m_Squares[s]) != KIND_PAWN || !IsBlackPiece(p.m_Squares[s]))
            continue;
        if (PromotesFromThirdRank(p, s))
            return static_cast<uint8_t>(s);
    }
    return NoSquare;
}

int8_t FilterEdgeValue(const TChessboard& p)
{
    const int d = p.BlackEdgeDistance();
    if (d > 0)
        return static_cast<int8_t>(1 - d);
    const bool corner = (p.m_nBlackKingRank == 0 || p.m_nBlackKingRank == 7) &&
                        (p.m_nBlackKingFile == 0 || p.m_nBlackKingFile == 7);
    if (p.m_wClassFlags & FILTER_CLASS_FEW_NEIGHBOURS)
        return corner ? 3 : 1;
    if (p.m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE)
        return corner ? 20 : 12;
    return corner ? 8 : 4;
}

void ComputeFilterNodeFacts(TFilterNodeFacts& node)
{
    TChessboard& p = *node.m_pPosition;
    TSearchData& sd = *node.m_pSearchData;
    const int plies = p.m_nMoves;
    const bool inProbe = sd.m_Node.m_nProbeNesting != 0 || sd.m_bAuxiliaryRun != 0;
    node.m_nProbeNestingOnEntry = sd.m_Node.m_nProbeNesting;
    // 2. The pinner on the key white figure's line.
    if (p.m_nHeuristics & SH_KEYWHITEFIGURE) {
        const TPinnerOnKingLine pinner = FindPinnerOnBlackKingLine(p);
        node.m_nKeyLinePinner = pinner.m_nSquare;
        node.m_bKeyLinePinnerFlag = pinner.m_bKeyFigure != 0;
    }
    if (sd.m_HeuristicBytesA.m_nKeyWhiteFigureSquare < 64)
        sd.m_DefenceFilter.m_nKeyLinePinnerSquare = node.m_nKeyLinePinner;
    // 3. Horizons, figure counts, winnable figures.
    node.m_bShortHorizon = plies < SHORT_HORIZON_PLIES || inProbe;
    node.m_bMediumHorizon = plies < MEDIUM_HORIZON_PLIES || inProbe;
    node.m_nWhiteFigures = static_cast<uint8_t>(p.WhitePieceCount());
    node.m_nBlackFigures = static_cast<uint8_t>(p.BlackPieceCount());
    if (plies > WINNABLE_FIGURE_PLIES) {
        uint8_t squares[16];
        const int n = ListWinnableBlackFigures(p, squares, node.m_WinnableFigureFlags);
        node.m_WinnableFigureSquares.Clear();
        for (int i = 0; i < n; ++i)
            node.m_WinnableFigureSquares.Add(squares[i]);
        node.m_nWinnableFigures = static_cast<uint8_t>(n);
    }
    // The black king's way to the centre, for the rule that keeps it out.
    if (!node.m_bMediumHorizon && (p.m_nHeuristics & SH_KEEPKINGWITHINEXTEDGE)) {
        node.m_bHasCentreSteps = true;
        node.m_nBlackKingCentreSteps = static_cast<uint8_t>(BlackKingStepsToCentreWithCapture(p));
    }
    // 4. The black promotion square and the black king's room.
    if (!node.m_bShortHorizon) {
        node.m_nBlackPromotionSquare = FindSafeBlackPromotionSquare(p);
        node.m_bBlackPromotion = node.m_nBlackPromotionSquare != NoSquare;
        node.m_nFreeSquaresBefore = static_cast<uint8_t>(CountBlackKingFreeSquaresLifted(p));
    }
    // 5. Lone figure, winnable queen or rook, captures next to the king.
    FindLoneAndWinnableFigures(node, p);
    // 6. Counterplay and the black pawns worth watching.
    node.m_bBlackCounterplay = HasBlackCounterplay(node, p);
    if (!node.m_bShortHorizon && !(p.m_nHeuristics & SH_FINDFORCEDMATE)) {
        if (node.m_bMediumHorizon || node.m_nWhiteFigures > 2) {
            ClassifyBlackPawns(p, node.m_FirstPawns, node.m_PawnFlags, node.m_SecondPawns);
        } else {
            node.m_bAnsweredPawnScan = true;
            ScanBlackPawnsWithWhiteAnswers(p, node.m_FirstPawns, node.m_PawnFlags, node.m_SecondPawns);
            if (node.m_bBlackCounterplay)
                for (int i = 0; i < node.m_FirstPawns.m_nCount; ++i)
                    if (node.m_PawnFlags[i] == 1)
                        node.m_PawnFlags[i] = 0;
        }
    }
    node.m_bPawnList = node.m_bBlackCounterplay && node.m_FirstPawns.m_nCount + node.m_SecondPawns.m_nCount > 0;
}

void ComputeFilterRunFacts(const TFilterNodeFacts& node, TFilterRunFacts& run)
{
    TChessboard& p = *node.m_pPosition;
    const bool rescoring = run.m_bRescoring;
    run = TFilterRunFacts{};
    run.m_bRescoring = rescoring;
    // White's most advanced free pawn.
    if ((p.m_wClassFlags & FILTER_CLASS_FEW_NEIGHBOURS) || node.m_nWhiteFigures == 0) {
        run.m_bHasFreeWhitePawn = true;
        run.m_nFreeWhitePawnSquare = FindMostAdvancedFreeWhitePawn(p);
        if (run.m_nFreeWhitePawnSquare != NoSquare) {
            const int s = run.m_nFreeWhitePawnSquare;
            run.m_nFreeWhitePawnFile = static_cast<uint8_t>(SquareFile(s));
            run.m_nFreeWhitePawnRank = static_cast<uint8_t>(SquareRank(s));
            run.m_bFreePawnAttacked = IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s));
            run.m_bFreePawnAheadAttacked = s + 8 < 64 && IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s) + 1);
        }
    }
    run.m_nEdgeValue = FilterEdgeValue(p);
    for (auto& cache : run.m_SquareCaches)
        for (auto& b : cache)
            b = NoSquare;
    run.m_nWhiteLinePieces = static_cast<uint8_t>(p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops);
    // Algorithm B: a white pawn of the seventh rank that promotes (0 none).
    const uint8_t promoting = FindPromotingWhitePawn(p, false);
    run.m_nPromotingWhitePawn = promoting == NoSquare ? 0 : promoting;
    run.m_nWhiteMaterial = static_cast<uint16_t>(FilterMaterial(p, true));
    run.m_nBlackMaterial = static_cast<uint16_t>(FilterMaterial(p, false));
    run.m_bStrongBlack = (p.m_wClassFlags & FILTER_CLASS_STRONG_BLACK) ||
                         run.m_nBlackMaterial + 2 >= 2 * run.m_nWhiteMaterial;
    // The traced main diagonal.
    const TSearchData& sd = *node.m_pSearchData;
    const uint8_t diagonal = sd.m_HeuristicParams.m_nMainDiagonalSquare;
    if ((p.m_nHeuristics & SH_DONTLEAVEMAINDIAGONAL) && diagonal != NoSquare) {
        const uint8_t s = TraceSquareFromRoot(p, diagonal);
        if (s != NoSquare &&
            std::abs(SquareFile(s) - p.m_nBlackKingFile) == std::abs(SquareRank(s) - p.m_nBlackKingRank))
            run.m_nTracedDiagonalSquare = s;
    }
    // Algorithm G.
    run.m_nMaterialGainMoves = FindMaterialGainMoves(node, p, run.m_MaterialGainMoves);
    // The last white pawn.
    if (p.m_wStateFlags & FILTER_STATE_LAST_WHITE_PAWN) {
        for (int s = 63; s >= 0; --s)
            if (p.m_Squares[s] == WP) {
                run.m_bHasLastWhitePawn = true;
                run.m_nLastWhitePawnFile = static_cast<uint8_t>(SquareFile(s));
                run.m_nLastWhitePawnRank = static_cast<uint8_t>(SquareRank(s));
                run.m_nLastWhitePawnDistanceScore = BlackKingSquareDistanceScore(p, SquareFile(s), SquareRank(s));
                break;
            }
    }
    run.m_bLoneHeavyPiece = p.m_nPass == 2 && CanBlackCaptureLoneWhiteHeavyPiece(p);
    run.m_bUncapturableMove = !node.m_bShortHorizon && HasBlackUncapturableMove(p);
}
