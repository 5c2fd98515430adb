// The names of the bits of the special-heuristics word, as collection files
// and the texts of the program write them.
#pragma once

#include <cstdint>
#include <set>
#include <string>

// The name of one heuristic bit; "..." for 0, a bit without a rule or
// several bits at once. The text is a constant.
const char* GetSpecialHeuristicName(uint32_t value);

// A square as a capital file letter and a rank digit ("A1"); for 64 or more
// (as a byte) the fallback, or an empty text when there is none.
std::string SquareToString(int square, const char* fallback = nullptr);

// Empties the set, then inserts 1 << i for every set bit i of the word.
void SplitSpecialHeuristics(uint32_t word, std::set<uint32_t>& bits);

