#include "engine/runtime/global_register_access.h"

#include <set>
#include <string>

#include "platform/sync.h"
#include "problem/options.h"
#include "registers/global/generator.h"
#include "registers/global/global_register.h"
#include "registers/global/position_type.h"
#include "registers/global/register_cache.h"

namespace {

// Loads may take seconds: they start only where the plies left make them
// pay, more readily for a white queen without the heuristics that keep the
// black king penned (those searches are cheap anyway).
bool LoadMayStart(const TChessboard& p)
{
    constexpr uint32_t PenningHeuristics = 0x800C4;
    const int plies = p.m_nMoves;
    const int men = p.MenCount();
    const bool queenOnly = p.m_nWhiteQueens > 0 && !(p.m_nHeuristics & PenningHeuristics);
    if (queenOnly)
        return plies >= 19 || (plies >= 15 && men <= 2);
    return plies >= 21 || (plies >= 19 && men <= 2) || (plies >= 17 && men <= 2 && p.m_nWhiteQueens > 0);
}

// Castling needs king and rook on their first squares; the data know none.
bool MayCastle(const TChessboard& p)
{
    const uint8_t* s = p.m_Squares;
    return (s[4] == WK && (s[0] == WR || s[7] == WR)) || (s[60] == BK && (s[56] == BR || s[63] == BR));
}

// After a pawn's double step the other side may take en passant.
bool MayTakeEnPassant(const TChessboard& p)
{
    if (!p.m_pParent)
        return false;
    const TMove& m = p.m_LastMove;
    return (p.m_Squares[m.m_nTo] == BP && m.m_nFrom - m.m_nTo == 16) ||
           (p.m_Squares[m.m_nTo] == WP && m.m_nTo - m.m_nFrom == 16);
}

// The types a capture or promotion leads to, and theirs, whose data exist:
// loaded with the type itself, so that the search answers from them after
// captures too (a load never starts inside the move loops).
void LoadSubtypeRegisters(const std::string& type, std::set<std::string>& seen)
{
    for (const std::string& sub : SubtypesOf(type))
        if (seen.insert(sub).second) {
            GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString(sub));
            LoadSubtypeRegisters(sub, seen);
        }
}

}  // namespace

TGlobalRegisterHandle GetGlobalRegisterForPosition(const TChessboard& position)
{
    const uint64_t key = GetPositionTypeKey(position);
    if (key == 0)
        return {};
    TGlobalRegisterFileCache& cache = GlobalRegisterCache();
    TGlobalRegisterHandle handle;
    handle.m_pOwner = cache.FindLoadedGlobalRegister(key);
    if (!handle.m_pOwner && LoadMayStart(position)) {
        handle.m_pOwner = cache.GetGlobalRegisterForKey(key);
        std::set<std::string> seen;
        LoadSubtypeRegisters(TypeStringFromKey(key), seen);
    }
    handle.m_pRegister = handle.m_pOwner.get();
    handle.m_bSlow = handle.m_pRegister && handle.m_pRegister->m_pDiskFile != nullptr;
    return handle;
}

void TouchGlobalRegisterEntry(TGlobalRegisterHandle& handle)
{
    if (handle.m_pRegister)
        handle.m_pRegister->m_nLastAccess = platform::GetTickCount64();
    handle.m_pRegister = nullptr;
    handle.m_pOwner.reset();
}

bool IsPlainGlobalRegisterLoaded(uint64_t smallMaterialKey)
{
    TGlobalRegisterPtr reg = GlobalRegisterCache().FindLoadedGlobalRegister(smallMaterialKey);
    return reg && reg->m_pData && !reg->m_pDiskFile;
}

int PrecalculatedDataMemoryRatio()
{
    return g_nMaxMemRatioForPrecalculatedData;
}

bool HasNoCastlingOrEnPassantState(const TChessboard& position)
{
    // A move-veto mode forbids moves the squares do not show either.
    return (position.m_nVetoMode & 3) == 0 && !MayCastle(position) && !MayTakeEnPassant(position);
}

uint16_t ProbeLoadedGlobalRegister(const TChessboard& position)
{
    if (position.MenCount() > MAX_TYPE_MEN || !HasNoCastlingOrEnPassantState(position))
        return GLOBAL_VALUE_UNKNOWN;
    // The material is read from the squares, not from the counts.
    return LookupLoadedWhiteToMoveValue(position.m_Squares);
}
