// The program log (zarorOVU.log in the program directory): one line per
// event, each written by its own open, write and close, so that lines of
// several threads and instances never mix and a crash loses nothing.
#pragma once

#include <string>

namespace platform {

void SetGuiLogPath(const std::string& path);
std::string GuiLogPath();
// Appends "YYYY-MM-DD HH:MM:SS, pid: " + the format with its one text
// argument (none when text is null) + "\n". A log that cannot be opened
// loses the line silently.
void LogGui(const char* format, const char* text);

}  // namespace platform
