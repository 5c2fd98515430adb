#include "engine/runtime/search_move_makers.h"

#include <cstdlib>
#include <initializer_list>

#include "board/move_maker_core.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/after_move_tests.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/pattern_probes.h"
#include "engine/runtime/search_data.h"
#include "engine/threads/heuristics_code.h"
#include "registers/global/global_register_rule.h"

namespace {

using namespace move_maker_core;

inline void RecomputeHeurParams(TChessboard& p)
{
    p.m_nHeurParams = ComputeHeuristicsCode(p);
}

// The piece giving check on c cannot be removed by Black.
bool CheckerIsSafe(TChessboard& p, int c)
{
    if (c < 0 || c >= 64)
        return false;
    const int cf = SquareFile(c), cr = SquareRank(c);
    if (KingDistance(c, p.BlackKingSquare()) <= 1 && !IsSquareAttackedByWhiteEx(p, cf, cr))
        return false;
    uint8_t attacker;
    if (FindUnpinnedBlackAttackerExceptKing(p, cf, cr, &attacker))
        return false;
    if (p.m_Squares[c] == WP && p.m_LastMove.m_nTo == c && p.m_LastMove.m_nFrom + 16 == c && cr == 3) {
        for (int side : {-1, 1}) {
            const int f = cf + side;
            if (f < 0 || f > 7)
                continue;
            if ((p.m_Squares[MakeSquare(f, 3)] & 0xDF) != BP)
                continue;
            TMove ep = MakeMove(MakeSquare(f, 3), c - 8);
            if (!IsBlackMoveExposingKing(p, ep))
                return false;
        }
    }
    return true;
}

// Step 12 of the white maker: a capture that leaves knights against a bare
// king is kept only when it mates at once; knights never force mate against
// a bare king otherwise. Against black queens or rooks the search decides.
bool KnightEndingAllows(TChessboard& p)
{
    if (p.BlackPieceCount() != 0)
        return true;
    return p.m_nWhiteKnights == 2 && p.BlackEdgeDistance() == 0 && p.m_nBlackKingChecker >= 0 &&
           !HasBlackKingFlightSquare(p);
}

bool NoBlackPawnOnLowRanks(const TChessboard& p)
{
    const int s = FindFirst(p, BP);
    return s < 0 || s > 15;
}

// Step 13 of the white maker: relaxing the king-on-edge heuristics once a
// capture has changed the fight.
void RelaxAfterCapture(TChessboard& p, TSearchData& sd, uint8_t captured)
{
    THeuristicBytesA& hb = sd.m_HeuristicBytesA;
    uint32_t& h = p.m_nHeuristics;
    if (h & (SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGONTHEEDGE)) {
        if (p.m_nMoves <= 9 || ((h & SH_KEEPKINGONTHEEDGE) && hb.m_bKeepKingOnEdgeRerun))
            return;
        if (p.m_nWhiteQueens + p.m_nWhiteRooks == 0)
            return;
        const int blackPieces = p.BlackPieceCount();
        const bool materialFits = blackPieces == 0 ||
                                  (blackPieces == 1 && p.m_nBlackQueens == 0 && p.m_nBlackRooks == 0 && p.m_nWhiteQueens > 0);
        if (!materialFits || !hb.m_bRelaxSwitch1)
            return;
        bool qualifies = !(h & SH_ASSERTBLACKKINGSURROUNDED) &&
                         (p.m_nWhiteQueens > 0 || (p.m_nBlackPawns < 5 && CountBlackPawnsNearBlackKing(p) < 3));
        if (!qualifies && hb.m_bRelaxSwitch2)
            qualifies = p.WhitePieceCount() > 1 ||
                        (p.m_nWhiteQueens > 0 && KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) <= 3);
        if (!qualifies || CanBlackCaptureOtherWhiteHeavyPiece(p, NoSquare) || !NoBlackPawnOnLowRanks(p))
            return;
        if (h & SH_ASSERTBLACKKINGSURROUNDED) {
            h &= ~SH_ASSERTBLACKKINGSURROUNDED;
        } else {
            h &= ~SH_KEEPKINGONTHEEDGE;
            h |= SH_KEEPKINGWITHINEXTEDGE;
        }
        if (p.m_nWhiteQueens + p.m_nWhiteRooks == 1)
            h |= SH_SAVEQUEENROOK;
        RecomputeHeurParams(p);
    } else if ((h & SH_CAPTUREKNIGHT) && captured == BN) {
        if (h & SH_KEEPKINGONTHEEDGE) {
            if (hb.m_bKeepKingOnEdgeRerun) {
                hb.m_bKeepKingOnEdgeRerun = 0;
            } else {
                h &= ~SH_KEEPKINGONTHEEDGE;
                h |= SH_KEEPKINGWITHINEXTEDGE;
            }
        } else if (h & SH_KEEPKINGWITHINEXTEDGE) {
            h &= ~SH_KEEPKINGWITHINEXTEDGE;
        }
        h &= ~SH_CAPTUREKNIGHT;
        RecomputeHeurParams(p);
    }
}

