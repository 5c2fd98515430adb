#include "platform/file_utils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ini_file.h"
#include "platform/sync.h"
#include "platform/text_utils.h"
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

namespace fs = std::filesystem;

namespace {

platform::TCriticalSection g_csDirectoryCache(4000);
std::map<std::wstring, bool> g_DirectoryCache;  // guarded by g_csDirectoryCache

fs::path ToPath(const std::wstring& path) { return fs::path(NativePath(path)); }

bool IsRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

int RenameOnce(const fs::path& from, const fs::path& to)
{
    return std::rename(from.c_str(), to.c_str());
}

std::wstring SavedRegisterFolder() { return ProgramDirectory + L"/SavedTmpRegisterData/"; }

std::wstring CurrentDirectory()
{
    std::error_code error;
    const auto path = fs::current_path(error);
    return error ? std::wstring(L".") : path.wstring();
}

}  // namespace

std::wstring ProgramDirectory = CurrentDirectory();

std::string NativePath(const std::wstring& path) { return WideToUtf8(path); }

int64_t GetFileSize64(const std::wstring& path) { return platform::GetFileSize64(path); }

bool FileExists(const std::wstring& path) { return platform::IsRegularFile(path); }

bool DirectoryExistsCached(const std::wstring& path)
{
    {
        platform::TCriticalSectionLock lock(g_csDirectoryCache);
        const auto it = g_DirectoryCache.find(path);
        if (it != g_DirectoryCache.end())
            return it->second;
    }
    std::error_code error;
    const bool exists = fs::is_directory(ToPath(path), error);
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

int RenameWithRetries(const std::wstring& oldPath, const std::wstring& newPath, int retries)
{
    return platform::RenameWithRetries(oldPath, newPath, static_cast<uint32_t>(retries < 0 ? 0 : retries));
}

void RotateRegressionLog()
{
    RenameWithRetries(L"RegressionTest.log", L"RegressionTest.log.BAK", 3);
}

void RotateBackupFile(const std::string& path, bool removeOldBackup)
{
    platform::RotateBackupFile(Utf8ToWide(path.data(), path.size()), removeOldBackup);
}

void RotateBackupFileW(const std::wstring& path)
{
    RotateBackupFile(NativePath(path), true);
}

bool WidenFileToWords(const std::wstring& path, const std::wstring& holdPath)
{
    const std::string p = NativePath(path), h = NativePath(holdPath);
    if (IsRegularFile(h))
        RotateBackupFile(h, false);
    if (RenameOnce(p, h) != 0)
        return false;
    auto restore = [&] {
        std::remove(p.c_str());
        RenameOnce(h, p);
    };
    std::FILE* in = std::fopen(h.c_str(), "rb");
    if (!in) {
        RenameOnce(h, p);
        return false;
    }
    std::FILE* out = std::fopen(p.c_str(), "wb");
    constexpr size_t kInSize = 16u << 20;
    std::unique_ptr<unsigned char[]> input(out ? new (std::nothrow) unsigned char[kInSize] : nullptr);
    std::unique_ptr<unsigned char[]> output(out ? new (std::nothrow) unsigned char[2 * kInSize] : nullptr);
    if (!out || !input || !output) {
        std::fclose(in);
        if (out)
            std::fclose(out);
        restore();
        return false;
    }
    size_t n;
    while ((n = std::fread(input.get(), 1, kInSize, in)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            output[2 * i] = input[i];
            output[2 * i + 1] = 0;
        }
        if (std::fwrite(output.get(), 2, n, out) != n) {
            std::fclose(in);
            std::fclose(out);
            restore();
            return false;
        }
    }
    std::fclose(in);
    std::fclose(out);
    return true;
}

bool WriteTempCollectionFile(std::string& name, const std::wstring* text, bool appendX)
{
    std::error_code error;
    if (!fs::is_directory("tmp", error))
        fs::create_directory("tmp", error);
    std::string path;
    for (int k = 1;; ++k) {
        path = "tmp/" + name + std::to_string(k) + ".cp" + (appendX ? "x" : "");
        if (!IsRegularFile(path))
            break;
    }
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return false;
    if (text) {
        const std::string body = "UTF-8\n\n" + WideToUtf8(*text);
        std::fwrite(body.data(), 1, body.size(), file);
    }
    std::fclose(file);
    name = path;
    return true;
}

std::wstring AutoSavePendingPath() { return SavedRegisterFolder() + L"AutoSavePending.tmp"; }
std::wstring AutoSaveCollectionPath() { return SavedRegisterFolder() + L"AutoSave.cp"; }
std::wstring AutoSaveRegisterPath() { return SavedRegisterFolder() + L"AutoSave.tmpReg"; }

void RetireAutoSaveFile(bool onlyWrittenByThisProcess)
{
    const std::wstring autoSave = AutoSaveRegisterPath();
    if (!FileExists(autoSave))
        return;
    if (onlyWrittenByThisProcess) {
        const long long writer = platform::GetPrivateProfileInt("AutoSave", "ProcessId", -1,
                                                                platform::PathToUtf8(autoSave + L".ini"));
        if (writer != static_cast<long long>(platform::GetCurrentProcessId()))
            return;
    }
    platform::DeleteFile(autoSave + L".BAK");
    RenameWithRetries(autoSave, autoSave + L".BAK", 10);
}

std::wstring GetProcessModulePath(uint32_t processId) { return platform::GetProcessModulePath(processId); }
