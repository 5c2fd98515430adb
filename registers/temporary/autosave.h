// The AutoSave of a long analysis: the register file, its ".BAK", the .ini
// record and a one-problem collection, in "SavedTmpRegisterData" of the
// program directory (which the program does not create).
#pragma once

#include <string>

struct TChessProblem;
class TAggregatedTemporaryChessboardRegister;

std::wstring GetAutoSaveFileName();

// When the auto-save file exists: with onlyIfOwn, only when its record names
// this process by its id and its start stamp (a crashed process's AutoSave
// stays for the user even when a later process gets the same id); then it
// becomes ".BAK" (an old .BAK deleted first).
void BackUpAutoSaveFile(bool onlyIfOwn);

// The AutoSave step of a purge: saves when the interval has passed since the
// start of the solve or the last AutoSave (register clock).
void RunAutoSaveStep(TAggregatedTemporaryChessboardRegister& reg);

// Writes the record (section "AutoSave") and, with a collection path, the
// one-problem collection file.
void WriteAutoSaveDescription(TChessProblem* problem, const std::wstring& recordPath,
                              const std::wstring& collectionPath);
