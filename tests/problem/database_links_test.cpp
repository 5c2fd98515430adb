#include "problem/database_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/perft.h"
#include "platform/ui/message.h"

namespace {

// Runs written as "text" for a plain run and "[text -> address]" for a link.
std::string RunsText(const std::vector<TTextRun>& runs)
{
    std::string out;
    for (const TTextRun& run : runs) {
        const std::string text = platform::ui::ToUtf8(run.m_sText);
        out += run.m_sLink.empty() ? text : "[" + text + " -> " + run.m_sLink + "]";
        out += "|";
    }
    return out;
}

TEST(DatabaseLinks, DescriptionsCutIntoRuns)
{
    const std::pair<const wchar_t*, const char*> rows[] = {
        {L"See P1234567 and Y4321.",
         "See |[P1234567 -> https://pdb.dieschwalbe.de/search.jsp?expression=PROBID='P1234567']| and "
         "|[Y4321 -> http://www.yacpdb.org/?id=4321]|.|"},
        {L"YACPDB=12345", "[YACPDB=12345 -> http://www.yacpdb.org/?id=12345]|"},
        {L"yacpdb=12345", "[yacpdb=12345 -> http://www.yacpdb.org/?id=12345]|"},
        {L"xY12 p123", ""},
        {L"Y12a", "[Y12 -> http://www.yacpdb.org/?id=12]|a|"},
        {L"PDB P1234567", "PDB |[P1234567 -> https://pdb.dieschwalbe.de/search.jsp?expression=PROBID='P1234567']|"},
        // The Albrecht database and chessStar have no host until one is set.
        {L"M77 A5 S9 G31",
         "[M77 -> http://www.bstephen.me.uk/meson/pidsearch.pl?pid=77&type=search]| |A5| |S9| |[G31 -> "
         "https://gameknot.com/comment.pl?t=2&k=31]|"},
        {L"see https://example.org/a?b=1, then", "see |[https://example.org/a?b=1 -> https://example.org/a?b=1]|, then|"},
        {L"HTTP://host.org:8080/x", "[HTTP://host.org -> HTTP://host.org]|:8080/x|"},
        {L"no references, only www.yacpdb.org", ""},
        {L"", ""},
    };
    for (const auto& [text, expected] : rows) {
        SCOPED_TRACE(platform::ui::ToUtf8(text));
        std::vector<TTextRun> runs;
        EXPECT_EQ(BuildDatabaseUrl(text, runs), *expected != 0);
        EXPECT_EQ(RunsText(runs), expected);
    }
}

TEST(DatabaseLinks, HostsAreSettings)
{
    const TDatabaseHosts saved = DatabaseHosts();
    DatabaseHosts().m_sAlbrecht = "albrecht.example";
    DatabaseHosts().m_sChessStar = "star.example";
    DatabaseHosts().m_sYacpdb.clear();
    std::vector<TTextRun> runs;
    BuildDatabaseUrl(L"A5 S9 Y7", runs);
    EXPECT_EQ(RunsText(runs),
              "[A5 -> http://albrecht.example/search5.php?spalten=ProblemNr&search=5]| |[S9 -> "
              "https://star.example/en/competitions/standard/annual/annual.php?ELEMENT_ID=9]| |Y7|");
    DatabaseHosts() = saved;
}

TEST(DatabaseLinks, TokensAndAddressFallback)
{
    const TUrlToken token = ParseUrlToken(L"a P12345x", 2);
    EXPECT_EQ(token.m_sDigits, "12345");
    EXPECT_EQ(token.m_nValue, 12345u);
    EXPECT_EQ(token.m_nEnd, 8u);
    EXPECT_EQ(ParseUrlToken(L"httpx", 0).m_nEnd, 1u);

    std::vector<TTextRun> runs;
    EXPECT_TRUE(ClassifyUrl(L"Go to http://example.org/p,q now", runs));
    EXPECT_EQ(RunsText(runs), "Go to |[http://example.org/p,q -> http://example.org/p,q]| now|");
    runs.clear();
    EXPECT_FALSE(ClassifyUrl(L"nothing here", runs));
    EXPECT_TRUE(runs.empty());
}

TEST(DatabaseLinks, PositionSearchAddresses)
{
    TRootPosition kings("8/8/8/8/8/8/8/K1k5 w - - 0 1", 1);
    EXPECT_EQ(ProblemDatabasePositionUrl(kings.Board(), 'P'),
              "https://pdb.dieschwalbe.de/search.jsp?expression=POSITION%3D%27wKa1%20sKc1%27");
    TRootPosition pieces("4k3/1p6/8/8/8/8/8/R3K1N1 w - - 0 1", 1);
    EXPECT_EQ(ProblemDatabasePositionUrl(pieces.Board(), 'P'),
              "https://pdb.dieschwalbe.de/search.jsp?expression=POSITION%3D%27wKe1%20wTa1%20wSg1%20sKe8%20sBb7%27");
    EXPECT_EQ(ProblemDatabasePositionUrl(pieces.Board(), 'Y'),
              "https://www.yacpdb.org/#q/Matrix(%22wKe1%20wRa1%20wNg1%20bKe8%20bPb7%22)/1");
}

}  // namespace

namespace {

// Each character 10 pixels wide; the description line from x 100 to 300.
TEST(DatabaseLinks, DescriptionLinkAreas)
{
    const auto width = [](const std::wstring& text) { return static_cast<int>(text.size()) * 10; };
    const TArea area{100, 20, 300, 35};
    std::vector<TTextRun> runs;
    ASSERT_TRUE(BuildDatabaseUrl(L"P1 P2 P3 P4 P5 P6", runs));
    LayoutDescriptionLinks(width, runs, area);
    for (int i = 0; i < DESCRIPTION_LINK_SLOTS; ++i) {
        EXPECT_EQ(g_DescriptionLinkAreas[i].m_nLeft, 100 + 30 * i) << i;
        EXPECT_EQ(g_DescriptionLinkAreas[i].m_nRight, 120 + 30 * i) << i;
        EXPECT_EQ(g_DescriptionLinkAreas[i].m_nTop, 20);
        EXPECT_EQ(g_DescriptionLinkTargets[i].find("PROBID='P" + std::to_string(i + 1) + "'") != std::string::npos,
                  true);
    }
    // A link beyond the right edge gets an empty area at the edge; the
    // slots left over are cleared.
    runs.clear();
    ASSERT_TRUE(BuildDatabaseUrl(std::wstring(19, L'x') + L" Y123", runs));
    LayoutDescriptionLinks(width, runs, area);
    EXPECT_EQ(g_DescriptionLinkAreas[0].m_nLeft, 300);
    EXPECT_EQ(g_DescriptionLinkAreas[0].m_nRight, 300);
    for (int i = 1; i < DESCRIPTION_LINK_SLOTS; ++i)
        EXPECT_EQ(g_DescriptionLinkAreas[i].m_nRight, 0) << i;
}

}  // namespace
