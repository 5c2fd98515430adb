// Parameter fields of the special heuristics that live in the search data,
// so that every worker thread sees the values chosen at the root.
//
// Parameters kept elsewhere in the search data: the blocked-figure count and
// squares (m_nBlockedFigures, m_BlockedFigureSquares as set up,
// m_BlockedFigureSquares2 at the root, the rest in m_BlockedState), the key square and key white figure
// square with its rook flag (m_HeuristicBytesA), the deferred-check moves and
// mark (m_HeuristicBytesB.m_nPliesK, m_nDerivedPlies), FindForcedMateLevel,
// VerifyHeuristics, the custom forced-mate flag (m_bCustomHeuristics), the
// preliminary flag (m_bPreliminaryPass), the saved word (m_nSavedHeuristics)
// and the single-queen-mate variant (m_nSingleQueenMode). The one-colour mode
// is the low two bits of the position's m_nVetoMode; the key line and key
// diagonal belong to the problem.
#pragma once

#include <cstdint>

struct THeuristicParams {
    // SH_KEEPKINGONTHEEDGE and SH_KEEPKINGWITHINEXTEDGE.
    uint8_t m_bStrictKeepOnEdge;        // the black king may not move unless mated at once
    uint8_t m_bAlmostStrictKeepOnEdge;  // with the strict flag: exceptions allowed
    uint8_t m_bIncludeCorner;           // b2, b7, g2 and g7 count as edge squares
    uint8_t m_bStrictExtendedEdge;      // the king may leave the extended edge only back onto the edge
    // Edge relaxation values of both edge heuristics.
    uint8_t m_nRelaxOnCaptureCount;     // relax once this many figures were captured (0 off)
    uint8_t m_bCaptureIncludesPawns;    // captured pawns count too
    uint8_t m_bRelaxOnAdvancedPawn;     // relax on an advanced pawn
    uint8_t m_bExtendedEdgeOnly;        // the relaxation values apply to the extended edge only
    uint8_t m_bSkipDeferredCheck;       // skip the deferred check while the material cannot change
    uint8_t m_bAutomaticRelaxation;     // the program may relax the edge rules by itself
    // SH_ASSERTBLACKKINGSURROUNDED: at most two free squares next to the black king.
    uint8_t m_bStrictSurrounded;
    // SH_KEEPKINGNEARCORNER: n > 0 within n squares of a corner, -n at most n king moves away.
    int8_t m_nNearCornerDistance;
    // SH_DONTLEAVEMAINDIAGONAL: the black piece that may not leave its diagonal (255 none).
    uint8_t m_nMainDiagonalSquare;
    // SH_DONTLETFIGUREUNBLOCK.
    uint8_t m_bBlockedFigureEff;        // follow each position's own blocked squares ("EFF")
    uint8_t m_bDynamicDlfu;             // the rule may be applied dynamically during the search
    uint8_t m_bBlockedPawnFigures;      // black pawns (and promoted pawns) may be listed
    uint8_t m_bBlockedListedAtRoot;     // the list was set up at the root
    // SH_DONTLOSEANYFIGURES: 0 figures only, 1 pawns too, 2 pawns that could promote too.
    uint8_t m_nLoseNoFiguresLevel;
    // SH_KEYWHITEFIGURE: the black figure the key white figure keeps pinned.
    uint8_t m_nPinnedFigureSquare;
    // SH_SEASNAKE: approach, turn-back and two pendulum squares (255 none), kind (0 none).
    uint8_t m_SeaSnakeSquares[4];
    int8_t m_nSeaSnakeKind;
    // SH_DONTLETPROMOTEDQUEENMOVE and SH_DONTLETPROMOTEDFIGUREMOVE: fewer exceptions.
    uint8_t m_bStrictPromotedPiece;
    // SH_ZUGZWANGTRIANGLES.
    int8_t m_nZugzwangTriangleA;
    int8_t m_nZugzwangTriangleB;
    // SH_SAVEQUEENROOK and SH_CAPTUREKNIGHT switches.
    uint8_t m_bSaveQueenRook;
    uint8_t m_bCaptureKnight;
};

// The values a search data starts a solve with.
void ResetHeuristicParams(THeuristicParams& params);
