/*
 * A mark-and-sweep heap whose objects form one linked list, with all shared state in a single
 * HeapState behind the host lock. New objects are allocated, constructed and then adopted into the
 * list. Collect marks from handles, root providers and every thread's RootScope chain, then
 * unlinks, finalizes and frees what stayed unmarked. The script reachability walk shares the
 * marking but skips handles and frees nothing. Mark bits must be clear whenever the lock is
 * released, because marking takes a set bit to mean already visited.
 */
#include "Platform/ScriptHost/ScriptHostHeap.h"

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostLock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <utility>

namespace scripthost
{
// The mutex is recursive because finalizers, visitors, root providers and reset handlers run while
// it is held and may call back into the heap on the same thread.
std::recursive_mutex& HostLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex(); // outlives static destructors of callers
    return *lock;
}

namespace
{
struct HeapState
{
    std::recursive_mutex& mutex = HostLock();
    // Head of the list of adopted objects, newest first, linked through m_HeapNext.
    ManagedObject* objects = nullptr;
    size_t liveCount = 0;
    size_t collections = 0;
    std::vector<ManagedObject*> handles; // index + 1 is the handle; null entries are free
    // Zero-based indexes into handles, not handle values.
    std::vector<uint32_t> freeHandles;
    std::vector<std::pair<Heap::RootProvider, void*>> providers;
    std::vector<std::pair<Heap::ResetHandler, void*>> resetHandlers;
    // Every thread's innermost root scope, so a collection on one thread sees the scopes of all.
    std::unordered_set<RootScope**> scopeLists;
};

HeapState& HeapData()
{
    static HeapState* state = new HeapState(); // outlives static destructors of callers
    return *state;
}

// Registers the address of this thread's list head, so a collection on another thread reads its
// current value. The destructor removes the address before the thread's storage goes away.
struct ThreadScopes
{
    RootScope* innermost = nullptr;
    ThreadScopes()
    {
        std::lock_guard<std::recursive_mutex> lock(HeapData().mutex);
        HeapData().scopeLists.insert(&innermost);
    }
    ~ThreadScopes()
    {
        std::lock_guard<std::recursive_mutex> lock(HeapData().mutex);
        HeapData().scopeLists.erase(&innermost);
    }
};

ThreadScopes& CurrentThreadScopes()
{
    thread_local ThreadScopes scopes;
    return scopes;
}

// The memory comes from aligned_alloc and the object from placement new, so the destructor call
// and the free are separate steps; delete would not match.
void DestroyObject(ManagedObject* object)
{
    object->~ManagedObject();
    std::free(object);
}

// Registered reference fields of the class chain, for an object of that class.
void TraceFields(Tracer& tracer, ManagedObject* object)
{
    // Walks up the parents because a class record lists just the fields declared on it. Static
    // fields are skipped, as they have no place inside the object.
    for (const HostClass* klass = object->GetClass(); klass != nullptr; klass = klass->parent)
        for (const HostField& field : klass->fields)
            if (!field.IsStatic() && IsReferenceTypeCode(field.type.code))
            {
                ManagedObject* value = nullptr;
                std::memcpy(&value, reinterpret_cast<char*>(object) + field.offset, sizeof(value));
                tracer.Mark(value);
            }
}
} // namespace

// Bit 0 of m_GCWord means visited. Setting it before queueing puts an object in the pending list
// at most once, which lets cycles terminate, and the queue avoids deep recursion on long reference
// chains.
void Tracer::Mark(const ManagedObject* object)
{
    if (object == nullptr)
        return;
    ManagedObject* mutableObject = const_cast<ManagedObject*>(object);
    if (mutableObject->m_GCWord & 1u)
        return;
    mutableObject->m_GCWord |= 1u;
    m_Pending.push_back(mutableObject);
}

void* Heap::Allocate(size_t size, size_t alignment)
{
    // Rounds up to a multiple of the alignment: size 20 with alignment 8 gives 27 / 8 * 8 = 24.
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* memory = std::aligned_alloc(std::max<size_t>(alignment, alignof(ManagedObject)), rounded);
    if (memory == nullptr)
        throw std::bad_alloc();
    std::memset(memory, 0, rounded);
    return memory;
}

