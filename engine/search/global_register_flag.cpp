// Whether the global register is to be consulted below a root position
// (bit 0x800 of the class flags).
#include <algorithm>

#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/global_register_access.h"
#include "engine/runtime/small_material_key.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "engine/search/probe_services.h"

namespace {

bool LastMoveWasCapture(const TChessboard& p)
{
    return p.m_pParent && p.m_LastMove.m_nFrom != p.m_LastMove.m_nTo && p.m_pParent->m_Squares[p.m_LastMove.m_nTo] != 0;
}

bool SetFlag(TChessboard& p, bool on)
{
    if (on)
        p.m_wClassFlags |= CLASS_GLOBAL_REGISTER;
    else
        p.m_wClassFlags &= static_cast<uint16_t>(~CLASS_GLOBAL_REGISTER);
    return on;
}

// Only a register held in memory as a plain array serves positions with few
// plies left.
bool Fallback(TChessboard& p)
{
    if (p.m_nMoves < 3 || (p.m_nMoves < 5 && p.m_nWhiteQueens == 0))
        return SetFlag(p, false);
    return SetFlag(p, IsPlainGlobalRegisterLoaded(GetSmallMaterialKey(p)));
}

}  // namespace

bool DecideGlobalRegisterFlag(TChessboard& p, TGlobalRegisterVariant variant)
{
    const bool quicker = variant == TGlobalRegisterVariant::Quicker;
    if (PrecalculatedDataMemoryRatio() == 0 || (!quicker && p.m_nMoves < 11))
        return Fallback(p);
    const int men = p.MenCount() & 0xFF;
    if (men == 0)
        return SetFlag(p, false);
    if (men > 5) {
        if (!(p.m_nHeuristics & SH_SINGLEQUEENMATE)) {
            if (!p.IsRoot() && !LastMoveWasCapture(p) && p.m_LastMove.PromotionKind() == 0)
                return Fallback(p);
            if (!IsBlockedPositionApartFromWhiteQueen(p, 0) && !IsBlockedPositionApartFromWhiteQueen(p, 1))
                return Fallback(p);
        }
        if (!p.IsRoot()) {
            if (p.m_nWhiteQueens == 0)
                return SetFlag(p, false);
            const TProbeSearchState& probe = SearchDataOf(p)->m_Probe;
            const int t = p.m_LastMove.m_nTo;
            if (LastMoveWasCapture(p) && probe.m_ReductionSquares[0].Contains(static_cast<uint8_t>(t)) &&
                !probe.m_ReductionSquares[1].Contains(static_cast<uint8_t>(t)))
                return SetFlag(p, false);
        }
    }
    TGlobalRegisterHandle reg = GetGlobalRegisterForPosition(p);
    if (!reg.m_pRegister)
        return Fallback(p);
    const bool on = quicker || !(reg.m_bSlow && p.m_nMoves < 13);
    TouchGlobalRegisterEntry(reg);
    return SetFlag(p, on);
}
