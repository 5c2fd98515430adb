// FEN: writing a position, reading a placement into a position, and the
// placement distance of the similar-position search.
#pragma once

#include <cstdint>
#include <string>

#include "board/chessboard.h"

// Writes the placement alone or all six fields into buffer (at least 100
// bytes). moveNumber 0 computes the fullmove number.
char* PositionToFen(const TChessboard& position, char* buffer, bool placementOnly, uint16_t moveNumber);
std::string PositionToFenString(const TChessboard& position, bool placementOnly);
// Reads the placement of text into the position and validates it. False for
// text that is no placement; throws the std::string "Unknown figure
// letter: X" and the validation's ChessException.
bool ParseFen(TChessboard& position, const char* text, bool& castlingNotListed, bool& enPassantGiven);
// Reads one rank of a placement into 8 squares; answers the index after the
// rank and its "/".
size_t FenLetterToPiece(const std::string& placement, size_t index, uint8_t squares[8]);
uint8_t FenPlacementDistance(const TChessboard& position, const std::string& placement, bool withTransforms);
bool IsValidFen(const std::string& text);
bool BoardFromIdText(TChessboard& position, const char* text);

// Reads a placement (no other field) into 64 squares without validating it.
// False for text that is no placement; throws "Unknown figure letter: X".
bool ReadPlacementSquares(const std::string& placement, uint8_t squares[64]);
