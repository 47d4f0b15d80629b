#pragma once
// Writing serialized files from objects made in memory: while a scope lives, references are written
// file-relative as a map from instance IDs gives them (an instance ID the map lacks is written as a null
// reference); at its end the persistent manager's own conversion is put back.

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

#include <cstdint>
#include <map>

class ScopedFileRelativeReferences
{
  public:
    explicit ScopedFileRelativeReferences(const std::map<int, FileObjectRef>& refs)
    {
        CurrentRefs() = &refs;
        SetPersistentPointerConversion(&NoReadConversion, &WriteConversion);
    }
    ~ScopedFileRelativeReferences()
    {
        SetPersistentPointerConversion(&FileObjectRefToInstanceID, &InstanceIDToFileObjectRef);
        CurrentRefs() = nullptr;
    }
    ScopedFileRelativeReferences(const ScopedFileRelativeReferences&) = delete;
    ScopedFileRelativeReferences& operator=(const ScopedFileRelativeReferences&) = delete;

  private:
    static const std::map<int, FileObjectRef>*& CurrentRefs()
    {
        static const std::map<int, FileObjectRef>* refs = nullptr;
        return refs;
    }
    // Nothing is read while writing.
    static int32_t NoReadConversion(int32_t, int32_t) { return 0; }
    static FileObjectRef WriteConversion(int32_t instanceID)
    {
        const std::map<int, FileObjectRef>* refs = CurrentRefs();
        if (refs == nullptr)
            return FileObjectRef{};
        auto found = refs->find(instanceID);
        return found != refs->end() ? found->second : FileObjectRef{};
    }
};

// Adds the object's serialized data to the writer under the path ID.
inline void AddObjectToWriter(SerializedFileWriter& writer, Object& object, int32_t pathID)
{
    SerializationBuffer bytes;
    WriteObjectToVector(object, bytes, kReadWriteFromSerializedFile);
    writer.AddObjectData(pathID, object.GetClassID(), bytes.data(), bytes.size());
}
