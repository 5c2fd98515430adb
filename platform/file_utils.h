// File sizes, renames with retries, ".BAK" rotation and process identity.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Paths are wide text; the file system sees them as UTF-8.
std::string PathToUtf8(const std::wstring& path);

// Size of the file in bytes, -1 when it cannot be opened or measured.
int64_t GetFileSize64(const std::wstring& path);
// True when a regular file (not a folder) exists at the path.
bool IsRegularFile(const std::wstring& path);
bool DeleteFile(const std::wstring& path);
// Renames; after failed attempt i sleeps i * 100 ms, at most `retries` more
// tries. 0 on success, else the last error code.
int RenameWithRetries(const std::wstring& from, const std::wstring& to, uint32_t retries);
// When a file exists at the path, renames it to path + ".BAK"; with deleteOld
// an old .BAK goes first; a .BAK still in the way gives the first free
// name path + ".BAK" + n, n from 1.
void RotateBackupFile(const std::wstring& path, bool deleteOld);

uint32_t GetCurrentProcessId();
// Full path of the executable of a process, empty when it cannot be read.
std::wstring GetProcessModulePath(uint32_t processId);

}  // namespace platform
