#include "Runtime/Physics/PhysicsKitServices.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"

void* NovodexAllocator::Allocate(size_t size)
{
    return ZORVA_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void* NovodexAllocator::Reallocate(void* memory, size_t size)
{
    return ZORVA_REALLOC(kMemPhysics, memory, size);
}

void NovodexAllocator::Free(void* memory)
{
    ZORVA_FREE(kMemPhysics, memory);
}

void ErrorStream::ReportError(int code, const char* message, const char* file, int line)
{
    constexpr int kKitDebugWarning = 206;
    if (code == kKitDebugWarning)
        return;
    ReportMessage(message, 0, file != nullptr ? file : "", line, kModeError);
}

int ErrorStream::ReportAssert(const char* message, const char* file, int line)
{
    constexpr uint32_t kModeAssert = 0x2;
    ReportMessage(message, 0, file != nullptr ? file : "", line, kModeAssert);
    return 0;
}

void ErrorStream::Print(const char* message)
{
    ReportMessage(message, 0, "", 0, kModeLog);
}
