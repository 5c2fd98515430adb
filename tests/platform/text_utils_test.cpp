#include <gtest/gtest.h>

#include "platform/text_utils.h"

namespace {

TEST(TextUtils, TrimSplitAndTokens)
{
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks("\t a \t"), "\t a \t");
    EXPECT_EQ(TrimBlanks("  a b "), "a b");
    std::vector<std::wstring> wide;
    SplitWideString(L",a,,b,", wide, L',');
    EXPECT_EQ(wide, (std::vector<std::wstring>{L"", L"a", L"", L"b"}));
    std::vector<std::string> narrow{"x"};
    SplitString(",a,,b,", ',', narrow);
    EXPECT_EQ(narrow, (std::vector<std::string>{"x", "", "a", "", "b", ""}));
    std::vector<std::string> pieces;
    SplitByDelimiters("a;b,,c", pieces, ";,");
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "", "c"}));
    const std::string text = "  ab  cd  ";
    const char* cursor = nullptr;
    EXPECT_EQ(NextToken(text, cursor), "ab");
    EXPECT_EQ(NextToken(text, cursor), "cd");
    EXPECT_EQ(NextToken(text, cursor), "");
    const std::string empty;
    cursor = nullptr;
    EXPECT_EQ(NextToken(empty, cursor), "");
}

TEST(TextUtils, NumbersAndLanguageTexts)
{
    EXPECT_EQ(IntToTextPadded(7, 3), "007");
    EXPECT_EQ(IntToTextPadded(7, 0), "7");
    EXPECT_EQ(PadTwoDigits("5"), "05");
    EXPECT_EQ(PadTwoDigits(""), "00");
    EXPECT_EQ(StripMoveNumbers("1.e2-e4 e7-e5 2.Ng1-f3"), "e2-e4 e7-e5 Ng1-f3");
    EXPECT_EQ(StripMoveNumbers("0-0 1.e2-e4"), "0-0 e2-e4");
    const int saved = LanguageId;
    LanguageId = 1;
    EXPECT_EQ(MateKindSuffix(2), L" model mate");
    EXPECT_EQ(MateKindSuffix(5), L" model mate");
    EXPECT_EQ(MateKindSuffix(3), L" ideal mate");
    EXPECT_EQ(MateKindSuffix(1), L"");
    LanguageId = 0;
    EXPECT_EQ(MateKindSuffix(3), L" mat idealny");
    LanguageId = saved;
    LastReportedHeuristics = 0x1200;
    EXPECT_EQ(SpecialHeuristicsHexText(), "1200h");
}

TEST(TextUtils, DescriptionProbes)
{
    EXPECT_TRUE(LooksLikeFenPlacement(L"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
    EXPECT_TRUE(LooksLikeFenPlacement(L"k7/8/8/8/8/8/8/K7 w - - 0 1"));
    EXPECT_FALSE(LooksLikeFenPlacement(L"8/8/8/8/8/8/8/8"));
    EXPECT_EQ(FindYearInText(L"Journal 1995", 0), 7);
    EXPECT_EQ(FindYearInText(L"no year 995", 0), -1);
    EXPECT_EQ(WordAfterColon(L"Meson:  1234 x"), L"1234");
}

TEST(TextUtils, ShiftsFenPlacements)
{
    uint8_t off = 0;
    EXPECT_EQ(ShiftFenPlacement("k7/8/8/8/8/8/8/K7", EFenShift::Up, off), "8/8/8/8/8/8/K7/8");
    EXPECT_EQ(off, 1);
    EXPECT_EQ(ShiftFenPlacement("k7/8/8/8/8/8/8/K7", EFenShift::TowardH, off), "1k6/8/8/8/8/8/8/1K6");
    EXPECT_EQ(off, 0);
    EXPECT_EQ(ShiftFenPlacement("k7/8/8/8/8/8/8/K7", EFenShift::TowardA, off), "8/8/8/8/8/8/8/8");
    EXPECT_EQ(off, 2);
    EXPECT_EQ(ShiftFenPlacement("k7/8/8/8/8/8/8/K7", EFenShift::Down, off), "8/k7/8/8/8/8/8/8");
    EXPECT_EQ(off, 1);
    EXPECT_EQ(ShiftFenPlacement("7k/8/8/8/8/8/8/3K3R", EFenShift::TowardH, off), "8/8/8/8/8/8/8/4K3");
    EXPECT_EQ(off, 2);
    EXPECT_EQ(ShiftFenPlacement("8", EFenShift::Up, off), "");
}

TEST(TextUtils, CutsTextRuns)
{
    std::vector<TTextRun> runs(2);
    MakeTextRunRecord(runs[0], L"Study ", "", L"");
    MakeTextRunRecord(runs[1], L"P123", "https://example.invalid/P123", L"");
    auto copy = runs;
    EXPECT_TRUE(CutTextRunsToText(copy, L"Study P1", false));
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1].m_sText, L"P1");
    copy = runs;
    EXPECT_FALSE(CutTextRunsToText(copy, L"Stu", false));
    EXPECT_TRUE(CutTextRunsToText(copy, L"Stu", true));
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].m_sText, L"Stu");
}

TEST(TextUtils, DecodesUtf8AndWindows1250)
{
    const std::string utf8 = "Zażółć gęślą jaźń";
    EXPECT_TRUE(IsValidUtf8(utf8.data(), utf8.size()));
    const std::wstring wide = ToWide(utf8);
    EXPECT_EQ(ToNarrow(wide), utf8);
    // The same words in Windows-1250.
    const std::string cp1250 = "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1";
    EXPECT_FALSE(IsValidUtf8(cp1250.data(), cp1250.size()));
    EXPECT_EQ(Cp1250ToWide(cp1250.data(), cp1250.size()), wide);
    EXPECT_EQ(TextFileToUtf8(cp1250), utf8);
    EXPECT_EQ(Utf8ToWide("\xC3", 1), std::wstring(1, static_cast<wchar_t>(0xFFFD)));
}

}  // namespace
