// Small board tests with which the black defence filters score and order
// Black's moves.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Along the square's rank (right, then left) and file (up, then down) the
// first man met is a white bishop or knight that no White man defends.
bool SeesUndefendedWhiteMinorOnLines(const TChessboard& position, int square);
// Every move up to the first dropped one starts on the first move's square,
// and that square does not hold a black pawn.
bool AreAllMovesOfOneNonPawnPiece(const uint8_t squares[64], const TMove* moves, int count);
// The square, an even number of steps (at most 6) from the white king and
// without a knight, has the white king's way to it contested by a black
// knight on a square White does not attack.
bool HasSafeBlackKnightNearSquare(const TChessboard& position, int square);
// How far the square is from the black king for the filters' ordering: 12
// per rank above the king, 255 for the king's square.
uint8_t BlackKingSquareDistanceScore(const TChessboard& position, int file, int rank);
// Lowers the keys of the first listed piece's moves that come next to the
// white king along its file or rank (more near the edge), then sorts the list
// by key when a key was lowered.
void PreferBlackMovesNextToWhiteKing(const TChessboard& position, TMove* moves, int count);
// A square next to the white king, not holding a white man, that no White
// man other than the king defends.
bool HasUndefendedSquareNextToWhiteKing(const TChessboard& position);
// Black's last move took the piece White most needs: with no white rook or
// queen, a rook or queen when White keeps a minor piece, else any figure.
bool DidBlackCaptureDecisiveWhitePiece(const TChessboard& position);
