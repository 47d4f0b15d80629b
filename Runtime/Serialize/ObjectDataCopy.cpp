#include "Runtime/Serialize/ObjectDataCopy.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

bool WriteObjectToVector(Object& object, SerializationBuffer& data, int32_t flags)
{
    data.clear();
    MemoryCacheWriter writer(data);
    BinaryWriteTransfer transfer(flags, kCurrentTargetPlatform);
    transfer.GetCachedWriter().Init(&writer);
    object.TransferWrite(transfer);
    const size_t finalPosition = transfer.GetCachedWriter().GetPosition();
    const bool completed = transfer.GetCachedWriter().CompleteWriting();
    if (!completed || finalPosition != data.size())
    {
        ErrorString("Error while writing serialized data.");
        return false;
    }
    return true;
}

size_t ReadObjectFromVector(Object& object, const SerializationBuffer& data, int32_t flags)
{
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().Init(&reader, 0, data.size());
    object.TransferRead(transfer);
    const size_t finalPosition = transfer.GetCachedReader().End();
    if (finalPosition > data.size())
        ErrorString("Error while reading serialized data.");
    return finalPosition;
}

void CopySerialized(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (source.HasScriptLayout())
    {
        // Script components share one class; their layouts come from their scripts.
        TypeTree sourceTree;
        TypeTree destinationTree;
        GenerateTypeTree(source, sourceTree, kCopyObjectData);
        GenerateTypeTree(destination, destinationTree, kCopyObjectData);
        if (!TypeTreesEqual(sourceTree, destinationTree))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    SerializationBuffer data;
    WriteObjectToVector(source, data, kCopyObjectData);
    ReadObjectFromVector(destination, data, kCopyObjectData);
    destination.AwakeAfterLoad(kDidCopySerializedData);
}
