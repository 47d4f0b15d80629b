#pragma once
// Atomic adds, compare-and-swap and memory barriers: with Mutex, Semaphore and Benaphore the only
// synchronisation of the engine. Every operation here is sequentially consistent (a full barrier), as the
// engine's reference counts and job counters expect.

#include <atomic>
#include <cstdint>

// Adds amount to *value atomically and returns the new value.
inline int AtomicAdd(volatile int* value, int amount)
{
    return __atomic_add_fetch(value, amount, __ATOMIC_SEQ_CST);
}

inline int AtomicIncrement(volatile int* value)
{
    return AtomicAdd(value, 1);
}
inline int AtomicDecrement(volatile int* value)
{
    return AtomicAdd(value, -1);
}

// Reads *value atomically (the first read of a compare-and-swap loop).
inline int AtomicLoad(const volatile int* value)
{
    return __atomic_load_n(value, __ATOMIC_SEQ_CST);
}

// Stores newValue in *value when it holds expected; true when it did.
inline bool AtomicCompareExchange(volatile int* value, int newValue, int expected)
{
    return __atomic_compare_exchange_n(value, &expected, newValue, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// A full memory barrier: no load or store moves across it.
inline void MemoryBarrier()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}
