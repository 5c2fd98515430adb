// Offers to make packed versions of a data file after it has been loaded:
// the run-length image of a five-man type, the random-access LZW copy and
// the bucketed LZ4e copy. Each is a question to the user; the window asks it
// on its own thread, the console answers by its headless policy.
#pragma once

#include <string>

struct TGlobalRegister;

// How far the offers go ("AskForGlobalRegisterRecompression" of
// options.ini): 0 none, 1 the run-length image, 2 also the LZW copy, 3 also
// the LZ4e copy.
void SetRecompressionOffers(int level);
int GetRecompressionOffers();

// How ".packed.lzw" files are used ("UseDataPackedForRandomAccess"): 2 or
// more as random-access packed buffers, 0 or 1 unpacked whole into memory;
// 3 or more: an existing ".packed.lz4" file makes a load fail that found no
// ".packed.lzw" file.
void SetPackedForRandomAccess(int use);
int GetPackedForRandomAccess();
// Whether data unpacked whole are offered to be saved as a plain data file
// ("AskIfSaveAfterDecompressAllToMem").
void SetAskIfSaveAfterUnpacking(bool ask);
bool GetAskIfSaveAfterUnpacking();
// Unpacks a ".packed.lzw" file whole into the register's array (the plain
// data file `plainName` is offered to be written from it). Short of memory
// the user is asked, once a run, whether the packed buffer may serve
// instead, reading blocks as needed.
bool UnpackLzwWhole(TGlobalRegister& reg, const std::wstring& packedName, const std::wstring& plainName);

// Offers the packed versions of `name`, the data file just loaded into the
// register, up to `level` (0 after a load into memory: nothing is asked; 3
// after a load in disk mode).
void PreparePackedVersions(TGlobalRegister& reg, const std::wstring& name, int level);

// Captions and texts in the user's language (0 Polish, 2 Ukrainian, else
// English).
const wchar_t* QuestionCaption();
const wchar_t* InformationCaption();
const wchar_t* WarningCaption();
