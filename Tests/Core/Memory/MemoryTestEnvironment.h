#pragma once
// The memory tests run with the runtime started on the test program's main thread, which brings the memory
// manager up; a block allocated by a static initialiser before that stays behind for the tests of
// the fallback allocator.

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <string>

extern void* g_BlockAllocatedBeforeInitialize;

// The console text of a report without error number: the message, a line feed and the (empty) stack trace,
// then the file (empty for the engine's own reports) and the line.
inline std::string ReportText(const std::string& message, int line)
{
    return message + "\n \n(Filename:  Line: " + std::to_string(line) + ")\n\n";
}

inline std::string AllocatorName(const BaseAllocator* allocator)
{
    return allocator != nullptr ? allocator->GetName() : "(none)";
}

inline BaseAllocator* ListedAllocator(const char* name)
{
    MemoryManager& manager = GetMemoryManager();
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
        if (AllocatorName(manager.GetAllocatorAt(i)) == name)
            return manager.GetAllocatorAt(i);
    return nullptr;
}
