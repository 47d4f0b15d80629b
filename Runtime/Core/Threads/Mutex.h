#pragma once
// The engine's lock: recursive throughout the engine, so code that already holds a lock may call functions
// that take it again (the instance-ID map and the allocators rely on this). A plain POSIX mutex with the
// owner and the depth kept beside it: taking the lock again on the thread that holds it, as nested engine
// calls do all the time, is a compare and an increment with no call into the thread library.
//
// Constructing a Mutex never allocates: allocators build theirs in the memory manager's static arena before
// any heap exists.

#include <atomic>
#include <cstdint>
#include <pthread.h>

class Mutex
{
  public:
    Mutex();
    ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    // True when the lock was taken (also when the caller already held it).
    bool TryLock();
    // Tries the lock: when that succeeds it unlocks again and answers false, else true. Because the mutex is
    // recursive, the thread that holds it sees false.
    bool IsLocked();

    // Lowercase forms so std::lock_guard / std::unique_lock / std::scoped_lock accept a Mutex.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

    // Holds the mutex for the lifetime of the scope.
    class AutoLock
    {
      public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

      private:
        Mutex& m_Mutex;
    };

  private:
    // A word unique to the calling thread and never 0: its thread pointer. Only the thread itself stores
    // its tag into m_Owner, so a relaxed read that sees it is never stale.
    static uintptr_t CurrentThreadTag() { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }

    pthread_mutex_t m_Mutex;
    std::atomic<uintptr_t> m_Owner{0};
    unsigned m_Reentries = 0; // times the holder took it again; touched only by the holder
};
