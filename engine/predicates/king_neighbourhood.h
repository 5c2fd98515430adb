// Views of the squares round the black king (White's pressure, Black's own
// men next to its king), the shaping of White's candidate lists for the
// cached mate tests, and the comparison with the stored queen-and-rook
// set-up.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

struct TZugzwangTriangle;

// White's pressure on the squares within two king steps of the black king,
// on top of the count of White's moves that keep the piece safe (the two
// arguments go to that count).
int16_t ScoreWhitePressureAroundBlackKing(TChessboard& position, int first, int second);
// Few black men next to the black king: none in a corner, fewer than two on
// an edge, fewer than four elsewhere.
bool HasBlackKingFewOwnNeighbours(const TChessboard& position);
// Every square next to the black king holds a black man.
bool IsBlackKingSurroundedByOwnPieces(const TChessboard& position);

// Appends the white king's moves to squares two king steps from the black
// king that the list did not hold on entry; the new count.
int AppendWhiteKingMovesToDistanceTwo(const TChessboard& position, TMove* list, int count);
// Keeps, in order, only the captures of black pieces (not pawns) that bear
// on the black king's zone; the new count.
int KeepCapturesOfBlackKingZonePieces(const TChessboard& position, TMove* list, int count);

// The position is the stored queen-against-rook set-up, the white queen and
// a black rook allowed on their listed squares and black pawns anywhere.
bool MatchesStoredQueenRookSetup(const TChessboard& position, const TZugzwangTriangle& setup);

// White's moves that keep the moving piece safe. Least form: 0 (the
// pressure score then rests on the attacks alone).
int CountWhiteMovesKeepingPieceSafe(TChessboard& position, int first, int second);
