#pragma once
// The host heap: every managed object is allocated here and lives until a full collection finds it
// unreachable. A collection marks from the roots (strong handles, static reference fields of registered
// classes, root scopes of live invocations and engine code, extra root providers), follows registered
// reference fields, array elements and boxed values, then runs the finalizers of every unreachable object
// and frees them all; cycles among unreachable objects are freed as well. Objects never move.
//
// A collection only happens when asked for (Collect); it never starts by itself, so C++ locals holding
// managed pointers between two engine-level collection points are safe.

#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ScriptHostTypes.h"

#include <cstddef>
#include <new>
#include <vector>

namespace scripthost
{
class Tracer
{
  public:
    void Mark(const ManagedObject* object);

  private:
    friend class Heap;
    std::vector<ManagedObject*> m_Pending;
};

class Heap
{
  public:
    // A new object of the class, its C++ members default-initialised (the host's "zeroed" state); no
    // script constructor runs. Null for classes that cannot be instantiated (abstract, interfaces, value
    // types, classes without a registered C++ type).
    static ManagedObject* NewObject(const HostClass* klass);

    // Allocation of a host-owned C++ type T under the given class.
    template <class T> static T* New(const HostClass* klass)
    {
        void* memory = Allocate(sizeof(T), alignof(T));
        T* object = new (memory) T();
        Adopt(object, klass);
        return object;
    }

    static void Collect();
    // Visits every object reachable from the script side's own roots (static fields and the other root
    // providers, the root scopes of running invocations) and from the given extra roots; strong handles are
    // not followed, since the engine holds those for the objects it owns. Frees nothing and runs no
    // finalizer: the engine's scan for the engine objects that live script objects wrap.
    using ObjectVisitor = void (*)(ManagedObject* object, void* userData);
    static void ForEachObjectReachableFromScripts(ManagedObject* const* extraRoots, size_t extraRootCount,
                                                  ObjectVisitor visit, void* userData);
    static size_t GetLiveObjectCount();
    static size_t GetCollectionCount();

    // Strong handles (pinned: objects never move). A freed or unknown handle gives null.
    static GCHandle NewHandle(ManagedObject* object);
    static ManagedObject* GetHandleTarget(GCHandle handle);
    static void FreeHandle(GCHandle handle);

    // Extra roots: the provider marks what it holds whenever a collection runs.
    using RootProvider = void (*)(Tracer& tracer, void* userData);
    static void AddRootProvider(RootProvider provider, void* userData);
    static void RemoveRootProvider(RootProvider provider, void* userData);

    // Finalizes every object, then frees every object and handle (host shutdown and tests), then runs the reset
    // handlers: whoever keeps references outside the heap (a root provider's list) lets them go there.
    static void Reset();
    using ResetHandler = void (*)(void* userData);
    static void AddResetHandler(ResetHandler handler, void* userData);

  private:
    // Sets the mark bit of every object reachable from the roots (the strong handles only when asked) and
    // the extra roots, and lists each object it marks in `marked` when given; the caller holds the heap's lock.
    static void MarkFromRoots(bool handles, ManagedObject* const* extraRoots, size_t extraRootCount,
                              std::vector<ManagedObject*>* marked);
    static void* Allocate(size_t size, size_t alignment);
    static void Adopt(ManagedObject* object, const HostClass* klass);
};

// Keeps the given pointer slots alive while the scope lives (one list per thread). Slots may change while
// the scope lives; a collection reads their current values.
class RootScope
{
  public:
    RootScope(ManagedObject* const* slots, size_t count);
    explicit RootScope(ManagedObject* const* slot) : RootScope(slot, 1) {}
    ~RootScope();
    RootScope(const RootScope&) = delete;
    RootScope& operator=(const RootScope&) = delete;

  private:
    friend class Heap;
    ManagedObject* const* m_Slots;
    size_t m_Count;
    RootScope* m_Previous;
};
} // namespace scripthost
