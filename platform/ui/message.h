// Message boxes and the program log line, as the engine and register code
// see them. The window installs its own backend; without one the headless
// backend prints the message on stderr and answers by its policy.
#pragma once

#include <functional>
#include <string>

namespace platform::ui {

using TWindowHandle = void*;

// Buttons and icons of a message box (values as the window backend expects).
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using TMessageBoxBackend =
    std::function<int(TWindowHandle owner, const std::wstring& text, const std::wstring& caption, unsigned flags)>;

// Installs a backend (null: the headless one). Returns the former backend.
TMessageBoxBackend SetMessageBoxBackend(TMessageBoxBackend backend);
// Headless policy: the answer given to questions (IDYES by default).
void SetHeadlessAnswer(int answer);

int ShowMessageBox(TWindowHandle owner, const std::wstring& text, const std::wstring& caption, unsigned flags);

// The thread that runs the window; message boxes may block only there.
void SetGuiThread();
bool IsGuiThread();

// A line of the program log. Without an installed sink it goes to stderr.
using TLogSink = std::function<void(const std::string& line)>;
TLogSink SetProgramLogSink(TLogSink sink);
void WriteProgramLog(const std::string& line);

// UTF-8 <-> wide text.
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

}  // namespace platform::ui

namespace platform::ui {

// Invalidates the window (no erase), paints it and dispatches its pending
// messages; long operations on the window's thread call it to stay alive.
// Headless: nothing. The window installs the real one.
using TRepaintBackend = void (*)(TWindowHandle window);
void SetRepaintBackend(TRepaintBackend backend);
void RepaintAndPumpMessages(TWindowHandle window);

}  // namespace platform::ui
