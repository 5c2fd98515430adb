#include "platform/ui/message.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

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

std::string ToUtf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring FromUtf8(const std::string& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else {
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        if (i + n > text.size()) {
            out += static_cast<wchar_t>(0xFFFD);
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out += ok ? static_cast<wchar_t>(cp) : static_cast<wchar_t>(0xFFFD);
        i += ok ? n : 1;
    }
    return out;
}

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
