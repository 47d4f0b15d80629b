/*
 * Routes reference conversions through two process-wide function pointers that start null. Each
 * conversion settles the null reference itself and otherwise calls its pointer, or returns the
 * null result while none is set.
 */
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kPersistentPointerConversionSeam("SetPersistentPointerConversion", "Serialize");
} // namespace

namespace
{
FileObjectRefToInstanceIDFunction g_ToInstanceID = nullptr;
InstanceIDToFileObjectRefFunction g_ToFileObjectRef = nullptr;
} // namespace

void SetPersistentPointerConversion(FileObjectRefToInstanceIDFunction toInstanceID,
                                    InstanceIDToFileObjectRefFunction toFileObjectRef)
{
    g_ToInstanceID = toInstanceID;
    g_ToFileObjectRef = toFileObjectRef;
}

int32_t ConvertFileObjectRefToInstanceID(int32_t fileID, int32_t pathID)
{
    // Both halves must be 0: (0, 5) still goes to the installed function.
    if (fileID == 0 && pathID == 0)
        return 0;
    return g_ToInstanceID ? g_ToInstanceID(fileID, pathID) : 0;
}

FileObjectRef ConvertInstanceIDToFileObjectRef(int32_t instanceID)
{
    if (instanceID == 0 || g_ToFileObjectRef == nullptr)
        return FileObjectRef{};
    return g_ToFileObjectRef(instanceID);
}
