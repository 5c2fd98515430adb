#include "platform/file_utils.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ini_file.h"
#include "platform/sync.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"

namespace platform {

namespace {

// The folder part of a narrow path ("." when it has none).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the renames in a folder last through a power cut; a folder that
// cannot be opened this way (some file systems) is left to the system.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A new, empty temporary file beside the target (so that the final rename
// stays on one file system), opened for writing; null when none can be made.
std::FILE* CreateTemporaryBeside(const std::string& target, std::string& temporary)
{
    static std::atomic<uint32_t> s_nSerial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(s_nSerial++);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        // The new file keeps the access rights of the one it replaces.
        struct stat st;
        if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::fchmod(fd, st.st_mode & 07777);
        std::FILE* file = ::fdopen(fd, "wb");
        if (!file) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        return file;
    }
    return nullptr;
}

// Flushes the file to the disk and closes it; false when any step failed.
bool FlushAndClose(std::FILE* file)
{
    bool ok = std::ferror(file) == 0 && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace

std::string PathToUtf8(const std::wstring& path) { return WideToUtf8(path); }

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

std::wstring RotateBackupFile(const std::wstring& path, bool deleteOld)
{
    if (!IsRegularFile(path))
        return std::wstring();
    std::wstring backup = path + L".BAK";
    if (deleteOld && IsRegularFile(backup))
        DeleteFile(backup);
    struct stat st;
    for (int n = 1; ::stat(PathToUtf8(backup).c_str(), &st) == 0 && n < 1000; ++n)
        backup = path + L".BAK" + std::to_wstring(n);
    if (::rename(PathToUtf8(path).c_str(), PathToUtf8(backup).c_str()) != 0)
        return std::wstring();
    return backup;
}

TWriteResult WriteWholeFile(const std::wstring& path, TPreviousFile previous, const TFileFiller& fill)
{
    const std::string target = PathToUtf8(path);
    std::string temporary;
    std::FILE* file = CreateTemporaryBeside(target, temporary);
    if (!file)
        return TWriteResult::NotOpened;

    // 1. The new content, whole and on the disk, before anything is moved.
    bool filled;
    try {
        filled = fill(file);
    } catch (...) {
        std::fclose(file);
        ::unlink(temporary.c_str());
        throw;
    }
    const bool flushed = FlushAndClose(file);
    if (!filled || !flushed) {
        ::unlink(temporary.c_str());
        return TWriteResult::NotWritten;
    }

    // 2. The previous file to its backup name, then the new one in its place;
    // a failed rename puts the previous file back.
    std::wstring backup;
    if (previous != TPreviousFile::Replace && IsRegularFile(path)) {
        backup = RotateBackupFile(path, previous == TPreviousFile::BackUp);
        if (backup.empty()) {
            ::unlink(temporary.c_str());
            return TWriteResult::NotReplaced;
        }
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        if (!backup.empty())
            ::rename(PathToUtf8(backup).c_str(), target.c_str());
        ::unlink(temporary.c_str());
        return TWriteResult::NotReplaced;
    }
    SyncFolder(FolderOf(target));
    return TWriteResult::Written;
}

TWriteResult WriteWholeFile(const std::wstring& path, TPreviousFile previous, const std::string& bytes)
{
    return WriteWholeFile(path, previous, [&bytes](std::FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

std::string GetProcessStartStamp(uint32_t processId)
{
    const auto readStart = [](const std::string& path) {
        std::string text;
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            char block[1024];
            text.assign(block, std::fread(block, 1, sizeof block, file));
            std::fclose(file);
        }
        return text;
    };
    // Field 22 of /proc/<id>/stat, ticks from boot to the start of the
    // process; the name in field 2 may hold spaces and parentheses, so
    // the count starts after its last ')'. The boot's id tells the same
    // start time of another boot apart.
    const std::string stat = readStart("/proc/" + std::to_string(processId) + "/stat");
    std::string boot = readStart("/proc/sys/kernel/random/boot_id");
    while (!boot.empty() && (boot.back() == '\n' || boot.back() == '\r'))
        boot.pop_back();
    const size_t close = stat.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(stat.substr(close + 1));
        std::string field;
        int index = 2;
        while (fields >> field && ++index < 22) {
        }
        if (index == 22 && !field.empty() && field.find_first_not_of("0123456789") == std::string::npos)
            return boot.empty() ? field : field + "@" + boot;
    }
    return std::string();
}

const std::string& GetCurrentProcessStartStamp()
{
    static const std::string stamp = [] {
        std::string own = GetProcessStartStamp(GetCurrentProcessId());
        if (!own.empty())
            return own;
        std::random_device random;
        const uint64_t token = (static_cast<uint64_t>(random()) << 32) ^ random();
        char text[24];
        std::snprintf(text, sizeof text, "r%016llx", static_cast<unsigned long long>(token));
        return std::string(text);
    }();
    return stamp;
}

bool IsProcessRunning(uint32_t processId)
{
    if (processId == 0)
        return false;
    // A zombie has ended though its id is still taken.
    const std::string stat = [processId] {
        std::string text;
        if (std::FILE* file = std::fopen(("/proc/" + std::to_string(processId) + "/stat").c_str(), "rb")) {
            char block[512];
            text.assign(block, std::fread(block, 1, sizeof block, file));
            std::fclose(file);
        }
        return text;
    }();
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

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

namespace fs = std::filesystem;

namespace {

platform::TCriticalSection g_csDirectoryCache(4000);
std::map<std::wstring, bool> g_DirectoryCache;  // guarded by g_csDirectoryCache

std::wstring SavedRegisterFolder() { return ProgramDirectory + L"/SavedTmpRegisterData/"; }

std::wstring CurrentDirectory()
{
    std::error_code error;
    const auto path = fs::current_path(error);
    return error ? std::wstring(L".") : path.wstring();
}

}  // namespace

std::wstring ProgramDirectory = CurrentDirectory();

bool DirectoryExistsCached(const std::wstring& path)
{
    {
        platform::TCriticalSectionLock lock(g_csDirectoryCache);
        const auto it = g_DirectoryCache.find(path);
        if (it != g_DirectoryCache.end())
            return it->second;
    }
    std::error_code error;
    const bool exists = fs::is_directory(fs::path(NativePath(path)), error);
    platform::TCriticalSectionLock lock(g_csDirectoryCache);
    g_DirectoryCache.emplace(path, exists);
    return exists;
}

bool ReadWholeFileW(const std::wstring& path, char*& buffer, int64_t& length)
{
    const int64_t size = GetFileSize64(path);
    if (size <= 0)
        return false;
    if (!buffer || length < size) {
        char* grown = static_cast<char*>(std::realloc(buffer, static_cast<size_t>(size) + 16));
        if (!grown)
            return false;
        buffer = grown;
        length = size;
    }
    std::FILE* file = std::fopen(NativePath(path).c_str(), "rb");
    if (!file)
        return false;
    const size_t read = std::fread(buffer, 1, static_cast<size_t>(length), file);
    std::fclose(file);
    return static_cast<int64_t>(read) == length;
}

bool ReadFileToString(const std::wstring& path, std::string& text)
{
    std::FILE* file = std::fopen(NativePath(path).c_str(), "rb");
    if (!file)
        return false;
    text.clear();
    char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

void RotateRegressionLog()
{
    RenameWithRetries(L"RegressionTest.log", L"RegressionTest.log.BAK", 3);
}

void RotateBackupFileW(const std::wstring& path) { RotateBackupFile(path, true); }

bool WidenFileToWords(const std::wstring& path, const std::wstring& holdPath)
{
    std::FILE* in = std::fopen(NativePath(path).c_str(), "rb");
    if (!in)
        return false;
    constexpr size_t kInSize = 16u << 20;
    std::unique_ptr<unsigned char[]> input(new (std::nothrow) unsigned char[kInSize]);
    std::unique_ptr<unsigned char[]> output(new (std::nothrow) unsigned char[2 * kInSize]);
    if (!input || !output) {
        std::fclose(in);
        return false;
    }
    // The original's second name keeps its bytes when the widened file takes
    // the first; both go only after the widened file is whole.
    const std::string hold = NativePath(holdPath);
    const auto widen = [&](std::FILE* out) {
        size_t n;
        while ((n = std::fread(input.get(), 1, kInSize, in)) > 0) {
            for (size_t i = 0; i < n; ++i) {
                output[2 * i] = input[i];
                output[2 * i + 1] = 0;
            }
            if (std::fwrite(output.get(), 2, n, out) != n)
                return false;
        }
        if (std::ferror(in))
            return false;
        if (FileExists(holdPath))
            RotateBackupFile(holdPath, false);
        return ::link(NativePath(path).c_str(), hold.c_str()) == 0;
    };
    const platform::TWriteResult result = platform::WriteWholeFile(path, platform::TPreviousFile::Replace, widen);
    std::fclose(in);
    return result == platform::TWriteResult::Written;
}

bool WriteTempCollectionFile(std::string& name, const std::wstring* text, bool appendX)
{
    std::error_code error;
    if (!fs::is_directory("tmp", error))
        fs::create_directory("tmp", error);
    std::string path;
    for (int k = 1;; ++k) {
        path = "tmp/" + name + std::to_string(k) + ".cp" + (appendX ? "x" : "");
        if (!fs::is_regular_file(path, error))
            break;
    }
    const std::string body = text ? "UTF-8\n\n" + WideToUtf8(*text) : std::string();
    if (platform::WriteWholeFile(Utf8ToWide(path.data(), path.size()), platform::TPreviousFile::Replace, body) !=
        platform::TWriteResult::Written)
        return false;
    name = path;
    return true;
}

std::wstring AutoSaveCollectionPath() { return SavedRegisterFolder() + L"AutoSave.cp"; }
std::wstring AutoSaveRegisterPath() { return SavedRegisterFolder() + L"AutoSave.tmpReg"; }
std::wstring AutoSaveRecordPath() { return AutoSaveRegisterPath() + L".ini"; }

void RetireAutoSaveFile(bool onlyWrittenByThisProcess)
{
    const std::wstring autoSave = AutoSaveRegisterPath();
    if (!FileExists(autoSave))
        return;
    if (onlyWrittenByThisProcess) {
        const std::string record = NativePath(AutoSaveRecordPath());
        const long long writer = platform::GetPrivateProfileInt("AutoSave", "ProcessId", -1, record);
        const std::string stamp = platform::GetPrivateProfileString("AutoSave", "ProcessStartTime", "", record);
        if (writer != static_cast<long long>(platform::GetCurrentProcessId()) ||
            stamp != platform::GetCurrentProcessStartStamp())
            return;
    }
    RotateBackupFile(autoSave, true);
}
