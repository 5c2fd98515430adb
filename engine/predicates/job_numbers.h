// Job numbers of the workers a multithreading level starts from a node, and
// whether an interrupt's target job is one of them.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// What the numbering depends on besides the node's move number.
struct TJobNumbering {
    int16_t m_nThreadJob;        // the starting thread's own job number
    uint8_t m_nThreadsPerLevel;  // W
    uint8_t m_nLevels;           // multithreading levels
    uint8_t m_nProblemThreads;
    bool m_bTwoThreads;
    bool m_bStartRecord;
    uint32_t m_nSavedThreads;    // earlier thread count of the start record; 0 until changed
};

// W x (m + 1)^(n - 2) + T x m for n >= 2, W + T x m below: m the level
// width (2 with two threads; else min(saved, W) when the saved count
// applies; else W), n the move number. 32-bit arithmetic with wrap-around.
int32_t ThreadJobBase(const TJobNumbering& numbering, int moveNumber);
// The job lies in [base, base + R] (16-bit), R the saved thread count when
// it applies, else 0; false at or below the last level.
bool IsJobInRange(const TJobNumbering& numbering, int moveNumber, int16_t job);

// The same read from a position of a search (its thread's job number and
// threads per level, its problem's levels and threads).
int32_t GetThreadJobBase(const TChessboard& position);
bool IsJobAssignedToThread(const TChessboard& position, int16_t job);
