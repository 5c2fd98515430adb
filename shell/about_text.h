// The program's name, version and about text, and the cutting of a text
// into plain runs and web-address runs (the About window draws the
// addresses as links).
#pragma once

#include <string>
#include <vector>

// The addresses the about text names: settings of the program. A line
// whose setting is empty is left out.
struct TAboutSettings {
    std::string m_sMakerSite;
    std::string m_sContactEmail;
    std::string m_sLibraryPage;
};
TAboutSettings& AboutSettings();

// "7.7.13".
std::string VersionText();
// The main window's title: "Brenmoor - Tessaline 7.7.13".
std::wstring MainWindowTitle();
// The about text in the language (0 Polish, 2 Ukrainian, else English).
std::wstring AboutText(int languageId);
// The text cut so that every "http://" or "https://" address (any case, up
// to a blank, a line feed or the end) is a run of its own; the text between
// addresses forms the other runs, in order.
std::vector<std::wstring> SplitTextAtLinks(const std::wstring& text);
