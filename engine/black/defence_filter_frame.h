// The frame of the black defence filter: what FilterBlackDefences knows about
// the node, about one scoring run and about the move being scored, and the
// rule groups that turn those facts into a move's two running scores.
//
// A lower key sorts earlier and is searched sooner: a rule that lowers a
// score calls the defence more dangerous for White. The stored key is
// 4 * coarse + fine, clamped to -128..126; 127 is kept for dropped moves.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

struct TSearchData;

// ---- Flags the filter reads, as masks ----------------------------------------
// Position-class flags (TChessboard::m_wClassFlags).
constexpr uint16_t FILTER_CLASS_EDGE_WEIGHS_MORE = 0x2;  // the black king on the edge weighs more
constexpr uint16_t FILTER_CLASS_FEW_NEIGHBOURS = 0x8;    // same bit as CLASS_FEW_NEIGHBOURS
constexpr uint16_t FILTER_CLASS_STRONG_BLACK = 0x100;    // Black counts as strong whatever the material
// State word (TChessboard::m_wStateFlags): the last white pawn is followed.
constexpr uint16_t FILTER_STATE_LAST_WHITE_PAWN = 0x800;
static_assert(FILTER_CLASS_FEW_NEIGHBOURS == CLASS_FEW_NEIGHBOURS);

// ---- Keys ------------------------------------------------------------------
constexpr int8_t FILTER_KEY_DROPPED = MOVE_DROPPED;   // 127: illegal, never searched
constexpr int8_t FILTER_KEY_HIGHEST = 126;            // highest key a scored move gets
constexpr int8_t FILTER_KEY_LOWEST = -128;            // also the key of a repeating move

// Lowers a key by `by`, saturating at -128 and never producing the dropped
// marker: 8-bit arithmetic would wrap -111 - 18 round to 127, and the move
// would stand as illegal.
inline int8_t LowerFilterKey(int8_t key, int by)
{
    if (key == FILTER_KEY_DROPPED)
        return key;
    int v = key - by;
    if (v < FILTER_KEY_LOWEST)
        v = FILTER_KEY_LOWEST;
    if (v > FILTER_KEY_HIGHEST)
        v = FILTER_KEY_HIGHEST;
    return static_cast<int8_t>(v);
}

// The key of two running scores: 4 * coarse + fine in 16 bits, clamped.
inline int8_t FilterKeyOfScores(int16_t coarse, int16_t fine)
{
    const int v = static_cast<int16_t>(4 * coarse + fine);
    if (v > FILTER_KEY_HIGHEST)
        return FILTER_KEY_HIGHEST;
    if (v < FILTER_KEY_LOWEST)
        return FILTER_KEY_LOWEST;
    return static_cast<int8_t>(v);
}

// ---- Copies of the filter ----------------------------------------------------
// The per-move pruning test of a copy: PruneBlackNode, its logging twin, or
// none. Positive answers are verdicts; negative ones lower the move's
// starting scores.
enum class TFilterPruning : uint8_t { None, Plain, Logging };

// The compile-time shape of one copy of FilterBlackDefences. New copies add
// fields with defaults, so the existing instantiations keep their meaning.
struct TFilterCopy {
    bool m_bLogMoves = false;                       // log the move behind each single-move verdict
    TFilterPruning m_nPruning = TFilterPruning::None;
    bool m_bEndPhaseProbes = false;                 // the two probe runs after the sort
    bool m_bCheckingPromotionProbe = true;          // the mate probe of a checking promotion
};

// ---- Per-node facts (once per call) -------------------------------------------
struct TFilterNodeFacts {
    TChessboard* m_pPosition = nullptr;            // the black node, Black to move
    TSearchData* m_pSearchData = nullptr;
    TFilterCopy m_Copy{};                           // which copy runs (for the rule groups)
    uint8_t m_nProbeNestingOnEntry = 0;             // the quicker-mate probe nesting on entry
    bool m_bShortHorizon = false;                   // plies left < 8, or inside a probe
    bool m_bMediumHorizon = false;                  // plies left < 14, or inside a probe
    uint8_t m_nWhiteFigures = 0;                    // queens + rooks + bishops + knights
    uint8_t m_nBlackFigures = 0;
    uint8_t m_nKeyLinePinner = NoSquare;            // pinner on the black king's line, 255 none
    bool m_bKeyLinePinnerFlag = false;
    uint8_t m_nWinnableFigures = 0;                 // black figures White can win (> 33 plies)
    TSmallByteSet m_WinnableFigureSquares{};
    uint8_t m_WinnableFigureFlags[TSmallByteSet::Capacity] = {};
    bool m_bHasCentreSteps = false;                 // the next value was computed
    uint8_t m_nBlackKingCentreSteps = 0;
    uint8_t m_nBlackPromotionSquare = NoSquare;     // black pawn that promotes safely
    bool m_bBlackPromotion = false;
    uint8_t m_nFreeSquaresBefore = 0;               // black king's free squares, king lifted
    uint8_t m_nBestFreeSquaresAfter = 0;            // largest count after a handled move
    uint8_t m_nLoneFigureSquare = NoSquare;
    uint8_t m_nLoneFigureState = 0;                 // 0 safe, 1 attacked, 2 attacked and loose
    uint8_t m_nWinnableHeavySquare = NoSquare;      // black queen or rook White can win
    bool m_bNearKingCapture = false;
    bool m_bBlackCounterplay = false;
    TSmallByteSet m_FirstPawns{};                   // black pawns worth watching
    uint8_t m_PawnFlags[TSmallByteSet::Capacity] = {};  // one per entry of the first list
    TSmallByteSet m_SecondPawns{};
    bool m_bAnsweredPawnScan = false;               // the lists come from the answered scan
    bool m_bPawnList = false;                       // a list is non-empty and Black has counterplay
};

