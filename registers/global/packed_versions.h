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

// Offers the packed versions of `name`, the data file just loaded into the
// register, up to `level` (0 after a load into memory: nothing is asked; 3
// after a load in disk mode).
void PreparePackedVersions(TGlobalRegister& reg, const std::wstring& name, int level);

// Captions and texts in the user's language (0 Polish, 2 Ukrainian, else
// English).
const wchar_t* QuestionCaption();
const wchar_t* InformationCaption();
const wchar_t* WarningCaption();
