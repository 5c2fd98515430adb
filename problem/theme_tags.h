// The built-in theme tags in Polish, English and Ukrainian, and the tags
// block of a clipboard entry.
#pragma once

#include <string>
#include <vector>

struct TChessProblem;

struct TThemeTag {
    std::wstring m_sText[3];  // by language id: Polish, English, Ukrainian
};

// The 52 built-in theme tags, filled before the program's entry runs.
extern const std::vector<TThemeTag> ThemeTags;

// "//#TAGS\n" and one "//#" line per tag; empty without tags.
std::wstring& WriteTagsBlock(const TChessProblem& problem, std::wstring& out);
