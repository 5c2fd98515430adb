// Texts of positions and lines for the tests' messages and set-ups.
#pragma once

#include <string>

#include "board/chessboard.h"
#include "board/perft.h"

namespace board_text {

// The moves played from the root of the line, oldest first.
inline std::string DescribeLine(const TChessboard& position)
{
    std::string line;
    for (const TChessboard* q = &position; q && q->m_pParent; q = q->m_pParent)
        line = MoveToCoordinateText(q->m_LastMove) + " " + line;
    return line;
}

// The FEN placement of 64 FEN letters (0 for an empty square), a1 first.
inline std::string PlacementOfLetters(const char (&board)[64])
{
    std::string fen;
    for (int r = 7; r >= 0; --r) {
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            const char c = board[MakeSquare(f, r)];
            if (!c) {
                ++empty;
                continue;
            }
            if (empty)
                fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty)
            fen += static_cast<char>('0' + empty);
        if (r)
            fen += '/';
    }
    return fen;
}

// The FEN letter of a piece code (0 for an empty square).
inline char LetterOfCode(uint8_t c)
{
    const char* names = " KP B   R   Q   N";
    return c ? static_cast<char>(IsWhitePiece(c) ? names[PieceKind(c)] : names[PieceKind(c)] + 32) : 0;
}

// The FEN placement and side to move of a position, for failure messages.
inline std::string PlacementAndSide(const TChessboard& p)
{
    char letters[64];
    for (int s = 0; s < 64; ++s)
        letters[s] = LetterOfCode(p.m_Squares[s]);
    return PlacementOfLetters(letters) + (p.IsWhiteToMove() ? " w" : " b");
}

}  // namespace board_text