// Step 10.1 of the black maker: minor-piece endings. A move answers 255
// only where the material alone proves that White cannot mate: against a
// bare king, a lone king, a lone knight or a lone bishop never mates, and two
// knights never force mate once the mate in one is gone. Where Black keeps
// men that could be forced to block their own king, the search decides.
// The search leaves nodes with two plies or fewer to itself; the register
// probes (atEveryDepth) apply the rules at every depth.
uint8_t MinorPieceEndingAnswer(TChessboard& p, bool atEveryDepth = false)
{
    if ((!atEveryDepth && p.m_nMoves <= 2) || p.m_nWhiteQueens + p.m_nWhiteRooks != 0 ||
        p.m_nWhiteKnights + p.m_nWhiteBishops > 2)
        return MOVE_MADE;
    const bool blackBare = p.BlackPieceCount() + p.m_nBlackPawns == 0;
    if (p.m_nWhiteKnights == 2) {
        if (p.m_nWhitePawns > 0)
            return MOVE_MADE;
        if (blackBare && (p.m_nMoves == 0 || !HasWhiteMateInOne(p)))
            return MOVE_NO_MATE_LEFT;
        p.m_wStateFlags |= STATE_MINOR_ENDING;
        return MOVE_MADE;
    }
    if (p.m_nWhiteKnights + p.m_nWhiteBishops == 0)
        return p.m_nWhitePawns == 0 ? MOVE_NO_MATE_LEFT : MOVE_MADE;
    if (p.m_nWhitePawns == 0 && p.m_nWhiteKnights + p.m_nWhiteBishops == 1) {
        p.m_wStateFlags |= STATE_MINOR_ENDING;
        return blackBare ? MOVE_NO_MATE_LEFT : MOVE_MADE;
    }
    return MOVE_MADE;
}

// Step 10.2 of the black maker: the draw of the wrong-coloured bishop with
// rook pawns is claimed only against a bare king: black men could later be
// captured by a rook pawn or forced to block their own king.
uint8_t WrongBishopClaim(TChessboard& p)
{
    if (!(p.m_wStateFlags & STATE_WRONG_BISHOP) || p.BlackPieceCount() + p.m_nBlackPawns != 0)
        return MOVE_MADE;
    const int pawn = FindFirst(p, WP);
    if (pawn < 0)
        return MOVE_MADE;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    if (kr < 6 || std::abs(kf - SquareFile(pawn)) > 1)
        return MOVE_MADE;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df || dr) && IsOnBoard(f, r) && IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                return MOVE_MADE;
        }
    if (HasWhitePawnCapture(p))
        return MOVE_MADE;
    if (kr == 7 && p.m_nBlackPawns > 1 && HasBlackPawnPairNearRookPawn(p, pawn))
        return MOVE_MADE;
    return MOVE_NO_MATE_LEFT;
}

// The makers of the search serve the search itself, the analysis callers on
// search positions (every legal move, with the search's bookkeeping), the
// mate tests (the search's refusals, none of its follow-ups) and the shown
// moves (every legal move, the board's bookkeeping without the search's
// follow-ups and without Black's material rules).
enum class TMaker { Search, Analysis, MateTest, Display };

