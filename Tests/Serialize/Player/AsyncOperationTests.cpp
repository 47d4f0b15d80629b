// Asynchronous operations: reference counting, one completion per operation, skipped callbacks of
// destroyed waiters with their clean-ups still run, cancellation.

#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Serialize/Player/AsyncOperation.h"

#include "PlayerTestSupport.h"

namespace
{
using AsyncOperationTest = PlayerTest;

// Counts its own deletion.
class CountedOperation : public PreloadManagerOperation
{
  public:
    // The counter is held by reference because it is read after the operation is gone, so it must
    // outlive the operation.
    explicit CountedOperation(int& deleted) : m_Deleted(deleted) {}
    ~CountedOperation() override { ++m_Deleted; }
    void Perform() override {}

  private:
    int& m_Deleted;
};

struct CompletionRecord
{
    // Callbacks and clean-ups are counted apart, since a skipped callback must still leave exactly
    // one clean-up.
    int callbacks = 0;
    int cleanups = 0;
    Object* lastWaiter = nullptr;
};

// The record travels as untyped user data, so whoever sets this completion must pass a
// CompletionRecord that lives until the completion is invoked or cancelled.
void OnComplete(Object* waiter, void* userData)
{
    CompletionRecord* record = static_cast<CompletionRecord*>(userData);
    ++record->callbacks;
    record->lastWaiter = waiter;
}

void OnCleanup(void* userData)
{
    ++static_cast<CompletionRecord*>(userData)->cleanups;
}

// An operation whose completion reports to the record, waiting on the object with the instance ID (0: none).
CountedOperation* NewOperationWithCompletion(int& deleted, int waiterID, CompletionRecord& record)
{
    CountedOperation* operation = new CountedOperation(deleted);
    // The waiter is given by instance ID and not by pointer, so a waiter destroyed in the meantime
    // can be noticed when the operation completes. One record serves both functions.
    operation->SetCompletion(&OnComplete, waiterID, &record, &OnCleanup);
    return operation;
}

TEST_F(AsyncOperationTest, TheLastReleaseDeletesTheOperation)
{
    int deleted = 0;
    CountedOperation* operation = new CountedOperation(deleted);
    // A new operation already holds one reference for its creator: the count goes from 1 to 2 with
    // Retain, back to 1 with the first Release, and the second Release deletes the operation.
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Retain();
    operation->Release();
    EXPECT_EQ(deleted, 0);
    operation->Release();
    EXPECT_EQ(deleted, 1);
    // Null is accepted, so a caller may release a result without testing it first.
    ReleaseAsyncOperation(nullptr);
}

TEST_F(AsyncOperationTest, CompletionRunsOnceWithTheLiveWaiter)
{
    int deleted = 0;
    GameObject* waiter = MakeObject("Waiter");
    TestScript* script = AddComponent<TestScript>(waiter);
    CompletionRecord record;
    CountedOperation* operation = NewOperationWithCompletion(deleted, script->GetInstanceID(), record);
    operation->InvokeCompletion();
    // The first call used the completion up, so this one finds nothing to run and both counts stay
    // at 1.
    operation->InvokeCompletion();
    EXPECT_EQ(record.callbacks, 1);
    EXPECT_EQ(record.cleanups, 1);
    EXPECT_EQ(record.lastWaiter, script);
    EXPECT_FALSE(operation->HasCompletion());
    operation->Release();
}

TEST_F(AsyncOperationTest, ADestroyedWaiterGetsNoCallbackButTheCleanupRuns)
{
    int deleted = 0;
    GameObject* waiter = MakeObject("Waiter");
    TestScript* script = AddComponent<TestScript>(waiter);
    CompletionRecord record;
    CountedOperation* operation = NewOperationWithCompletion(deleted, script->GetInstanceID(), record);
    // The script goes with its game object, so the stored ID no longer leads to a live object when
    // the completion is invoked.
    DestroyObjectImmediate(waiter);
    operation->InvokeCompletion();
    EXPECT_EQ(record.callbacks, 0);
    EXPECT_EQ(record.cleanups, 1);
    operation->Release();
}

TEST_F(AsyncOperationTest, WithoutAWaiterOnlyTheCleanupRuns)
{
    int deleted = 0;
    CompletionRecord record;
    CountedOperation* operation = NewOperationWithCompletion(deleted, 0, record);
    operation->InvokeCompletion();
    EXPECT_EQ(record.callbacks, 0);
    EXPECT_EQ(record.cleanups, 1);
    operation->Release();
}

TEST_F(AsyncOperationTest, CancelRunsTheCleanupAndNeverTheCallback)
{
    int deleted = 0;
    CompletionRecord record;
    CountedOperation* operation = NewOperationWithCompletion(deleted, 0, record);
    operation->CancelCompletion();
    // Cancelling uses the completion up as well: the clean-up ran in the first cancel, and neither
    // this call nor the second cancel may run it again.
    operation->InvokeCompletion();
    operation->CancelCompletion();
    EXPECT_EQ(record.callbacks, 0);
    EXPECT_EQ(record.cleanups, 1);
    operation->Release();
}

TEST_F(AsyncOperationTest, BaseDefaultsAndDoneAfterProgress)
{
    int deleted = 0;
    CountedOperation* operation = new CountedOperation(deleted);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_TRUE(operation->GetAllowSceneActivation());
    operation->SetAllowSceneActivation(false);
    // The base ignores the setter, so activation stays allowed after a request to hold it back.
    EXPECT_TRUE(operation->GetAllowSceneActivation());
    operation->SetPriority(7);
    EXPECT_EQ(operation->GetPriority(), 7);
    EXPECT_FALSE(operation->HasIntegrateMainThread());
    EXPECT_FALSE(operation->MustCompleteNextFrame());
    // The base reports no main-thread step, yet calling it is valid and marks the operation done,
    // which moves the progress from 0 to 1.
    operation->IntegrateMainThread();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    operation->Release();
}
} // namespace
