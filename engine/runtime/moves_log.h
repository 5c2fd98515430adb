// The analysis move log: with the option "LogMoves" on, every move the
// search tries and every result it reaches go, indented by depth, into a
// text file per problem and worker thread
// ("MovesLogger_problem<N>_thread<slot>.log" in the working directory).
// Silent inside auxiliary probes. One lock serialises the writes of all
// threads.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

struct TSearchData;

// Whether the thread of this position writes the log now.
bool IsMovesLogOn(const TChessboard& position);
// Opens the thread's log file when none is open for its worker slot.
void OpenMovesLogger(TSearchData& data);
// A move: with made set the position's last move (the position after it),
// else the given move before it is made at the position.
void LogAnalysisMove(const TChessboard& position, const TMove& move, bool made);
void LogAnalysisText(const TChessboard& position, const char* text);
// The result of the node at the position (0 no mate, 1 mate, 255 doubtful
// with its reason, 253 repetition, 252 end of forced-mate depth).
void LogAnalysisResult(const TChessboard& position, uint8_t code);
// Closes the file the thread opened for its own slot (a file inherited from
// the thread that started this one stays open for it).
void CloseMovesLogger(TSearchData& data);
