// One problem as a reduced collection entry, for the clipboard and for a
// second instance of the program.
#pragma once

#include <cstdint>
#include <string>

#include "board/chessboard.h"

std::wstring& WriteProblemEntry(const TChessboard& position, std::wstring& out, bool withVariants, unsigned labelMode,
                                bool withTags);
std::wstring WriteProblemEntryText(uint16_t pliesPlayed, uint16_t pliesLeft, const std::wstring& description);
// Reads an entry (UTF-8) into the position and its problem; on failure both
// are as before and the failure is thrown on.
std::wstring& ReadProblemEntry(TChessboard& position, std::wstring& description, const std::string& text);
