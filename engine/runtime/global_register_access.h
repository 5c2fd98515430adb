// The global register as the search sees it: the register of a position's
// material, taken from the file cache and handed back.
#pragma once

#include <cstdint>
#include <memory>

#include "board/chessboard.h"

struct TGlobalRegister;

struct TGlobalRegisterHandle {
    TGlobalRegister* m_pRegister = nullptr;
    bool m_bSlow = false;  // reads its values from disk on demand
    std::shared_ptr<TGlobalRegister> m_pOwner;  // keeps the register while held
};

// The register of the position's material signature, held by the handle;
// none when no register exists for it. Loads start only with enough plies
// left that a load pays.
TGlobalRegisterHandle GetGlobalRegisterForPosition(const TChessboard& position);
// Hands a register back: stamps its last use and lets it go.
void TouchGlobalRegisterEntry(TGlobalRegisterHandle& handle);
// The cache holds a loaded register for the small material key that has no
// disk file and keeps its values as a plain array.
bool IsPlainGlobalRegisterLoaded(uint64_t smallMaterialKey);
// The option "MaxMemRatioForPrecalculatedData".
int PrecalculatedDataMemoryRatio();
// The stored value of a White-to-move position in plies (2n - 1 for a mate
// in n, 0 for no mate) from a register already loaded; 0xFFFF when none
// answers, or when castling or an en-passant capture, which the data do
// not know, may be possible.
uint16_t ProbeLoadedGlobalRegister(const TChessboard& position);
// No castling and no en-passant capture may be possible: the squares say
// all the register's data can know of the position.
bool HasNoCastlingOrEnPassantState(const TChessboard& position);
