// The whole position record saved and written back at scope end, for
// tests that move kings and pieces about on the caller's position: an
// exception on the way leaves nothing changed.
#pragma once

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
