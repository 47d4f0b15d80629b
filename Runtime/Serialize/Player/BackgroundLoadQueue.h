#pragma once
// BackgroundLoadQueue: the one process-wide queue of PreloadManagerOperations. Its worker thread
// ("ZorvaPreload", 512 KB stack) performs them one at a time, highest priority first and first-in first-out
// among equals; the main thread, once per frame from the player loop, integrates loaded objects within a
// time budget set by the thread priority and finishes the operations (completion, then the queue's
// reference is released).
//
// Locks: the integration mutex before the queue mutex. The worker holds the integration mutex while it
// performs an operation; main-thread code that must not overlap a load takes it with LockIntegration.
// An operation that needs main-thread integration is handed over through a published pointer; the worker
// blocks on the integration-done semaphore until the main thread has integrated it.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class PreloadManagerOperation;

// The worker's stack size in bytes.
constexpr size_t kPreloadThreadStackSize = 512 * 1024;
constexpr const char* kPreloadThreadName = "ZorvaPreload";

class BackgroundLoadQueue
{
  public:
    BackgroundLoadQueue();
    ~BackgroundLoadQueue();
    BackgroundLoadQueue(const BackgroundLoadQueue&) = delete;
    BackgroundLoadQueue& operator=(const BackgroundLoadQueue&) = delete;

    // Takes a reference and queues the operation.
    void AddOperation(PreloadManagerOperation* operation);
    bool IsBusy();
    // Once per frame: a blocking WaitUntilIdle when any queued or current operation must complete now,
    // else one MainThreadStep without forcing.
    void UpdateQueue();
    void MainThreadStep(bool forceIntegration);
    // Starts the worker on the queued operations when it does not run (the first part of a step, without the
    // step's wait and integration): the worker's reading begins before the main thread's next step.
    void StartLoadingThreadIfQueued();
    // meanwhile (optional) runs once on the main thread after the first step, with the loading thread
    // started: main-thread work that does not touch what loads overlaps the load instead of following it.
    void WaitUntilIdle(void (*meanwhile)() = nullptr);
    // Blocks until a frame's step would find loading work: an operation waits for its integration or its
    // completion, loaded objects wait to be integrated, or the worker is not running or has nothing left.
    // For code that steps frames while a load runs, so the frames it steps follow the load's progress, not
    // the time the worker happens to take.
    void WaitForMainThreadWork();
    void LockIntegration();
    void UnlockIntegration();

    int GetLoadingPriority() const { return m_Priority; }
    void SetLoadingPriority(int priority);
    // The integration budget of a thread priority, in seconds: 0 gives 2 ms, 1 4 ms, 2 10 ms, 4 50 ms, any
    // other 4 ms.
    static float IntegrationBudgetSeconds(int priority);

    // Stops the worker; operations still waiting never complete: their clean-ups run and the queue's
    // references go.
    void StopLoadingThread();
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

  private:
    static int ThreadEntry(void* queue);
    int Run();
    // Under the queue mutex: the index of the waiting operation to perform next, or -1.
    int ChooseNextLocked() const;
    void CompleteFinishedOperations();
    // A step; without waitFirst it skips its first wait (the caller has just been woken by the loader).
    void RunMainThreadStep(bool forceIntegration, bool waitFirst);
    bool HasMainThreadWork();
    // Worker: wakes WaitForMainThreadWork (called with no other lock of the queue held).
    void NotifyMainThreadWork();

    EngineThread m_Thread;
    int m_Priority = kNormalPriority;
    core::vector<PreloadManagerOperation*> m_Queue;
    PreloadManagerOperation* m_Current = nullptr;
    std::atomic<PreloadManagerOperation*> m_WaitingForIntegration{nullptr};
    core::vector<PreloadManagerOperation*> m_Finished;
    Mutex m_QueueMutex;
    Mutex m_IntegrationMutex;
    Semaphore m_WorkAvailable;
    Semaphore m_IntegrationDone;
    std::atomic<bool> m_StopRequested{false};
    std::mutex m_WorkReadyMutex;
    std::condition_variable m_WorkReady;
    bool m_Stopping = false; // main thread: no restart while StopLoadingThread runs
};

// Created on first use.
BackgroundLoadQueue& GetBackgroundLoadQueue();
// Stops the thread and frees the queue (player shutdown).
void DestroyBackgroundLoadQueue();
