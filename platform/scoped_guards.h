// Scope guards that put a value back or undo a count when a scope ends,
// also when an exception leaves it.
#pragma once

#include <atomic>
#include <cstdint>

namespace scoped_guards_detail {
template <class T>
struct TStored {
    using type = T;
    static T Exchange(T& variable, T value)
    {
        const T saved = variable;
        variable = value;
        return saved;
    }
    static void Store(T& variable, T value) { variable = value; }
};
template <class U>
struct TStored<std::atomic<U>> {
    using type = U;
    static U Exchange(std::atomic<U>& variable, U value) { return variable.exchange(value); }
    static void Store(std::atomic<U>& variable, U value) { variable.store(value); }
};
}  // namespace scoped_guards_detail

// Writes a value into a variable (a plain integer of any width, or an
// atomic one) for the length of a scope and puts the old value back.
template <class T>
class TValueRestorer {
    using TStored = scoped_guards_detail::TStored<T>;

public:
    TValueRestorer(T* variable, typename TStored::type value)
        : m_pVariable(variable), m_Saved(TStored::Exchange(*variable, value))
    {
    }
    ~TValueRestorer() { TStored::Store(*m_pVariable, m_Saved); }
    TValueRestorer(const TValueRestorer&) = delete;  // would restore twice
    TValueRestorer& operator=(const TValueRestorer&) = delete;

private:
    T* m_pVariable;
    typename TStored::type m_Saved;
};

// Counts a nesting byte up for the length of a scope (the owning thread's
// own data: no atomics).
class TScopedByteCounter {
public:
    explicit TScopedByteCounter(uint8_t* counter) : m_pCounter(counter) { ++*m_pCounter; }
    ~TScopedByteCounter() { --*m_pCounter; }
    TScopedByteCounter(const TScopedByteCounter&) = delete;  // would count down twice
    TScopedByteCounter& operator=(const TScopedByteCounter&) = delete;

private:
    uint8_t* m_pCounter;
};

// Takes one off a shared counter, atomically, when the scope ends; a
// counter guard made unarmed does nothing. The counting up is the caller's,
// so that it can happen before the guard exists.
template <class T>
class TScopedAtomicCounter {
public:
    explicit TScopedAtomicCounter(std::atomic<T>* counter, bool armed = true) : m_pCounter(counter), m_bArmed(armed) {}
    ~TScopedAtomicCounter()
    {
        if (m_bArmed)
            m_pCounter->fetch_sub(1);
    }
    TScopedAtomicCounter(const TScopedAtomicCounter&) = delete;  // would count down twice
    TScopedAtomicCounter& operator=(const TScopedAtomicCounter&) = delete;

private:
    std::atomic<T>* m_pCounter;
    bool m_bArmed;
};
