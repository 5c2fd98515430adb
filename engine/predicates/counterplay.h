// Counterplay tests: whether White's move escapes Black's threats, whether
// the black king walks into open country, and the lone mobile black heavy
// piece.
#pragma once

#include "board/chessboard.h"

// Some White move after which Black, seen through a colour-swapped copy,
// has no mate within three plies.
bool CanWhiteParryBlackMateThreat(TChessboard& position);
// Some White move after which no Black reply mates White at once (and no
// reply gives the line up).
bool HasWhiteMoveAvoidingBlackMate(TChessboard& position);
// The black king, from (file, rank), reaches within `steps` steps over
// squares White does not attack a square with more than three free
// neighbours.
bool CanBlackKingReachOpenArea(TChessboard& position, int steps, int file, int rank);
// Black's only piece with a legal move is a rook or queen and its king has
// no flight square.
bool IsLoneMobileBlackHeavyPieceCase(TChessboard& position);

// The position as Black sees it, for a threat probe: the board flipped with
// the colours exchanged, in the ply slot below `position`, without a parent
// (no en passant), with no castling rights, no heuristics, and `plies`
// plies left. The copy's line judges castling against no root position
// while the record lives; register writes are the caller's to avoid.
class TColourSwappedCopy {
public:
    TColourSwappedCopy(TChessboard& position, int plies);
    ~TColourSwappedCopy();
    TColourSwappedCopy(const TColourSwappedCopy&) = delete;  // restores the line's root once
    TColourSwappedCopy& operator=(const TColourSwappedCopy&) = delete;
    TChessboard& Board() { return *m_pCopy; }
    bool IsValid() const { return m_bValid; }

private:
    TChessboard* m_pCopy;
    TChessboard* m_pSavedRoot;
    bool m_bValid;
};
