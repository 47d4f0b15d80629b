#pragma once
// A thread with an entry function, a stack size, a priority and a quit flag. The thread gets its temporary
// memory stack from the memory manager before the entry function runs and gives it back afterwards.
//
// Lifecycle: not started (no handle) -> running (after Run) -> finished (entry returned; IsRunning false,
// handle still set) -> joined (after WaitForExit; handle cleared). A joined thread may be run again.
// Run and WaitForExit are called by the thread's owner. The destructor neither stops nor joins the thread.

#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Threads/WakeEvent.h"

#include <atomic>
#include <cstddef>
#include <pthread.h>

enum ThreadPriority : int
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

class EngineThread
{
  public:
    using EntryFunction = int (*)(void* userData);

    EngineThread();
    ~EngineThread() = default;
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    // Starts the thread. stackSize in bytes (0 takes the system default); processor -1 for any (kept but not
    // applied on this platform). A stored priority other than Normal is applied to the new thread.
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    // With signalQuit, raises the quit flag of a running thread first; then joins a started thread.
    void WaitForExit(bool signalQuit = true);
    // Applies a priority to a running thread; ignored while the thread is not running.
    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_acquire); }

    // The name is kept, not copied; it appears only in the self-join report.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    // Signalled by the thread right after it stops running (IsRunning false), for an owner that waits for that
    // beside other things; null for none. Kept, not copied.
    void SetExitEvent(WakeEvent* event) { m_ExitEvent = event; }

    // True between Run and WaitForExit.
    bool IsStarted() const { return m_HasThread; }
    // The system thread's identity; meaningful only while IsStarted().
    ThreadID GetThreadID() const { return m_Thread; }

  private:
    static void* ThreadEntry(void* engineThread);
    void ApplyPriority(ThreadPriority priority);

    // System thread.
    pthread_t m_Thread{};
    bool m_HasThread = false;
    int m_DefaultPriority = 0; // the priority the system gave the thread at creation
    int m_Processor = -1;

    void* m_UserData = nullptr;
    EntryFunction m_EntryFunction = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    ThreadPriority m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
    WakeEvent* m_ExitEvent = nullptr;
};
