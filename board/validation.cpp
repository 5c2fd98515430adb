#include "board/validation.h"

#include <string>

#include "board/attacks.h"
#include "board/chess_exception.h"

namespace {

// The work of both forms; returns the failure text, or null.
const char* Validate(TChessboard& p, bool reset)
{
    p.m_nWhiteQueens = p.m_nBlackQueens = p.m_nWhiteRooks = p.m_nBlackRooks = 0;
    p.m_nWhiteBishops = p.m_nBlackBishops = p.m_nWhiteKnights = p.m_nBlackKnights = 0;
    p.m_nWhitePawns = p.m_nBlackPawns = 0;
    p.m_bTrackWhitePieces = 1;
    int whiteKings = 0, blackKings = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        const int8_t f = static_cast<int8_t>(SquareFile(s)), r = static_cast<int8_t>(SquareRank(s));
        switch (code) {
        case WK: p.m_nWhiteKingFile = f; p.m_nWhiteKingRank = r; ++whiteKings; break;
        case BK: p.m_nBlackKingFile = f; p.m_nBlackKingRank = r; ++blackKings; break;
        case WP:
        case BP:
            if (r == 0 || r == 7)
                return "Pawns cannot occupy 1st nor 8th line of the chessboard.";
            ++(code == WP ? p.m_nWhitePawns : p.m_nBlackPawns);
            break;
        case BB: ++p.m_nBlackBishops; break;
        case BR: ++p.m_nBlackRooks; break;
        case BQ: ++p.m_nBlackQueens; break;
        case BN: ++p.m_nBlackKnights; break;
        case WR:
        case WN: {
            uint8_t& count = code == WR ? p.m_nWhiteRooks : p.m_nWhiteKnights;
            uint8_t* slots = code == WR ? p.m_WhiteRookSquares : p.m_WhiteKnightSquares;
            if (p.m_bTrackWhitePieces) {
                if (count >= 2)
                    p.m_bTrackWhitePieces = 0;
                else
                    slots[count] = static_cast<uint8_t>(s);
            }
            ++count;
            break;
        }
        case WQ:
            if (p.m_bTrackWhitePieces) {
                if (p.m_nWhiteQueens >= 1)
                    p.m_bTrackWhitePieces = 0;
                else
                    p.m_nWhiteQueenSquare = static_cast<uint8_t>(s);
            }
            ++p.m_nWhiteQueens;
            break;
        case WB:
            if (p.m_bTrackWhitePieces) {
                if (p.m_nWhiteBishops >= 2 ||
                    (p.m_nWhiteBishops == 1 && SquareColour(p.m_WhiteBishopSquares[0]) == SquareColour(s)))
                    p.m_bTrackWhitePieces = 0;
                else
                    p.m_WhiteBishopSquares[p.m_nWhiteBishops] = static_cast<uint8_t>(s);
            }
            ++p.m_nWhiteBishops;
            break;
        default: break;
        }
    }
    if (whiteKings != 1 || blackKings != 1)
        return "Illegal number of kings.";
    p.m_nWhiteKingChecker = static_cast<int8_t>(
        GetBlackPiecesReachingSquare(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank, nullptr, nullptr));
    p.m_nBlackKingChecker = static_cast<int8_t>(
        GetWhitePiecesReachingSquare(p, p.m_nBlackKingFile, p.m_nBlackKingRank, nullptr, nullptr));
    p.m_nVetoMode &= 0x03;
    SetBlackKingEdgeDistance(p);
    if (p.m_nWhiteKingChecker >= 0 && p.m_nBlackKingChecker >= 0)
        return "Both kings attacked.";
    if (reset) {
        p.m_wClassFlags = 0;
        p.m_nHeuristics = 0;
    }
    return nullptr;
}

}  // namespace

bool ValidatePosition(TChessboard& position, bool reset)
{
    if (const char* failure = Validate(position, reset))
        throw ChessException(failure);
    return true;
}

bool ValidatePositionQuiet(TChessboard& position, bool reset)
{
    return Validate(position, reset) == nullptr;
}

int String2Square(const char* text)
{
    if (!text || !text[0] || !text[1])
        throw std::string("Error in String2Square() ") + (text ? text : "");
    const char file = static_cast<char>(text[0] | 0x20);
    const char rank = text[1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8')
        throw std::string("Error in String2Square() ") + text;
    return (file - 'a') + 8 * (rank - '1');
}
