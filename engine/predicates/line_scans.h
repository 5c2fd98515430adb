// Scans along lines: discovered-check squares, line-piece mobility counts,
// lines a move uncovers and the en-passant discoveries.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// A piece on the square would uncover a check on the black king by leaving
// the line (whatever stands on the square).
bool IsDiscoveredCheckSquare(const TChessboard& position, int square);
// White controls the square now or once a screening piece moves: the king,
// a pawn or a knight attacks it, or a white line piece does through white
// men other than pawns (while tracking is on through at most one of them,
// the tracked pieces only; otherwise through any number).
bool IsSquareAttackedByWhiteXray(const TChessboard& position, int file, int rank);
// The first white piece along the four diagonals from the square (black
// pieces do not stop the walk), or 255.
uint8_t FindFirstWhitePieceOnDiagonals(const TChessboard& position, int square);
// A white queen's square, else a white rook's, else 255.
uint8_t GetWhiteQueenOrRookSquare(const TChessboard& position);
// Moves a line piece of the colour would have from the square along the
// diagonals or the straight lines (pins and checks aside).
int CountWhiteDiagonalMoves(const TChessboard& position, int square);
int CountBlackDiagonalMoves(const TChessboard& position, int square);
int CountWhiteStraightMoves(const TChessboard& position, int square);
int CountBlackStraightMoves(const TChessboard& position, int square);
// Vacating the move's from-square opens a white line piece's line to the
// square.
bool DoesMoveUncoverWhiteLineToSquare(const TChessboard& position, const TMove& move, int square);
// The white line piece that checks the black king through White's
// en-passant capture, or 255.
uint8_t FindDiscoveredCheckPiece(TChessboard& position, const TMove& move);
// The opposing pawns beside the square a double step of the side to move
// reaches (none when the step uncovers a check); answers the count.
int ListEnPassantCapturersOfDoubleStep(const TChessboard& position, const TMove& move, uint8_t* out);

// Small tests of the white candidate generator: the first black piece on
// the long diagonal a1-h8 when the square is on it, else on h1-a8 (255
// none); a file or rank index clamped to 1-6; a black-king confinement
// heuristic in force; a square on either long diagonal.
uint8_t FindFirstBlackPieceOnLongDiagonal(const TChessboard& position, int square);
int ClampToInnerLine(int index);
bool IsBlackKingConfinementActive(const TChessboard& position, bool flag);
bool IsOnLongDiagonal(int square);
