// Process-wide objects built before the program entry runs: the tables
// computed at start-up (FEN letters, bit counts, piece indexes, queen
// lines) and the machine values every thread pool is sized by.
#pragma once

#include <cstdint>

#include "platform/system.h"

// Letter to piece code ("K" 0x41 ... "n" 0x90, every other byte 0) and
// piece code to letter ("E"/"e" for a code that is no piece).
extern uint8_t g_FenLetterToPiece[256];
extern char g_PieceToFenLetter[256];
// Set bits of every byte value.
extern uint8_t g_BitCount[256];
// Piece code to a small index (white 1-6, black 9-14, 0xA0 15, empty 0,
// anything else 255), the index of position packing.
extern uint8_t g_PieceIndex[256];

// Queen line table: for a start square s and a target square t, the
// squares a queen on s reaches in one move (other pieces ignored) from
// which it would stand on a line with t. Entry -1 (0xFFFF) for neighbouring
// or equal squares; bit 15 set when s and t are aligned (the aligned
// direction and its opposite are not walked).
uint16_t QueenLineEntry(int start, int target);
// The list of an entry: a count byte, then squares; the first square of
// each direction has 64 added. Null for the entry -1.
const uint8_t* QueenLineList(int start, int target);
// Builds the queen line table (done once at start-up; calling again does
// nothing).
void InitLineTable();

// Machine values fixed at start-up.
struct TProcessWideValues {
    unsigned m_nThreadsPerLevelDefault;  // physical cores
    unsigned m_nCoreCount;               // physical cores
    unsigned m_nLogicalProcessors;
    platform::TMemoryStatus m_MemoryAtStart;
    uint64_t m_nStartTick;               // the last progress tick starts here
};
const TProcessWideValues& ProcessWideValues();
