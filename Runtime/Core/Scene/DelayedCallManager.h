#pragma once
// DelayedCallManager (class 98, global manager slot 8): runs callbacks for objects at a later game time -
// a script's first call, coroutine continuations, invokes, download waits and delayed destruction. Each
// request names its target by instance ID, a due time, an optional repeat rate and the passes (mode bits)
// that may run it; the player loop runs the manager several times a frame with the mask of the pass.
//
// Mode bits:  1 each fixed step | 2 after Update and after LateUpdate | 4 start-up pass of the frame |
//             8 not before the next frame | 16 clean-up and reset pass | 32 end of frame.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Scene/GameManager.h"

#include <cstdint>
#include <map>
#include <new>

using DelayedCallback = void (*)(Object* target, void* userData);
using DelayedCallCleanup = void (*)(void* userData);
using DelayedCallMatch = bool (*)(void* userData, void* matchData);

enum DelayedCallMode : uint32_t
{
    kRunFixedFrameRate = 1,
    kRunDynamicFrameRate = 2,
    kRunStartupFrame = 4,
    kWaitForNextFrame = 8,
    kAfterLoadingCompleted = 16,
    kEndOfFrame = 32,
};

struct DelayedCallEntry
{
    float time;            // due time in game seconds
    int32_t earliestFrame; // -1, or the frame count before which the entry may not run (mode bit 8)
    float repeatRate;      // seconds added at each repetition
    uint8_t repeat;        // repeat rate != 0 (a negative rate repeats too)
    void* userData;
    DelayedCallback callback;
    DelayedCallCleanup cleanup; // may be null
    int32_t target;             // instance ID of the object the call is for
    uint32_t mode;
    int32_t stamp; // the pass counter when the entry was scheduled
};

namespace DelayedCallDetail
{
// The process-wide "mempoolalloc" pool of set nodes: 32768-byte bubbles, one node per block, created on first
// use and owned by the global pool list (freed with it at shutdown).
MemoryPool& GetNodePool(size_t nodeSize);

template <class T> struct NodeAllocator
{
    using value_type = T;
    NodeAllocator() = default;
    template <class U> NodeAllocator(const NodeAllocator<U>&) {}
    // Tree nodes come one at a time from the pool; anything else (no standard tree asks for it) from the
    // pool's label.
    T* allocate(size_t count)
    {
        void* block = count == 1 ? GetNodePool(sizeof(T)).Allocate()
                                 : AllocateWithLabel(sizeof(T) * count, kMemPoolAlloc, alignof(T), "", 0);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* pointer, size_t count)
    {
        if (count == 1)
            GetNodePool(sizeof(T)).Deallocate(pointer);
        else
            FreeWithLabel(pointer, kMemPoolAlloc);
    }
    template <class U> bool operator==(const NodeAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const NodeAllocator<U>&) const { return false; }
};
} // namespace DelayedCallDetail

class DelayedCallManager : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager, 98, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // Ordered by time; equal times keep scheduling order (a multimap inserts after equal keys).
    using Container = std::multimap<float, DelayedCallEntry, std::less<float>,
                                    DelayedCallDetail::NodeAllocator<std::pair<const float, DelayedCallEntry>>>;

    explicit DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    // Runs every pending clean-up.
    ~DelayedCallManager() override;

    // A delay of exactly 0 counts as -1 second (due at once); a null target gives ID 0, which never resolves.
    void ScheduleCall(DelayedCallback callback, Object* target, float delaySeconds, void* userData = nullptr,
                      float repeatRate = 0.0f, DelayedCallCleanup cleanup = nullptr, uint32_t mode = 0);
    // Removes every entry (due or not) of the target with the callback and, with a match function, whose
    // user data it accepts; each removed entry's clean-up runs once.
    void CancelCalls(Object* target, DelayedCallback callback, DelayedCallMatch match = nullptr,
                     void* matchData = nullptr);
    void CancelCallsOfEitherCallback(Object* target, DelayedCallback callbackA, DelayedCallback callbackB);
    // One pass: runs the due entries allowed by the mask.
    virtual void Update(uint32_t modeMask);
    // Runs every entry's clean-up and empties the set.
    void ClearAll();

    int GetPendingCount() const { return static_cast<int>(m_Calls.size()); }
    const Container& GetEntries() const { return m_Calls; }
    int GetPassCounter() const { return m_PassCounter; }

    // No field of its own: the pending calls are run-time state and are never stored.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

    static void RegisterClass() { RegisterObjectClass<DelayedCallManager>(); }

  private:
    using Iterator = Container::iterator;
    // Removes the entry, moving the saved next position past it first.
    void EraseEntry(Iterator entry);
    template <class Predicate> void CancelMatching(int targetID, Predicate predicate);

    Container m_Calls;
    Iterator m_NextPosition;
    // Cursors of running cancellation walks; EraseEntry moves each past the entry it removes.
    core::vector<Iterator*, kMemManager> m_WalkCursors;
    int32_t m_PassCounter = 0;
};

// The manager in slot 8 of the manager table (null before the global managers exist).
DelayedCallManager* GetDelayedCallManagerPtr();
DelayedCallManager& GetDelayedCallManager();

// Destroys the object at the first fixed-step or Update/LateUpdate pass at least `delaySeconds` from now,
// with the component rules' dependency check.
void DestroyObjectDelayed(Object* object, float delaySeconds = 0.0f);
