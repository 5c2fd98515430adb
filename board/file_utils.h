// File functions shared by several subsystems: existence and size, whole-file
// reads, renames with retries, backup names, temporary collection files and
// the auto-save paths.
#pragma once

#include <cstdint>
#include <string>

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
