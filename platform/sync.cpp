#include "platform/sync.h"

#include <chrono>
#include <thread>

namespace platform {

void TCriticalSection::Enter()
{
    for (unsigned i = 0; i < m_nSpinCount; ++i) {
        if (m_Mutex.try_lock())
            return;
    }
    m_Mutex.lock();
}

bool TCriticalSection::TryEnter()
{
    return m_Mutex.try_lock();
}

void TCriticalSection::Leave()
{
    m_Mutex.unlock();
}

void TSpinFlag::Lock()
{
    unsigned spins = 0;
    while (m_nFlag.exchange(1, std::memory_order_acquire) != 0) {
        // Stay on the processor for a while, then let others run.
        if (++spins > 64)
            std::this_thread::yield();
    }
}

void Sleep(unsigned milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint64_t GetTickCount64()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace platform