template <TMaker Mode>
struct TSearchRules {
    static constexpr bool kAnalysis = Mode == TMaker::Analysis || Mode == TMaker::Display;
    static constexpr bool kEndAfterMove = Mode == TMaker::MateTest || Mode == TMaker::Display;
    static constexpr bool kSkipMaterialRules = Mode == TMaker::Display;

    // Veto mode 3: the classified squares of list mode; at the root the
    // separated black bishop leaves the board first.
    static bool VetoListRefuses(TChessboard& p, int from, int to, uint8_t piece)
    {
        if (!kAnalysis && p.IsRoot()) {
            const int bishop = FindFirst(p, BB);
            if (bishop >= 0) {
                p.m_Squares[bishop] = 0;
                --p.m_nBlackBishops;
            }
        }
        const TClassifySets& sets = SearchDataOf(p)->m_ClassifySets;
        if (sets.m_V1.Contains(static_cast<uint8_t>(to)) || sets.m_V2.Contains(static_cast<uint8_t>(to)))
            return true;
        if (p.m_pParent && p.m_pParent->m_pParent && sets.m_V1.Contains(p.m_LastMove.m_nFrom))
            return true;
        if (piece != WK && piece != WN) {
            const int ff = SquareFile(from), fr = SquareRank(from), tf = SquareFile(to), tr = SquareRank(to);
            const int d = 8 * Sign(tr - fr) + Sign(tf - ff);
            if (d != 0)
                for (int s = from + d; s != to && s >= 0 && s < 64; s += d)
                    if (sets.m_V2.Contains(static_cast<uint8_t>(s)))
                        return true;
        }
        return false;
    }

    static bool RefusesKingMove(const TChessboard& p, int from)
    {
        return !kAnalysis && (p.m_nHeuristics & SH_SINGLEQUEENMATE) &&
               SearchDataOf(p)->m_SquareListA.Contains(static_cast<uint8_t>(from));
    }

    static void LogWhiteCapture(TChessboard& p, int logged, uint8_t captured, int square)
    {
        TScratchE& log = SearchDataOf(p)->m_ScratchE;
        log.m_WhiteCaptured[logged] = captured;
        log.m_WhiteCaptureSquares[logged] = static_cast<uint8_t>(square);
    }

    // Steps 11-13 of the white maker; false refuses the move.
    static bool AfterWhiteCapture(TChessboard& p, int to, bool enPassant, uint8_t captured)
    {
        TSearchData& sd = *SearchDataOf(p);
        if (p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) {
            const int square = enPassant ? to - 8 : to;
            for (auto& b : p.m_BlockedSquares)
                if (b == square)
                    b = NoSquare;
            if ((p.m_nHeuristics & SH_KEYSQUARE) && sd.m_HeuristicBytesA.m_nKeySquare < 64 &&
                KingDistance(to, sd.m_HeuristicBytesA.m_nKeySquare) == 1 && (captured & KIND_ROOK)) {
                p.m_nHeuristics &= ~SH_KEYSQUARE;
                p.m_wStateFlags &= static_cast<uint16_t>(~STATE_KEY_SQUARE);
                RecomputeHeurParams(p);
            }
        }
        ::UpdateGlobalRegisterFlag(p, false);
        // 12. Knights-only endings.
        if (!kAnalysis && p.m_nMoves > 1 && p.m_nWhitePawns + p.m_nBlackPawns == 0 &&
            p.m_nWhiteBishops + p.m_nWhiteRooks + p.m_nWhiteQueens == 0 && p.m_nWhiteKnights <= 2 &&
            !KnightEndingAllows(p))
            return false;
        // 13. Relaxation after captures.
        if (sd.m_HeuristicBytesA.m_bRelaxAfterCaptures && PieceKind(captured) != KIND_PAWN)
            RelaxAfterCapture(p, sd, captured);
        return true;
    }

