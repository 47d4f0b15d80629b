#pragma once
// Object: the root of every engine class (game objects, components, assets, managers).
//
// Every object carries an instance ID, one flag word, a list of event listeners and its script wrapper. It
// lives in the process-wide instance-ID map from production (Object::Produce) or construction plus
// Object::AssignNewInstanceID until DestroySingleObject, and is reached by ID through that map (PPtr.h).
//
// Index of this header:
//   - ObjectEventKind, listener node and callbacks
//   - class Object: fields, the 19 virtual operations, identity, the instance-ID map, creation and
//     destruction, event listeners, script wrapper, class registry entry points
//   - free functions: map lock, thread-safe lookup, destruction, destruction guard, play mode
//   - ZORVA_DECLARE_OBJECT_CLASS and the factory/registration templates every class uses

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/ClassRegistry.h"

#include <cstdint>
#include <new>
#include <type_traits>

// The four transfer kinds of the serialized-data layer. Every class has one transfer body; the four virtual
// operations below are its four compiled forms.
class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeBuilder;

// The script-side object that wraps an engine object (owned by the script host).
struct ScriptingObject;

// Event kinds sent through an object's listener list.
enum ObjectEventKind : int
{
    kObjectEventBecameVisible = 0,   // renderers
    kObjectEventBecameInvisible = 1, // renderers
    kObjectEventWillDestroy = 2,     // DestroySingleObject, before the destructor
    kObjectEventAnimatorCleared = 3, // the animator released its bound data
};

class Object;
using ObjectEventCallback = void (*)(void* userData, Object* sender, int eventKind);

// One node of an object's listener list; a block of the "EventManager" pool. On this 64-bit build a node is
// three pointers, 24 bytes (12 on the original 32-bit layout).
struct ObjectEventListenerNode
{
    void* userData;
    ObjectEventListenerNode* next;
    ObjectEventCallback callback;
};

// Flag word layout (one uint32):
//   bits 0-12  memory label under which the object's memory was allocated and is freed
//   bit 13     the label's allocator keeps a header in front of each block
//   bit 14     unused
//   bits 15-18 hide flags
//   bit 19     persistent: registered with the persistent manager as part of a file
//   bits 20-31 class ID, written when the object enters the instance-ID map
namespace ObjectFlags
{
constexpr uint32_t kMemLabelMask = 0x1FFFu;
constexpr uint32_t kAllocatorHeaderBit = 1u << 13;
constexpr int kHideFlagsShift = 15;
constexpr uint32_t kHideFlagsMask = 0xFu << kHideFlagsShift;
constexpr uint32_t kPersistentBit = 1u << 19;
constexpr int kClassIDShift = 20;
constexpr uint32_t kClassIDMask = 0xFFFu << kClassIDShift;
} // namespace ObjectFlags

// Hide-flag bit 2 (flag-word bit 17): the object is never saved with a scene and survives level loads.
constexpr uint32_t kHideFlagsDontSave = 4;

// Run-time instance IDs: the counter starts here and steps by -2 before each use, so the first run-time
// object gets -12. After the global managers are loaded it moves to kRuntimeInstanceIDFloor (next: -10002).
constexpr int kFirstRuntimeInstanceIDCounter = -10;
constexpr int kRuntimeInstanceIDFloor = -10000;

class Object
{
  public:
    // Object itself: class 0, the root, abstract, no factory.
    static constexpr int kClassID = 0;
    static constexpr bool kIsAbstract = true;
    static const char* GetClassStringStatic() { return "Object"; }