// ---- Per-run facts (each scoring run) -----------------------------------------
constexpr int FILTER_GAIN_MOVES_CAPACITY = 64;

struct TFilterRunFacts {
    bool m_bRescoring = false;                      // the second run over the sorted list
    uint16_t m_nMoveIndex = 0;
    uint8_t m_nKingMoves = 0;                       // scored king moves
    uint8_t m_nMemoSquare = NoSquare;               // winnable-origin memo: the from-square
    bool m_bMemoWon = false;                        //   and whether White wins the figure there
    bool m_bRepetition = false;                     // a repetition within four plies was met
    uint16_t m_nLowestRepetitionPlies = 599;
    bool m_bHasFreeWhitePawn = false;               // the next three values were computed
    uint8_t m_nFreeWhitePawnSquare = NoSquare;
    uint8_t m_nFreeWhitePawnFile = 0;
    uint8_t m_nFreeWhitePawnRank = 0;
    bool m_bFreePawnAttacked = false;
    bool m_bFreePawnAheadAttacked = false;
    int8_t m_nEdgeValue = 0;
    uint8_t m_nWhiteLinePieces = 0;                 // queens + rooks + bishops
    uint8_t m_SquareCaches[3][64] = {};             // 255 unknown
    uint8_t m_nPromotingWhitePawn = 0;              // 0 (not 255) for none
    uint16_t m_nWhiteMaterial = 0;
    uint16_t m_nBlackMaterial = 0;
    bool m_bStrongBlack = false;
    uint8_t m_nTracedDiagonalSquare = NoSquare;
    uint8_t m_nMaterialGainMoves = 0;
    TMove m_MaterialGainMoves[FILTER_GAIN_MOVES_CAPACITY] = {};
    bool m_bHasLastWhitePawn = false;
    uint8_t m_nLastWhitePawnFile = 0;
    uint8_t m_nLastWhitePawnRank = 0;
    uint8_t m_nLastWhitePawnDistanceScore = 0;
    bool m_bLoneHeavyPiece = false;
    bool m_bUncapturableMove = false;
    bool m_bQuietKing = false;
};

// ---- Per-move values -----------------------------------------------------------
constexpr int FILTER_SCRATCH_CAPACITY = 256;

struct TFilterMoveValues {
    TMove* m_pEntry = nullptr;                      // the list entry; its score byte takes the key
    TMove m_Move{};                                 // the move as listed
    TChessboard* m_pNext = nullptr;                 // next-ply board, the move made, White to move
    uint8_t m_nPass = 0;
    uint8_t m_nMovingPiece = 0;
    uint8_t m_nCapturedKind = 0;                    // 0 when nothing is taken
    uint8_t m_nFreeSquaresAfter = 0;
    int8_t m_nPruningResult = 0;
    int16_t m_nStartScore = 0;
    int16_t m_nCoarse = 0;
    int16_t m_nFine = 0;
    bool m_bDiscoveredCheck = false;                // the move checks by a line it opened
    uint8_t m_nSkeweredSquare = NoSquare;           // White piece skewered by the check, 255 none
    uint8_t m_nCapturedWeight = 0;                  // weight of the taken piece, plain upgrade
    int8_t m_nEdgeBonus = 0;                        // the king move's edge value as applied
    bool m_bKingCentre = false;                     // a king step to the centre, set by the heuristic rules
    int8_t m_nBlockedFigureAdjustment = 0;          // the blocked-figure rule's change, set by the heuristic rules
    uint8_t m_nScratchCount = 0;                    // the rules' own move list, overwritten per move
    TMove m_Scratch[FILTER_SCRATCH_CAPACITY] = {};
};

// ---- Rule groups of the scoring branch ---------------------------------------
// Each runs for a move that was neither dropped nor decided, in this order,
// and changes the move's scores. A group answers 0 to go on, or a negative
// verdict that ends the filter (only the checking-promotion probe of the
// approach and promotion rules has one). Pieces lifted for a test are put
// back before a group returns.
// The first rules (the boxed white king, a promoting black pawn, the moving
// figure's safety) and the closing rules, which also store the move's key.
int ApplyFirstScoringRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& move);
int ApplyClosingRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& move);
int ApplyCheckAndPinRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& move);
int ApplySpecialHeuristicRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& move);
int ApplyCaptureRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& move);
int ApplyApproachAndPromotionRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& move);
int ApplyKingMoveRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& move);
int ApplyPawnAndFigureMoveRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& move);
int ApplyQueenThreatRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& move);
int ApplyPromotionRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& move);
int ApplyKingRingAndExchangeRules(const TFilterNodeFacts& node, TFilterRunFacts& run, TFilterMoveValues& move);
