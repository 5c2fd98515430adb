// References to outside problem databases in problem descriptions ("P1234567",
// "YACPDB=123", web addresses) cut into plain and link runs with the page
// address of each, and the addresses of a position search in PDB or YACPDB.
// Only the addresses are built here; opening them is the window's work.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "platform/text_utils.h"

// The hosts of the outside databases: settings of the program. A host left
// empty gives no link; the Albrecht database and chessStar have no host
// until one is set.
struct TDatabaseHosts {
    std::string m_sPdb = "pdb.dieschwalbe.de";
    std::string m_sYacpdb = "www.yacpdb.org";
    std::string m_sMeson = "www.bstephen.me.uk";
    std::string m_sAlbrecht;
    std::string m_sGameknot = "gameknot.com";
    std::string m_sChessStar;
};
TDatabaseHosts& DatabaseHosts();

// A reference read at a position: its digits (empty for a web address),
// their value and the position after the reference.
struct TUrlToken {
    std::string m_sDigits;
    uint64_t m_nValue = 0;
    size_t m_nEnd = 0;
};

// The first reference at or after searchFrom, or npos. upper is the
// upper-cased copy of text, in which the markers are searched; a one-letter
// marker must be a capital in text itself.
size_t FindDatabaseReferences(size_t searchFrom, const std::wstring& upper, const std::wstring& text);
TUrlToken ParseUrlToken(const std::wstring& text, size_t at);
// Cuts the description into runs; true when it holds a reference.
bool BuildDatabaseUrl(const std::wstring& text, std::vector<TTextRun>& runs);
// The fallback for text without a database reference: the first "http://"
// or "https://" address, up to a blank, as a link run.
bool ClassifyUrl(const std::wstring& text, std::vector<TTextRun>& runs);
// The address of the position search of the board in PDB ('P') or YACPDB ('Y').
std::string ProblemDatabasePositionUrl(const TChessboard& board, char database);

// A rectangle of the window that can be clicked or hovered (client
// coordinates); all zero: no area.
struct TArea {
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
};

// The links of the shown description line: up to five hit areas, each with
// the address it opens.
constexpr int DESCRIPTION_LINK_SLOTS = 5;
extern TArea g_DescriptionLinkAreas[DESCRIPTION_LINK_SLOTS];
extern std::string g_DescriptionLinkTargets[DESCRIPTION_LINK_SLOTS];

// The width in pixels a text takes when drawn (the window measures it).
using TTextWidth = std::function<int(const std::wstring& text)>;
// Records the areas and addresses of the first five link runs of the
// description drawn from area's left edge, each cut at area's right edge;
// the slots left over are cleared. Draws nothing.
void LayoutDescriptionLinks(const TTextWidth& width, const std::vector<TTextRun>& runs, const TArea& area);
