#include "Runtime/Core/Threads/EngineThread.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicOps.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace
{
// Report lines carried by these messages in the engine's console output.
constexpr int kSelfJoinLine = 103;
constexpr int kJoinErrorLine = 110;
constexpr int kGetSchedParamLine = 133;
constexpr int kSetSchedParamLine = 170;
} // namespace

EngineThread::EngineThread() = default;

void* EngineThread::ThreadEntry(void* engineThread)
{
    EngineThread* thread = static_cast<EngineThread*>(engineThread);
    GetMemoryManager().ThreadInitialize(0);
    const int result = thread->m_EntryFunction(thread->m_UserData);
    // Running goes false before the temporary stack is destroyed, so an owner that sees the thread finished
    // never races the entry function's temporaries.
    WakeEvent* exitEvent = thread->m_ExitEvent;
    thread->m_Running.store(false, std::memory_order_release);
    MemoryBarrier();
    if (exitEvent != nullptr)
        exitEvent->Signal();
    GetMemoryManager().ThreadCleanup();
    return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

void EngineThread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    m_QuitRequested.store(false, std::memory_order_release);
    m_EntryFunction = entry;
    m_UserData = userData;
    m_Processor = processor;
    m_Running.store(true, std::memory_order_release);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    const int error = pthread_create(&m_Thread, &attributes, &EngineThread::ThreadEntry, this);
    pthread_attr_destroy(&attributes);
    if (error != 0)
    {
        // No thread exists to clear the flag, so the owner must not wait for one.
        m_Running.store(false, std::memory_order_release);
        m_HasThread = false;
        char message[64];
        snprintf(message, sizeof(message), "Error creating thread: %d", error);
        ReportMessage(message, 0, "", 0, kModeError);
        return;
    }
    m_HasThread = true;

    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;
    if (m_Priority != kNormalPriority)
        ApplyPriority(m_Priority);
}

void EngineThread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        m_QuitRequested.store(true, std::memory_order_release);
    if (m_HasThread)
    {
        const bool joiningSelf = ThreadIDsEqual(m_Thread, GetCurrentThreadID());
        if (joiningSelf)
        {
            char message[256];
            snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***", m_Name ? m_Name : "");
            ReportMessage(message, 0, "", kSelfJoinLine, kModeError);
        }
        // A thread cannot join itself: the system answers EDEADLK. That answer is taken without making the
        // call (thread checkers lose track of a thread whose self-join they intercepted), and the thread is
        // detached instead, so the system frees it when it ends rather than keeping an unjoined zombie once
        // the handle is cleared.
        const int error = joiningSelf ? EDEADLK : pthread_join(m_Thread, nullptr);
        if (error != 0)
        {
            char message[64];
            snprintf(message, sizeof(message), "Error joining threads: %d", error);
            ReportMessage(message, 0, "", kJoinErrorLine, kModeError);
        }
        if (joiningSelf)
            pthread_detach(m_Thread);
        m_Thread = pthread_t{};
        m_HasThread = false;
    }
    m_Running.store(false, std::memory_order_release);
}

void EngineThread::SetPriority(ThreadPriority priority)
{
    if (!IsRunning() || !m_HasThread || priority == m_Priority)
        return;
    m_Priority = priority;
    ApplyPriority(priority);
}

void EngineThread::ApplyPriority(ThreadPriority priority)
{
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
        ReportMessage("pthread_getschedparam(m_Thread, &policy, &param)", 0, "", kGetSchedParamLine, kModeError);

    const int minimum = sched_get_priority_min(policy);
    const int maximum = sched_get_priority_max(policy);
    int wanted = minimum;
    switch (priority)
    {
    case kLowPriority:
        wanted = minimum;
        break;
    case kBelowNormalPriority:
        wanted = minimum + (m_DefaultPriority - minimum) / 2;
        break;
    case kNormalPriority:
        wanted = m_DefaultPriority;
        break;
    case kHighPriority:
        wanted = maximum;
        break;
    default:
        wanted = minimum;
        break;
    }

    if (wanted == param.sched_priority)
        return;
    param.sched_priority = wanted;
    if (pthread_setschedparam(m_Thread, policy, &param) != 0)
        ReportMessage("pthread_setschedparam(m_Thread, policy, &param)", 0, "", kSetSchedParamLine, kModeError);
}
