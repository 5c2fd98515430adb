// The global-register coverage flag (0x800 of the class flags) that the move
// makers keep: set when a loaded global register answers the position.
#pragma once

#include "board/chessboard.h"

// Decides the flag after a capture or promotion. Black's rule differs in its
// blocked-position tests.
void UpdateGlobalRegisterFlag(TChessboard& position, bool afterBlackMove);
