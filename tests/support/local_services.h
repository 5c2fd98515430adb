// Where the online services of a test program point: a closed port of this
// machine by default, or a local server a test starts. Tests never reach a
// host beyond this machine.
#pragma once

#include <cstdint>

#include "online/lichess_answer.h"

namespace local_services {

inline void UseLichessServerAt(uint16_t port, uint32_t timeoutMs = 5000)
{
    TLichessService local;
    local.m_Server.m_sHost = "127.0.0.1";
    local.m_Server.m_nPort = port;
    local.m_Server.m_nTimeoutMs = timeoutMs;
    SetLichessService(local);
}

// Port 1 of this machine: nothing listens, every lookup fails at once.
inline void UseNoLichessServer() { UseLichessServerAt(1); }

}  // namespace local_services