// Runs after the constructor, since the header fields written here belong to an object that must
// already exist. Until it is linked, no collection can see or free the object.
void Heap::Adopt(ManagedObject* object, const HostClass* klass)
{
    HeapState& state = HeapData();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    object->m_Class = klass;
    object->m_GCWord = 0;
    object->m_HeapNext = state.objects;
    state.objects = object;
    ++state.liveCount;
}

ManagedObject* Heap::NewObject(const HostClass* klass)
{
    if (klass == nullptr || klass->construct == nullptr || klass->IsValueType() || klass->IsInterface() ||
        (klass->flags & kClassAbstract) != 0)
        return nullptr;
    void* memory = Allocate(klass->instanceSize, klass->instanceAlignment);
    ManagedObject* object = klass->construct(memory);
    Adopt(object, klass);
    return object;
}

// Leaves the mark bits set; the caller has to clear them before it releases the lock.
void Heap::MarkFromRoots(bool handles, ManagedObject* const* extraRoots, size_t extraRootCount,
                         std::vector<ManagedObject*>* marked)
{
    HeapState& state = HeapData();
    Tracer tracer;
    if (handles)
        for (ManagedObject* object : state.handles)
            tracer.Mark(object);
    for (size_t i = 0; i < extraRootCount; ++i)
        tracer.Mark(extraRoots[i]);
    for (const auto& provider : state.providers)
        provider.first(tracer, provider.second);
    // Each entry points to a thread's head pointer, hence the extra dereference. The slots are
    // read now, so a scope protects whatever they hold at this moment.
    for (RootScope** list : state.scopeLists)
        for (const RootScope* scope = *list; scope != nullptr; scope = scope->m_Previous)
            for (size_t i = 0; i < scope->m_Count; ++i)
                tracer.Mark(scope->m_Slots[i]);
    // Tracing an object may queue more, so the loop runs until nothing is pending. Each reached
    // object is popped once and therefore listed once in marked.
    while (!tracer.m_Pending.empty())
    {
        ManagedObject* object = tracer.m_Pending.back();
        tracer.m_Pending.pop_back();
        if (marked != nullptr)
            marked->push_back(object);
        TraceFields(tracer, object);
        object->TraceExtraReferences(tracer);
    }
}

void Heap::ForEachObjectReachableFromScripts(ManagedObject* const* extraRoots, size_t extraRootCount,
                                             ObjectVisitor visit, void* userData)
{
    HeapState& state = HeapData();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // The marked objects are visited as the marking reached them: a walk of the whole heap for the mark bits
    // touched every object, most of them unreachable from these roots.
    std::vector<ManagedObject*> marked;
    MarkFromRoots(false, extraRoots, extraRootCount, &marked);
    // Cleared before any visitor runs: a leftover bit would make a later marking skip the object
    // and everything it refers to.
    for (ManagedObject* object : marked)
        object->m_GCWord &= ~1u;
    if (visit != nullptr)
        for (ManagedObject* object : marked)
            visit(object, userData);
}

void Heap::Collect()
{
    HeapState& state = HeapData();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    ++state.collections;
    MarkFromRoots(true, nullptr, 0, nullptr);

    // Unlink the unreachable first, so a finalizer sees only a consistent heap; then finalize, then free.
    std::vector<ManagedObject*> dead;
    // Points at the pointer that leads to the current object, so removing the head needs no
    // special case. With A, B, C and B unmarked, link is A's m_HeapNext, which is set to C.
    ManagedObject** link = &state.objects;
    while (*link != nullptr)
    {
        ManagedObject* object = *link;
        if (object->m_GCWord & 1u)
        {
            object->m_GCWord &= ~1u;
            link = &object->m_HeapNext;
        }
        else
        {
            *link = object->m_HeapNext;
            dead.push_back(object);
        }
    }
    // Runs the nearest finalizer up the class chain and stops there, so a parent's finalizer does
    // not run as well. No dead object is destroyed yet, so a finalizer can still read the others.
    for (ManagedObject* object : dead)
        for (const HostClass* klass = object->GetClass(); klass != nullptr; klass = klass->parent)
            if (klass->finalize != nullptr)
            {
                klass->finalize(object);
                break;
            }
    for (ManagedObject* object : dead)
        DestroyObject(object);
    // Subtracting keeps the count right when a finalizer creates objects, which Adopt has already
    // linked and counted.
    state.liveCount -= dead.size();
}

size_t Heap::GetLiveObjectCount()
{
    std::lock_guard<std::recursive_mutex> lock(HeapData().mutex);
    return HeapData().liveCount;
}

