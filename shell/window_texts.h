// The window's texts that need no window: the command table with its menu
// texts in the three languages, and the formats of the solve's status line
// and clock. The window (app/) builds its menus and status line from them;
// the tests check them without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One text in the three languages of the program (UTF-8).
struct TLangText {
    const char* m_pPolish;
    const char* m_pUkrainian;
    const char* m_pEnglish;
};
// 0 gives the Polish text, 2 the Ukrainian one, any other value English.
const char* SelectLangText(const TLangText& text, int languageId);

// Command ids of the menus and accelerators.
enum : uint16_t {
    CMD_OPEN_SAMPLES = 121,
    CMD_OPEN_FILE = 122,
    CMD_EXIT = 129,
    CMD_SOLVE = 140,
    CMD_SOLVE_ALL = 141,
    CMD_STOP = 142,
    CMD_PAUSE = 143,
    CMD_RESUME = 144,
    CMD_NEXT_PROBLEM = 145,
    CMD_POSITION_INFORMATION = 175,
    CMD_GLOBAL_REGISTER_STATUS = 180,
    CMD_PREVIOUS_PROBLEM = 146,
    CMD_REGRESSION = 184,
    CMD_FLIP_BOARD = 190,
    CMD_QUICK_REGRESSION = 215,
    CMD_LANG_POLISH = 285,
    CMD_LANG_ENGLISH = 286,
    CMD_LANG_UKRAINIAN = 287,
};

// Top-level popups of the menu bar, by position.
enum TMenuPopup : int { POPUP_FILE = 0, POPUP_PROBLEM = 2, POPUP_VIEW = 3, POPUP_ADVANCED = 5, POPUP_LANGUAGE = 8 };

struct TCommand {
    uint16_t m_nId;
    TMenuPopup m_Popup;
    TLangText m_Text;       // "\t" separates the accelerator hint
    const char* m_pShortcut;  // key sequence of the accelerator, or empty
};

// The commands the window's menus carry, in menu order.
const std::vector<TCommand>& CommandTable();
const TCommand* FindCommand(uint16_t id);
// Caption of a top-level popup. The Language popup keeps its own texts.
const char* PopupCaption(TMenuPopup popup, int languageId);

// Minimising the window hides it in the notification area: option
// MinimizeToTray 0 never, 1 always, any other value only while Ctrl is held.
bool MinimizeGoesToTray(int option, bool ctrlHeld);
// The notification-area menu's item that shows the window again.
const char* TrayRestoreText(int languageId);

// Seconds of a solve's elapsed milliseconds as the status line writes them:
// the whole seconds, then a fraction of 3 digits below 1 s, 2 below 60 s,
// 1 below 600 s and none above, left out when its value is 0
// (42 -> "0.042", 12345 -> "12.34", 12005 -> "12", 605500 -> "605").
std::string FormatElapsedSeconds(uint64_t milliseconds);
// The solve clock: "m:ss" below an hour, "h:mm:ss" from an hour on,
// nothing for a negative count.
std::string FormatSolveClock(int seconds);
// The status line of a finished search: moves + " (" + seconds + " sec.)"
// + the threat text (which brings its own "; ").
std::string SolveStatusText(const std::string& moves, uint64_t milliseconds, const std::string& threats);

// The status line after Black's best defence was found: the only legal
// reply, the best of defences that are all mated, or the defence that
// refutes the mate; " (stopped by user)" follows the moves of an
// interrupted search.
enum class TDefenceOutcome { OnlyReply, PreventsShortMate, AllMated, Refuted };
std::string DefenceStatusText(TDefenceOutcome outcome, const std::string& moves, bool stopped);

// Fixed status and message texts of the solve.
const char* InitialCheckStatusText();   // "Initial position type check..."
const char* StopPendingStatusText();    // "Stop pending..."
const char* EngineWaitStatusText();     // "...wait..."
const char* FromRegisterText();         // " (from register)", after an answer of the global register
const char* ErrorOccurredCaption();     // "An error occurred" (English only)
const char* NoSolutionText();           // "no solution"
// The message when Black's defence is asked for in a repeated position.
const char* RepetitionMessageText();
