#include "shell/about_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AboutText, VersionTitleAndLanguages)
{
    EXPECT_EQ(VersionText(), "7.7.13");
    EXPECT_EQ(MainWindowTitle(), L"Brenmoor - Tessaline 7.7.13");
    AboutSettings() = {"https://maker.example/", "mail@maker.example", "https://korvel.example/lib"};
    const std::wstring english = AboutText(1);
    EXPECT_EQ(english.rfind(L"Brenmoor - Tessaline\nVer. 7.7.13 rev. 993 64bit for (at least) Vista (", 0), 0u);
    EXPECT_NE(english.find(L")\n\nhttps://maker.example/\nEmail: mail@maker.example\n(I cannot guarantee"),
              std::wstring::npos);
    EXPECT_NE(english.find(L"Engine robustness validated with Korvel\nhttps://korvel.example/lib"), std::wstring::npos);
    EXPECT_NE(AboutText(2).find(L"\nЕлектронна адреса: mail@maker.example"), std::wstring::npos);
    EXPECT_NE(AboutText(0).find(L"\nE-mail: mail@maker.example"), std::wstring::npos);
    // Two links, each a run of its own; the e-mail address is none.
    int links = 0;
    for (const std::wstring& run : SplitTextAtLinks(english))
        links += run.rfind(L"https://", 0) == 0;
    EXPECT_EQ(links, 2);
    AboutSettings() = TAboutSettings();
}

TEST(AboutText, RunsAtLinks)
{
    const std::vector<std::wstring> runs = SplitTextAtLinks(L"See HTTP://a.b/c now\nhttps://x.y");
    EXPECT_EQ(runs, (std::vector<std::wstring>{L"See ", L"HTTP://a.b/c", L" now\n", L"https://x.y"}));
    EXPECT_EQ(SplitTextAtLinks(L"no links"), std::vector<std::wstring>{L"no links"});
    EXPECT_TRUE(SplitTextAtLinks(L"").empty());
}

}  // namespace
