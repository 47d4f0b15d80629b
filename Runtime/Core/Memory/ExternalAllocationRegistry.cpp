// Memory other systems allocate outside the manager (the graphics device's buffers and textures), kept by
// address so a second registration of the same address is caught.

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/MemoryReporting.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/Word.h"

#include <cstdio>
#include <map>
#include <new>

namespace
{
struct ExternalAllocationInfo
{
    int size;
    const void* owner;
    const char* file;
    int line;
};

using ExternalAllocationMap =
    std::map<const void*, ExternalAllocationInfo, std::less<const void*>,
             stl_allocator<std::pair<const void* const, ExternalAllocationInfo>, kMemMemoryProfiler>>;

// Guards both the map pointer and the map's contents: lookups, inserts and erases run with it
// held.
Mutex g_ExternalAllocationMutex;
// Null until the first registration that gets memory for the map; after that the map stays, even
// when its last entry is erased.
ExternalAllocationMap* g_ExternalAllocations = nullptr;
} // namespace

void RegisterExternalAllocation(const void* address, size_t size, const void* owner, const char* file, int line)
{
    Mutex::AutoLock lock(g_ExternalAllocationMutex);
    if (g_ExternalAllocations == nullptr)
    {
        // On failure nothing is recorded and the pointer stays null, so the next registration
        // tries again.
        void* memory = AllocateWithLabel(sizeof(ExternalAllocationMap), kMemNewDelete, 16, "", 0);
        if (memory == nullptr)
            return;
        g_ExternalAllocations = new (memory) ExternalAllocationMap();
    }
    auto found = g_ExternalAllocations->find(address);
    if (found != g_ExternalAllocations->end())
    {
        // The first registration wins: the report names both call sites, and the stored entry is
        // left as it was.
        const ExternalAllocationInfo& old = found->second;
        MemoryReport(
            FormatString("allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?",
                         address, old.file != nullptr ? old.file : "", old.line, old.size, file != nullptr ? file : "",
                         line, static_cast<int>(size))
                .c_str(),
            __LINE__, 1);
        return;
    }
    // A null owner is replaced by the address itself. The file pointer is stored without copying
    // its text, so the string has to outlive the entry.
    g_ExternalAllocations->emplace(
        address, ExternalAllocationInfo{static_cast<int>(size), owner != nullptr ? owner : address, file, line});
}

void UnregisterExternalAllocation(const void* address)
{
    if (address == nullptr)
        return;
    Mutex::AutoLock lock(g_ExternalAllocationMutex);
    if (g_ExternalAllocations != nullptr)
        g_ExternalAllocations->erase(address);
}

// Gives -1 both before the map exists and for an unknown address, which keeps 0 free as a real
// size. Only the exact registered address matches, not one inside the block.
int FindExternalAllocationSize(const void* address)
{
    Mutex::AutoLock lock(g_ExternalAllocationMutex);
    if (g_ExternalAllocations == nullptr)
        return -1;
    const auto found = g_ExternalAllocations->find(address);
    return found != g_ExternalAllocations->end() ? found->second.size : -1;
}
