// Line and attack geometry round the two kings.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// A neighbour of the square that no black piece but the king attacks and
// at least two white men, the tracked queen among them, attack.
bool HasSupportedQueenSquareNextTo(const TChessboard& position, int file, int rank);
// A white rook or queen behind the square on its file (rank) sees along it
// up to the black king's neighbourhood.
bool IsSquareBesideBlackKingSeenByWhiteRookOrQueen(const TChessboard& position, int file, int rank);
// The black piece on the square bears on the white king's zone.
bool DoesBlackPieceEyeWhiteKingZone(const TChessboard& position, int file, int rank);
// The queen setup record the search data keeps for queen-and-rook play
// against the black king; every square byte is 255 when unset.
struct TQueenSetupRecord {
    uint8_t m_nMirrorSquare;       // the square beyond the queen seen from the king
    uint8_t m_nCheckSquare1;       // on the king's file, the mirror's rank
    uint8_t m_nCheckSquare2;       // on the mirror's file, the king's rank
    uint8_t m_nQueenSquare;
    uint8_t m_nRookSquare;         // a black rook on the queen's diagonal to the king
    uint8_t m_RookLineSquares[2];  // the king's file on the rook's rank, the rook's file on the king's rank
    uint8_t m_nCallerByte;         // kept for the caller
    uint8_t m_Board[64];           // kept for the caller
    uint8_t m_bCleared;            // a flag the fill below clears
};
static_assert(sizeof(TQueenSetupRecord) == 73);

// Fills the record for the white queen on the square: the check squares on
// the king's file and rank that the queen reaches along its diagonal and
// that leave the king no free square, and a black rook on the diagonal
// between. A queen on the king's file or rank leaves the check squares as
// they were.
void GetQueenCheckSquaresAgainstBlackKing(TChessboard& position, TQueenSetupRecord& record, int queenSquare);
// With the white queen set down on the (empty) square the black king still
// has a free square. The queen moved is the one on `from` when given, else
// the tracked queen, else the first from a1.
bool HasBlackKingFreeSquareWithQueenOn(TChessboard& position, int square, int from = NoSquare);
// x strictly between x1 and x2 and y strictly between y1 and y2.
bool IsInsideRectangle(int x, int y, int x1, int y1, int x2, int y2);
// A white knight, a bishop on a file or rank of the black king or a rook on
// one of its diagonals would uncover a check by moving.
bool HasWhiteDiscoveredCheckPiece(const TChessboard& position);
// A white rook or queen on the square's rank or file with at most one man
// between.
bool DoesWhiteRookOrQueenSeeSquare(const TChessboard& position, int file, int rank);
// The first diagonal neighbour of the square next to the black king, or 255.
uint8_t FindDiagonalNeighbourNextToBlackKing(const TChessboard& position, int square);
// The black piece on the square attacks (rays passing white men) a white
// man within two king steps of the black king, or a white figure.
bool DoesBlackPieceAttackWhitePieceNearBlackKing(const TChessboard& position, int square);
bool DoesBlackPieceAttackWhiteFigure(const TChessboard& position, int square);
