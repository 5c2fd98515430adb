#include "platform/ui/message.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/text_utils.h"

namespace platform::ui {

namespace {

std::mutex g_BackendMutex;  // guards g_Backend and g_LogSink
TMessageBoxBackend g_Backend;
TLogSink g_LogSink;
std::atomic<int> g_nHeadlessAnswer{IDYES};
std::atomic<bool> g_bGuiThreadSet{false};
std::thread::id g_GuiThread;  // written once before g_bGuiThreadSet

int HeadlessMessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    std::fprintf(stderr, "[%s] %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
    unsigned buttons = flags & 0xF;
    if (buttons == MB_YESNO)
        return g_nHeadlessAnswer.load() == IDNO ? IDNO : IDYES;
    if (buttons == MB_OKCANCEL)
        return g_nHeadlessAnswer.load() == IDCANCEL ? IDCANCEL : IDOK;
    return IDOK;
}

}  // namespace

TMessageBoxBackend SetMessageBoxBackend(TMessageBoxBackend backend)
{
    std::lock_guard<std::mutex> lock(g_BackendMutex);
    std::swap(g_Backend, backend);
    return backend;
}

void SetHeadlessAnswer(int answer) { g_nHeadlessAnswer = answer; }

int ShowMessageBox(TWindowHandle owner, const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    TMessageBoxBackend backend;
    {
        std::lock_guard<std::mutex> lock(g_BackendMutex);
        backend = g_Backend;
    }
    if (backend)
        return backend(owner, text, caption, flags);
    return HeadlessMessageBox(text, caption, flags);
}

void SetGuiThread()
{
    g_GuiThread = std::this_thread::get_id();
    g_bGuiThreadSet = true;
}

bool IsGuiThread() { return g_bGuiThreadSet.load() && g_GuiThread == std::this_thread::get_id(); }

TLogSink SetProgramLogSink(TLogSink sink)
{
    std::lock_guard<std::mutex> lock(g_BackendMutex);
    std::swap(g_LogSink, sink);
    return sink;
}

void WriteProgramLog(const std::string& line)
{
    TLogSink sink;
    {
        std::lock_guard<std::mutex> lock(g_BackendMutex);
        sink = g_LogSink;
    }
    if (sink)
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// The program's one UTF-8 conversion serves the messages too.
std::string ToUtf8(const std::wstring& text) { return WideToUtf8(text); }

std::wstring FromUtf8(const std::string& text) { return Utf8ToWide(text.data(), text.size()); }

}  // namespace platform::ui

namespace platform::ui {

namespace {
std::atomic<TRepaintBackend> g_pRepaint{nullptr};
}

void SetRepaintBackend(TRepaintBackend backend) { g_pRepaint = backend; }

void RepaintAndPumpMessages(TWindowHandle window)
{
    if (TRepaintBackend backend = g_pRepaint.load())
        backend(window);
}

}  // namespace platform::ui
