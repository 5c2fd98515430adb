// The global register as the search sees it: the register of a position's
// material, taken from the file cache and handed back. No global register
// is loaded yet, so every lookup answers "none".
#pragma once

#include <cstdint>

#include "board/chessboard.h"

struct TGlobalRegister;

struct TGlobalRegisterHandle {
    TGlobalRegister* m_pRegister = nullptr;
    bool m_bSlow = false;  // reads its values from disk on demand
};

// The register of the position's material signature, with its use count
// raised; none when no register exists for it.
TGlobalRegisterHandle GetGlobalRegisterForPosition(const TChessboard& position);
// Hands a register back: lowers its use count and stamps its last use.
void TouchGlobalRegisterEntry(TGlobalRegisterHandle& handle);
// The cache holds a loaded register for the small material key that has no
// disk file and keeps its values as a plain array.
bool IsPlainGlobalRegisterLoaded(uint64_t smallMaterialKey);
// The option "MaxMemRatioForPrecalculatedData".
int PrecalculatedDataMemoryRatio();
