#pragma once
// The player's asynchronous operations. The reference-counted base, AsyncOperation, is in
// Runtime/Serialize/AsyncOperation.h (included here, so includers of this header keep seeing it).
//
// PreloadManagerOperation: the jobs that run through the background loading queue. They are performed on
// the loading thread ("ZorvaPreload") and may then need a step on the main thread.
//
// Threads: done and progress are atomics; done is stored with release order after progress, so a reader that
// sees done also sees the final progress.

#include "Runtime/Serialize/AsyncOperation.h"

#include <atomic>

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
