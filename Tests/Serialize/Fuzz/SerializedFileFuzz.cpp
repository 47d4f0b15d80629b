// Opens arbitrary bytes as a serialized file held in memory (the first input byte picks the options and the
// start offset) and, when the header and metadata pass, reads every available object twice: into an object
// of a fixed class, and into one produced from the table's class ID.

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Support/FuzzSupport.h"
#include "Tests/Support/TestClassRegistration.h"

#include <cstdint>
#include <limits>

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
// Once per process, on the first input.
void SetUp()
{
    InitializeObjectModuleWithClasses(
        {ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<FuzzMesh>()});
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size < 1)
        return 0;
    const int32_t options = (data[0] & 1) ? kSerializedFileIsBuiltinResources : 0;
    const uint32_t startOffset = (data[0] >> 1) & 7;
    ++data;
    --size;

    SerializedFileBlocks blocks(data, size);
    SerializedFile file;
    if (!file.OpenFromMemory(blocks.Blocks(), size, startOffset, options))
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
    // A path ID the file does not hold (a file whose highest ID is the largest one has none above it).
    const int32_t highest = file.GetHighestID();
    file.MarkDestroyed(highest < std::numeric_limits<int32_t>::max() ? highest + 1 : 0);
    return 0;
}
