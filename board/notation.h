// The text form of a single move, the piece-letter table and small move
// comparisons.
#pragma once

#include <cstdint>
#include <string>

#include "board/chessboard.h"

// A move together with its text, as the last-move and move-list functions
// hand them out.
struct TMoveWithText {
    TMove m_Move;
    std::string m_sText;
};

// Writes the move as "e2-e4", "d4:e5", "Ng1-f3", "e7-e8Q", "0-0", "0-0-0" or
// "-" (Black's pass) into a buffer of at least 7 bytes. Only the kind bits of
// piece are used; capture selects ":" as separator.
char* WriteMoveNotation(const TMove& move, char* buffer, uint8_t piece, uint8_t capture);
std::string MoveNotationString(const TMove& move, uint8_t piece, uint8_t capture);

// Reads a move written by WriteMoveNotation (any separator, Polish piece
// letters). Throws ChessException for texts that are no move, and a
// std::string "Unknown figure letter: X" for an unknown trailing letter.
void ParseMoveNotation(TMove& move, const char* text, uint8_t whiteToMove);

// K P B R Q N and the Polish K P G W H S, either case, to the piece kind;
// throws the std::string "Unknown figure letter: " + letter otherwise.
uint8_t FigureLetterToCode(char letter);

// The letter written for a kind: K, a blank for a pawn, B, R, Q, N, else E.
char FigureCodeToLetter(uint8_t kind);

// From, to and promotion kind agree (marks and the key byte are ignored).
bool IsSameMove(const TMove& a, const TMove& b);
// Sort comparators by the key byte, unsigned and signed.
int CompareMoveKeys(const TMove& a, const TMove& b);
int CompareMoveKeysSigned(const TMove& a, const TMove& b);
