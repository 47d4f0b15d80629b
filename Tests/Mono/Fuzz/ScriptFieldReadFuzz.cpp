// Reads arbitrary bytes as the script fields of a behaviour whose class holds every value kind (numbers,
// strings, engine value types, wrapped curves, gradients and GUI styles, object references, nested classes,
// arrays and lists of each), on the main-thread and the loading-thread path. Whatever was read must write,
// and read back into a second object, to the same bytes (the process aborts otherwise).

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Tests/Mono/Serialization/ScriptFieldTestClasses.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void SetUp()
{
    InitializeObjectModule();
    fieldkinds::RegisterFieldKindClasses();
}

ScriptingObjectPtr NewBehaviourScript(ScriptingGCHandle& handle)
{
    ScriptingObjectPtr object = NewScriptingObject(&scripthost::ClassOf<fieldkinds::Everything>());
    handle = ScriptingGCHandleNew(object);
    return object;
}

void Read(const SerializationBuffer& bytes, ScriptingObjectPtr object, int32_t flags)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    TransferScriptFields(transfer, object, &scripthost::ClassOf<fieldkinds::Everything>(), nullptr,
                         fieldkinds::GetFieldKindCoreClasses());
    transfer.GetCachedReader().End();
}

SerializationBuffer Write(ScriptingObjectPtr object)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0, kCurrentTargetPlatform);
    transfer.GetCachedWriter().Init(&writer);
    TransferScriptFields(transfer, object, &scripthost::ClassOf<fieldkinds::Everything>(), nullptr,
                         fieldkinds::GetFieldKindCoreClasses());
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    // The first byte picks the reading thread's path; the rest is the stream.
    const int32_t flags = size > 0 && (data[0] & 1) != 0 ? kThreadedDeserialization : 0;
    const SerializationBuffer input(size > 0 ? data + 1 : data, data + size);

    ScriptingGCHandle firstHandle = 0, secondHandle = 0;
    ScriptingObjectPtr first = NewBehaviourScript(firstHandle);
    Read(input, first, flags);
    const SerializationBuffer written = Write(first);

    ScriptingObjectPtr second = NewBehaviourScript(secondHandle);
    Read(written, second, 0);
    if (Write(second) != written)
        std::abort();

    ScriptingGCHandleFree(firstHandle);
    ScriptingGCHandleFree(secondHandle);
    // The objects, arrays and wrappers read are the script heap's; the wrappers' finalizers free the native
    // values.
    scripthost::Heap::Collect();
    return 0;
}
