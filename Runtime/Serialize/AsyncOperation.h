#pragma once
// AsyncOperation: a reference-counted job that finishes later and that a script can wait on (level loads,
// the unused-asset pass, cached bundle downloads, user-authorisation requests). The script runtime hangs one
// completion callback on it to resume the waiting coroutine; the clean-up function always runs once, so the
// runtime can drop what it holds for the waiter even when the waiter died meanwhile.
//
// The base lives with the serialized-data layer so that the script runtime can wait on operations without
// linking the player, which defines the concrete operations (Runtime/Serialize/Player/AsyncOperation.h).
//
// Threads: the reference count is the only field touched from several threads without a lock.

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
