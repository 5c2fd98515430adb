// The info panel's texts: register memory, the pass, the frame's dashes and
// shortened author names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/info_panel_texts.h"

namespace {

TEST(InfoPanelTexts, MemoryAndPass)
{
    EXPECT_EQ(RegisterMemoryText(1500000), "TR=188MB");
    EXPECT_EQ(RegisterMemoryText(10000000), "TR=1.2GB");
    EXPECT_EQ(FormatMemorySize(0), "0MB");
    EXPECT_EQ(FormatMemorySize(999ull << 20), "999MB");
    EXPECT_EQ(FormatMemorySize(1024ull << 20), "1.0GB");
    EXPECT_EQ(PassText(1, 1, 0x200, true), "Pass 1b SH(200h) Safe mode ON ");
    EXPECT_EQ(PassText(2, 1, 0, false), "Pass 2 ");
    EXPECT_EQ(PassText(1, 0, 0x100000, false), "Pass 1 SH(100000h) ");
}

TEST(InfoPanelTexts, DashLengthClosesTheFrame)
{
    const std::vector<std::pair<int, int>> cases = {{984, 16}, {1600, 16}, {300, 15}, {238, 17}, {50, 16}};
    for (const auto& [perimeter, dash] : cases)
        EXPECT_EQ(DashLength(perimeter), dash) << perimeter;
}

TEST(InfoPanelTexts, AuthorNamesShortened)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"Jan Kowalski", L"J. Kowalski"},
        {L"Jan Maria Kowalski", L"J. M. Kowalski"},
        {L"Kowalski", L"Kowalski"},
        {L"Jan Nowak-Zielinski", L"J. Nowak-Zielinski"},
        {L"Jo Smith", L"Jo Smith"},                   // a name of two letters stays
        {L"jan kowalski", L"jan kowalski"},           // no capitalised surname
        {L"Jan -Kowalski", L"Jan -Kowalski"},         // a hyphen first is no surname
    };
    for (const auto& [name, shortened] : cases)
        EXPECT_EQ(AbbreviatePersonName(name), shortened);
    EXPECT_EQ(AbbreviateNameList(L"Jan Kowalski, Piotr Nowak"), L"J. Kowalski, P. Nowak");
    EXPECT_EQ(AbbreviateNameList(L"Jan Kowalski 1990, Piotr Nowak"), L"Jan Kowalski 1990, Piotr Nowak");
    EXPECT_EQ(AbbreviateNameList(L"Jan Kowalski, Piotr Nowak 1990, Adam Zielinski"),
              L"J. Kowalski, Piotr Nowak 1990, Adam Zielinski");
}

}  // namespace
