// Positions for the attack-list tests, set up from piece lists such as
// "Ke5 Pc3 Bb2" (White) and "Kh8 Re1" (Black); the derived fields (counts,
// kings, edge distance) are filled in, tracking is off.
#pragma once

#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>

#include "board/chessboard.h"
#include "board/small_sets.h"
#include "board/validation.h"

namespace test_position {

inline uint8_t KindOfLetter(char c)
{
    switch (c) {
    case 'K': return KIND_KING;
    case 'Q': return KIND_QUEEN;
    case 'R': return KIND_ROOK;
    case 'B': return KIND_BISHOP;
    case 'N': return KIND_KNIGHT;
    default: return KIND_PAWN;
    }
}

inline int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

// The named squares as a small set, in the order given.
inline TSmallByteSet SetOf(std::initializer_list<const char*> squares)
{
    TSmallByteSet set;
    set.Clear();
    for (const char* s : squares)
        set.Add(static_cast<uint8_t>(Sq(s)));
    return set;
}

inline void Place(TChessboard& b, const std::string& pieces, uint8_t colour)
{
    std::istringstream in(pieces);
    std::string item;
    while (in >> item)
        b.m_Squares[Sq(item.c_str() + 1)] = static_cast<uint8_t>(colour | KindOfLetter(item[0]));
}

// Recomputes the counts, kings and edge distance from the squares.
inline void Derive(TChessboard& b)
{
    b.m_nWhiteQueens = b.m_nBlackQueens = b.m_nWhiteRooks = b.m_nBlackRooks = 0;
    b.m_nWhiteBishops = b.m_nBlackBishops = b.m_nWhiteKnights = b.m_nBlackKnights = 0;
    b.m_nWhitePawns = b.m_nBlackPawns = 0;
    for (int sq = 0; sq < 64; ++sq) {
        const uint8_t code = b.m_Squares[sq];
        const bool white = IsWhitePiece(code);
        switch (PieceKind(code)) {
        case KIND_KING:
            (white ? b.m_nWhiteKingFile : b.m_nBlackKingFile) = static_cast<int8_t>(SquareFile(sq));
            (white ? b.m_nWhiteKingRank : b.m_nBlackKingRank) = static_cast<int8_t>(SquareRank(sq));
            break;
        case KIND_QUEEN: ++(white ? b.m_nWhiteQueens : b.m_nBlackQueens); break;
        case KIND_ROOK: ++(white ? b.m_nWhiteRooks : b.m_nBlackRooks); break;
        case KIND_BISHOP: ++(white ? b.m_nWhiteBishops : b.m_nBlackBishops); break;
        case KIND_KNIGHT: ++(white ? b.m_nWhiteKnights : b.m_nBlackKnights); break;
        case KIND_PAWN: ++(white ? b.m_nWhitePawns : b.m_nBlackPawns); break;
        default: break;
        }
    }
    SetBlackKingEdgeDistance(b);
}

inline void PlacePieces(TChessboard& b, const std::string& white, const std::string& black)
{
    std::memset(b.m_Squares, 0, sizeof b.m_Squares);
    b.m_bTrackWhitePieces = 0;
    Place(b, white, WHITE);
    Place(b, black, BLACK);
    Derive(b);
}

// Puts the two kings and then `extra` further men on random empty squares,
// White's twice as often as Black's, no pawn on the first or last rank.
template <class TRandom>
void PlaceRandomMen(TRandom& rng, uint8_t squares[64], int extra)
{
    static const uint8_t white[] = {WQ, WR, WR, WB, WN, WP, WP};
    static const uint8_t black[] = {BP, BP, BN, BB, BR, BQ};
    std::memset(squares, 0, 64);
    auto place = [&](uint8_t code) {
        for (;;) {
            const int s = static_cast<int>(rng() % 64);
            if (squares[s] || (PieceKind(code) == KIND_PAWN && (s < 8 || s >= 56)))
                continue;
            squares[s] = code;
            return;
        }
    };
    place(WK);
    place(BK);
    for (int i = 0; i < extra; ++i)
        place(rng() % 3 == 0 ? black[rng() % 6] : white[rng() % 7]);
}

// Random men as above on the board with the plies left set and tracking
// off; true when they make a legal position (its fields then derived).
template <class TRandom>
bool PlaceRandomValidPosition(TRandom& rng, TChessboard& b, int extra, uint16_t plies)
{
    PlaceRandomMen(rng, b.m_Squares, extra);
    b.m_nMoves = b.m_nRootMoves = plies;
    b.m_bTrackWhitePieces = 0;
    return ValidatePositionQuiet(b, true);
}

}  // namespace test_position