    explicit Object(MemLabelIdentifier label);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // --- The 19 virtual operations, in their order -------------------------------------------------------
    // 1, 2: in-place and deleting destructor. Drops the script wrapper.
    virtual ~Object();
    // 3: textures, shaders and physic materials release device or kit resources here before destruction.
    virtual void ReleaseMainThreadResources() {}
    // 4: after loading, creation from code (mode 0 or 4) or re-activation (8); bit 1 tells a Transform to
    // skip its change notification.
    virtual void AwakeAfterLoad(int awakeMode) {}
    // 5: on the loading thread right after the object's data was read.
    virtual void AwakeAfterLoadOffThread() {}
    // 6: repairs inconsistent loaded data.
    virtual void CheckConsistency() {}
    // 7: restores defaults; called right after producing an object from code.
    virtual void Reset() {}
    // 8: defaults derived from the owning object.
    virtual void ResetFromContext() {}
    // 9, 10: the object's name; never null.
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) {}
    // 11: true for the texture classes, asset bundles, the tag and resource managers, preload data, the
    // script mapper and script assets. Nothing in the engine asks it.
    virtual bool QueryClassFlag() const { return false; }
    // 12: stores the low 4 bits in bits 15-18 of the flag word.
    virtual void SetHideFlags(uint32_t flags);
    // 13: extra bytes the object owns beyond its record.
    virtual int GetRuntimeMemorySize() const { return 0; }
    // 14: every class answers its own class ID.
    virtual int GetClassID() const { return kClassID; }
    // 15: true only for the script component.
    virtual bool HasScriptLayout() const { return false; }
    // 16-19: the four forms of the class's transfer function. Object serializes no field.
    virtual void TransferWrite(BinaryWriteTransfer& transfer) {}
    virtual void TransferRead(BinaryReadTransfer& transfer) {}
    virtual void TransferRemapReferences(PPtrRemapTransfer& transfer) {}
    virtual void TransferTypeTree(TypeTreeBuilder& transfer) {}

    // The transfer body of Object: no fields. Every class's body calls its parent's first.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) {}

    // --- Identity and the flag word ------------------------------------------------------------------------
    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    MemLabelIdentifier GetMemoryLabel() const
    {
        return static_cast<MemLabelIdentifier>(m_Flags & ObjectFlags::kMemLabelMask);
    }
    bool AllocatorKeepsHeader() const { return (m_Flags & ObjectFlags::kAllocatorHeaderBit) != 0; }
    uint32_t GetHideFlags() const { return (m_Flags & ObjectFlags::kHideFlagsMask) >> ObjectFlags::kHideFlagsShift; }
    bool IsPersistent() const { return (m_Flags & ObjectFlags::kPersistentBit) != 0; }
    void SetPersistentFlag(bool persistent);
    // The class ID held in bits 20-31 (written when the object entered the map); what class tests read.
    int GetCachedClassID() const { return static_cast<int>(m_Flags >> ObjectFlags::kClassIDShift); }
    // Writes GetClassID() into bits 20-31.
    void CacheClassID();
    uint32_t GetFlagWord() const { return m_Flags; }
    // The registered name of the class in bits 20-31.
    const core::string& GetClassName() const;
    // True when the object's class (bits 20-31) is the class or derives from it.
    bool IsDerivedFrom(int classID) const { return ClassDerivesFrom(GetCachedClassID(), classID); }
    template <class T> bool IsDerivedFrom() const { return IsDerivedFrom(T::kClassID); }

    // --- The instance-ID map (InstanceIDMap.cpp) ------------------------------------------------------------
    // Under the mutex: decrement the run-time counter by 2, give the object the result, cache its class ID
    // and insert it. Returns the object.
    static Object* AssignNewInstanceID(Object* object);
    // Inserts (ID, object); the caller holds the mutex or runs alone. An ID already present keeps its entry.
    static void RegisterInMap(Object* object);
    static void RegisterInMapLocked(Object* object);
    // Caches the class ID, then inserts; the caller holds the mutex.
    static void RegisterWithClassID(Object* object);
    // The mapped object or null. Never loads. Takes the map's (recursive) mutex: the loading thread inserts
    // while the main thread looks up, and a rehash would otherwise move buckets under the reader.
    static Object* FindLiveObject(int instanceID);
    static Object* FindLiveObjectLocked(int instanceID);
    // How many entries have left the map so far (destroyed objects, destroyed maps). Only an erase unmaps an ID
    // or maps it to another object, so while this reads the same, every object found live earlier is still
    // the one mapped under its ID. Needs no lock.
    static uint64_t GetInstanceIDMapRemovals();
    // True when the map holds the object, else the persistent manager's answer whether it can be loaded.
    static bool IsObjectAvailable(int instanceID);
    // Sets to 0 every entry whose ID is in the map (the persistent manager skips loaded objects this way).
    static void DropLoadedInstanceIDs(int* instanceIDs, int count);
    // Moves the run-time counter to -10000 unless it is already below -9999.
    static void SkipReservedRuntimeIDs();
    // Every live object whose class derives from classID (0: every object), in map order; sorted by
    // ascending instance ID when sort is set. With a null output only the count is returned.
    static int FindInstanceIDsOfClass(int classID, core::vector<int>* output, bool sort);
    static int FindObjectsOfClass(int classID, core::vector<Object*>* output, bool sort);

    // --- Creation and destruction --------------------------------------------------------------------------
    // Creates an object by class ID through the class's factory (null for unknown, factory-less or
    // abstract classes). With instanceID != 0 the object takes it and, by mode, enters the map under the
    // mutex (0), without locking (2) or not at all (1). With 0 it takes the next run-time ID. Does not call
    // Reset or AwakeAfterLoad.
    static Object* Produce(int classID, int instanceID, MemLabelIdentifier label, ObjectCreationMode mode);
    // In-place destructor and free under the object's label, without touching the map or the listeners.
    static void DestructAndFree(Object* object);

    // --- Event listeners (main thread only) ----------------------------------------------------------------
    static void AddEventCallback(Object* object, ObjectEventCallback callback, void* userData);
    static void RemoveEventCallback(Object* object, ObjectEventCallback callback, void* userData);
    static bool HasEventCallback(const Object* object, ObjectEventCallback callback, void* userData);
    // Calls every listener, most recently added first; a callback may remove its own node.
    static void InvokeEvent(Object* object, int eventKind);
    bool HasEventListeners() const { return m_EventListeners != nullptr; }

    // --- Script wrapper ------------------------------------------------------------------------------------
    // With a wrapper: takes a collector handle on it and stores both. With null: clears the stored wrapper's
    // cached native pointer, releases the handle and clears both fields.
    static void SetCachedScriptingObject(Object* object, ScriptingObject* wrapper);
    ScriptingObject* GetCachedScriptingObject() const { return m_ScriptingObject; }
    int32_t GetScriptingHandle() const { return m_ScriptingHandle; }

    // --- Class registry (ClassRegistry.cpp) ----------------------------------------------------------------
    // Records a class once: a second registration of the ID is ignored. The parent is the record the class
    // map holds for parentClassID at this moment (Object passes -1).
    static void RegisterClass(int classID, int parentClassID, const char* name, int byteSize, ObjectFactory factory,
                              bool isAbstract);
    static const ClassInfo* FindClassInfo(int classID);
    // The name, or a shared empty string.
    static const core::string& GetClassNameByID(int classID);
    static int FindClassIDByNameString(const core::string& name);
    // The parent's ID; 0 without a parent record or for unregistered classes.
    static int GetParentClassID(int classID);
    // Matrix bit (classID x 236 + baseClassID); false for IDs outside the matrix.
    static bool ClassDerivesFrom(int classID, int baseClassID);
    // In ascending class-ID order, every class deriving from base (itself included); onlyConcrete skips
    // abstract classes.
    static void FindDerivedClassIDs(int baseClassID, core::vector<int>* output, bool onlyConcrete);
    static bool IsClassRegistered(int classID);

    // --- Names the serialized-data layer uses for the same operations --------------------------------------
    static void AddToInstanceIDMap(Object* object) { RegisterWithClassID(object); }
    static Object* FindInInstanceIDMap(int instanceID) { return FindLiveObject(instanceID); }
    static void RegisterInstanceIDLocked(Object* object);
    static void SetPersistentBit(Object* object, bool value) { object->SetPersistentFlag(value); }

    // Class-level allocation for factories: `new (label) T(label, mode)`. The engine ends objects through
    // DestroySingleObject or DestructAndFree; a plain `delete` destroys and frees under the object's own
    // label as well (a destroying delete reads the label before the destructor runs).
    static void* operator new(size_t size, MemLabelIdentifier label);
    static void operator delete(void* pointer, MemLabelIdentifier label);
    static void operator delete(Object* object, std::destroying_delete_t);

  private:
    friend void DestroySingleObject(Object* object);
    friend void DeleteObjectNoLock(Object* object);
    friend void DestroyObjectByInstanceID(int instanceID);
    // Under the caller's lock: listeners (kind 2), erase, clear the ID, destruct, free.
    static void DestroyLocked(Object* object);
    void FreeEventListeners();

    // Fields in declaration order (40 bytes on this 64-bit build).
    int32_t m_InstanceID;
    uint32_t m_Flags;
    ObjectEventListenerNode* m_EventListeners;
    int32_t m_ScriptingHandle;
    ScriptingObject* m_ScriptingObject;
};

