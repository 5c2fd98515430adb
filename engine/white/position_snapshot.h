// Scope guards for edits made on the caller's position: the whole record
// saved and written back, or one square emptied plainly (counts untouched)
// and put back. An exception on the way leaves nothing changed.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/chessboard.h"

class TPositionSnapshot {
public:
    explicit TPositionSnapshot(TChessboard& position) : m_pPosition(&position)
    {
        std::memcpy(static_cast<void*>(&m_Saved), &position, sizeof m_Saved);
    }
    ~TPositionSnapshot() { std::memcpy(static_cast<void*>(m_pPosition), &m_Saved, sizeof m_Saved); }
    TPositionSnapshot(const TPositionSnapshot&) = delete;  // writes back once
    TPositionSnapshot& operator=(const TPositionSnapshot&) = delete;

private:
    TChessboard* m_pPosition;
    TChessboard m_Saved;
};

// Empties a square plainly for the scope; a square of 64 or more (none)
// leaves the board alone.
class TPlainlyEmptied {
public:
    TPlainlyEmptied(TChessboard& position, int square)
        : m_Position(position), m_nSquare(square), m_nCode(square < 64 ? position.m_Squares[square] : 0)
    {
        if (square < 64)
            position.m_Squares[square] = 0;
    }
    ~TPlainlyEmptied()
    {
        if (m_nSquare < 64)
            m_Position.m_Squares[m_nSquare] = m_nCode;
    }
    TPlainlyEmptied(const TPlainlyEmptied&) = delete;  // puts back once
    TPlainlyEmptied& operator=(const TPlainlyEmptied&) = delete;

private:
    TChessboard& m_Position;
    int m_nSquare;
    uint8_t m_nCode;
};