    static void AfterWhitePromotion(TChessboard& p, uint8_t promotion, int to)
    {
        const TSearchData& sd = *SearchDataOf(p);
        ::UpdateGlobalRegisterFlag(p, false);
        const uint32_t edge = SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE | SH_KEEPKINGONTHEEDGE;
        if (promotion == KIND_QUEEN && (p.m_nHeuristics & edge)) {
            const int tf = SquareFile(to), tr = SquareRank(to);
            const bool blocked =
                (sd.m_HeuristicBytesA.m_bKeepKingOnEdgeRerun &&
                 !(p.m_nHeuristics & (SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE))) ||
                p.WhitePieceCount() <= 1 || sd.m_HeuristicBytesA.m_bBlockQueenPromotionRelax ||
                p.m_nBlackKingChecker != to || (tf != p.m_nBlackKingFile && tr != p.m_nBlackKingRank);
            if (!blocked && CheckerIsSafe(p, to)) {
                p.m_nHeuristics &= ~edge;
                RecomputeHeurParams(p);
            }
        }
    }

    static void EndOfWhiteMove(TChessboard& p) { SearchDataOf(p)->m_PlyResult[p.m_nMoves + 1] = 0; }
    static void EndOfBlackPass(TChessboard& p) { SearchDataOf(p)->m_PlyResult[p.m_nMoves + 1] = 0; }

    static bool RefusesBlackPawnMove(const TChessboard& p)
    {
        return (p.m_nHeuristics & SH_USEBLOCKBLACKPAWNSLEVEL) && p.m_nMoves == SearchDataOf(p)->m_nBlockedPawnsLevel;
    }

    // A blocked black figure that moves (or is taken, to 255) is followed.
    static void FollowBlockedFigure(TChessboard& p, int from, int to)
    {
        if (p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK)
            for (auto& b : p.m_BlockedSquares)
                if (b == from)
                    b = static_cast<uint8_t>(to);
    }

    static void AfterBlackPromotion(TChessboard& p) { SearchDataOf(p)->m_bBlackMoveMark = 0; }

    static void LogBlackCapture(TChessboard& p, int logged, uint8_t captured, int square)
    {
        TScratchE& log = SearchDataOf(p)->m_ScratchE;
        log.m_BlackCaptured[logged] = captured;
        log.m_BlackCaptureSquares[logged] = static_cast<uint8_t>(square);
    }

    static void AfterBlackPieceCapture(TChessboard& p, uint8_t captured, const TMove* move)
    {
        if ((captured & KIND_ROOK) && (move->m_nPromotion & MOVE_MARK_20) && (p.m_nHeuristics & SH_SAVEQUEENROOK)) {
            p.m_wStateFlags |= SearchDataOf(p)->m_HeuristicBytesB.m_nPruningPlies ? STATE_SAVE_HEAVY_A : STATE_SAVE_HEAVY_B;
            RecomputeHeurParams(p);
        }
    }

    // The key white figure and the king-on-edge heuristics follow a black
    // king move.
    static void AfterBlackKingMove(TChessboard& p, TMove* move, int checkSquare, int from, int epSquare)
    {
        TSearchData& sd = *SearchDataOf(p);
        const int tf = SquareFile(move->m_nTo), tr = SquareRank(move->m_nTo);
        if ((p.m_nHeuristics & SH_KEYWHITEFIGURE) && !sd.m_bKeyWhiteFigureDone) {
            sd.m_bKeyWhiteFigureDone = 1;
            const int key = sd.m_HeuristicBytesA.m_nKeyWhiteFigureSquare;
            bool onLine = false;
            if (key < 64) {
                const int kdf = tf - SquareFile(key), kdr = tr - SquareRank(key);
                onLine = sd.m_HeuristicBytesA.m_bKeyFigureOnLine ? (kdf == 0 || kdr == 0)
                                                                  : std::abs(kdf) == std::abs(kdr);
            }
            if (!onLine) {
                p.m_LastMove = *move;
                p.m_nWhiteKingChecker = ComputeCheckers<false>(p, checkSquare, from, epSquare);
                --p.m_nMoves;
                p.m_nBlackKingChecker = -1;
                uint8_t results[256];
                if (p.m_nMoves <= 2 || !TestBlackKingMoveOnPlyStack(p, results)) {
                    p.m_nHeuristics &= ~SH_KEYWHITEFIGURE;
                    RecomputeHeurParams(p);
                }
                ++p.m_nMoves;
            }
            sd.m_bKeyWhiteFigureDone = 0;
        }
        if (move->m_nPromotion & MOVE_MARK_20) {
            const int d = p.BlackEdgeDistance();
            const int bk = p.BlackKingSquare();
            const bool corner = bk == 0 || bk == 7 || bk == 56 || bk == 63;
            if (p.m_nHeuristics & SH_KEEPKINGONTHEEDGE) {
                if (sd.m_HeuristicBytesA.m_bKeepKingOnEdgeRerun ? !corner : d != 0)
                    p.m_wStateFlags |= STATE_KING_LEFT_EDGE;
            }
            if ((p.m_nHeuristics & SH_KEEPKINGWITHINEXTEDGE) && d >= 2)
                p.m_wStateFlags |= STATE_KING_LEFT_EDGE;
        }
        if (p.m_wStateFlags & STATE_KING_LEFT_EDGE) {
            RecomputeHeurParams(p);
            const int derived = p.m_nMoves - 2 * sd.m_HeuristicBytesB.m_nPliesK;
            sd.m_HeuristicBytesB.m_nDerivedPlies = static_cast<uint16_t>(derived > 1 ? derived : 1);
        }
    }

