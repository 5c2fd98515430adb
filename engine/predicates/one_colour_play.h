// Tests behind the one-colour reduction: when White plays only on the
// colour of its bishop, the single black bishop of the other colour takes
// no part in the fight and may be taken off for the rest of the line.
#pragma once

#include "board/chessboard.h"

// The squares from which a knight would attack the king's surroundings:
// up to two, by the knight's offset from the king; off-board squares are
// dropped. Answers the count.
int GetKnightApproachSquares(int knight, int king, int files[2], int ranks[2]);
// Every tracked white knight has an approach square that no black piece but
// a bishop holds and that no other white piece already attacks (false with
// tracking off).
bool AreWhiteKnightApproachSquaresOpen(const TChessboard& position);
// Black's pawns stand off the colour and cannot get onto it, and White's
// pawns stand on it, blocked or in the middle ranks.
bool AreBlackPawnsOffColour(const TChessboard& position, int colour);
// The black bishop is away from its king, or has just stepped next to it,
// or stands there attacked on the other colour than the king's square.
bool IsBlackBishopSeparated(const TChessboard& position, int bishopSquare);
// Each tracked white knight can reach the black king's surroundings by a
// jump square that it alone of White's pieces attacks.
bool AreWhiteKnightsCloseToBlackKing(const TChessboard& position);
