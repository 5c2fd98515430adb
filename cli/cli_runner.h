// The console front end: solves the problems of a collection file without a
// window and prints, per problem, the result text and one summary line.
#pragma once

#include <cstdio>

// Exit codes of the front end.
constexpr int CLI_OK = 0;          // every problem read and solved
constexpr int CLI_BAD_INPUT = 1;   // a file, problem or position could not be used
constexpr int CLI_USAGE = 2;       // the command line itself is wrong
constexpr int CLI_TIMED_OUT = 3;   // everything read, but the time limit stopped a solve

// brenmoor-cli COLLECTION.cp [NUMBER...] [--all] [--time-limit SECONDS];
// results go to out, messages to err.
int RunConsoleSolver(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
