#pragma once
// MonoScriptCache: what the engine knows about one script class, examined once and shared by every script
// asset and script component of that class: whether the class may be instantiated (its kind), the class,
// a fixed table of lifecycle method slots, one slot per numbered engine message, and the instance methods
// by name. Signature checks run only while a cache is built, so a wrong signature is reported once per
// class and the slot stays empty from then on.
//
// Caches are shared through the runtime manager's registry (MonoScriptCacheRegistry). The registry is keyed
// by the MurmurHash2 of the class key ("image:namespace:name"), but a cache is shared only when its key
// text matches as well: two classes whose keys happen to hash alike get caches of their own instead of one
// answering for the other.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

class Object;
struct ScriptCoreClassTable;

// Kinds of script classes. 0 and 1 may be instantiated; the negative kinds are refusals.
enum ScriptKind : int32_t
{
    kScriptKindUnclassified = -1,
    kScriptKindBehaviour = 0,        // derives from ZorvaEngine.MonoBehaviour
    kScriptKindScriptableObject = 1, // derives from ZorvaEngine.ScriptableObject, not from MonoBehaviour
    kScriptKindNotDerived = -2,
    kScriptKindAbstract = -4, // abstract classes and interfaces
    kScriptKindGeneric = -6,  // generic definitions and constructed generic types
    kScriptKindMissing = -7,  // no class
};

// The fixed method slots; slot kMessageSlotBase + i holds the method of engine message i.
enum ScriptMethodSlot : int
{
    kSlotUpdate = 0,
    kSlotLateUpdate = 1,
    kSlotFixedUpdate = 2,
    kSlotAwake = 3,
    kSlotStart = 4, // not a coroutine
    kSlotMain = 5,  // not a coroutine
    kSlotRenderObject = 6,
    kSlotOnEnable = 7,
    kSlotOnDisable = 8,
    kSlotOnDisableInternal = 9,
    kSlotCoroutineStart = 10, // the Start the engine calls; may be a coroutine
    kSlotCoroutineMain = 11,  // the Main the engine calls; may be a coroutine
    kSlotRenderImage = 12,
    kSlotDrawGizmos = 13,
    kSlotGUI = 14,
    kSlotValidate = 15,
    kSlotSerializeNetworkView = 16,
    kSlotNetworkInstantiate = 17,
    kSlotDestroy = 18,
    kSlotAudioFilterRead = 19,
    kSlotDidApplyAnimationProperties = 20,
    kFixedMethodSlotCount = 21,
    kMessageSlotBase = 21,
};

// The method name of a fixed slot (0..20).
const char* GetScriptMethodSlotName(int slot);

struct MonoScriptCache
{
    // Starts at 1 when built: that reference belongs to the registry. Changed only by atomic adds with a
    // full barrier.
    std::atomic<int32_t> referenceCount{1};
    ScriptingClassPtr klass = nullptr; // null for a missing script
    // 21 fixed slots, then one per numbered engine message; null: no usable method.
    core::vector<ScriptingMethodPtr, kMemDynamicArray> methods;
    // Instance methods of the class and its bases by name; a more derived class's method wins. Looked up by
    // the name as it stands (no string made for a look-up).
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    core::unordered_map<core::string, ScriptingMethodPtr, NameHash, std::equal_to<>, kMemScriptManager> methodsByName;
    int32_t scriptKind = kScriptKindUnclassified;
    uint32_t keyHash = 0;
    // The class key itself, so that sharing compares keys and not only their hashes.
    core::string key;
    bool registered = false;
    // Created on first use by the script-field serialization and owned here.
    void* serializationLayout = nullptr;
    void (*freeSerializationLayout)(void* layout) = nullptr;

    // The slot's method, or null (also for slots past the end).
    ScriptingMethodPtr GetMethod(int slot) const
    {
        return slot >= 0 && static_cast<size_t>(slot) < methods.size() ? methods[slot] : nullptr;
    }
    // The instance method of exactly that name, or null.
    ScriptingMethodPtr FindMethodByName(const char* name) const;
};

// "ClassNotFound" for null, else "<image name>:<namespace>:<name>".
core::string MakeMonoScriptCacheKey(ScriptingClassPtr klass);
constexpr uint32_t kMonoScriptCacheHashSeed = 0xd00dd00d;
// The name of the assembly image of a class: its module's file name without ".dll".
core::string GetScriptingClassImageName(ScriptingClassPtr klass);

// The cache of the class, built when the registry has none for its key; not yet retained for the caller,
// who calls RetainMonoScriptCache on it at once. The requester (script asset or component, may be null) is
// only the context of the build's reports.
MonoScriptCache* CreateOrFindMonoScriptCache(ScriptingClassPtr klass, Object* requester);
// One more reference; registers the cache with the runtime manager's registry unless one of its key is.
void RetainMonoScriptCache(MonoScriptCache* cache);
// One reference less; the cache is destroyed when nobody (registry included) holds it any more.
void ReleaseMonoScriptCache(MonoScriptCache* cache);

bool IsInstantiableScriptKind(int kind);
// The refusal text of a kind ("" for instantiable and unknown kinds); an empty class name shows as "Unknown".
core::string GetScriptKindErrorText(int kind, const char* className);
// The classification of a build: missing, abstract (interfaces too), generic, MonoBehaviour,
// ScriptableObject, else not derived. The two base classes come from the core table.
int ClassifyScriptClass(ScriptingClassPtr klass, const ScriptCoreClassTable* coreClasses);

// Checks the method's parameters against the expected types: exactly count parameters, each either
// System.Object or the expected class itself or a class derived from it (or implementing it). A mismatch
// is reported (mode 0x804) and answers false.
bool CheckMessageSignature(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* expected,
                           int count, Object* requester);

// The runtime manager's registry of shared caches. Holds one reference to each registered cache.
class MonoScriptCacheRegistry
{
  public:
    MonoScriptCacheRegistry() = default;
    MonoScriptCacheRegistry(const MonoScriptCacheRegistry&) = delete;
    MonoScriptCacheRegistry& operator=(const MonoScriptCacheRegistry&) = delete;
    // Destroys the caches only the registry holds; caches still held elsewhere live on unregistered, the
    // registry's reference left to their last holder's release.
    ~MonoScriptCacheRegistry();

    // The registered cache of that hash and key, or null.
    MonoScriptCache* Find(uint32_t keyHash, const core::string& key) const;
    // Registers the cache unless one with its key is registered.
    void Register(MonoScriptCache* cache);
    // When the cache is registered and only the registry holds it: unregisters and releases it.
    void DropIfOnlyRegistryHolds(MonoScriptCache* cache);
    size_t GetCount() const;

  private:
    core::map<uint32_t, core::vector<MonoScriptCache*, kMemScriptManager>, std::less<uint32_t>, kMemScriptManager>
        m_Caches;
};
