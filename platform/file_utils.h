// File sizes, renames with retries, ".BAK" rotation, the one writer of whole
// files, process identity, and the program's own file services on top of
// them: whole-file reads, temporary collection files and the auto-save paths.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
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
// name path + ".BAK" + n, n from 1. Returns the name the file got, empty when
// there was no file or the rename failed.
std::wstring RotateBackupFile(const std::wstring& path, bool deleteOld);

// What a save does with the file it replaces.
enum class TPreviousFile : uint8_t {
    Replace,           // no backup
    BackUp,            // RotateBackupFile(path, true): the old .BAK goes
    BackUpKeepingOld,  // RotateBackupFile(path, false): the old .BAK stays
};

enum class TWriteResult : uint8_t {
    Written,
    NotOpened,    // the temporary file could not be created (folder missing, no right)
    NotWritten,   // the filler gave up, or a write, the flush or the close failed (a full disk)
    NotReplaced,  // the backup or the final rename failed
};

// Writes into the open temporary file; false gives the save up. It may also
// throw: the temporary file goes and the exception passes on.
using TFileFiller = std::function<bool(std::FILE* file)>;

// The one writer of the program's data files: the filler writes a temporary
// file beside `path`, which is flushed to the disk and checked (every write,
// the flush and the close); only then is the previous file backed up as
// `previous` says and the temporary file renamed over `path`. A save that
// fails at any step removes its temporary file and leaves the previous file
// and its backups as they were.
TWriteResult WriteWholeFile(const std::wstring& path, TPreviousFile previous, const TFileFiller& fill);
// The same for bytes at hand.
TWriteResult WriteWholeFile(const std::wstring& path, TPreviousFile previous, const std::string& bytes);

uint32_t GetCurrentProcessId();
// What tells this process from an earlier one that had the same id: its start
// time in clock ticks after boot with the boot's id, or a random token where
// that cannot be read.
const std::string& GetCurrentProcessStartStamp();
// The same stamp of another process; empty when it cannot be read.
std::string GetProcessStartStamp(uint32_t processId);
// The process exists and has not ended.
bool IsProcessRunning(uint32_t processId);
// Full path of the executable of a process, empty when it cannot be read.
std::wstring GetProcessModulePath(uint32_t processId);

}  // namespace platform

// The program's file services, shared by several subsystems. The platform
// functions above answer under their global names too.

// The program directory recorded at start (the current directory).
extern std::wstring ProgramDirectory;

// A wide path as the file system's narrow (UTF-8) path.
inline std::string NativePath(const std::wstring& path) { return platform::PathToUtf8(path); }
inline bool FileExists(const std::wstring& path) { return platform::IsRegularFile(path); }
using platform::GetFileSize64;
using platform::GetProcessModulePath;
using platform::RenameWithRetries;
using platform::RotateBackupFile;

bool DirectoryExistsCached(const std::wstring& path);
// Reads the whole file into a malloc'ed buffer (16 spare bytes at the end).
bool ReadWholeFileW(const std::wstring& path, char*& buffer, int64_t& length);
// Reads the whole file into a string; false when it cannot be opened or read.
bool ReadFileToString(const std::wstring& path, std::string& text);
void RotateRegressionLog();
// Moves F to F.BAK, an old F.BAK deleted first.
void RotateBackupFileW(const std::wstring& path);
// Rewrites the file with every byte widened to two (the byte, then 0); the
// original bytes go to holdPath (an old holdPath rotated away first). False,
// with the file as it was, when the file cannot be read or written.
bool WidenFileToWords(const std::wstring& path, const std::wstring& holdPath);
// Creates "tmp/<name><k>.cp" (".cpx" with appendX) with the first free k,
// holding the text after a "UTF-8" line when text is given; name becomes the
// path. False when it cannot be written whole.
bool WriteTempCollectionFile(std::string& name, const std::wstring* text, bool appendX);
std::wstring AutoSaveCollectionPath();
std::wstring AutoSaveRegisterPath();
// The record of the AutoSave: AutoSaveRegisterPath() + ".ini".
std::wstring AutoSaveRecordPath();
// Moves the AutoSave register file to ".BAK" (an old .BAK deleted first).
// With onlyWrittenByThisProcess, only when its record names this process by
// its id and its start stamp: a bare id may be a later process's.
void RetireAutoSaveFile(bool onlyWrittenByThisProcess);
