/*
 * Starts and stops the runtime behind flags that make repeated calls harmless. Memory comes up
 * before the registered initialisers run and goes down after their clean-ups, so both halves can
 * allocate and free.
 */
#include "Runtime/Core/Runtime/RuntimeStart.h"

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Runtime/RuntimeInitializer.h"

#include <atomic>
#include <cassert>
#include <cstdlib>

namespace
{
bool s_Started = false;
bool s_MemoryStarted = false;
bool s_ExitRegistered = false;
// Written once, by StartRuntime or the engine's start, before any other thread exists; read by every thread's
// main-thread test.
ThreadID s_MainThread{};
std::atomic<bool> s_MainThreadRecorded{false};

void StopRuntimeAtExit()
{
    StopRuntime();
}
} // namespace

void RecordMainThread()
{
    const ThreadID current = GetCurrentThreadID();
    if (s_MainThreadRecorded.load(std::memory_order_acquire))
    {
        // A second start may only come from the thread that started first.
        assert(ThreadIDsEqual(s_MainThread, current));
        return;
    }
    // The ID is written before the flag is released, so a thread whose acquire load sees true also
    // sees the complete ID.
    s_MainThread = current;
    s_MainThreadRecorded.store(true, std::memory_order_release);
}

void StartRuntimeMemory()
{
    if (s_MemoryStarted)
        return;
    RecordMainThread();
    s_MemoryStarted = true;
    InitializeMemory();
}

void StartRuntime()
{
    if (s_Started)
        return;
    RecordMainThread();
    s_Started = true;
    StartRuntimeMemory();
    ExecuteRuntimeInitializers();
    // StopRuntime leaves this flag set, so a start, stop and second start still register one exit
    // handler.
    if (!s_ExitRegistered)
    {
        s_ExitRegistered = true;
        std::atexit(&StopRuntimeAtExit);
    }
}

void StopRuntime()
{
    if (!s_Started)
        return;
    // Cleared first, so a clean-up function that calls StopRuntime returns at once instead of
    // running the clean-ups again. CleanupMemory comes last because the steps before it still use
    // the memory manager.
    s_Started = false;
    ExecuteRuntimeCleanups();
    ClearCurrentDirectory();
    GetMemoryManager().FrameMaintenance(true);
    CleanupMemory();
    s_MemoryStarted = false;
}

bool IsRuntimeStarted()
{
    return s_Started;
}

bool CurrentThreadIsMainThread()
{
    if (!s_MainThreadRecorded.load(std::memory_order_acquire))
        return true;
    return ThreadIDsEqual(s_MainThread, GetCurrentThreadID());
}

ThreadID GetMainThreadID()
{
    return s_MainThread;
}
