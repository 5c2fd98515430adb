// File sizes, renames with retries, ".BAK" rotation, process identity, and
// the program's own file services on top of them: whole-file reads, backup
// names, temporary collection files and the auto-save paths.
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

// The program's file services, shared by several subsystems.

// The program directory recorded at start (the current directory).
extern std::wstring ProgramDirectory;

// A wide path as the file system's narrow (UTF-8) path.
std::string NativePath(const std::wstring& path);

int64_t GetFileSize64(const std::wstring& path);
bool FileExists(const std::wstring& path);
bool DirectoryExistsCached(const std::wstring& path);
// Reads the whole file into a malloc'ed buffer (16 spare bytes at the end).
bool ReadWholeFileW(const std::wstring& path, char*& buffer, int64_t& length);
// Reads the whole file into a string; false when it cannot be opened or read.
bool ReadFileToString(const std::wstring& path, std::string& text);
int RenameWithRetries(const std::wstring& oldPath, const std::wstring& newPath, int retries);
void RotateRegressionLog();
// Moves F to F.BAK (or F.BAK1, F.BAK2, ... when F.BAK stays); with
// removeOldBackup the old F.BAK is deleted first.
void RotateBackupFile(const std::string& path, bool removeOldBackup);
void RotateBackupFileW(const std::wstring& path);
bool WidenFileToWords(const std::wstring& path, const std::wstring& holdPath);
bool WriteTempCollectionFile(std::string& name, const std::wstring* text, bool appendX);
std::wstring AutoSavePendingPath();
std::wstring AutoSaveCollectionPath();
std::wstring AutoSaveRegisterPath();
void RetireAutoSaveFile(bool onlyWrittenByThisProcess);
std::wstring GetProcessModulePath(uint32_t processId);
