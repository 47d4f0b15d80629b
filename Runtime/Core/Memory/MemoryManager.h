#pragma once
// The engine's allocation entry points. Every allocation names a memory label and an alignment; the memory
// manager routes it to the label's allocator. `operator new`/`delete` go through here under kMemNewDelete.
//
// The manager lives in a fixed static arena and exists before any heap: until the main thread calls
// InitializeMemory every label is served by the fallback allocator ("ALLOC_FALLBACK", a TLSF heap), and again
// after the main thread's ThreadCleanup. Alignments are rounded up to multiples of 16.

#include "Runtime/Core/Memory/MemoryLabels.h"

#include <atomic>
#include <cstddef>

// Options of AllocateAlignedWithOptions / ReallocateWithLabel.
constexpr int kAllocateOptionReturnNullIfOutOfMemory = 1;

void* AllocateWithLabel(size_t size, MemLabelIdentifier label, size_t alignment, const char* file, int line);
void* AllocateAlignedWithOptions(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file,
                                 int line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelIdentifier label, int options,
                          const char* file, int line);
void FreeWithLabel(void* ptr, MemLabelIdentifier label);

// Brings the memory manager up for the main thread at runtime start and down at runtime end.
void InitializeMemory();
void CleanupMemory();

// Memory other systems (the graphics device) allocate outside the manager. owner null means the address
// itself. A second registration of one address reports and keeps the first entry.
void RegisterExternalAllocation(const void* address, size_t size, const void* owner, const char* file, int line);
void UnregisterExternalAllocation(const void* address);
// The registered size of the address; -1 when it is not registered.
int FindExternalAllocationSize(const void* address);

class BaseAllocator;
class StackAllocator;
class LowLevelAllocator;
template <class Alloc> class TLSAllocator;
template <class LLAlloc> class DynamicHeapAllocator;

class MemoryManager
{
  public:
    static constexpr int kMaxAllocators = 16;
    static constexpr size_t kMainThreadTempSize = 128 * 1024;
    static constexpr size_t kWorkerThreadTempSize = 64 * 1024;
    static constexpr unsigned kFallbackPoolSize = 1024 * 1024;

    // Made once, in the static arena, by GetMemoryManager.
    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, size_t alignment, MemLabelIdentifier label, int options = 0, const char* file = "",
                   int line = 0);
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemLabelIdentifier label, int options = 0,
                     const char* file = "", int line = 0);
    void Deallocate(void* ptr, MemLabelIdentifier label);

    // Gives the calling thread its temporary stack; 0 picks the default size (128 KB main, 64 KB others).
    void ThreadInitialize(size_t stackSize = 0);
    // Removes the calling thread's temporary stack; on the main thread also shuts the manager down.
    void ThreadCleanup();
    // Per-frame maintenance of every allocator; the player loop passes false, runtime end true.
    void FrameMaintenance(bool cleanup);

    // The label's allocator for 0..85, else null.
    BaseAllocator* GetAllocator(MemLabelIdentifier label) const;
    // The temp allocator when the calling thread's stack owns the pointer, then each listed allocator that
    // is assigned and owns it (list order), then the fallback allocator; null when nobody owns it.
    BaseAllocator* FindOwningAllocator(const void* ptr) const;

    // Hooks around the unused-asset pass's scan of the script heap; nothing to do for these allocators.
    void BeforeScriptHeapScan() {}
    void AfterScriptHeapScan() {}

    // Prints the out-of-memory text with the memory overview and hands it to the report call.
    void ReportOutOfMemory(size_t size, size_t alignment, MemLabelIdentifier label, int line, const char* file) const;

    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetFallbackAllocator() const;
    TLSAllocator<StackAllocator>* GetTempAllocator() const { return m_TempAllocator; }
    bool IsInitialized() const { return m_IsInitialized; }
    bool IsReady() const { return m_IsActive.load(std::memory_order_relaxed); }

    static size_t RoundAlignment(size_t alignment) { return ((alignment - 1) | 15) + 1; }

  private:
    void InitializeMainAllocators();
    BaseAllocator* AllocatorForLabel(MemLabelIdentifier label) const;
    // Frees a block through whoever owns it; an unclaimed block is reported (while running) and leaked.
    void DeallocateWithOwner(void* ptr, MemLabelIdentifier label);

    int m_NumAllocators;
    bool m_IsInitialized;
    std::atomic<bool> m_IsActive; // "ready"
    TLSAllocator<StackAllocator>* m_TempAllocator;
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator;
    BaseAllocator* m_Allocators[kMaxAllocators];
    BaseAllocator* m_AllocatorMap[kMemLabelCount];
};

MemoryManager& GetMemoryManager();

// Convenience forms used throughout the engine.
#define ZORVA_MALLOC(label, size) AllocateWithLabel((size), (label), 16, __FILE__, __LINE__)
#define ZORVA_MALLOC_ALIGNED(label, size, align) AllocateWithLabel((size), (label), (align), __FILE__, __LINE__)
#define ZORVA_REALLOC(label, ptr, size) ReallocateWithLabel((ptr), (size), 16, (label), 0, __FILE__, __LINE__)
#define ZORVA_FREE(label, ptr) FreeWithLabel((ptr), (label))
