// The moves of endgame positions as the precalculated data count them: a
// bare board of 64 square bytes, no castling (the data hold positions, not
// games); an en-passant capture only right after a double step, whose
// passed-over square the caller gives. The tests check these rules against
// the board's own legal move generator.
#pragma once

#include <cstdint>

constexpr uint8_t NO_EN_PASSANT = 255;

struct TEndgameMove {
    uint8_t m_nFrom;
    uint8_t m_nTo;
    uint8_t m_nPiece;     // the piece on the target square after the move
    uint8_t m_nCaptured;  // the piece taken, 0 for none
    uint8_t m_nEnPassantVictim = NO_EN_PASSANT;  // square of a pawn taken en passant
};

constexpr int MAX_ENDGAME_MOVES = 128;

// Is square s attacked by the pieces of one side?
bool IsEndgameSquareAttacked(const uint8_t squares[64], int s, bool byWhite);
// Is the king of one side in check?
bool IsEndgameKingInCheck(const uint8_t squares[64], bool white);
// The legal moves of one side; returns their number. enPassant: the square a
// pawn of the other side has just passed over in a double step.
int GenerateEndgameMoves(const uint8_t squares[64], bool white, TEndgameMove* out,
                         uint8_t enPassant = NO_EN_PASSANT);
// The square a double step passes over, NO_EN_PASSANT for any other move or
// when no pawn of the other side stands beside its target.
uint8_t EnPassantSquareAfter(const uint8_t squares[64], const TEndgameMove& move);
// Makes a move on a copy of the squares.
void MakeEndgameMove(const uint8_t squares[64], const TEndgameMove& move, uint8_t next[64]);
