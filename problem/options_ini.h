// options.ini in the program directory, section "chess": every program
// option read once at start, and the options the options dialog edits
// written back without touching other keys or sections.
#pragma once

#include <cstdint>
#include <string>

// The file's path: the program directory (the working directory at start)
// followed by "/options.ini". Safe to call from any thread.
std::string GetOptionsIniPath();

// Reads every key of section "chess" into the option values, each with its
// default when the file or the key is missing, computes the memory limits
// derived from them and applies the two start-up checks (their warnings are
// the only messages).
void ReadOptionsIni();
// Writes the options the options dialog edits (booleans as "0"/"1", numbers
// as signed decimal text) in one rewrite of the file; unrelated keys and
// sections stay as they are. False when the file could not be written.
bool WriteOptionsIni();

// The temporary-register limit of one problem in MB: whole MB of physical
// memory times the percentage, divided by 100.
uint64_t TempRegLimitMB(uint64_t totalPhysicalBytes, int percent);
// The budget of loaded precalculated data in bytes.
uint64_t PrecalcBudgetBytes(uint64_t totalPhysicalBytes, int percent);
// Recomputes the limits above from the current ratios and the machine's
// memory (also after an auto-saved analysis brought its own ratios).
void ApplyMemoryRatios();

// The thread layout on large machines: with more than 7 physical cores, or
// more than 5 with more than 11 logical processors, the search runs 2
// multithreading levels of floor(sqrt(physical cores)) threads (at least 4)
// whatever options.ini says. Answers the threads per level, or 0 when the
// options stand.
unsigned ThreadLayoutOverride(unsigned physicalCores, unsigned logicalProcessors);
