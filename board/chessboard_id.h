// Compact identifier of a piece placement, and its text forms for file names.
#pragma once

#include <cstdint>
#include <string>

// Bit string over the squares a1..h8: an empty square is one 0 bit, an
// occupied one a 1 bit and the 4-bit short code of its piece, lowest bit
// first. Bit k is bit (k mod 8) of byte (k div 8). This is a stored format:
// names of files written by earlier builds depend on it.
struct TChessboardId {
    int16_t m_nBits;        // bits in use, 0..320
    uint8_t m_Bits[40];
};

constexpr int CHESSBOARD_ID_BYTES = 40;

void ClearChessboardId(TChessboardId& id);
// Throws std::string "Exception in TChessboardId" when the 320 bits are used up.
void AppendIdBit(TChessboardId& id, uint8_t bit);
// Throws std::string "Unknown figure code" for a byte that is no plain piece code.
void ChessboardIdFromBoard(TChessboardId& id, const uint8_t squares[64]);
// Decodes into the 64-byte buffer and returns it; throws "Unknown figure short
// code" or "Wrong chessboard id".
uint8_t* ChessboardIdToBoard(const TChessboardId& id, uint8_t squares[64]);
std::string ToAlphanum6(const TChessboardId& id);
// True when the whole text was read back; never throws.
bool ChessboardIdFromText(TChessboardId& id, const char* text);
std::string ToAlphanum5(const uint8_t* bits, int16_t bitCount);
// One bit per letter of the text (1 upper case), written by ToAlphanum5;
// empty when the text has no letter.
std::string CaseBitsName(const std::string& text);
