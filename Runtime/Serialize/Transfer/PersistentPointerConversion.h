#pragma once
// The conversions between instance IDs and (file ID, path ID) pairs that persistent pointers use when a stream
// belongs to a serialized file (transfer flag kReadWriteFromSerializedFile). They go through the persistent
// manager's file currently being read or written; the persistent manager installs them when it is created.
// Until then (and in tests that install none) only the null reference converts: (0, 0) <-> 0.

#include <cstdint>

struct FileObjectRef
{
    int32_t fileID = 0;
    int32_t pathID = 0;
};

using FileObjectRefToInstanceIDFunction = int32_t (*)(int32_t fileID, int32_t pathID);
using InstanceIDToFileObjectRefFunction = FileObjectRef (*)(int32_t instanceID);

void SetPersistentPointerConversion(FileObjectRefToInstanceIDFunction toInstanceID,
                                    InstanceIDToFileObjectRefFunction toFileObjectRef);

// (file ID, path ID) read from the file currently being read -> instance ID; (0, 0) gives 0.
int32_t ConvertFileObjectRefToInstanceID(int32_t fileID, int32_t pathID);
// Instance ID -> (file ID, path ID) relative to the file currently being written; 0 gives (0, 0).
FileObjectRef ConvertInstanceIDToFileObjectRef(int32_t instanceID);
