#include "registers/global/global_register_rule.h"

#include "registers/global/position_type.h"
#include "registers/global/register_cache.h"

void UpdateGlobalRegisterFlag(TChessboard& position, bool /*afterBlackMove*/)
{
    // After a capture or promotion the material changed: the register of the
    // new material answers when it is loaded already (never a load here, in
    // the move makers' loop).
    const uint64_t key = GetPositionTypeKey(position);
    if (key && GlobalRegisterCache().FindLoadedGlobalRegister(key))
        position.m_wClassFlags |= CLASS_GLOBAL_REGISTER;
    else
        position.m_wClassFlags &= static_cast<uint16_t>(~CLASS_GLOBAL_REGISTER);
}
