// A probe of a custom precalculated register for the position after one of
// White's candidate moves: with White's first rook and Black's middle pawns
// off the board, does every Black reply lead into a position the register
// rates as a mate in time?
#pragma once

#include <cstdint>
#include <memory>

#include "board/chessboard.h"

struct TGlobalRegister;

// Black to move. 0: no; otherwise yes, and the largest mate value in plies
// (2n - 1 for a mate in n) met among the replies, at least 1. The position
// is changed for the probe and restored byte for byte before it returns.
uint16_t ProbeNoMovePrecalc(TChessboard& position);
// The custom register's value for a position with White to move, in plies;
// unknown (0xFFFF) when the position's material is not the register's type
// (its index would address another type's data) or nothing is stored.
uint16_t ReadNoMoveRegisterValue(const TGlobalRegister& reg, const TChessboard& position);
// Puts a register in place of the custom file's (tests and tools); null
// forgets the register and any failed load, so that the file is read again.
void SetNoMovePrecalcRegister(std::shared_ptr<TGlobalRegister> reg);
