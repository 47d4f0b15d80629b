// Opens arbitrary bytes as a serialized file held in memory under a fresh persistent manager and loads
// through it what a level load would: the whole file on the loading path (the first input byte picks plain
// or preallocated IDs) with integration of the queue, then every object synchronously with its reference
// followed one step (which opens what the file's externals name) and reloaded, destruction of what was
// loaded, and the file's unloading.

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Support/FuzzSupport.h"
#include "Tests/Support/LinkedTestAsset.h"

namespace
{
// Once per process, on the first input.
void SetUp()
{
    InitializeObjectModuleWithLinkedTestAsset();
    // External references name files of the data folder; the fuzzer's data folder does not exist, so no file
    // of the machine is ever opened through them.
    SetCurrentDirectory("/nonexistent/zorva-fuzz-data");
}

// By instance ID: the objects leave their file without being marked destroyed in it, so the next pass reads
// them again. Only the IDs the passes produced are visited: walking the whole instance-ID map per input
// would cost more than the input itself.
void DestroyObjects(core::vector<int32_t>& instanceIDs)
{
    for (int32_t instanceID : instanceIDs)
        DestroyObjectByInstanceID(instanceID);
    instanceIDs.clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size < 1)
        return 0;
    const bool preallocate = (data[0] & 1) != 0;
    ++data;
    --size;

    SerializedFileBlocks blocks(data, size);
    CreatePathNamePersistentManager();
    PersistentManager& manager = *GetPersistentManager();
    if (manager.OpenMemoryFile("fuzz", blocks.Blocks(), 0, size))
    {
        core::vector<int32_t> pathIDs;
        manager.GetFileForPath("fuzz")->GetAllPathIDs(pathIDs);
        core::vector<int32_t> instanceIDs(pathIDs.size());
        LoadProgress progress;
        progress.total = static_cast<float>(pathIDs.size());
        manager.ReadFileOnLoadingThread("fuzz", pathIDs.data(), instanceIDs.data(), static_cast<int>(pathIDs.size()),
                                        preallocate, &progress);
        manager.IntegrateAllQueuedObjects();
        DestroyObjects(instanceIDs);

        for (int32_t pathID : pathIDs)
        {
            const int32_t instanceID = manager.GetInstanceIDFromPath("fuzz", pathID);
            instanceIDs.push_back(instanceID);
            if (LinkedTestAsset* asset = dynamic_cast<LinkedTestAsset*>(manager.LoadObject(instanceID)))
            {
                instanceIDs.push_back(asset->m_Link.GetInstanceID());
                asset->m_Link.Resolve();
                manager.ReloadFromDisk(asset);
            }
        }
        DestroyObjects(instanceIDs);
        manager.UnloadUnusedSerializedFiles();
        manager.UnloadFile("fuzz");
    }
    DestroyPersistentManager();
    return 0;
}
