/*
 * Runs the unused-asset pass as a queued job whose work happens entirely on the main thread.
 */
#include "Runtime/Serialize/Player/AsyncOperation.h"

#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/UnloadUnusedAssets.h"

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    UnloadUnusedAssets(true);
    MarkDone();
}

AsyncOperation* CreateUnloadUnusedAssetsOperation()
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation();
    // The queue retains its own reference, so its later Release leaves the caller's intact.
    GetBackgroundLoadQueue().AddOperation(operation);
    return operation;
}