static_assert(sizeof(Object) == 40, "vtable, ID, flag word, listeners, handle (padded), wrapper");

// The instance-ID map's recursive mutex, for callers that read or change the map from another thread (the
// loading thread, the script runtime, load integration) or that batch several map operations.
void LockInstanceIdMap();
void UnlockInstanceIdMap();

struct InstanceIdMapLock
{
    InstanceIdMapLock() { LockInstanceIdMap(); }
    ~InstanceIdMapLock() { UnlockInstanceIdMap(); }
    InstanceIdMapLock(const InstanceIdMapLock&) = delete;
    InstanceIdMapLock& operator=(const InstanceIdMapLock&) = delete;
};

// On the main thread the normal resolve (which may load); elsewhere the locked map lookup and, when absent,
// the persistent manager's thread-safe load.
Object* InstanceIDToObjectThreadSafe(int instanceID);

// Ends an object: the persistent manager forgets it (when the persistent bit is set), then under the map's
// mutex its listeners hear kind 2, its ID leaves the map, the destructor runs and the memory is freed under
// the label the flag word held. Null does nothing.
void DestroySingleObject(Object* object);
// The persistent manager forgets the ID's file registration, then the live object (if any) is destroyed as
// by DestroySingleObject.
void DestroyObjectByInstanceID(int instanceID);
// DestroySingleObject without the persistent-manager step, for callers that hold the map's mutex.
void DeleteObjectNoLock(Object* object);

