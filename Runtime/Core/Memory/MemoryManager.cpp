#include "Runtime/Core/Memory/MemoryManager.h"

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryReporting.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/ZorvaDefaultAllocator.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

int32_t g_MemLabelNumbers[kMemLabelCount];

namespace
{
using FallbackAllocator = DynamicHeapAllocator<LowLevelAllocator>;
using DefaultAllocator = ZorvaDefaultAllocator<LowLevelAllocator>;
using TempAllocator = TLSAllocator<StackAllocator>;

constexpr size_t kArenaAlignment = 16;
constexpr size_t ArenaSlot(size_t size)
{
    return (size + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
}

// The manager and its seven allocator objects (fallback, temp, four default-kind, new/delete), each on a
// 16-byte boundary, with room to spare for a few more words per object.
constexpr size_t kArenaContents = ArenaSlot(sizeof(MemoryManager)) + ArenaSlot(sizeof(FallbackAllocator)) +
                                  ArenaSlot(sizeof(TempAllocator)) + 4 * ArenaSlot(sizeof(DefaultAllocator)) +
                                  ArenaSlot(sizeof(IphoneNewLabelAllocator));
constexpr size_t kStaticArenaSize = 3072;
static_assert(kArenaContents <= kStaticArenaSize, "the memory manager's static arena is too small");

// Never freed; the allocators in it are only destructed in place. constinit: the manager is made on first
// use, which may come before any static constructor has run.
alignas(kArenaAlignment) constinit unsigned char g_StaticArena[kStaticArenaSize] = {};
constinit size_t g_ArenaUsed = 0;

// Only the manager's construction and the main allocators' one initialisation (under g_InitializeMutex) take
// from the arena. Running past its end would write over the variables beside it, so that stops the program.
void* ArenaAllocate(size_t size)
{
    if (g_ArenaUsed + ArenaSlot(size) > kStaticArenaSize)
    {
        std::fputs("The memory manager's static arena is full\n", stderr);
        std::abort();
    }
    void* ptr = g_StaticArena + g_ArenaUsed;
    g_ArenaUsed += ArenaSlot(size);
    return ptr;
}

// Until the runtime records its main thread every thread counts as the main one, so two threads starting
// then may both find the main allocators missing: only the first makes them.
std::mutex g_InitializeMutex;

template <class T, class... Args> T* MakeInArena(Args&&... args)
{
    return new (ArenaAllocate(sizeof(T))) T(static_cast<Args&&>(args)...);
}

constinit std::atomic<MemoryManager*> g_MemoryManager{nullptr};
constinit std::atomic<bool> g_MemoryManagerConstructing{false};

constexpr MemLabelIdentifier kGfxLabels[] = {kMemDynamicGeometry, kMemVertexData,      kMemImmediateGeometry,
                                             kMemGeometry,        kMemBatchedGeometry, kMemTexture};
constexpr MemLabelIdentifier kProfilerLabels[] = {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString};
} // namespace

MemoryManager& GetMemoryManager()
{
    MemoryManager* manager = g_MemoryManager.load(std::memory_order_acquire);
    if (manager != nullptr)
        return *manager;

    // First use; normally during static initialisation, but two threads may race here in a program that
    // starts threads before touching memory: the loser waits for the winner.
    bool expected = false;
    if (!g_MemoryManagerConstructing.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
    {
        while ((manager = g_MemoryManager.load(std::memory_order_acquire)) == nullptr)
        {
        }
        return *manager;
    }
    for (int label = 0; label < kMemLabelCount; ++label)
        g_MemLabelNumbers[label] = label;
    manager = MakeInArena<MemoryManager>();
    g_MemoryManager.store(manager, std::memory_order_release);
    return *manager;
}

MemoryManager::MemoryManager()
    : m_NumAllocators(0), m_IsInitialized(false), m_IsActive(false), m_TempAllocator(nullptr),
      m_FallbackAllocator(nullptr), m_Allocators(), m_AllocatorMap()
{
    m_FallbackAllocator = MakeInArena<FallbackAllocator>(kFallbackPoolSize, 0u, true, "ALLOC_FALLBACK");
    for (BaseAllocator*& entry : m_AllocatorMap)
        entry = m_FallbackAllocator;
}

BaseAllocator* MemoryManager::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

void MemoryManager::InitializeMainAllocators()
{
    m_TempAllocator = MakeInArena<TempAllocator>("ALLOC_TEMP_THREAD");

    BaseAllocator* defaultAllocator = MakeInArena<DefaultAllocator>("ALLOC_DEFAULT");
    m_Allocators[m_NumAllocators++] = defaultAllocator;
    for (BaseAllocator*& entry : m_AllocatorMap)
        entry = defaultAllocator;
    m_AllocatorMap[kMemTempAlloc] = m_TempAllocator;
    m_AllocatorMap[kMemStaticString] = m_FallbackAllocator;

    BaseAllocator* newDelete = MakeInArena<IphoneNewLabelAllocator>();
    m_Allocators[m_NumAllocators++] = newDelete;
    m_AllocatorMap[kMemNewDelete] = newDelete;

    BaseAllocator* gameObject = MakeInArena<DefaultAllocator>("ALLOC_GAMEOBJECT");
    m_Allocators[m_NumAllocators++] = gameObject;
    BaseAllocator* gfx = MakeInArena<DefaultAllocator>("ALLOC_GFX");
    m_Allocators[m_NumAllocators++] = gfx;
    BaseAllocator* profiler = MakeInArena<DefaultAllocator>("ALLOC_PROFILER");
    m_Allocators[m_NumAllocators++] = profiler;

    for (MemLabelIdentifier label : kGfxLabels)
        m_AllocatorMap[label] = gfx;
    m_AllocatorMap[kMemBaseObject] = gameObject;
    for (MemLabelIdentifier label : kProfilerLabels)
        m_AllocatorMap[label] = profiler;

    m_IsInitialized = true;
    m_IsActive.store(true, std::memory_order_release);
}

BaseAllocator* MemoryManager::GetAllocator(MemLabelIdentifier label) const
{
    return label >= 0 && label < kMemLabelCount ? m_AllocatorMap[label] : nullptr;
}

// Labels outside 0..85 ("Custom") are served like "Default".
inline BaseAllocator* MemoryManager::AllocatorForLabel(MemLabelIdentifier label) const
{
    return label >= 0 && label < kMemLabelCount ? m_AllocatorMap[label] : m_AllocatorMap[kMemDefault];
}

BaseAllocator* MemoryManager::FindOwningAllocator(const void* ptr) const
{
    if (m_TempAllocator != nullptr && m_TempAllocator->Contains(ptr))
        return m_TempAllocator;
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsAssigned() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    return nullptr;
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file,
                              int line)
{
    alignment = RoundAlignment(alignment);
    // Sizes this large would wrap the allocators' header arithmetic: refuse them before any routing.
    if (size > kMaxAllocationSize)
    {
        if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0 && IsReady())
            ReportOutOfMemory(size, alignment, label, line, file);
        return nullptr;
    }
    if (!IsReady())
        return m_FallbackAllocator->Allocate(size, static_cast<int>(alignment));

    if (label == kMemTempAlloc)
    {
        // Null only when the calling thread has no temporary stack: serve it as "Default".
        if (void* ptr = m_TempAllocator->Allocate(size, static_cast<int>(alignment)))
            return ptr;
        label = kMemDefault;
    }
    void* ptr = AllocatorForLabel(label)->Allocate(size, static_cast<int>(alignment));
    if (ptr == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return ptr;
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t alignment, MemLabelIdentifier label, int options,
                                const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    alignment = RoundAlignment(alignment);
    if (!IsReady())
        return m_FallbackAllocator->Reallocate(ptr, size, static_cast<int>(alignment));

    if (label == kMemTempAlloc)
    {
        if (void* moved = m_TempAllocator->Reallocate(ptr, size, static_cast<int>(alignment)))
            return moved;
        label = kMemDefault;
    }

    BaseAllocator* allocator = AllocatorForLabel(label);
    if (allocator->Contains(ptr))
    {
        void* moved = allocator->Reallocate(ptr, size, static_cast<int>(alignment));
        if (moved == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return moved;
    }

    // The block belongs to another allocator: it moves to this label's allocator.
    BaseAllocator* owner = FindOwningAllocator(ptr);
    if (owner == nullptr)
    {
        // Its size is unknown and nobody can free it: copying from it would read past its end.
        MemoryReport(FormatString("Could not reallocate memory: %p was not allocated by any allocator (label %s)", ptr,
                                  GetMemoryLabelName(label))
                         .c_str(),
                     0, 1);
        return nullptr;
    }
    void* fresh = Allocate(size, alignment, label, options, file, line);
    if (fresh == nullptr)
        return nullptr;
    size_t oldSize = owner->GetPtrSize(ptr);
    std::memcpy(fresh, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return fresh;
}

void MemoryManager::Deallocate(void* ptr, MemLabelIdentifier label)
{
    if (ptr == nullptr)
        return;
    if (IsReady())
    {
        if (label == kMemTempAlloc)
        {
            if (m_TempAllocator->TryDeallocate(ptr))
                return;
        }
        else
        {
            if (AllocatorForLabel(label)->TryDeallocate(ptr))
                return;
        }
    }
    DeallocateWithOwner(ptr, label);
}

void MemoryManager::DeallocateWithOwner(void* ptr, MemLabelIdentifier label)
{
    if (BaseAllocator* owner = FindOwningAllocator(ptr))
    {
        owner->Deallocate(ptr);
        return;
    }
    // Nobody made this block. Handing it to the system free would corrupt the system heap unless it happens
    // to be a malloc block, which nothing here can tell safely, so it is reported and leaked. Before
    // initialisation and after shutdown (blocks of the destructed allocators freed by static destructors)
    // it is ignored silently.
    if (IsReady())
    {
        MemoryReport(FormatString("Could not free memory: %p was not allocated by any allocator (label %s)", ptr,
                                  GetMemoryLabelName(label))
                         .c_str(),
                     0, 1);
    }
}

void MemoryManager::ThreadInitialize(size_t stackSize)
{
    size_t size = kWorkerThreadTempSize;
    if (CurrentThreadIsMainThread())
    {
        std::lock_guard<std::mutex> lock(g_InitializeMutex);
        if (!m_IsInitialized)
        {
            InitializeMainAllocators();
            size = kMainThreadTempSize;
        }
    }
    if (stackSize != 0)
        size = stackSize;
    if (m_TempAllocator == nullptr)
        return; // not initialised (or already shut down): the thread is served from "Default"

    void* memory = AllocateWithLabel(sizeof(StackAllocator), kMemManager, alignof(StackAllocator), "", 0);
    if (memory == nullptr)
        return;
    m_TempAllocator->ThreadInitialize(new (memory) StackAllocator(size, "ALLOC_TEMP_THREAD"));
}

void MemoryManager::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (m_TempAllocator != nullptr)
        m_TempAllocator->ThreadCleanup();

    if (!CurrentThreadIsMainThread() || !m_IsInitialized)
        return;

    m_TempAllocator = nullptr;
    m_IsActive.store(false, std::memory_order_release);
    for (int i = m_NumAllocators - 1; i >= 0; --i)
    {
        m_Allocators[i]->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_NumAllocators = 0;
    for (BaseAllocator*& entry : m_AllocatorMap)
        entry = m_FallbackAllocator;
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    if (m_TempAllocator != nullptr)
        m_TempAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t alignment, MemLabelIdentifier label, int line,
                                      const char* file) const
{
    // Built in a fixed buffer rather than with FormatString: the heap is what just failed.
    char text[4096];
    int length =
        std::snprintf(text, sizeof(text),
                      "Could not allocate memory: System out of memory!\n"
                      "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n"
                      "Allocation happend at: Line:%d in %s\n"
                      "Memory overview\n\n",
                      size, static_cast<int>(alignment), GetMemoryLabelName(label), line, file != nullptr ? file : "");
    for (int i = 0; i < m_NumAllocators && length >= 0 && static_cast<size_t>(length) < sizeof(text); ++i)
    {
        const BaseAllocator* allocator = m_Allocators[i];
        length += std::snprintf(text + length, sizeof(text) - static_cast<size_t>(length),
                                "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                                allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(),
                                allocator->GetReservedSizeTotal());
    }
    MemoryPrintConsole(text);
    MemoryReport(text, 909, 0x8011);
}

void* AllocateWithLabel(size_t size, MemLabelIdentifier label, size_t alignment, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, 0, file, line);
}

void* AllocateAlignedWithOptions(size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file,
                                 int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelIdentifier label, int options,
                          const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemLabelIdentifier label)
{
    GetMemoryManager().Deallocate(ptr, label);
}

// StartRuntime records the main thread first, so the main allocators are made for it.
void InitializeMemory()
{
    GetMemoryManager().ThreadInitialize(0);
}

void CleanupMemory()
{
    GetMemoryManager().ThreadCleanup();
}
