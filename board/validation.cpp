#include "board/validation.h"

#include <initializer_list>
#include <iterator>
#include <string>

#include "board/attacks.h"
#include "board/chess_exception.h"
#include "board/material_predicates.h"
#include "board/movegen.h"
#include "board/small_sets.h"

// Every move list holds more moves than an accepted position has: the room
// beyond is for the moves that the search's lines and promotions add.
static_assert(MAX_LEGAL_MOVES < MAX_MOVES);

namespace {

// A castling by the placement alone: king and rook on their first squares,
// the squares between them empty.
int CastlingsByPlacement(const TChessboard& p, bool white)
{
    const int king = white ? 4 : 60;
    const uint8_t rook = white ? WR : BR;
    if (p.m_Squares[king] != (white ? WK : BK))
        return 0;
    int count = 0;
    if (p.m_Squares[king + 3] == rook && !p.m_Squares[king + 1] && !p.m_Squares[king + 2])
        ++count;
    if (p.m_Squares[king - 4] == rook && !p.m_Squares[king - 1] && !p.m_Squares[king - 2] && !p.m_Squares[king - 3])
        ++count;
    return count;
}

// The refusal of a side whose moves could overfill a move list, or "".
std::string MoveCountFailure(const TChessboard& p)
{
    for (const bool white : {true, false}) {
        const int count = CountPseudoLegalMoves(p, white);
        if (count > MAX_LEGAL_MOVES)
            return std::string("Too many moves in position: ") + (white ? "White" : "Black") + " has " +
                   std::to_string(count) + " moves (at most " + std::to_string(MAX_LEGAL_MOVES) + ").";
    }
    return {};
}

// The work of both forms; returns the failure text, or "".
std::string Validate(TChessboard& p, bool reset)
{
    p.m_nWhiteQueens = p.m_nBlackQueens = p.m_nWhiteRooks = p.m_nBlackRooks = 0;
    p.m_nWhiteBishops = p.m_nBlackBishops = p.m_nWhiteKnights = p.m_nBlackKnights = 0;
    p.m_nWhitePawns = p.m_nBlackPawns = 0;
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
        case WR: ++p.m_nWhiteRooks; break;
        case WN: ++p.m_nWhiteKnights; break;
        case WQ: ++p.m_nWhiteQueens; break;
        case WB: ++p.m_nWhiteBishops; break;
        default: break;
        }
    }
    if (whiteKings != 1 || blackKings != 1)
        return "Illegal number of kings.";
    UpdateTrackedWhiteSquares(p);
    p.m_nWhiteKingChecker = static_cast<int8_t>(
        GetBlackPiecesReachingSquare(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank, nullptr, nullptr));
    p.m_nBlackKingChecker = static_cast<int8_t>(
        GetWhitePiecesReachingSquare(p, p.m_nBlackKingFile, p.m_nBlackKingRank, nullptr, nullptr));
    p.m_nVetoMode &= 0x03;
    SetBlackKingEdgeDistance(p);
    if (p.m_nWhiteKingChecker >= 0 && p.m_nBlackKingChecker >= 0)
        return "Both kings attacked.";
    if (std::string failure = MoveCountFailure(p); !failure.empty())
        return failure;
    if (reset) {
        p.m_wClassFlags = 0;
        p.m_nHeuristics = 0;
    }
    return {};
}

}  // namespace

int CountPseudoLegalMoves(const TChessboard& position, bool white)
{
    // A copy with neither king in check and without the line that led to it
    // or its search data: each piece lists all its moves, castling is
    // counted from the placement.
    TChessboard p = position;
    p.m_nWhiteKingChecker = p.m_nBlackKingChecker = -1;
    p.m_pParent = nullptr;
    p.m_pSearchData = nullptr;
    p.m_LastMove = TMove{0, 0, 0, 0};
    TMove moves[32];  // a queen has at most 27 moves, a pawn 12
    int count = CastlingsByPlacement(p, white);
    for (int s = 0; s < 64; ++s) {
        if (white && IsWhitePiece(p.m_Squares[s]))
            count += GetWhitePieceMoves(p, s, moves, std::size(moves));
        else if (!white && IsBlackPiece(p.m_Squares[s]))
            count += GetBlackPieceMoves(p, s, moves, std::size(moves));
    }
    return count;
}

bool ValidatePosition(TChessboard& position, bool reset)
{
    if (const std::string failure = Validate(position, reset); !failure.empty())
        throw ChessException(failure.c_str());
    return true;
}

bool ValidatePositionQuiet(TChessboard& position, bool reset)
{
    return Validate(position, reset).empty();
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
