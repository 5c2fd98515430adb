// The sea snake's pendulum: exactly one black bishop, rook or queen with a
// single square to go to besides its own, every other black man tied or
// harmless.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "board/chessboard.h"
#include "board/small_sets.h"

struct TSeaSnakeRecord;

// The sets the candidate search reads and fills.
struct TSeaSnakeCandidateSets {
    TSmallByteSet* m_pGuards;        // White pieces that hold black figures
    TSquareSet* m_pTied;             // black figures known to be tied
    TSmallByteSet* m_pAnswers;       // White pieces found controlling squares black men might use
    TSmallByteSet* m_pSkip;          // squares a bishop's walk passes over
    TSmallByteSet* m_pFreeFigures;   // black figures that can move and are not tied
    TSmallByteSet* m_pPawnRoutes;
    TSmallByteSet* m_pDepths;
    uint8_t* m_pKind;                // the deepest answer depth the tie test met
};

// The working sets of one candidate search, empty at the start, and the
// view the search takes of them; `m_Stuck` collects the stuck white pawns
// of the guard-duty map that follows.
struct TSeaSnakeCandidateWork {
    TSmallByteSet m_Guards, m_Answers, m_Skip, m_FreeFigures, m_PawnRoutes, m_Depths, m_Stuck;
    TSquareSet m_Tied;
    uint8_t m_nKind = 0;

    TSeaSnakeCandidateWork()
    {
        for (TSmallByteSet* s : {&m_Guards, &m_Answers, &m_Skip, &m_FreeFigures, &m_PawnRoutes, &m_Depths, &m_Stuck})
            s->Clear();
        m_Tied.Clear();
    }
    TSeaSnakeCandidateSets Sets()
    {
        return {&m_Guards, &m_Tied, &m_Answers, &m_Skip, &m_FreeFigures, &m_PawnRoutes, &m_Depths, &m_nKind};
    }
};
// Fills the record's pendulum squares (bytes 0 and 1), piece (byte 4) and
// pawn run (bytes 34-36); bytes 0 and 1 are 255 when there is none. A
// record given by the user (the search data's user flag) is the start and
// is validated first. True when a pendulum was chosen.
bool FindSeaSnakeCandidate(TChessboard& position, TSeaSnakeRecord& record, int depthLimit,
                           const TSeaSnakeCandidateSets& sets, bool afterPass);
// The black bishop on (file, rank) has at most one square besides its own
// on which White neither mates nor wins; its squares go to the list.
bool IsBlackBishopPendulum(TChessboard& position, int file, int rank, TSmallByteSet& squares,
                           const TSeaSnakeCandidateSets& sets);
// A white pawn on the seventh rank next to the black bishop (on the seventh
// or eighth rank), on the other square colour, free to promote; 0 when none.
uint8_t FindWhitePromotionPawnBesideBishop(const TChessboard& position, int bishop);
// Black has two free guards of the square, or White holds it only with
// pieces of the guard set that are free to leave their lines; a White
// piece that holds it otherwise joins the answer set and the answer is no.
bool HasSeveralFreeBlackGuards(const TChessboard& position, int file, int rank, const TSmallByteSet& guards,
                               TSmallByteSet& answers, const TSquareSet& tied);
// The white rook or bishop on (file, rank) cannot step off its line to the
// target: both squares beside the line hold white men or defended black
// men that the piece does not pin.
bool IsWhiteLinePieceConfinedToLine(const TChessboard& position, int file, int rank, int targetFile, int targetRank);
// The black man on (file, rank) is pinned against its king by the white
// line piece on (pinnerFile, pinnerRank).
bool IsPinnedByWhiteLinePiece(const TChessboard& position, int file, int rank, int pinnerFile, int pinnerRank);
