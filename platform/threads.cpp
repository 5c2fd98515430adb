#include "platform/threads.h"

#include <pthread.h>

#include <atomic>
#include <utility>

namespace platform {

namespace {

std::atomic<int> g_nFailingStart{0};  // counts down to the refused start

bool StartRefusedByHook()
{
    int n = g_nFailingStart.load();
    while (n > 0) {
        if (g_nFailingStart.compare_exchange_weak(n, n - 1))
            return n == 1;
    }
    return false;
}

}  // namespace

struct TThread::TState {
    std::function<void()> m_Body;
    std::atomic<bool> m_bEnded{false};
};

namespace {

void* ThreadEntry(void* argument)
{
    auto* holder = static_cast<std::shared_ptr<TThread::TState>*>(argument);
    std::shared_ptr<TThread::TState> state = std::move(*holder);
    delete holder;
    state->m_Body();
    state->m_bEnded.store(true, std::memory_order_release);
    return nullptr;
}

}  // namespace

TThread::~TThread()
{
    Join();
}

TThread::TThread(TThread&& other) noexcept
    : m_pState(std::move(other.m_pState)), m_nHandle(other.m_nHandle), m_bStarted(other.m_bStarted)
{
    other.m_bStarted = false;
    other.m_nHandle = 0;
}

TThread& TThread::operator=(TThread&& other) noexcept
{
    if (this != &other) {
        Join();
        m_pState = std::move(other.m_pState);
        m_nHandle = other.m_nHandle;
        m_bStarted = other.m_bStarted;
        other.m_bStarted = false;
        other.m_nHandle = 0;
    }
    return *this;
}

bool TThread::Start(std::function<void()> body, size_t stackBytes)
{
    Join();
    if (StartRefusedByHook())
        return false;
    auto state = std::make_shared<TState>();
    state->m_Body = std::move(body);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    if (stackBytes)
        pthread_attr_setstacksize(&attributes, stackBytes);  // a refused size keeps the default
    auto* holder = new std::shared_ptr<TState>(state);
    pthread_t handle{};
    const int error = pthread_create(&handle, &attributes, ThreadEntry, holder);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete holder;
        return false;
    }
    m_pState = std::move(state);
    m_nHandle = static_cast<unsigned long>(handle);
    m_bStarted = true;
    return true;
}

void TThread::Join()
{
    if (!m_bStarted)
        return;
    pthread_join(static_cast<pthread_t>(m_nHandle), nullptr);
    m_bStarted = false;
    m_nHandle = 0;
}

bool TThread::HasEnded() const
{
    return !m_bStarted || (m_pState && m_pState->m_bEnded.load(std::memory_order_acquire));
}

size_t SearchThreadStackBytes(unsigned rootPlies)
{
    const size_t bytes = static_cast<size_t>(rootPlies) * 2048;
    return bytes > (1u << 20) ? bytes : (1u << 20);
}

void FailThreadStartAfter(int n)
{
    g_nFailingStart.store(n < 0 ? 0 : n);
}

}  // namespace platform
