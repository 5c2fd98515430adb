// Position types of the global register: the 64-bit type key by which a
// register is found and the type string that names it.
//
// Material key: bit 0 is 0; above it one 4-bit code per man besides the
// kings, most significant first, in the order of the letters "QRBNPqrbnp"
// (code 1 = Q ... code 10 = p). King and queen against king is 2; the kings
// alone give 0, which means that no register applies.
#pragma once

#include <cstdint>
#include <string>

#include "board/chessboard.h"

// The letters of the material codes; code c is letter c - 1 ("X", "x" are
// markers a key of ours never holds).
constexpr const char* TYPE_LETTERS = "QRBNPqrbnpXx";
// At most five men besides the kings have a material type.
constexpr int MAX_TYPE_MEN = 5;

// The type key of a position, 0 when no register applies. Positions of
// blocked structures (more than five men) have no type in this program yet.
uint64_t GetPositionTypeKey(const TChessboard& position);
// The same without any condition on the plies left (the shown position).
uint64_t GetPositionTypeKeyAnyDepth(const TChessboard& position);
// The material letters of the position, "QR" for queen and rook against the
// bare king, "Qr" for queen against rook.
std::string MaterialString(const TChessboard& position);
std::string PositionTypeString(const TChessboard& position);
// Key to letters and back. A string with another letter than those of
// TYPE_LETTERS' first ten, or more than five, gives key 0.
std::string TypeStringFromKey(uint64_t key);
uint64_t TypeKeyFromString(const std::string& typeString);
// The piece code of a type letter (Q -> white queen, p -> black pawn), 0 for
// any other character.
uint8_t TypeLetterToPiece(char letter);
// Letters in key order ("qQ" -> "Qq"); a leading "K", "KK" or a "K...K" frame
// as in "KQK" or "KBNK" is taken off. Empty on a letter that is no man.
std::string NormaliseTypeString(const std::string& text);
