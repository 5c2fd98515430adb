#include "shell/window_texts.h"

#include <cstdio>

const char* SelectLangText(const TLangText& text, int languageId)
{
    if (languageId == 0)
        return text.m_pPolish;
    if (languageId == 2)
        return text.m_pUkrainian;
    return text.m_pEnglish;
}

const std::vector<TCommand>& CommandTable()
{
    static const std::vector<TCommand> table = {
        {CMD_OPEN_SAMPLES, POPUP_FILE,
         {"&Otwórz przykładowe kompozycje (&sample_problems.cp)", "Відкрити приклади композицій (sample_problems.cp)",
          "&Open sample compositions (&sample_problems.cp)"},
         ""},
        {CMD_OPEN_FILE, POPUP_FILE,
         {"Otwórz plik z problemami szachowymi (.cp) ...\tCtrl+O",
          "Відкрити файл із шаховими задачами (.cp) ...\tCtrl+O",
          "Open file with chess problems (.cp) ...\tCtrl+O"},
         "Ctrl+O"},
        {CMD_EXIT, POPUP_FILE, {"&Zakończ", "Вихід", "E&xit"}, ""},
        {CMD_SOLVE, POPUP_PROBLEM,
         {"&Rozwiąż problem\tF5", "Розв'язати задачу\tF5", "&Solve problem\tF5"}, "F5"},
        {CMD_SOLVE_ALL, POPUP_PROBLEM,
         {"Znajdź &wszystkie rozwiązania (prawy klawisz na przycisku Start)\tShift+F5",
          "Знайти всі розв'язки (права клавіша на кнопці Старт)\tShift+F5",
          "Find &all solutions(right click on Start button)\tShift+F5"},
         "Shift+F5"},
        {CMD_STOP, POPUP_PROBLEM, {"Za&trzymaj rozwiązywanie", "Зупинити розв'язування", "&Stop solving"}, ""},
        {CMD_PAUSE, POPUP_PROBLEM, {"&Pauza (prawy klawisz)", "Пауза (права клавіша)", "&Pause (right click)"}, ""},
        {CMD_RESUME, POPUP_PROBLEM, {"&Wznów rozwiązywanie", "Відновити розв'язування", "&Resume solving"}, ""},
        {CMD_NEXT_PROBLEM, POPUP_PROBLEM,
         {"N&astępny problem\tStrzałka w prawo", "Наступна проблема\tCtrl+Shift+стрілка вправо",
          "&Next problem\tCtrl+Shift+Right arrow"},
         "Ctrl+Shift+Right"},
        {CMD_PREVIOUS_PROBLEM, POPUP_PROBLEM,
         {"&Poprzedni problem\tStrzałka w lewo", "Попередня проблема\tCtrl+Shift+стрілка вліво",
          "&Previous problem\tLeft arrow"},
         "Ctrl+Shift+Left"},
        {CMD_FLIP_BOARD, POPUP_VIEW, {"&Obróć szachownicę", "Повернути шахівницю", "&Rotate chessboard view"}, ""},
        {CMD_GLOBAL_REGISTER_STATUS, POPUP_ADVANCED,
         {"Pokaż bieżący stan globalnego rejestru (dane prekalkulowane w pamięci)",
          "Показати поточний стан глобального реєстру (попередньо обчислені дані в пам'яті)",
          "Display current status of global register (precalculated data in memory)"},
         ""},
        {CMD_POSITION_INFORMATION, POPUP_ADVANCED,
         {"&Informacja o pozycji\tCtrl+I", "Інформація про позицію\tCtrl+I", "&Information about position\tCtrl+I"},
         "Ctrl+I"},
        {CMD_REGRESSION, POPUP_ADVANCED,
         {"Uruchom test regresji (rozwiąż wszystkie problemy bieżącego pliku)",
          "Запустити регресійний тест (розв'язати всі задачі поточного файлу)",
          "Run regression test (solve all problems in the current file)"},
         ""},
        {CMD_QUICK_REGRESSION, POPUP_ADVANCED,
         {"Uruchom szybki test regresji (każdy problem najwyżej 64 s)",
          "Запустити швидкий регресійний тест (кожна задача не довше 64 с)",
          "Run quick regression test (solve single problem for no longer than 64 sec.)"},
         ""},
        // The Language popup names each language in itself, whatever the
        // language of the other menus.
        {CMD_LANG_POLISH, POPUP_LANGUAGE, {"&Polski", "&Polski", "&Polski"}, ""},
        {CMD_LANG_ENGLISH, POPUP_LANGUAGE, {"&English", "&English", "&English"}, ""},
        {CMD_LANG_UKRAINIAN, POPUP_LANGUAGE, {"Українськ&а", "Українськ&а", "Українськ&а"}, ""},
    };
    return table;
}

