// Progress lines of a running search (the line of moves a worker is on, the
// active heuristics, the register size, the percentage), the short text that
// names a solve's thread layout, and the processor counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/chessboard.h"

// "SnglSolution," or "AllSolutions," (by the solve mode) followed by
// "%2zdthrd(s)", or "%2zd^%zdthrd(s)" when levels exceed 1.
std::string ThreadModeText(uint8_t solveMode, size_t threads, size_t levels);

constexpr size_t PROGRESS_LINE_BUFFER = 2048;
// "Pass %d%s, %s%0.1f%% %lld             \r" for the position.
void FormatProgressLine(const TChessboard* position, char* buffer);
// The line on standard output: the progress output of a solve without a
// window.
void PrintProgressLine(const TChessboard* position);

// The process-wide progress function of a solve: called with a position
// (or the root) and a text, null for none.
using TProgressCallback = void (*)(const TChessboard* position, const char* text);
TProgressCallback SetProgressCallback(TProgressCallback callback);
TProgressCallback GetProgressCallback();
// The callback a solve without a window installs.
void PrintProgressLineCallback(const TChessboard* position, const char* text);

// One move of the current line the window shows.
struct TCurrentLineRecord {
    TMove m_Move;
    std::string m_sText;
    uint16_t m_nPliesLeft;     // of the position the move was played from
    uint16_t m_nDepth;         // distance below the base position
    int16_t m_nWorkerSlot;
    uint8_t m_Squares[64];     // after the move
    uint64_t m_Values[2];
};
// Rebuilds the current-line list for the window; answers the heuristics
// word for a root position without a parent, else 0.
uint32_t GetCurrentLineForGui(const TChessboard* position);
// A copy of the list (taken under its lock).
std::vector<TCurrentLineRecord> CurrentLineForGui();

// Logical processors with logical set, else physical cores; computed once
// unless useCache is clear.
unsigned GetProcessorCount(bool logical, bool useCache);
