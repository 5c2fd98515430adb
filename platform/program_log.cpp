#include "platform/program_log.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>

namespace platform {

namespace {

std::mutex g_PathMutex;  // guards g_sLogPath
std::string g_sLogPath;

}  // namespace

void SetGuiLogPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_PathMutex);
    g_sLogPath = path;
}

std::string GuiLogPath()
{
    std::lock_guard<std::mutex> lock(g_PathMutex);
    return g_sLogPath;
}

void LogGui(const char* format, const char* text)
{
    const std::string path = GuiLogPath();
    if (path.empty() || !format)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[128];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // The message is formatted first, so that the line reaches the file in
    // one write.
    char message[2048];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    if (text)
        std::snprintf(message, sizeof message, format, text);
    else
        std::snprintf(message, sizeof message, format);
#pragma GCC diagnostic pop
    char line[2300];
    std::snprintf(line, sizeof line, "%s, %d: %s\n", stamp, static_cast<int>(getpid()), message);
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return;
    std::fputs(line, file);
    std::fclose(file);
}

}  // namespace platform
