// Whether White's queen is active near the black king: a safe move left to
// it, a defended square touching the king that only the king could take,
// and nearness enough to join the attack.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Some white queen (not the one giving check, none in a double check, when
// Black is to move) has a safe checking move.
bool HasWhiteQueenSafeMove(TChessboard& position);
// The white queen on square can legally move next to the black king onto a
// square another white piece defends and no unpinned black piece but the
// king attacks.
bool HasSafeQueenContactMoveFrom(TChessboard& position, int queenSquare);
// The same for the tracked queen with tracking on, else for any queen.
bool HasWhiteQueenSafeContactMove(TChessboard& position);
// Queens close to the black king: the tracked queen alone with tracking on
// (0 or 1), else the number of close queens.
int IsWhiteQueenCloseToBlackKing(const TChessboard& position);
