#pragma once
// The owner and the depth of a recursive lock whose word is kept elsewhere (the engine's Mutex, the
// allocators' lock). The thread that holds the lock is known by its thread pointer; taking the lock again on
// that thread is a compare and an increment, and only the outermost release gives the word back.

#include <atomic>
#include <cstdint>

class RecursiveLockOwner
{
  public:
    constexpr RecursiveLockOwner() = default;

    // True when the calling thread holds the lock already: it now holds it once more.
    bool TakeAgain()
    {
        if (m_Owner.load(std::memory_order_relaxed) != CurrentThreadTag())
            return false;
        ++m_Reentries;
        return true;
    }
    // The calling thread has just taken the lock word.
    void Own() { m_Owner.store(CurrentThreadTag(), std::memory_order_relaxed); }
    // True when this release only undoes a nested take; otherwise the owner is cleared and the caller must
    // give the lock word back.
    bool ReleaseNested()
    {
        if (m_Reentries != 0)
        {
            --m_Reentries;
            return true;
        }
        m_Owner.store(0, std::memory_order_relaxed);
        return false;
    }

  private:
    // A word unique to the calling thread and never 0: its thread pointer (one register read on x86-64).
    // Only the thread itself ever stores its tag into m_Owner, so a relaxed read that sees it is never stale.
    static uintptr_t CurrentThreadTag() { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }

    std::atomic<uintptr_t> m_Owner{0};
    unsigned m_Reentries = 0; // times the holder took it again; touched only by the holder
};
