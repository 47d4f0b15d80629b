/*
 * Builds, shares and frees the per-class method caches that script assets hold. A cache is looked
 * up in the manager's registry by image, namespace and class name; if none is found, the class is
 * classified, its methods are collected by name, and the fixed slots and message slots take those
 * whose signatures fit. The caller must retain what it gets: the first retain enters the cache in
 * the registry, whose hold is the reference the build started with. Once a release leaves only
 * that reference, the cache is unregistered and destroyed.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptCoreClassTable.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace
{
constexpr const char* kCacheReportFile = "Runtime/Mono/MonoScriptCache";

// Indexed by slot number, so the order must follow the slot constants. Start and Main occur twice,
// once for the plain slot and once for the coroutine slot; FillFixedSlots tells them apart by
// number.
constexpr const char* kSlotNames[kFixedMethodSlotCount] = {
    "Update",
    "LateUpdate",
    "FixedUpdate",
    "Awake",
    "Start",
    "Main",
    "OnRenderObject",
    "OnEnable",
    "OnDisable",
    "OnDisableINTERNAL",
    "Start",
    "Main",
    "OnRenderImage",
    "OnDrawGizmos",
    "OnGUI",
    "OnValidate",
    "OnSerializeNetworkView",
    "OnNetworkInstantiate",
    "OnDestroy",
    "OnAudioFilterRead",
    "OnDidApplyAnimationProperties",
};

// The message is tied to the requesting object and to the manager by instance ID; 0 stands for
// either one when it is absent.
void ReportCacheError(const core::string& message, Object* requester)
{
    MonoManager* manager = GetMonoManagerPtr();
    ReportMessage(message.c_str(), 0, kCacheReportFile, 0, kModeScriptCacheError,
                  requester != nullptr ? requester->GetInstanceID() : 0,
                  manager != nullptr ? manager->GetInstanceID() : 0);
}

const ScriptCoreClassTable* GetCoreClasses()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCoreClassTable() : nullptr;
}

const char* ClassNameOf(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->name.c_str() : "";
}

// Null for a missing method or an index outside its parameters, so a caller that dereferences the
// result must have checked the parameter count first.
const scripthost::HostType* ParameterType(ScriptingMethodPtr method, int index)
{
    if (method == nullptr || method->method == nullptr || index < 0 ||
        static_cast<size_t>(index) >= method->method->parameters.size())
        return nullptr;
    return &method->method->parameters[index];
}

int ParameterCount(ScriptingMethodPtr method)
{
    return method != nullptr && method->method != nullptr ? method->method->GetParameterCount() : 0;
}

// Only a return type that is exactly the core table's iEnumerator class counts. The host method is
// read unchecked, which holds for collected methods because BuildCache skips entries without one.
// Without a core table no method is taken for a coroutine.
bool IsCoroutine(ScriptingMethodPtr method, const ScriptCoreClassTable* core)
{
    return core != nullptr && core->iEnumerator != nullptr && method->method->returnType.klass == core->iEnumerator;
}

// Constructed in place in labelled memory, so a cache has to end in DestroyCache, which runs the
// destructor and frees with the same label; a plain delete does not fit.
MonoScriptCache* NewCache()
{
    void* memory = AllocateWithLabel(sizeof(MonoScriptCache), kMemScriptManager, 16, "", 0);
    return new (memory) MonoScriptCache();
}

void DestroyCache(MonoScriptCache* cache)
{
    cache->methodsByName.clear();
    // The layout is released through the function stored beside it, which has to happen while the
    // cache that holds both still exists.
    if (cache->serializationLayout != nullptr && cache->freeSerializationLayout != nullptr)
        cache->freeSerializationLayout(cache->serializationLayout);
    cache->serializationLayout = nullptr;
    cache->methods.clear();
    cache->methods.shrink_to_fit();
    cache->~MonoScriptCache();
    FreeWithLabel(cache, kMemScriptManager);
}

// Message method with one parameter: whether the declared parameter suits the message's argument. The
// expected name for the report follows the checks as they are tried.
bool AcceptsMessageParameter(const MessageIdentifier& message, const scripthost::HostType& parameter,
                             const ScriptCoreClassTable* core, MonoManager* manager, core::string& expectedName)
{
    ScriptingClassPtr type = parameter.klass;
    const int kind = message.parameterKind;
    expectedName = message.scriptParamName != nullptr ? message.scriptParamName : "";
    if (message.scriptParamName != nullptr && manager != nullptr && type != nullptr &&
        type == manager->GetEngineScriptClass(message.scriptParamName, true))
        return true;
    // A parameter declared as the core table's systemObject class takes the argument whatever the
    // message's kind.
    if (core != nullptr && type != nullptr && type == core->systemObject)
        return true;
    if (kind == kMessageParameterCollision2D)
    {
        if (core != nullptr && type != nullptr && type == core->collision2D)
            return true;
        expectedName = "Collision2D";
    }
    if (kind == kMessageParameterCollision)
    {
        if (core != nullptr && type != nullptr && type == core->collision)
            return true;
        expectedName = "Collision";
    }
    // Kinds in this range are engine class IDs. The test asks whether the message's class derives
    // from the declared one, so a parameter typed as a base class is accepted, while one typed as
    // a more derived class is not. A script class without an engine class gives -1 and does not
    // pass here.
    if (kind > 0 && kind < kMessageParameterInt)
    {
        const int classID = manager != nullptr && type != nullptr ? manager->ScriptingClassToClassIDByTable(type) : -1;
        if (classID >= 0 && Object::ClassDerivesFrom(kind, classID))
            return true;
        expectedName = Object::GetClassNameByID(kind);
    }
    if (kind == kMessageParameterScriptObject)
        return true;
    // Primitive arguments are matched by exact type code with no widening: a method declaring a
    // double does not receive a float message.
    if (kind == kMessageParameterBool && parameter.code == scripthost::kTypeBoolean)
        return true;
    if (kind == kMessageParameterFloat && parameter.code == scripthost::kTypeR4)
        return true;
    if (kind == kMessageParameterInt && parameter.code == scripthost::kTypeI4)
        return true;
    return false;
}

void FillFixedSlots(MonoScriptCache& cache, const ScriptCoreClassTable* core, Object* requester)
{
    const char* className = ClassNameOf(cache.klass);
    // Stands in for the expected classes while there is no core table. CheckMessageSignature fits
    // nothing to a null class, so methods that need typed parameters are then refused.
    const ScriptingClassPtr none = nullptr;
    for (int slot = 0; slot < kFixedMethodSlotCount; ++slot)
    {
        ScriptingMethodPtr method = cache.FindMethodByName(kSlotNames[slot]);
        if (method == nullptr)
            continue;
        const int parameters = ParameterCount(method);
        bool keep = false;
        switch (slot)
        {
        case kSlotRenderImage:
        {
            const ScriptingClassPtr expected[2] = {core ? core->renderTexture : none,
                                                   core ? core->renderTexture : none};
            keep = CheckMessageSignature(method, cache.klass, expected, 2, requester);
            break;
        }
        case kSlotSerializeNetworkView:
        {
            const ScriptingClassPtr expected[2] = {core ? core->bitStream : none,
                                                   core ? core->networkMessageInfo : none};
            // One or two parameters are allowed. With one, only the first expected class is
            // checked; any other count is held against two, so a method with 0 or 3 parameters is
            // reported as needing exactly 2.
            keep = CheckMessageSignature(method, cache.klass, expected, parameters == 1 ? 1 : 2, requester);
            break;
        }
        case kSlotNetworkInstantiate:
        {
            const ScriptingClassPtr expected[1] = {core ? core->networkMessageInfo : none};
            keep = CheckMessageSignature(method, cache.klass, expected, 1, requester);
            break;
        }
        case kSlotAudioFilterRead:
        {
            const ScriptingClassPtr expected[2] = {core ? core->floatSingleArray : none, core ? core->int32 : none};
            keep = CheckMessageSignature(method, cache.klass, expected, 2, requester);
            break;
        }
        default:
            if (parameters != 0)
            {
                ReportCacheError(core::string("Script error (") + className + "): " + kSlotNames[slot] +
                                     "() can not take parameters.",
                                 requester);
            }
            else if (IsCoroutine(method, core))
            {
                // A coroutine Start or Main goes into its coroutine slot only. The plain slot of
                // the same name stays empty without a report, because the twin slot takes the
                // method. A coroutine Update has no such twin, so it is reported and dropped.
                if (slot == kSlotCoroutineStart || slot == kSlotCoroutineMain)
                    keep = true;
                else if (slot != kSlotStart && slot != kSlotMain)
                    ReportCacheError(core::string("Script error (") + className + "): " + kSlotNames[slot] +
                                         "() can not be a coroutine.",
                                     requester);
            }
            else
            {
                // A parameterless method that is no coroutine is kept in each slot with its name,
                // so an ordinary Start fills both Start slots.
                keep = true;
            }
            break;
        }
        if (keep)
            cache.methods[slot] = method;
    }
}

void FillMessageSlots(MonoScriptCache& cache, const ScriptCoreClassTable* core, Object* requester)
{
    const MessageHandlerTable* table = GetMessageHandlerTable();
    if (table == nullptr)
        return;
    MonoManager* manager = GetMonoManagerPtr();
    for (int i = 0; i < table->GetMessageCount(); ++i)
    {
        const MessageIdentifier* message = table->GetMessage(i);
        // Messages not meant for scripts still own a slot, which stays null; skipping them without
        // closing the gap keeps slot numbers in step with the message table.
        if (message == nullptr || (message->options & MessageIdentifier::kSendToScripts) == 0)
            continue;
        ScriptingMethodPtr method = cache.FindMethodByName(message->messageName);
        if (method == nullptr)
            continue;
        const core::string header = core::string("Script error: ") + message->messageName + "\n";
        const char* trailer = "The message will be ignored.";
        const int parameters = ParameterCount(method);
        bool accepted = false;
        if (parameters >= 2)
        {
            ReportCacheError(header + "The message must have 0 or 1 parameters.\n" + trailer, requester);
        }
        else if (parameters == 0)
        {
            // A method may leave out the argument even when the message carries one.
            accepted = true;
        }
        else if (message->parameterKind == kMessageParameterNone)
        {
            ReportCacheError(header + "The message may not have any parameters.\n" + trailer, requester);
        }
        else
        {
            core::string expectedName;
            // Exactly one parameter is left at this point, so the pointer to parameter 0 can be
            // dereferenced.
            accepted = AcceptsMessageParameter(*message, *ParameterType(method, 0), core, manager, expectedName);
            if (!accepted)
                ReportCacheError(header + "This message parameter has to be of type: " + expectedName + "\n" + trailer,
                                 requester);
        }
        // The slot follows from the message's position: message 3 goes to kMessageSlotBase + 3. A
        // cache is therefore tied to the order the message table had when it was built.
        if (accepted)
            cache.methods[kMessageSlotBase + i] = method;
    }
}

void BuildCache(MonoScriptCache& cache, Object* requester)
{
    const ScriptCoreClassTable* core = GetCoreClasses();
    cache.scriptKind = ClassifyScriptClass(cache.klass, core);
    // A class that cannot be instantiated, the missing one included, keeps an empty method table
    // and no names, so code that indexes the table must check the kind or the size first.
    if (!IsInstantiableScriptKind(cache.scriptKind))
        return;

    cache.methodsByName.clear();
    if (MonoManager* manager = GetMonoManagerPtr())
    {
        core::vector<ScriptingMethodPtr> collected;
        manager->GetMethodLookup().CollectMethods(cache.klass, collected, kMethodFilterInstanceOnly);
        cache.methodsByName.reserve(collected.size());
        for (ScriptingMethodPtr method : collected)
        {
            if (method == nullptr || method->method == nullptr)
                continue;
            // The first method of a name stays (the collection lists the most derived class first).
            const std::string_view name(method->method->name.c_str());
            // If a class and its base both declare Update, the derived one stays. Overloads share
            // a name as well: only the first one collected is kept, and when its signature is
            // refused later, the other overloads are not tried.
            if (cache.methodsByName.find(name) == cache.methodsByName.end())
                cache.methodsByName.emplace(core::string(name), method);
        }
    }

    const MessageHandlerTable* table = GetMessageHandlerTable();
    const int messageCount = table != nullptr ? table->GetMessageCount() : 0;
    // Both fill steps write by index, so the table gets its full size first: the fixed slots plus
    // one per message. Each slot starts as null, and that is how an absent or refused method
    // shows.
    cache.methods.assign(static_cast<size_t>(kFixedMethodSlotCount + messageCount), nullptr);
    FillFixedSlots(cache, core, requester);
    FillMessageSlots(cache, core, requester);
}

MonoScriptCacheRegistry* GetRegistry()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetMethodCacheRegistry() : nullptr;
}
} // namespace

const char* GetScriptMethodSlotName(int slot)
{
    return slot >= 0 && slot < kFixedMethodSlotCount ? kSlotNames[slot] : "";
}

ScriptingMethodPtr MonoScriptCache::FindMethodByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = methodsByName.find(std::string_view(name));
    return found != methodsByName.end() ? found->second : nullptr;
}

core::string GetScriptingClassImageName(ScriptingClassPtr klass)
{
    if (klass == nullptr || klass->module == nullptr)
        return core::string();
    core::string name(klass->module->name.c_str());
    // The comparison is case-sensitive: Game.dll gives Game, while Game.DLL stays whole. The size
    // test comes first because size() - 4 would wrap round for a shorter name.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        name.erase(name.size() - 4);
    return name;
}

core::string MakeMonoScriptCacheKey(ScriptingClassPtr klass)
{
    // Missing classes share this one key, and so one registered cache, whatever names the scripts
    // asked for.
    if (klass == nullptr)
        return core::string("ClassNotFound");
    // Class Player in namespace Demo of Game.dll gives Game:Demo:Player; without a namespace it
    // gives Game::Player, so both separators are there in either case.
    return GetScriptingClassImageName(klass) + ":" + klass->nameSpace.c_str() + ":" + klass->name.c_str();
}

MonoScriptCache* CreateOrFindMonoScriptCache(ScriptingClassPtr klass, Object* requester)
{
    const core::string key = MakeMonoScriptCacheKey(klass);
    const uint32_t hash = ComputeMurmurHash2(key.data(), key.size(), kMonoScriptCacheHashSeed);
    // A hit skips the build, so signature errors are reported against the object that caused the
    // build and not again for later requesters of the same cache.
    if (MonoScriptCacheRegistry* registry = GetRegistry())
        if (MonoScriptCache* found = registry->Find(hash, key))
            return found;

    MonoScriptCache* cache = NewCache();
    cache->klass = klass;
    cache->keyHash = hash;
    cache->key = key;
    BuildCache(*cache, requester);
    // The new cache carries only its build reference and is not registered yet. The caller must
    // retain it; until then no lookup finds it and nothing frees it.
    return cache;
}

void RetainMonoScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    // The first retain takes a new cache from 1 to 2 and registers it, after which the build
    // reference counts as the registry's. Later retains only raise the count.
    cache->referenceCount.fetch_add(1, std::memory_order_seq_cst);
    if (MonoScriptCacheRegistry* registry = GetRegistry())
        registry->Register(cache);
}

void ReleaseMonoScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    // With two holders a registered cache stands at 3. The first release leaves 2 and the cache
    // stays; the second leaves 1, so the registry gives up its hold, and the nested release
    // reaches 0 and destroys the cache.
    const int32_t remaining = cache->referenceCount.fetch_add(-1, std::memory_order_seq_cst) - 1;
    if (remaining == 0)
    {
        // The cache no longer exists after this call, hence the return before its registered flag
        // would be read.
        DestroyCache(cache);
        return;
    }
    if (cache->registered)
    {
        if (MonoScriptCacheRegistry* registry = GetRegistry())
            registry->DropIfOnlyRegistryHolds(cache);
    }
    else if (remaining == 1)
    {
        // Never registered (no runtime manager): the reference of the build has no registry to hold it.
        ReleaseMonoScriptCache(cache);
    }
}

bool IsInstantiableScriptKind(int kind)
{
    return kind == kScriptKindBehaviour || kind == kScriptKindScriptableObject;
}

core::string GetScriptKindErrorText(int kind, const char* className)
{
    const char* name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    switch (kind)
    {
    case kScriptKindNotDerived:
        return FormatString("The class named '%s' is not derived from MonoBehaviour or ScriptableObject!", name);
    case kScriptKindAbstract:
        return FormatString("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptKindGeneric:
        return FormatString("The class named '%s' is generic. Generic MonoBehaviours are not supported!", name);
    case kScriptKindMissing:
        return core::string("The referenced script on this Behaviour is missing!");
    // Kinds without a text of their own, the instantiable ones among them, give an empty string.
    default:
        return core::string();
    }
}

int ClassifyScriptClass(ScriptingClassPtr klass, const ScriptCoreClassTable* coreClasses)
{
    if (klass == nullptr)
        return kScriptKindMissing;
    // The order of the tests decides which reason is given: an abstract class derived from
    // MonoBehaviour counts as abstract, and so does one that is both abstract and generic.
    // Interfaces are grouped with the abstract classes.
    if ((klass->flags & (scripthost::kClassAbstract | scripthost::kClassInterface)) != 0)
        return kScriptKindAbstract;
    if ((klass->flags & scripthost::kClassGeneric) != 0)
        return kScriptKindGeneric;
    // Both base classes come from the core table. While they are not filled in, a concrete,
    // non-generic class ends up as not derived, and a cache built then keeps that kind, so the
    // table has to be filled before caches are built.
    if (coreClasses != nullptr && coreClasses->monoBehaviour != nullptr &&
        klass->IsSubclassOf(coreClasses->monoBehaviour, false))
        return kScriptKindBehaviour;
    if (coreClasses != nullptr && coreClasses->scriptableObject != nullptr &&
        klass->IsSubclassOf(coreClasses->scriptableObject, false))
        return kScriptKindScriptableObject;
    return kScriptKindNotDerived;
}

// The expected array must hold at least count entries. The first parameter that does not fit ends
// the check with one report, so a method causes at most one error here.
bool CheckMessageSignature(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* expected,
                           int count, Object* requester)
{
    const char* className = ClassNameOf(klass);
    const char* methodName = method != nullptr && method->method != nullptr ? method->method->name.c_str() : "";
    if (ParameterCount(method) != count)
    {
        const core::string header = FormatString("Script error (%s): %s.\n", className, methodName);
        ReportCacheError(FormatString("%sThe function must have exactly %i parameters.\n%s", header.c_str(), count,
                                      "The function will be ignored."),
                         requester);
        return false;
    }
    const ScriptCoreClassTable* core = GetCoreClasses();
    for (int i = 0; i < count; ++i)
    {
        // The count check above is what makes this dereference valid for each i below count.
        ScriptingClassPtr declared = ParameterType(method, i)->klass;
        const bool isObject = core != nullptr && declared != nullptr && declared == core->systemObject;
        // The declared class must be the expected one or derive from (or implement) it; a base class such
        // as Texture for an expected RenderTexture is refused, which is why System.Object needs its own rule.
        const bool fits = declared != nullptr && expected[i] != nullptr && declared->IsSubclassOf(expected[i], true);
        if (isObject || fits)
            continue;
        core::string message = FormatString("Script error(%s): %s.\n", className, methodName);
        message += "The function parameters have to be of type: ";
        // The text names the whole expected signature and not just the refused parameter; two
        // classes A and B read as "A and B.".
        for (int j = 0; j < count; ++j)
        {
            if (j != 0)
                message += " and ";
            message += ClassNameOf(expected[j]);
        }
        message += ".";
        message += "\n";
        message += "The function will be ignored.";
        ReportCacheError(message, requester);
        return false;
    }
    return true;
}

// --- Registry ------------------------------------------------------------------------------------------------

MonoScriptCacheRegistry::~MonoScriptCacheRegistry()
{
    // The pointers are copied out so that the map is already empty when the first cache is
    // destroyed.
    core::vector<MonoScriptCache*> caches;
    for (auto& entry : m_Caches)
        for (MonoScriptCache* cache : entry.second)
            caches.push_back(cache);
    m_Caches.clear();
    // A cache that someone still holds keeps the registry's reference as its build reference: unregistered,
    // the release that leaves only that reference drops it too (as for a cache that was never registered).
    // Dropping it here instead would make that release free the cache under its other holders.
    for (MonoScriptCache* cache : caches)
    {
        cache->registered = false;
        // A count of 1 is the registry's own reference, so nobody else holds the cache. With one
        // holder the count is 2: that holder's later release reaches 1, finds the cache
        // unregistered and releases once more, which destroys it.
        if (cache->referenceCount.load(std::memory_order_seq_cst) == 1)
            DestroyCache(cache);
    }
}

MonoScriptCache* MonoScriptCacheRegistry::Find(uint32_t keyHash, const core::string& key) const
{
    auto found = m_Caches.find(keyHash);
    if (found == m_Caches.end())
        return nullptr;
    // Different keys can share a 32-bit hash, so the full key decides within the bucket.
    for (MonoScriptCache* cache : found->second)
        if (cache->key == key)
            return cache;
    return nullptr;
}

void MonoScriptCacheRegistry::Register(MonoScriptCache* cache)
{
    // A second cache built under the same key before the first was registered stays out. Its flag
    // remains false, so the release path for unregistered caches gives up its build reference when
    // the last holder leaves.
    if (cache == nullptr || cache->registered || Find(cache->keyHash, cache->key) != nullptr)
        return;
    m_Caches[cache->keyHash].push_back(cache);
    cache->registered = true;
}

void MonoScriptCacheRegistry::DropIfOnlyRegistryHolds(MonoScriptCache* cache)
{
    auto found = m_Caches.find(cache->keyHash);
    if (found == m_Caches.end())
        return;
    auto& bucket = found->second;
    auto at = std::find(bucket.begin(), bucket.end(), cache);
    // Only a count of exactly 1, the registry's own reference, lets the cache go; a higher count
    // means that someone still holds it.
    if (at == bucket.end() || cache->referenceCount.load(std::memory_order_seq_cst) != 1)
        return;
    // The entry leaves the bucket before the release below destroys the cache, so Find cannot
    // return a dead pointer. An emptied bucket is removed together with its hash.
    bucket.erase(at);
    if (bucket.empty())
        m_Caches.erase(found);
    cache->registered = false;
    ReleaseMonoScriptCache(cache);
}

size_t MonoScriptCacheRegistry::GetCount() const
{
    // Bucket sizes are summed because the map's own size counts hashes: two keys with the same
    // hash share one bucket but add 2 here.
    size_t count = 0;
    for (const auto& entry : m_Caches)
        count += entry.second.size();
    return count;
}