const TCommand* FindCommand(uint16_t id)
{
    for (const TCommand& command : CommandTable())
        if (command.m_nId == id)
            return &command;
    return nullptr;
}

const char* PopupCaption(TMenuPopup popup, int languageId)
{
    static const TLangText file{"&Plik", "Ф&айл", "&File"};
    static const TLangText problem{"P&roblem", "Проблема", "P&roblem"};
    static const TLangText view{"&Widok", "Вид", "&View"};
    static const TLangText advanced{"Z&aawansowane", "Додатково", "&Advanced"};
    static const TLangText language{"Język/Language", "Język/Language", "Język/Language"};
    switch (popup) {
    case POPUP_FILE: return SelectLangText(file, languageId);
    case POPUP_PROBLEM: return SelectLangText(problem, languageId);
    case POPUP_VIEW: return SelectLangText(view, languageId);
    case POPUP_ADVANCED: return SelectLangText(advanced, languageId);
    case POPUP_LANGUAGE: return SelectLangText(language, languageId);
    }
    return "";
}

std::string FormatElapsedSeconds(uint64_t milliseconds)
{
    const uint64_t seconds = milliseconds / 1000;
    const uint64_t rest = milliseconds % 1000;
    const int digits = seconds == 0 ? 3 : seconds < 60 ? 2 : seconds < 600 ? 1 : 0;
    static const unsigned divisors[] = {1000, 100, 10, 1};
    const unsigned fraction = digits ? static_cast<unsigned>(rest / divisors[digits]) : 0;
    std::string text = std::to_string(seconds);
    if (fraction != 0) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, ".%0*u", digits, fraction);
        text += buffer;
    }
    return text;
}

std::string FormatSolveClock(int seconds)
{
    if (seconds < 0)
        return "";
    char buffer[32];
    if (seconds >= 3600)
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%d:%02d", seconds / 60, seconds % 60);
    return buffer;
}

std::string SolveStatusText(const std::string& moves, uint64_t milliseconds, const std::string& threats)
{
    return moves + " (" + FormatElapsedSeconds(milliseconds) + " sec.)" + threats;
}

const char* InitialCheckStatusText() { return "Initial position type check..."; }
std::string DefenceStatusText(TDefenceOutcome outcome, const std::string& moves, bool stopped)
{
    const char* head = outcome == TDefenceOutcome::OnlyReply           ? "The only reply: "
                       : outcome == TDefenceOutcome::PreventsShortMate ? "The only reply that prevents short mate: "
                       : outcome == TDefenceOutcome::AllMated ? "Not found any defence against mate. The best looks: "
                                                              : "Mate in the requested stipulation was refuted with: ";
    return head + moves + (stopped ? " (stopped by user)" : "");
}

const char* StopPendingStatusText() { return "Stop pending..."; }
const char* EngineWaitStatusText() { return "...wait..."; }
const char* FromRegisterText() { return " (from register)"; }
const char* ErrorOccurredCaption() { return "An error occurred"; }
const char* NoSolutionText() { return "no solution"; }

bool MinimizeGoesToTray(int option, bool ctrlHeld) { return option == 1 || (option != 0 && ctrlHeld); }

const char* TrayRestoreText(int languageId)
{
    return SelectLangText({"Przywróć", "Відновити", "Restore"}, languageId);
}

const char* RepetitionMessageText()
{
    return "Program detected position repetition\nFor optimization reasons every postion repetition is treated as "
           "preventing mate and, thus, program terminates analysis in such case.";
}
