// The solved-problems database: per start position a .cspdb file (the
// problem register's entries) and a .cpdb file (the result of the last long
// solve), in the folder "SolvedProblemsDB" of the working directory.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "board/chessboard_id.h"

class TChessboardRegister;

constexpr size_t SOLVED_DB_RECORD = 76;
constexpr size_t SOLVED_DB_MAX_RECORDS = 13797;
constexpr size_t SOLVED_DB_HEADER = 48;

std::string SolvedDbFileName(const TChessboardId& id);
std::string SolvedDbIndexFileName(const TChessboardId& id);

bool ReadSolvedDbFile(TChessboardRegister& reg);
// Writes the .cspdb file whole or not at all (a failed save keeps the
// previous file and its ".BAK"). False when it was not written, or when it
// holds only the first SOLVED_DB_MAX_RECORDS entries (then *capped is set).
bool WriteSolvedDbFile(TChessboardRegister& reg, bool* capped = nullptr);
bool ReadSolvedDbIndexFile(TChessboardRegister& reg);
// Tells the user that a database file of the register could not be written
// (its previous content stays): once, until a save of the register succeeds
// again (written = true re-arms it).
void ReportSolvedDbSave(TChessboardRegister& reg, const std::string& path, bool written);

// How a solve ended, as the database sees it.
enum class TSolveEnd { Completed, Stopped, TimedOut };
// Whether the result of a solve may be written as final: a stopped or timed
// out solve proves no absence of solutions; only a key it found is a fact.
bool MayRecordSolveResult(TSolveEnd end, bool singleSolutionMode, bool keyFound);

// The local time the database stamps results with; tests may replace it.
using TSolvedDbClock = std::tm (*)();
TSolvedDbClock SetSolvedDbClock(TSolvedDbClock clock);
std::tm SolvedDbLocalTime();
