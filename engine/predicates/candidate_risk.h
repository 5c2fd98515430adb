// The risk judgement of a White candidate move: after the move, does White
// throw material away, and is the loss only apparent (Black's capture is
// refused, mated, or met by a recapture that keeps Black bound)? Also the
// blocked-figure test after a White reply.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/chessboard.h"
#include "board/small_sets.h"

// One White candidate carried into the candidate probe and the facts it
// brings out. The first five fields lead so that the risk judgement's
// callers can fill them in order; the rest start as a cleared record (see
// InitRootMoveRecord) and are written by the probe.
struct TCandidateProbeInfo {
    TMove m_Move;                     // the candidate; from == to is a pass
    uint8_t m_nNodeFlag;              // the caller's byte; set by the generator: skip the discovered-check and king-zone tests
    TChessboard* m_pAfterMove;        // the ply-stack copy on which the move was played
    uint8_t m_bMaterialAtRisk;        // 0 or 1
    uint8_t m_nSecondRiskFlag;        // 1 when the loss is compensated; only ever set by the risk judgement
    int8_t m_nPawnWatchSquare = -1;   // a white pawn the caller wants watched, or -1
    int16_t m_nCallerWord = 0;        // the caller's own value, not read by the probe
    bool m_bGivesCheck = false;
    bool m_bMatesAtOnce = false;      // Black, in check, has no legal reply
    bool m_bDiscoveredOrDoubleCheck = false;
    bool m_bCertainRefutation = false;  // the probe answered 96 + n
    bool m_bCut = false;                // the probe answered 48 + n
    bool m_bRepetition = false;         // the probe answered 127
    bool m_bSafePromotionKept = false;
    bool m_bKingWalkRefutes = false;    // two king refutations, one walk of the king refutes both
    TMove m_Refutation{};               // the last refutation found
    uint8_t m_nRepliesMade = 0;
    uint8_t m_nPromotingRefutations = 0;
    uint8_t m_nUncoveredPromotingRefutations = 0;
    uint8_t m_nPawnRefutations = 0;
    uint8_t m_nKingRefutations = 0;
    uint8_t m_nKingRefutationsToEdge = 0;
    uint8_t m_nRefutationsTakingMovedPiece = 0;
    uint8_t m_nFarCapturesOfMovedPiece = 0;   // replies onto the moved piece more than a step from the black king
    int16_t m_nCutCount = 0;
    uint8_t m_nBlockedFigurePawnRefutations = 0;
    uint8_t m_nFreedBlockedFigures = 0;
    uint8_t m_nSweepingRookMates = 0;
    uint8_t m_nFirstRankPiecesRookWins = 0;
    bool m_bCheckingNonPawnRefutation = false;
    bool m_bCheckingRefutation = false;
    bool m_bCheckerNotWinnable = false;
    uint8_t m_nCheapRefutations = 0;
    bool m_bRootAnalysisDone = false;
    uint8_t m_nBlockedFigureVerdict = 0;
    TSmallByteSet m_RootPawnSquares{};
    uint8_t m_nRefutationsTakingOfficer = 0;
    uint8_t m_nUnpinnedWhiteOfficers = 0;
    bool m_bWatchedSquareTaken = false;
    bool m_bWatchedPawnStopped = false;
    bool m_bQueenCheckAnswered = false;
    int16_t m_nPressureMinimum = 0x7FFF;            // least White pressure over the refutations
    int16_t m_nPressureMinimumOnMovedPiece = 0x7FFF;
    std::unique_ptr<std::vector<TMove>> m_pFollowUps{};  // always empty after a probe; the caller releases it
    bool m_bRegisterKnowsMate = false;
};

// Writes the record's two flags for the candidate played from `before`
// (White to move) to `after`.
void EvaluateWhiteCandidateRisk(TChessboard& before, TCandidateProbeInfo& record, TChessboard& after);
// Black's capture from `attacker` onto `target` after the candidate: 2 when
// it is refused or White then mates in one, 1 when it checks, White mates
// in one but for the check, and a black line piece stands behind a White
// piece on a line from the White king; else 0.
int RateBlackCaptureOnCandidateSquare(TChessboard& after, int target, int attacker);
// Every Black move onto the square is refused or lets White give a
// discovered check with its king that Black cannot meet.
bool DoesEveryBlackCaptureAllowDiscoveredCheck(TChessboard& after, int square);
// Every Black move onto the square is met by a White recapture there that
// keeps White's heavy pieces, safe, around a black king whose pieces cannot
// move.
bool IsBlackCaptureMetByBindingRecapture(TChessboard& after, int square);
// After Black's reply (White to move): with blocked figures kept, the White
// move before it freed a blocked figure by drawing a black pawn's guard,
// while Black's position is otherwise unchanged.
bool CheckBlockedFiguresAfterWhiteReply(TChessboard& position);