    // Step 9: blocked figures follow their moves.
    static void AfterBlackMoveMade(TChessboard& p, int from, int to, uint8_t piece)
    {
        const TSearchData& sd = *SearchDataOf(p);
        const uint8_t kind = PieceKind(piece);
        if (p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) {
            bool followed = false;
            for (auto& b : p.m_BlockedSquares)
                if (b == from) {
                    b = static_cast<uint8_t>(to);
                    followed = true;
                }
            if (followed && (p.m_nHeuristics & SH_KEYSQUARE) && sd.m_HeuristicBytesA.m_nKeySquare < 64 &&
                KingDistance(from, sd.m_HeuristicBytesA.m_nKeySquare) == 1 && (piece & KIND_ROOK) &&
                kind != KIND_KING && kind != KIND_PAWN) {
                p.m_nHeuristics &= ~SH_KEYSQUARE;
                p.m_wStateFlags &= static_cast<uint16_t>(~STATE_KEY_SQUARE);
                RecomputeHeurParams(p);
            }
        }
    }

    static uint8_t MinorPieceEndingAnswer(TChessboard& p) { return kAnalysis ? MOVE_MADE : ::MinorPieceEndingAnswer(p); }
    static uint8_t WrongBishopClaim(TChessboard& p) { return kAnalysis ? MOVE_MADE : ::WrongBishopClaim(p); }
    static void UpdateGlobalRegisterFlag(TChessboard& p, bool black) { ::UpdateGlobalRegisterFlag(p, black); }

    // Steps 11 and 12 of the black maker.
    static void EndOfBlackMove(TChessboard& p, uint8_t captured)
    {
        TSearchData& sd = *SearchDataOf(p);
        const TChessboard* parent = p.m_pParent;
        // 11. The single-queen section: a pass with heuristics, a lone queen.
        if (!kAnalysis && p.m_nMoves > 9 && p.m_nPass == 1 && p.m_nWhitePawns == 0 && p.m_nWhiteRooks == 0 &&
            p.m_nWhiteQueens == 1 && !sd.m_bAuxiliaryRun && !sd.m_ProbeState.m_bBlockSingleQueenA &&
            !sd.m_RegisterProbeFlags.m_bBlockSingleQueen) {
            const bool whiteCapturedOrPromoted =
                parent && (parent->m_LastMove.PromotionKind() != 0 ||
                           (parent->m_pParent && parent->m_pParent->m_Squares[parent->m_LastMove.m_nTo] != 0));
            if (captured || whiteCapturedOrPromoted) {
                if (p.m_nHeuristics & SH_SINGLEQUEENMATE)
                    UpdateGlobalRegisterFlag(p, true);
                else if (!(p.m_nHeuristics & SH_FINDFORCEDMATE))
                    TrySingleQueenSection(p);
            }
        }

        // 12. Done.
        if (!kAnalysis)
            sd.m_PlyResult[p.m_nMoves + 1] = 0;
    }
};

