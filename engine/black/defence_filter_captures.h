// The small tables and board tests the black defence filter's facts and
// rules share: what a piece weighs and is worth, a side's material, whether
// either side can take on a square, whether a black piece is covered against
// White's cheapest attacker, and whether a white pawn on the seventh rank
// can promote.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Weight of a piece kind for score steps: king 5, pawn 1, bishop 2, rook 3,
// queen 4, knight 2; with `upgrade` a weight of 2 becomes 3.
int FilterPieceWeight(uint8_t code, bool upgrade);
// Value of a piece kind for exchanges: king 10, pawn 1, bishop 3, rook 5,
// queen 9, knight 3; 0 for an empty square.
int FilterPieceValue(uint8_t code);
// The plain upgrade: no queen and no rook of either colour on the board.
bool HasNoHeavyPieces(const TChessboard& position);
// 3 * (knights + bishops) + 9 * queens + 5 * rooks + pawns of one side.
int FilterMaterial(const TChessboard& position, bool white);

// White (to move on the board) can take on the square, or move a piece onto
// it when it is empty; in check from elsewhere only the king counts.
bool CanWhiteTakeOnFilterSquare(TChessboard& board, int square);
// Black's twin of the test.
bool CanBlackTakeOnFilterSquare(TChessboard& board, int square);
// The black piece on the square is covered: White cannot win it by taking
// it with its cheapest attacker (only rooks count under the sweeping rook).
bool IsBlackPieceCoveredAgainstWhite(TChessboard& board, int square);
// The white pawn on `pawn` (seventh rank) can promote on a square Black
// cannot take; `checking` asks in addition that a queen there checks the
// black king (and has no rescue of captures). The board comes back as it
// was.
bool CanWhitePawnPromoteSafely(TChessboard& board, int pawn, bool checking);
// The first white pawn of the seventh rank that passes the promotion test,
// 255 for none.
uint8_t FindPromotingWhitePawn(TChessboard& board, bool checking);
