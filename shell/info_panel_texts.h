// The texts of the window's info panel that need no window: register
// memory, the pass with its heuristics, the dash length of the panel's
// frame, and shortened author names.
#pragma once

#include <cstdint>
#include <string>

// bytes / 2^20 as megabytes: "188MB" below 1000, else gigabytes with one
// decimal ("1.2GB").
std::string FormatMemorySize(uint64_t bytes);
// "TR=" and the estimated size of a temporary register of that many items.
std::string RegisterMemoryText(uint32_t items);
// "Pass " + pass, its letter ('a' + letterIndex) below pass 2 when it has
// one, " SH(<word>h)" when heuristics are in force, " ", and "Safe mode ON "
// when safeModeShown.
std::string PassText(uint8_t pass, uint8_t letterIndex, uint32_t heuristics, bool safeModeShown);
// Dash length of the panel's dashed frame for its perimeter, chosen so
// that the dashes close up at the corner: 16, 15 or 17.
int DashLength(int perimeter);
// "Jan Maria Kowalski" -> "J. M. Kowalski": the given names before the
// surname (the last capitalised word of letters, one inner hyphen allowed)
// become initials; a text without such a surname after a first word stays.
std::wstring AbbreviatePersonName(const std::wstring& name);
// Every name of a comma-separated list shortened; a part holding a digit
// (a year, say) and all parts after it stay as they are.
std::wstring AbbreviateNameList(const std::wstring& names);
