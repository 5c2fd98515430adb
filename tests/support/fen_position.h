// A position read from FEN with its own search data, plies chosen so that
// White moves when they are odd.
#pragma once

#include <string>

#include "board/move_makers.h"
#include "engine/runtime/search_data.h"
#include "problem/fen.h"

struct TFenPosition {
    TOwnedChessboard m_Board;
    explicit TFenPosition(const char* fen, uint16_t plies = 3)
    {
        bool castling = false, enPassant = false;
        m_Board->m_nMoves = m_Board->m_nRootMoves = plies;
        if (!ParseFen(*m_Board, fen, castling, enPassant))
            throw std::string("not a FEN");
        m_Board->m_nMoves = m_Board->m_nRootMoves = plies;
        m_Board->m_pSearchData->m_pRootBoard = m_Board.get();
    }
};
