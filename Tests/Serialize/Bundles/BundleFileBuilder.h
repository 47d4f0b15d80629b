#pragma once
// Serialized files of asset bundles for the tests: objects made in memory are written under their path IDs
// with references between them file-relative, and the bytes come back for an archive or a cache folder.

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Support/FileRelativeReferences.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// The file holding the objects (path ID each); the objects stay alive.
inline std::vector<uint8_t> WriteBundleFileBytes(const std::vector<std::pair<Object*, int32_t>>& objects)
{
    std::map<int, FileObjectRef> refs;
    for (const auto& [object, pathID] : objects)
        refs[object->GetInstanceID()] = FileObjectRef{0, pathID};
    SerializedFileWriter writer;
    {
        const ScopedFileRelativeReferences references(refs);
        for (const auto& [object, pathID] : objects)
            AddObjectToWriter(writer, *object, pathID);
    }
    SerializationBuffer buffer;
    if (!writer.WriteToBuffer(buffer))
        return {};
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size());
}
