#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"

#include "Runtime/Core/Threads/WakeEvent.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/AsyncOperation.h"
#include "Runtime/Serialize/Player/PlayerServices.h"

#include <chrono>
#include <mutex>
#include <pthread.h>

namespace
{
BackgroundLoadQueue* g_Queue = nullptr;

// How long the main thread waits between attempts, in seconds. Every wait ends early when the loading thread
// signals the loader wake event (it queued a texture to upload, gave the main thread an operation to
// integrate, released the integration mutex, finished an operation or stopped).
constexpr double kMainThreadStepSleep = 0.001;
constexpr double kIdleWaitSleep = 0.020;
constexpr double kLockIntegrationSleep = 0.004;
constexpr double kStopThreadSleep = 0.010;
} // namespace

BackgroundLoadQueue::BackgroundLoadQueue()
{
    m_Thread.SetName(kPreloadThreadName);
    m_Thread.SetExitEvent(&GetLoaderWakeEvent());
}

BackgroundLoadQueue::~BackgroundLoadQueue()
{
    StopLoadingThread();
}

void BackgroundLoadQueue::AddOperation(PreloadManagerOperation* operation)
{
    operation->Retain();
    Mutex::AutoLock lock(m_QueueMutex);
    m_Queue.push_back(operation);
    m_WorkAvailable.Signal();
}

bool BackgroundLoadQueue::IsBusy()
{
    if (!m_IntegrationMutex.TryLock())
        return true;
    m_IntegrationMutex.Unlock();
    Mutex::AutoLock lock(m_QueueMutex);
    return m_Current != nullptr || !m_Queue.empty();
}

void BackgroundLoadQueue::UpdateQueue()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        if (m_Current != nullptr)
            mustComplete = mustComplete || m_Current->MustCompleteNextFrame();
    }
    if (mustComplete)
        WaitUntilIdle();
    else
        MainThreadStep(false);
}

float BackgroundLoadQueue::IntegrationBudgetSeconds(int priority)
{
    switch (priority)
    {
    case kLowPriority:
        return 0.002f;
    case kBelowNormalPriority:
        return 0.004f;
    case kNormalPriority:
        return 0.010f;
    case kHighPriority:
        return 0.050f;
    default:
        return 0.004f;
    }
}

void BackgroundLoadQueue::StartLoadingThreadIfQueued()
{
    bool start;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        start = !m_Stopping && !m_Thread.IsRunning() && !m_Queue.empty();
    }
    if (start)
    {
        if (m_Thread.IsStarted())
            m_Thread.WaitForExit(false);
        m_StopRequested.store(false);
        // Ignored while the thread does not run: the thread starts at the stored priority.
        m_Thread.SetPriority(kBelowNormalPriority);
        if (m_Priority != kNormalPriority)
            m_Thread.SetPriority(static_cast<ThreadPriority>(m_Priority));
        m_Thread.Run(&BackgroundLoadQueue::ThreadEntry, this, kPreloadThreadStackSize);
    }
}

void BackgroundLoadQueue::MainThreadStep(bool forceIntegration)
{
    RunMainThreadStep(forceIntegration, true);
}

void BackgroundLoadQueue::RunMainThreadStep(bool forceIntegration, bool waitFirst)
{
    if (waitFirst)
        GetLoaderWakeEvent().WaitFor(kMainThreadStepSleep);
    StartLoadingThreadIfQueued();

    const PlayerServices& services = GetPlayerServices();
    if (services.uploadFinishedTextures != nullptr)
        services.uploadFinishedTextures();
    if (services.proceduralTextureTickIfIdle != nullptr)
        services.proceduralTextureTickIfIdle(forceIntegration);

    if (PersistentManager* manager = GetPersistentManager())
        manager->IntegrateQueuedObjects(IntegrationBudgetSeconds(m_Priority));

    PreloadManagerOperation* waiting = m_WaitingForIntegration.load(std::memory_order_acquire);
    if (waiting != nullptr && (waiting->GetAllowSceneActivation() || forceIntegration))
    {
        m_WaitingForIntegration.store(nullptr, std::memory_order_release);
        waiting->IntegrateMainThread();
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_IntegrationDone.Signal();
    }

    CompleteFinishedOperations();
}

void BackgroundLoadQueue::CompleteFinishedOperations()
{
    core::vector<PreloadManagerOperation*> finished;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        finished.swap(m_Finished);
    }
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCompletion();
        operation->Release();
    }
}

void BackgroundLoadQueue::WaitUntilIdle(void (*meanwhile)())
{
    // Set when the idle wait below ended on the loader's wake-up: the loading thread has done what the
    // step's own wait would wait for (the wake-up is taken), so the step starts at once.
    bool woken = false;
    while (IsBusy())
    {
        // An operation that must complete is integrated even while it disallows scene activation; waiting
        // for a permission that only a later frame can give would never end.
        PreloadManagerOperation* waiting = m_WaitingForIntegration.load(std::memory_order_acquire);
        RunMainThreadStep(waiting != nullptr && waiting->MustCompleteNextFrame(), !woken);
        woken = false;
        if (meanwhile != nullptr)
        {
            meanwhile();
            meanwhile = nullptr;
            continue; // the loading thread may have moved on meanwhile: look again before waiting
        }
        PersistentManager* manager = GetPersistentManager();
        if (manager == nullptr || !manager->HasQueuedObjects())
            woken = GetLoaderWakeEvent().WaitFor(kIdleWaitSleep);
    }
    // What finished during the last step is completed now, not a frame later.
    CompleteFinishedOperations();
}

