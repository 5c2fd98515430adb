// Attacker questions of the probes, answered by the attack lists.
#pragma once

#include <cstdint>

#include "board/attack_lists.h"
#include "board/chessboard.h"

// The pieces of one colour that attack the square directly (pawns by their
// diagonal, knights, the first piece on each line), leaving out pieces that
// cannot take there without exposing their own king. With withKing the king
// comes first when it stands next to the square. Returns the count; the
// buffer needs room for MAX_ATTACKERS entries.
uint8_t ScanDirectUnpinnedAttackers(const TChessboard& position, int square, bool white, bool withKing,
                                    uint8_t* out);
// The same, counting also line pieces that stand behind another attacker on
// the same line (marked by adding 0x80 to their square).
uint8_t ScanUnpinnedAttackersWithBatteries(const TChessboard& position, int square, bool white, uint8_t* out);
// A piece of the colour other than the king attacks the square, pins not
// considered.
int FindAttackerExceptKing(const TChessboard& position, int square, bool white);
// The first occupied square from square along (fileStep, rankStep); -1 when
// the walk leaves the board.
int FirstOccupiedSquare(const TChessboard& position, int square, int fileStep, int rankStep);
// The piece on square attacks target by its geometry (lines over empty
// squares).
bool PieceAttacksSquare(const TChessboard& position, int square, int target);
