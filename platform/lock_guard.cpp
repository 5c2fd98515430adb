#include "platform/lock_guard.h"

TCriticalSectionGuard::TCriticalSectionGuard(platform::TCriticalSection& section, bool enter)
    : m_nCount(0), m_pSection(&section)
{
    if (enter)
        Enter();
}

TCriticalSectionGuard::~TCriticalSectionGuard()
{
    if (m_nCount > 0) {
        --m_nCount;
        m_pSection->Leave();
    }
}

void TCriticalSectionGuard::Enter()
{
    m_pSection->Enter();
    ++m_nCount;
}

void TCriticalSectionGuard::Leave()
{
    --m_nCount;
    m_pSection->Leave();
}