bool BackgroundLoadQueue::HasMainThreadWork()
{
    if (m_WaitingForIntegration.load(std::memory_order_acquire) != nullptr)
        return true;
    if (PersistentManager* manager = GetPersistentManager(); manager != nullptr && manager->HasQueuedObjects())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_Finished.empty() || !m_Thread.IsRunning() || (m_Current == nullptr && m_Queue.empty());
}

void BackgroundLoadQueue::WaitForMainThreadWork()
{
    // The worker wakes this at each hand-over; loaded objects it queues for integration come without a
    // wake-up, so the condition is looked at again now and then as well.
    constexpr auto kRecheck = std::chrono::milliseconds(5);
    std::unique_lock<std::mutex> lock(m_WorkReadyMutex);
    while (!HasMainThreadWork())
        m_WorkReady.wait_for(lock, kRecheck);
}

void BackgroundLoadQueue::NotifyMainThreadWork()
{
    {
        std::lock_guard<std::mutex> lock(m_WorkReadyMutex);
    }
    m_WorkReady.notify_all();
}

void BackgroundLoadQueue::LockIntegration()
{
    while (!m_IntegrationMutex.TryLock())
    {
        MainThreadStep(false);
        GetLoaderWakeEvent().WaitFor(kLockIntegrationSleep);
    }
}

void BackgroundLoadQueue::UnlockIntegration()
{
    m_IntegrationMutex.Unlock();
}

void BackgroundLoadQueue::SetLoadingPriority(int priority)
{
    m_Priority = priority;
    m_Thread.SetPriority(static_cast<ThreadPriority>(priority));
}

int BackgroundLoadQueue::ChooseNextLocked() const
{
    int best = -1;
    for (size_t i = 0; i < m_Queue.size(); ++i)
        if (best == -1 || m_Queue[i]->GetPriority() > m_Queue[static_cast<size_t>(best)]->GetPriority())
            best = static_cast<int>(i);
    return best;
}

int BackgroundLoadQueue::ThreadEntry(void* queue)
{
    return static_cast<BackgroundLoadQueue*>(queue)->Run();
}

int BackgroundLoadQueue::Run()
{
    pthread_setname_np(pthread_self(), kPreloadThreadName);
    const PlayerServices& services = GetPlayerServices();
    if (services.attachLoadingThread != nullptr)
        services.attachLoadingThread();

    while (!m_StopRequested.load() && !m_Thread.IsQuitSignaled())
    {
        m_QueueMutex.Lock();
        const int next = ChooseNextLocked();
        if (next == -1)
        {
            // A fresh semaphore drops the signals of operations already taken.
            m_WorkAvailable.Destroy();
            m_WorkAvailable.Create();
            m_QueueMutex.Unlock();
            m_WorkAvailable.WaitForSignal();
            continue;
        }
        PreloadManagerOperation* operation = m_Queue[static_cast<size_t>(next)];
        m_Queue.erase(m_Queue.begin() + next);
        m_Current = operation;
        m_QueueMutex.Unlock();

        m_IntegrationMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            m_WaitingForIntegration.store(operation, std::memory_order_release);
            m_IntegrationMutex.Unlock();
            GetLoaderWakeEvent().Signal();
            NotifyMainThreadWork();
            m_IntegrationDone.WaitForSignal();
            m_IntegrationMutex.Lock();
        }
        m_QueueMutex.Lock();
        m_Finished.push_back(operation);
        m_Current = nullptr;
        m_QueueMutex.Unlock();
        m_IntegrationMutex.Unlock();
        GetLoaderWakeEvent().Signal();
        NotifyMainThreadWork();
    }

    if (services.detachLoadingThread != nullptr)
        services.detachLoadingThread();
    return 0;
}

void BackgroundLoadQueue::StopLoadingThread()
{
    m_StopRequested.store(true);
    m_Stopping = true;
    while (m_Thread.IsRunning())
    {
        MainThreadStep(true);
        {
            // Under the queue mutex: the worker re-creates the semaphore under it.
            Mutex::AutoLock lock(m_QueueMutex);
            m_WorkAvailable.Signal();
        }
        if (m_Thread.IsRunning())
            GetLoaderWakeEvent().WaitFor(kStopThreadSleep);
    }
    m_Stopping = false;
    if (m_Thread.IsStarted())
        m_Thread.WaitForExit(false);
    CompleteFinishedOperations();

    core::vector<PreloadManagerOperation*> dropped;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        dropped.swap(m_Queue);
    }
    for (PreloadManagerOperation* operation : dropped)
    {
        operation->CancelCompletion();
        operation->Release();
    }
}

BackgroundLoadQueue& GetBackgroundLoadQueue()
{
    if (g_Queue == nullptr)
        g_Queue = new BackgroundLoadQueue();
    return *g_Queue;
}

void DestroyBackgroundLoadQueue()
{
    delete g_Queue;
    g_Queue = nullptr;
}