size_t Heap::GetCollectionCount()
{
    std::lock_guard<std::recursive_mutex> lock(HeapData().mutex);
    return HeapData().collections;
}

// Handles are index plus one, so 0 is never issued. Freed slots are reused last in, first out:
// after handle 1 is freed, the next call returns 1 again, so a holder must forget a handle once it
// frees it.
GCHandle Heap::NewHandle(ManagedObject* object)
{
    HeapState& state = HeapData();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (!state.freeHandles.empty())
    {
        const uint32_t index = state.freeHandles.back();
        state.freeHandles.pop_back();
        state.handles[index] = object;
        return index + 1;
    }
    state.handles.push_back(object);
    return static_cast<GCHandle>(state.handles.size());
}

ManagedObject* Heap::GetHandleTarget(GCHandle handle)
{
    HeapState& state = HeapData();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (handle == 0 || handle > state.handles.size())
        return nullptr;
    return state.handles[handle - 1];
}

void Heap::FreeHandle(GCHandle handle)
{
    HeapState& state = HeapData();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // The null test stops a second free from listing the index twice, which would hand the same
    // handle to two callers.
    if (handle == 0 || handle > state.handles.size() || state.handles[handle - 1] == nullptr)
        return;
    state.handles[handle - 1] = nullptr;
    state.freeHandles.push_back(handle - 1);
}

void Heap::AddRootProvider(RootProvider provider, void* userData)
{
    std::lock_guard<std::recursive_mutex> lock(HeapData().mutex);
    HeapData().providers.emplace_back(provider, userData);
}

// Matches on function and user data together and removes every equal registration; without a match
// nothing changes.
void Heap::RemoveRootProvider(RootProvider provider, void* userData)
{
    std::lock_guard<std::recursive_mutex> lock(HeapData().mutex);
    auto& providers = HeapData().providers;
    providers.erase(std::remove(providers.begin(), providers.end(), std::make_pair(provider, userData)),
                    providers.end());
}

void Heap::Reset()
{
    HeapState& state = HeapData();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // Every object is finalized before any is freed, as a collection does with the unreachable ones: the
    // native blocks the objects own (curves, coroutine records, keyboards) go with them instead of leaking
    // at shutdown. The classes are the modules' and outlive the images closed before.
    for (ManagedObject* object = state.objects; object != nullptr; object = object->m_HeapNext)
        for (const HostClass* klass = object->GetClass(); klass != nullptr; klass = klass->parent)
            if (klass->finalize != nullptr)
            {
                klass->finalize(object);
                break;
            }
    while (state.objects != nullptr)
    {
        ManagedObject* object = state.objects;
        // The head moves on first, because the next pointer is gone once the object is freed.
        state.objects = object->m_HeapNext;
        DestroyObject(object);
    }
    state.liveCount = 0;
    // Handle numbering starts again at 1, so handles from before the reset must not be used
    // afterwards. Root providers, reset handlers and the collection count stay.
    state.handles.clear();
    state.freeHandles.clear();
    // Iterates over a copy, since a handler that calls AddResetHandler could reallocate the
    // vector. Such a new handler first runs at the next reset.
    const std::vector<std::pair<ResetHandler, void*>> handlers = state.resetHandlers;
    for (const auto& [handler, userData] : handlers)
        handler(userData);
}

void Heap::AddResetHandler(ResetHandler handler, void* userData)
{
    std::lock_guard<std::recursive_mutex> lock(HeapData().mutex);
    HeapData().resetHandlers.emplace_back(handler, userData);
}

// Stores just the address of the slots, so the array must outlive the scope. The lock keeps a
// collection on another thread from walking the chain while it changes.
RootScope::RootScope(ManagedObject* const* slots, size_t count) : m_Slots(slots), m_Count(count)
{
    ThreadScopes& scopes = CurrentThreadScopes();
    std::lock_guard<std::recursive_mutex> lock(HeapData().mutex);
    m_Previous = scopes.innermost;
    scopes.innermost = this;
}

// Scopes must end in reverse order on the thread that made them, because the head is set straight
// back to this scope's predecessor.
RootScope::~RootScope()
{
    ThreadScopes& scopes = CurrentThreadScopes();
    std::lock_guard<std::recursive_mutex> lock(HeapData().mutex);
    scopes.innermost = m_Previous;
}
} // namespace scripthost
