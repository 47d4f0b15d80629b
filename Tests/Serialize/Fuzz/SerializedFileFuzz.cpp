// Opens arbitrary bytes as a serialized file held in memory (the first input byte picks the options and the
// start offset) and, when the header and metadata pass, reads every available object twice: into an object
// of a fixed class, and into one produced from the table's class ID.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

namespace
{
class FuzzMesh : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(FuzzMesh, NamedObject, 210, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit FuzzMesh(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<FuzzMesh>(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_Count, "m_Count");
    }
    core::vector<float> m_Vertices;
    int32_t m_Count = 0;
};
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(FuzzMesh)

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
    AddClassRegistration(FuzzMesh::kClassID, &FuzzMesh::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetConsoleHook(&IgnoreConsole);
    SetUpOnce();
    if (size < 1)
        return 0;
    const int32_t options = (data[0] & 1) ? kSerializedFileIsBuiltinResources : 0;
    const uint32_t startOffset = (data[0] >> 1) & 7;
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

    SerializedFile file;
    if (!file.OpenFromMemory(blocks.data(), size, startOffset, options))
        return 0;

    core::vector<int32_t> pathIDs;
    file.GetAllPathIDs(pathIDs);
    for (const ObjectTableEntry& entry : file.GetObjectTable())
    {
        if (!file.IsAvailable(entry.pathID))
            continue;
        FuzzMesh* fixed = new (kMemBaseObject) FuzzMesh(kMemBaseObject);
        Object::AssignNewInstanceID(fixed);
        Object* object = fixed;
        file.ReadObject(entry.pathID, 0, kCreateObjectDefault, true, object);
        DestroySingleObject(fixed);

        Object* produced = nullptr;
        file.ReadObject(entry.pathID, 0, kCreateObjectDefault, false, produced);
        if (produced)
            DestroySingleObject(produced);
    }
    file.MarkDestroyed(file.GetHighestID() + 1);
    return 0;
}
