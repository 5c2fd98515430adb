// The console's commands for the program's own endgame data: generating the
// data of a material type (its sub-types first), checking them, and the
// stored value of a position.
#pragma once

#include <cstdio>

// Runs --generate TYPE, --check TYPE or --value FEN when the command line
// asks for one (with an optional --threads N); answers false, leaving
// status alone, for any other command line.
bool TryRunPrecalcCommand(int argc, const char* const* argv, std::FILE* out, std::FILE* err, int& status);

extern const char* const PrecalcUsageText;
