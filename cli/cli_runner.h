// The console front end: solves the problems of a collection file without a
// window and prints, per problem, the result text and one summary line.
#pragma once

#include <cstdio>
#include <string>

// Exit codes of the front end.
constexpr int CLI_OK = 0;          // every problem read and solved
constexpr int CLI_BAD_INPUT = 1;   // a file, problem or position could not be used
constexpr int CLI_USAGE = 2;       // the command line itself is wrong
constexpr int CLI_TIMED_OUT = 3;   // everything read, but the time limit stopped a solve
constexpr int CLI_OUTPUT_FAILED = 4;  // the results could not be written (disk full, closed output)

// brenmoor-cli [--all] [--time-limit SECONDS] [--solved-db DIR] [--] COLLECTION.cp [NUMBER...];
// results (and --help) go to out, messages to err. Text from the file is
// written with its control characters escaped.
int RunConsoleSolver(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// Text as it may be shown on a terminal: control characters other than line
// feed and tab, C1 controls, bidirectional overrides and bytes that are no
// UTF-8 are written as "\xNN" or "\uNNNN", so that file text cannot steer
// the terminal.
std::string TerminalText(const std::string& text);