inline void ClearLiveInstanceIDs(int* instanceIDs, int count)
{
    Object::DropLoadedInstanceIDs(instanceIDs, count);
}
inline void RaiseRunTimeInstanceIDFloor()
{
    Object::SkipReservedRuntimeIDs();
}

// Set around physics contact callbacks and animation events; the destruction rules refuse immediate
// destruction while it is set.
void SetImmediateDestroyForbidden(bool forbidden);
bool IsImmediateDestroyForbidden();

// Always true: the player is always in play mode.
bool IsPlayMode();

// Creates the instance-ID map (counter back at -10) and the class tables; destroys them again, map first.
// The object module's runtime initialiser calls these; tests call them to start from a clean process state.
void InitializeObjectModule();
void CleanupObjectModule();

// --- Declaring and registering classes ---------------------------------------------------------------------
// Inside every class body: the class ID, parent, name as stored in data files, and the GetClassID override.
#define ZORVA_DECLARE_OBJECT_CLASS(ClassName, ParentClass, ClassIDValue, IsAbstractValue)                              \
  public:                                                                                                              \
    using Super = ParentClass;                                                                                         \
    static constexpr int kClassID = (ClassIDValue);                                                                    \
    static constexpr bool kIsAbstract = (IsAbstractValue);                                                             \
    static const char* GetClassStringStatic()                                                                          \
    {                                                                                                                  \
        return #ClassName;                                                                                             \
    }                                                                                                                  \
    int GetClassID() const override                                                                                    \
    {                                                                                                                  \
        return kClassID;                                                                                               \
    }

namespace ObjectClassDetail
{
template <class T> Object* Factory(MemLabelIdentifier label, ObjectCreationMode mode)
{
    if constexpr (T::kIsAbstract)
    {
        return nullptr;
    }
    else if constexpr (std::is_constructible_v<T, MemLabelIdentifier, ObjectCreationMode>)
    {
        return new (label) T(label, mode);
    }
    else
    {
        return new (label) T(label);
    }
}
} // namespace ObjectClassDetail

// The register function every class follows: register the parent first when it is missing, then itself.
template <class T> void RegisterObjectClass()
{
    if constexpr (std::is_same_v<T, Object>)
    {
        Object::RegisterClass(Object::kClassID, -1, Object::GetClassStringStatic(), sizeof(Object), nullptr, true);
    }
    else
    {
        using Parent = typename T::Super;
        if (Object::FindClassInfo(Parent::kClassID) == nullptr)
            RegisterObjectClass<Parent>();
        Object::RegisterClass(T::kClassID, Parent::kClassID, T::GetClassStringStatic(), sizeof(T),
                              &ObjectClassDetail::Factory<T>, T::kIsAbstract);
    }
}
