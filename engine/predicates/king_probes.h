// Probes of the fight around the two kings.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// A square next to the white king that holds no white piece and that Black
// does not attack, the king standing where it stands.
bool HasWhiteKingSafeSquare(const TChessboard& position);
// White pawns on the files two either side of the black king, from two ranks
// below to one rank above it (2nd to 7th rank only).
uint8_t CountWhitePawnsNearBlackKing(const TChessboard& position);
// The white pieces that guard the squares next to the black king (the white
// king first when it is within two squares); set may be null. Returns the
// count.
uint8_t CollectWhiteGuardsOfBlackKingZone(const TChessboard& position, TSmallByteSet* set);
// Adds the white pieces other than pawns that attack the squares next to
// the black king; returns the set's count.
uint8_t CollectWhitePiecesAttackingBlackKingZone(const TChessboard& position, TSmallByteSet* set);
// The first white queen, rook, bishop or knight that a black piece threatens
// to win, or 255.
uint8_t FindThreatenedWhitePiece(const TChessboard& position);
