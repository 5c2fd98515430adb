// The moves of endgame positions as the precalculated data count them: a
// bare board of 64 square bytes, no castling and no en-passant capture (the
// data hold positions, not games). The tests check these rules against the
// board's own legal move generator.
#pragma once

#include <cstdint>

struct TEndgameMove {
    uint8_t m_nFrom;
    uint8_t m_nTo;
    uint8_t m_nPiece;     // the piece on the target square after the move
    uint8_t m_nCaptured;  // the piece taken, 0 for none
};

constexpr int MAX_ENDGAME_MOVES = 128;

// Is square s attacked by the pieces of one side?
bool IsEndgameSquareAttacked(const uint8_t squares[64], int s, bool byWhite);
// Is the king of one side in check?
bool IsEndgameKingInCheck(const uint8_t squares[64], bool white);
// The legal moves of one side; returns their number.
int GenerateEndgameMoves(const uint8_t squares[64], bool white, TEndgameMove* out);
// Makes a move on a copy of the squares.
void MakeEndgameMove(const uint8_t squares[64], const TEndgameMove& move, uint8_t next[64]);