// The makers of the register probes: positions of a material signature
// with no search behind them. The board, the legality tests, the capture
// logs and the endgame rules that decide whether mate is still possible
// stay; every veto, heuristic, blocked-figure and register follow-up of a
// running search goes, and the own-king tests are always made.
struct TProbeRules : TSearchRules<TMaker::Analysis> {
    static bool VetoListRefuses(TChessboard&, int, int, uint8_t) { return false; }
    static bool RefusesKingMove(const TChessboard&, int) { return false; }
    static bool AfterWhiteCapture(TChessboard& p, int, bool, uint8_t)
    {
        // Knights alone against Black's men.
        return !(p.m_nMoves > 1 && p.m_nWhitePawns + p.m_nBlackPawns == 0 &&
                 p.m_nWhiteBishops + p.m_nWhiteRooks + p.m_nWhiteQueens == 0 && p.m_nWhiteKnights <= 2 &&
                 !KnightEndingAllows(p));
    }
    static void AfterWhitePromotion(TChessboard&, uint8_t, int) {}
    static void EndOfWhiteMove(TChessboard&) {}
    static void EndOfBlackPass(TChessboard&) {}
    static bool RefusesBlackPawnMove(const TChessboard&) { return false; }
    static void AfterBlackPieceCapture(TChessboard&, uint8_t, const TMove*) {}
    static void AfterBlackKingMove(TChessboard&, TMove*, int, int, int) {}
    static void AfterBlackMoveMade(TChessboard&, int, int, uint8_t) {}
    static uint8_t MinorPieceEndingAnswer(TChessboard& p) { return ::MinorPieceEndingAnswer(p, true); }
    static uint8_t WrongBishopClaim(TChessboard&) { return MOVE_MADE; }
    static void UpdateGlobalRegisterFlag(TChessboard&, bool) {}
    static void EndOfBlackMove(TChessboard&, uint8_t) {}
};

}  // namespace

uint8_t MakeWhiteMoveForProbe(TChessboard& position, TMove* move)
{
    return MakeWhiteMoveCore<TProbeRules>(position, move);
}

uint8_t MakeBlackMoveForProbe(TChessboard& position, TMove* move, uint8_t trust)
{
    return MakeBlackMoveCore<TProbeRules>(position, move, trust);
}

uint8_t MakeWhiteMove(TChessboard& position, TMove* move)
{
    return MakeWhiteMoveCore<TSearchRules<TMaker::Search>>(position, move);
}

bool PlayWhiteMoveForMateTest(TChessboard& position, TMove* move)
{
    return MakeWhiteMoveCore<TSearchRules<TMaker::MateTest>>(position, move) == MOVE_MADE;
}

uint8_t MakeBlackMove(TChessboard& position, TMove* move, uint8_t trust)
{
    return MakeBlackMoveCore<TSearchRules<TMaker::Search>>(position, move, trust);
}

uint8_t MakeWhiteMoveForDisplay(TChessboard& position, TMove* move)
{
    return MakeWhiteMoveCore<TSearchRules<TMaker::Display>>(position, move);
}

uint8_t MakeBlackMoveForDisplay(TChessboard& position, TMove* move, uint8_t trust)
{
    return MakeBlackMoveCore<TSearchRules<TMaker::Display>>(position, move, trust);
}

namespace {

uint8_t MakeWhiteMoveOnSearchPosition(TChessboard& position, TMove* move)
{
    return MakeWhiteMoveCore<TSearchRules<TMaker::Analysis>>(position, move);
}

uint8_t MakeBlackMoveOnSearchPosition(TChessboard& position, TMove* move, uint8_t trust)
{
    return MakeBlackMoveCore<TSearchRules<TMaker::Analysis>>(position, move, trust);
}

}  // namespace

void InstallSearchAnalysisMakers()
{
    SetSearchAnalysisMakers(TAnalysisMakers{MakeWhiteMoveOnSearchPosition, MakeBlackMoveOnSearchPosition});
}
