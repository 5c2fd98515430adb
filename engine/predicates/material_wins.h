// White's material wins within a few plies, and the counts they look at.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White wins material within the plies that holds against Black's best
// answer, in a position the search data's material-probe callback accepts.
// For now it finds none: a probe that finds no win prunes nothing.
bool CanWhiteWinMaterialInPlies(TChessboard& position, int plies, int16_t gain);
// Distinct white pieces other than pawns and the king, not pinned, that
// attack a square next to the black king.
int CountWhitePiecesAttackingKingZone(const TChessboard& position);
// Some black figure (not the king or a pawn) has a legal move.
int HasMobileBlackPiece(TChessboard& position);
// White has a checking move that mates, or, with more than one ply left,
// whose checker Black cannot take and after which every legal reply allows
// a mate in one.
bool HasWhiteMateInTwoByChecks(TChessboard& position);
