#pragma once
// AsyncOperation: a reference-counted job that finishes later and that a script can wait on (level loads,
// the unused-asset pass, cached bundle downloads, user-authorisation requests). The script runtime hangs one
// completion callback on it to resume the waiting coroutine; the clean-up function always runs once, so the
// runtime can drop what it holds for the waiter even when the waiter died meanwhile.
//
// PreloadManagerOperation: the jobs that run through the background loading queue. They are performed on
// the loading thread ("ZorvaPreload") and may then need a step on the main thread.
//
// Threads: the reference count is the only field touched from several threads without a lock. Done and
// progress are atomics; done is stored with release order after progress, so a reader that sees done also
// sees the final progress.

#include <atomic>
#include <cstdint>

class Object;

class AsyncOperation
{
  public:
    using CompletionCallback = void (*)(Object* waitingBehaviour, void* userData);
    using CleanupFunction = void (*)(void* userData);

    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    void Retain();
    // The last release deletes the operation, on whichever thread drops it.
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(); }

    // Main thread, before the operation can finish. behaviourInstanceID 0 for none.
    void SetCompletion(CompletionCallback callback, int behaviourInstanceID, void* userData, CleanupFunction cleanup);
    // Calls the callback when the waiting behaviour still exists, then the clean-up function (also when it
    // is gone); at most once.
    void InvokeCompletion();
    // Runs the clean-up function and drops the callback uncalled.
    void CancelCompletion();
    bool HasCompletion() const { return m_Completion != nullptr; }

  private:
    std::atomic<int32_t> m_ReferenceCount{1};
    CompletionCallback m_Completion = nullptr;
    CleanupFunction m_Cleanup = nullptr;
    void* m_UserData = nullptr;
    int m_WaitingBehaviour = 0;
};

// Releases a held operation; null does nothing.
inline void ReleaseAsyncOperation(AsyncOperation* operation)
{
    if (operation != nullptr)
        operation->Release();
}

class PreloadManagerOperation : public AsyncOperation
{
  public:
    bool IsDone() override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() override { return m_Progress.load(std::memory_order_acquire); }
    int GetPriority() override { return m_Priority.load(); }
    void SetPriority(int priority) override { m_Priority.store(priority); }

    // The work, on the loading thread.
    virtual void Perform() = 0;
    // The main-thread part; the base sets progress 1.0 and done.
    virtual void IntegrateMainThread() { MarkDone(); }
    virtual bool HasIntegrateMainThread() { return false; }
    // Whether the player loop must block until the queue is idle.
    virtual bool MustCompleteNextFrame() { return false; }

    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_release); }
    // Progress 1.0, then done.
    void MarkDone()
    {
        m_Progress.store(1.0f, std::memory_order_release);
        m_Done.store(true, std::memory_order_release);
    }

  protected:
    // The loaders write progress through a plain float (LoadProgress); the atomic has float's layout.
    std::atomic<float>& ProgressValue() { return m_Progress; }

  private:
    std::atomic<int> m_Priority{0};
    std::atomic<bool> m_Done{false};
    std::atomic<float> m_Progress{0.0f};
};

// The unused-asset pass as a queued operation: nothing on the loading thread, the pass on the main thread
// (with the script heap scanned), then done.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
  public:
    void Perform() override {}
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }
};

// Creates the operation and adds it to the background loading queue; the caller holds one reference.
AsyncOperation* CreateUnloadUnusedAssetsOperation();
