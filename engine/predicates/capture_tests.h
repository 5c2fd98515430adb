// Whether a side could take on a square next move, after an edit of the
// position; the position comes back byte for byte.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Black, to move, can capture on the square at once (en passant included),
// the black king's checker taken as `checker` (negative none, 64 double).
bool CanBlackCaptureWithChecker(TChessboard& position, int square, int checker);
// White, to move, can capture on the square at once, the white king's
// checker taken as `checker`.
bool CanWhiteCaptureWithChecker(TChessboard& position, int square, int checker);

// The king of the side (white or black) stands next to the square and may
// step onto it: the square is not attacked with the king's own square
// emptied.
bool CanKingTakeOnSquare(TChessboard& position, int square, bool white);
// The piece on the vacated square lifted for the test.
bool CanBlackCaptureOnWithSquareVacated(TChessboard& position, int file, int rank, int vacated);
// White can take on (file, rank) with the piece on `removed` lifted for
// the test: its king where Black does not guard, or an unpinned piece.
bool CanWhiteTakeOnSquareWithPieceRemoved(TChessboard& position, int file, int rank, int removed);
// After the White move (promotion, castling and en passant played out),
// Black to move.
bool CanBlackCaptureOnAfterWhiteMove(TChessboard& position, int target, const TMove& move);
// After the Black move, White to move.
bool CanWhiteCaptureOnAfterMove(TChessboard& position, int target, const TMove& move);
// White has one queen or rook in all and Black can take it.
bool CanBlackCaptureLoneWhiteHeavyPiece(TChessboard& position);
// The white pawn on (file, rank), rank index 5 or 6, can promote by a push
// or a capture onto a square where Black cannot take it.
bool CanWhitePawnOnFilePromoteSafely(TChessboard& position, int file, int rank);

// Black, to move, can take a white queen, rook, bishop or knight at once
// (leaving out the one on `except`, 255 for none).
bool CanBlackCaptureWhitePiece(TChessboard& position);
bool CanBlackCaptureWhitePieceExcept(TChessboard& position, int except);
// Plays the capture from `from` to `to` on the board (a pawn reaching its
// last rank becomes a queen, not counted itself) and answers whether Black
// could then take a white piece; the position comes back as it was.
bool PlayCaptureAndTestExchange(TChessboard& position, int from, int to);
// An unpinned white bishop or queen (rook or queen) takes on the square
// where Black cannot take back.
bool CanWhiteBishopOrQueenCaptureOn(TChessboard& position, int file, int rank);
bool CanWhiteRookOrQueenCaptureOn(TChessboard& position, int file, int rank);
// Black, to move, has a move after which White neither takes the
// threatened black piece on (file, rank) with a pawn nor wins it.
bool CanBlackSaveThreatenedPiece(TChessboard& position, int file, int rank);

// White to move: the first black queen, rook, bishop or knight (in that
// order, each kind from a1 up) that White wins at once by a simple exchange
// count, or 255.
uint8_t FindWinnableBlackPiece(TChessboard& position);
