// Threads of the search: started with a stack size and a priority, joined by
// their owner. Priority is best effort: a refused request never fails a start.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

class TThread {
public:
    TThread() = default;
    ~TThread();                               // joins a thread still running
    TThread(const TThread&) = delete;         // owns the running thread
    TThread& operator=(const TThread&) = delete;
    TThread(TThread&& other) noexcept;
    TThread& operator=(TThread&& other) noexcept;

    // Starts body on a new thread with at least stackBytes of stack; false
    // (and nothing started) when the system refuses the thread.
    bool Start(std::function<void()> body, size_t stackBytes);
    bool Joinable() const { return m_bStarted; }
    // Waits for the thread to end (without limit).
    void Join();
    // Whether the thread has ended; does not block.
    bool HasEnded() const;

    struct TState;  // what the thread and its owner share

private:
    std::shared_ptr<TState> m_pState;
    unsigned long m_nHandle = 0;
    bool m_bStarted = false;
};

// The stack of a search thread: max(2048 bytes per ply at the root, 1 MiB).
size_t SearchThreadStackBytes(unsigned rootPlies);

// Test hook: the n-th thread start from now (1 the next one) is refused as
// if the system had no thread left; 0 switches the hook off.
void FailThreadStartAfter(int n);

}  // namespace platform
