// What-if edits made in place on a position and undone in scope, and the
// placement helpers of the predicates (pinned white pieces, bishop colours,
// lifting a lone white minor piece).
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// Lowers the count of the piece leaving square, following the first tracked
// square of its kind when that piece was it (a king or an empty code
// changes nothing).
void LowerPieceCount(TChessboard& position, uint8_t code, int square);

// The fields derived from the squares, saved whole so that an edit comes
// back byte for byte (PutPiece alone may swap two tracked squares).
struct TDerivedFields {
    uint16_t m_wStateFlags;
    int8_t m_Kings[4];
    uint8_t m_Counts[10];
    uint8_t m_Tracked[7];
    uint8_t m_bTrack;

    void Save(const TChessboard& position);
    void Restore(TChessboard& position) const;
};

// One move made in place (a king moves alone: a castling rook stays; an en
// passant capture leaves the taken pawn), undone by Restore or at scope end.
class TScopedMove {
public:
    TScopedMove(TChessboard& position, int from, int to, uint8_t promotion);
    ~TScopedMove() { Restore(); }
    TScopedMove(const TScopedMove&) = delete;  // restores exactly once
    TScopedMove& operator=(const TScopedMove&) = delete;
    void Restore();
    // Leaves the edit in place for an owner that restores the board itself.
    void Release() { m_pPosition = nullptr; }
    uint8_t Captured() const { return m_nCaptured; }

private:
    TChessboard* m_pPosition;
    uint8_t m_nMoving;
    uint8_t m_nPlaced;
    uint8_t m_nCaptured;
    uint8_t m_nFrom;
    uint8_t m_nTo;
    TDerivedFields m_Saved;
};

// The piece on one square taken off (count lowered) and put back at scope
// end.
class TScopedLift {
public:
    TScopedLift(TChessboard& position, int square);
    ~TScopedLift();
    TScopedLift(const TScopedLift&) = delete;  // puts back exactly once
    TScopedLift& operator=(const TScopedLift&) = delete;
    uint8_t Piece() const { return m_nPiece; }

private:
    TChessboard* m_pPosition;
    uint8_t m_nPiece;
    uint8_t m_nSquare;
    TDerivedFields m_Saved;
};

// Two white bishops on squares of different colours (the tracked pair
// while tracking is on, else the first bishop against every later one).
bool HasOppositeColouredWhiteBishops(const TChessboard& position);
// Adds the white rooks, bishops and knights that cannot move because of a
// pin against their king.
void CollectPinnedWhitePieces(const TChessboard& position, TSmallByteSet& set);
// With exactly one white bishop or knight, takes it off (count lowered,
// tracked squares untouched) unless it screens the black king from a white
// line piece behind it; answers the code removed (0 for none) and writes
// its square.
uint8_t TryRemoveLoneWhiteMinorPiece(TChessboard& position, uint8_t* square);
