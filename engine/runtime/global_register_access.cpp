#include "engine/runtime/global_register_access.h"

#include "problem/options.h"

TGlobalRegisterHandle GetGlobalRegisterForPosition(const TChessboard&)
{
    return {};
}

void TouchGlobalRegisterEntry(TGlobalRegisterHandle& handle)
{
    handle.m_pRegister = nullptr;
}

bool IsPlainGlobalRegisterLoaded(uint64_t)
{
    return false;
}

int PrecalculatedDataMemoryRatio()
{
    return g_nMaxMemRatioForPrecalculatedData;
}
