#include "platform/file_utils.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sync.h"
#include "platform/ui/message.h"

namespace platform {

std::string PathToUtf8(const std::wstring& path) { return ui::ToUtf8(path); }

int64_t GetFileSize64(const std::wstring& path)
{
    struct stat st;
    if (::stat(PathToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

bool IsRegularFile(const std::wstring& path)
{
    struct stat st;
    return ::stat(PathToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteFile(const std::wstring& path) { return ::unlink(PathToUtf8(path).c_str()) == 0; }

int RenameWithRetries(const std::wstring& from, const std::wstring& to, uint32_t retries)
{
    int error = 0;
    for (uint32_t attempt = 0; attempt <= retries; ++attempt) {
        if (::rename(PathToUtf8(from).c_str(), PathToUtf8(to).c_str()) == 0)
            return 0;
        error = errno;
        if (attempt < retries)
            Sleep(attempt * 100);
    }
    return error;
}

void RotateBackupFile(const std::wstring& path, bool deleteOld)
{
    if (!IsRegularFile(path))
        return;
    std::wstring backup = path + L".BAK";
    if (deleteOld && IsRegularFile(backup))
        DeleteFile(backup);
    struct stat st;
    for (int n = 1; ::stat(PathToUtf8(backup).c_str(), &st) == 0 && n < 1000; ++n)
        backup = path + L".BAK" + std::to_wstring(n);
    ::rename(PathToUtf8(path).c_str(), PathToUtf8(backup).c_str());
}

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

std::wstring GetProcessModulePath(uint32_t processId)
{
    char buffer[2048];
    std::string link = "/proc/" + std::to_string(processId) + "/exe";
    ssize_t n = ::readlink(link.c_str(), buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::wstring();
    return ui::FromUtf8(std::string(buffer, static_cast<size_t>(n)));
}

}  // namespace platform
