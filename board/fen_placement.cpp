#include "board/fen_placement.h"

#include <cstring>
#include <sstream>

#include "board/chess_exception.h"

namespace {

char PieceLetter(uint8_t code)
{
    char letter;
    if (PieceKind(code) == KIND_PAWN) {
        if (code != WP && code != BP)
            return ' ';
        letter = 'P';
    } else {
        switch (PieceKind(code)) {
        case KIND_KING: letter = 'K'; break;
        case KIND_QUEEN: letter = 'Q'; break;
        case KIND_ROOK: letter = 'R'; break;
        case KIND_BISHOP: letter = 'B'; break;
        case KIND_KNIGHT: letter = 'N'; break;
        default: letter = 'E'; break;
        }
    }
    return (code & BLACK) ? static_cast<char>(letter - 'A' + 'a') : letter;
}


uint8_t PieceFromFenLetter(char c)
{
    switch (c) {
    case 'K': return WK;
    case 'P': return WP;
    case 'B': return WB;
    case 'R': return WR;
    case 'Q': return WQ;
    case 'N': return WN;
    case 'k': return BK;
    case 'p': return BP;
    case 'b': return BB;
    case 'r': return BR;
    case 'q': return BQ;
    case 'n': return BN;
    default: return 0;
    }
}

}  // namespace

bool ReadFenPlacement(const std::string& fen, TChessboard& position)
{
    std::istringstream fields(fen);
    std::string placement, side;
    fields >> placement >> side;
    std::memset(position.m_Squares, 0, sizeof position.m_Squares);
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            if (file != 8 || rank == 0)
                throw ChessException("Invalid FEN placement.");
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8)
                throw ChessException("Invalid FEN placement.");
        } else {
            const uint8_t code = PieceFromFenLetter(c);
            if (!code || file > 7)
                throw ChessException("Invalid FEN placement.");
            position.m_Squares[MakeSquare(file, rank)] = code;
            ++file;
        }
    }
    if (rank != 0 || file != 8)
        throw ChessException("Invalid FEN placement.");
    if (!side.empty() && side != "w" && side != "b")
        throw ChessException("Invalid FEN side to move.");
    return side != "b";
}

std::string WriteFenPlacement(const uint8_t squares[64])
{
    std::string out;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const uint8_t code = squares[MakeSquare(file, rank)];
            if (code == 0) {
                ++empty;
                continue;
            }
            if (empty)
                out += static_cast<char>('0' + empty);
            empty = 0;
            out += PieceLetter(code);
        }
        if (empty)
            out += static_cast<char>('0' + empty);
        if (rank)
            out += '/';
    }
    return out;
}
