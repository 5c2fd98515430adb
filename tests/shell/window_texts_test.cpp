// The window's texts without a window: the status line's seconds, the solve
// clock and the command table in the three languages.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/window_texts.h"

TEST(WindowTexts, ElapsedSecondsKeepFewerDigitsAsTheTimeGrows)
{
    const struct {
        uint64_t ms;
        const char* text;
    } cases[] = {
        {0, "0"},      {42, "0.042"},   {999, "0.999"},  {1000, "1"},     {12345, "12.34"}, {12005, "12"},
        {59999, "59.99"}, {75749, "75.7"}, {599999, "599.9"}, {600000, "600"}, {605500, "605"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatElapsedSeconds(c.ms), c.text) << c.ms;
}

TEST(WindowTexts, ClockShowsHoursOnlyFromAnHourOn)
{
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"},
                 {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatSolveClock(c.seconds), c.text) << c.seconds;
}

TEST(WindowTexts, StatusLineOfAFinishedSearch)
{
    EXPECT_EQ(SolveStatusText("Qd7-e8", 42, ""), "Qd7-e8 (0.042 sec.)");
    EXPECT_EQ(SolveStatusText("Qd7-e8", 12345, "; threat: Qe8-e7 (#2)"), "Qd7-e8 (12.34 sec.); threat: Qe8-e7 (#2)");
}

TEST(WindowTexts, StatusLineOfBlacksDefence)
{
    struct TCase {
        TDefenceOutcome m_Outcome;
        bool m_bStopped;
        const char* m_sText;
    };
    for (const TCase& c : {
             TCase{TDefenceOutcome::OnlyReply, false, "The only reply: Ke5"},
             TCase{TDefenceOutcome::AllMated, false, "Not found any defence against mate. The best looks: Ke5"},
             TCase{TDefenceOutcome::Refuted, false, "Mate in the requested stipulation was refuted with: Ke5"},
             TCase{TDefenceOutcome::Refuted, true,
                   "Mate in the requested stipulation was refuted with: Ke5 (stopped by user)"},
         })
        EXPECT_EQ(DefenceStatusText(c.m_Outcome, "Ke5", c.m_bStopped), c.m_sText);
}

TEST(WindowTexts, EveryCommandHasItsTextInEachLanguage)
{
    std::set<uint16_t> ids;
    for (const TCommand& command : CommandTable()) {
        EXPECT_TRUE(ids.insert(command.m_nId).second) << "id " << command.m_nId << " twice";
        for (int language : {0, 1, 2})
            EXPECT_STRNE(SelectLangText(command.m_Text, language), "") << command.m_nId;
        EXPECT_EQ(FindCommand(command.m_nId), &command);
    }
    EXPECT_EQ(FindCommand(9999), nullptr);
    const TCommand* solve = FindCommand(CMD_SOLVE);
    ASSERT_NE(solve, nullptr);
    EXPECT_STREQ(SelectLangText(solve->m_Text, 1), "&Solve problem\tF5");
    EXPECT_STREQ(solve->m_pShortcut, "F5");
    // Any language id other than 0 and 2 is English.
    EXPECT_STREQ(SelectLangText(solve->m_Text, 7), "&Solve problem\tF5");
    EXPECT_STREQ(PopupCaption(POPUP_FILE, 0), "&Plik");
    EXPECT_STREQ(PopupCaption(POPUP_FILE, 1), "&File");
    EXPECT_STREQ(PopupCaption(POPUP_FILE, 2), "Ф&айл");
}

TEST(WindowTexts, MinimizingToTheNotificationArea)
{
    struct Case {
        int option;
        bool ctrl;
        bool tray;
    };
    for (const Case& c : {Case{0, false, false}, Case{0, true, false}, Case{1, false, true}, Case{1, true, true},
                          Case{2, false, false}, Case{2, true, true}, Case{7, true, true}})
        EXPECT_EQ(MinimizeGoesToTray(c.option, c.ctrl), c.tray) << c.option << " " << c.ctrl;
    EXPECT_STREQ(TrayRestoreText(1), "Restore");
    EXPECT_STREQ(TrayRestoreText(0), "Przywróć");
}
