// Opens arbitrary bytes as a serialized file held in memory under a fresh persistent manager and loads
// through it what a level load would: the whole file on the loading path (the first input byte picks plain
// or preallocated IDs) with integration of the queue, then every object synchronously with its reference
// followed one step (which opens what the file's externals name) and reloaded, destruction of what was
// loaded, and the file's unloading.

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

namespace
{
class FuzzAsset : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(FuzzAsset, NamedObject, 43, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit FuzzAsset(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<FuzzAsset>(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Link, "m_Link");
        transfer.Transfer(m_Data, "m_Data");
    }
    int32_t m_Value = 0;
    PPtr<Object> m_Link;
    core::vector<float> m_Data;
};
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(FuzzAsset)

namespace
{
int IgnoreConsole(int, const char*, va_list)
{
    return 0;
}

void SetUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitializeObjectModule();
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(FuzzAsset::kClassID, &FuzzAsset::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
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
    SetConsoleHook(&IgnoreConsole);
    SetUpOnce();
    if (size < 1)
        return 0;
    const bool preallocate = (data[0] & 1) != 0;
    ++data;
    --size;

    std::vector<std::vector<uint8_t>> storage;
    std::vector<uint8_t*> blocks;
    for (size_t at = 0; at < size || at == 0; at += kSerializedFileMemoryBlockSize)
    {
        const size_t end = std::min(size, at + kSerializedFileMemoryBlockSize);
        storage.emplace_back(data + at, data + end);
        storage.back().resize(kSerializedFileMemoryBlockSize);
        if (size == 0)
            break;
    }
    for (auto& block : storage)
        blocks.push_back(block.data());

    CreatePathNamePersistentManager();
    PersistentManager& manager = *GetPersistentManager();
    if (manager.OpenMemoryFile("fuzz", blocks.data(), 0, size))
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
            if (FuzzAsset* asset = dynamic_cast<FuzzAsset*>(manager.LoadObject(instanceID)))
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
