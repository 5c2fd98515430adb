// The risk judgement of a White candidate move: after the move, does White
// throw material away, and is the loss only apparent (Black's capture is
// refused, mated, or met by a recapture that keeps Black bound)? Also the
// blocked-figure test after a White reply.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// What the candidate probe keeps about one White move that this judgement
// reads and writes.
struct TCandidateProbeInfo {
    TMove m_Move;                     // the candidate
    uint8_t m_nNodeFlag;              // set by the generator: skip the discovered-check and king-zone tests
    TChessboard* m_pAfterMove;        // the ply-stack copy on which the move was played
    uint8_t m_bMaterialAtRisk;        // 0 or 1, written here
    uint8_t m_nSecondRiskFlag;        // 1 when the loss is compensated; only ever set here
    int16_t m_nPressureMinimum;       // least White pressure round the black king over refutations, 32767 none
    int16_t m_nPressureMinimumOnMoved;  // the same over refutations onto the move's to square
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
