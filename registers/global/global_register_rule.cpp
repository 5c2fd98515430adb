#include "registers/global/global_register_rule.h"

void UpdateGlobalRegisterFlag(TChessboard& position, bool /*afterBlackMove*/)
{
    // No global register is ever loaded yet, so every branch of the rule ends
    // in "no register covers the position".
    position.m_wClassFlags &= static_cast<uint16_t>(~CLASS_GLOBAL_REGISTER);
}
