/*
 * Default for writers that offer no contiguous address: reports an error and returns null.
 */
#include "Runtime/Serialize/Transfer/CacheWriterBase.h"

#include "Runtime/Core/Logging/LogAssert.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
