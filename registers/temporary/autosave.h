// The AutoSave of a long analysis: the register file, its ".BAK", the .ini
// record and a one-problem collection, in "SavedTmpRegisterData" of the
// program directory (which the program does not create).
#pragma once

#include <string>

struct TChessProblem;
class TAggregatedTemporaryChessboardRegister;

std::wstring GetAutoSaveFileName();

// When the auto-save file exists: with onlyIfOwn, only when its record names
// this process; then it becomes ".BAK" (an old .BAK deleted first).
void BackUpAutoSaveFile(bool onlyIfOwn);

// The AutoSave step of a purge: saves when the interval has passed.
void RunAutoSaveStep(TAggregatedTemporaryChessboardRegister& reg);

// Writes the record (section "AutoSave") and, with a collection path, the
// one-problem collection file.
void WriteAutoSaveDescription(TChessProblem* problem, const std::wstring& recordPath,
                              const std::wstring& collectionPath);
