#include "Runtime/Serialize/Player/EngineInitialization.h"

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/EngineSourceRevision.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"

#include <cassert>
#include <iterator>

namespace
{
constexpr const char* kReleaseNumber = "4.5.5v1";
constexpr int kErrorShaderClassID = 48;

EngineSubsystemHooks g_Hooks;

// Each entry is a seam of its own in the wiring report.
const char* const kEngineSubsystemHooksEntries[] = {
    "EngineSubsystemHooks.createRenderTexturePool",  "EngineSubsystemHooks.releaseAllRenderTextures",
    "EngineSubsystemHooks.destroyRenderTexturePool", "EngineSubsystemHooks.createGUIManager",
    "EngineSubsystemHooks.destroyGUIManager",        "EngineSubsystemHooks.initializeShaderLanguage",
    "EngineSubsystemHooks.forgetGrabPassTextures",   "EngineSubsystemHooks.shutdownShaderLanguage",
    "EngineSubsystemHooks.keepErrorShader",          "EngineSubsystemHooks.releaseErrorShader",
    "EngineSubsystemHooks.finishRendering",
};
static_assert(std::size(kEngineSubsystemHooksEntries) * sizeof(void*) == sizeof(EngineSubsystemHooks),
              "one seam name per entry");
const SeamTableDeclaration kEngineSubsystemSeams("Player", kEngineSubsystemHooksEntries);
bool g_GraphicsInitialized = false;

// The message definitions are static records that join the definition list during static construction; the
// engine's clean-up frees that list. A process that starts the engine again (the tests do) lists the
// records it saw at the first start once more, so they are numbered again.
core::vector<MessageIdentifier*, kMemNewDelete>& KnownMessageIdentifiers()
{
    static core::vector<MessageIdentifier*, kMemNewDelete>* known =
        new core::vector<MessageIdentifier*, kMemNewDelete>();
    return *known;
}

void RememberOrRelistMessageIdentifiers()
{
    MessageIdentifierList& list = GetMessageIdentifierList();
    core::vector<MessageIdentifier*, kMemNewDelete>& known = KnownMessageIdentifiers();
    if (list.count == 0)
    {
        for (MessageIdentifier* identifier : known)
            AppendMessageIdentifier(*identifier);
        return;
    }
    known.clear();
    for (MessageIdentifierNode* node = list.first; node != nullptr; node = node->next)
        known.push_back(node->identifier);
}

void Run(EngineSubsystemHooks::Step step)
{
    if (step != nullptr)
        step();
}

// The snapshot that each pass of CleanupAllObjects works on: instance IDs, looked up again when their turn
// comes, so objects that an earlier destruction took along are skipped.
core::vector<int> SnapshotInstanceIDs(int classID)
{
    core::vector<int> ids;
    Object::FindInstanceIDsOfClass(classID, &ids, false);
    return ids;
}

bool HasDontSave(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagsDontSave) != 0;
}

void DestroyGameObjects(bool spareDontSave)
{
    for (int id : SnapshotInstanceIDs(GameObject::kClassID))
    {
        Object* object = Object::FindLiveObject(id);
        if (object == nullptr || object->IsPersistent() || (spareDontSave && HasDontSave(*object)))
            continue;
        DestroyObjectImmediate(object);
    }
}

void DeleteObjectsOutsideManagers(bool spareDontSave)
{
    for (int id : SnapshotInstanceIDs(Object::kClassID))
    {
        Object* object = Object::FindLiveObjectLocked(id);
        if (object == nullptr || object->IsDerivedFrom(GameManager::kClassID) ||
            (spareDontSave && HasDontSave(*object)))
            continue;
        DeleteObjectNoLock(object);
    }
}
} // namespace

EngineSubsystemHooks& GetEngineSubsystemHooks()
{
    return g_Hooks;
}

const char* GetEngineReleaseNumber()
{
    return kReleaseNumber;
}

const char* GetEngineVersionString()
{
    static const core::string version = core::string(kReleaseNumber) + " (" + kEngineSourceRevision + ")";
    return version.c_str();
}

bool InitializeEngine()
{
    // The runtime start recorded the main thread, and the engine must start on that same thread; a process
    // that starts the engine without the runtime makes the engine's thread its main thread here.
    RecordMainThread();

    ShellRegisterClasses();
    RunClassRegistrations();

    RememberOrRelistMessageIdentifiers();
    NumberMessages(CreateMessageHandlerTable());

    BuildManagerClassIDTable();
    Run(g_Hooks.createRenderTexturePool);
    CreateScreenManager();
    Run(g_Hooks.createGUIManager);
    RunClassInitializers();
    return true;
}

bool InitializeEngineGraphics()
{
    if (g_GraphicsInitialized)
        return true;

    PrintConsoleLine("Initialize engine version: %s\n", GetEngineVersionString());
    CreateJobScheduler();
    Run(g_Hooks.initializeShaderLanguage);
    RunClassPostInitializers();

    if (MessageHandlerTable* table = GetMessageHandlerTable())
        BuildMessageHandlerTableFromForwarders(*table, GetRegisteredMessageForwarders());

    GetBuiltinResourceManager().InitializeResources();
    Object* errorShader = GetBuiltinResourceManager().GetResource(kErrorShaderClassID, "Internal-ErrorShader.shader");
    if (g_Hooks.keepErrorShader != nullptr)
        g_Hooks.keepErrorShader(errorShader);

    g_GraphicsInitialized = true;
    GetEngineEventCallbacks().Invoke(EngineEventCallbacks::kGraphicsInitialized);
    return true;
}

bool IsEngineGraphicsInitialized()
{
    return g_GraphicsInitialized;
}

void CleanupAllObjects()
{
    // Passes 1 and 2: scene game objects (their hierarchies and components go with them), first those that
    // are saved with the scene, then the don't-save ones. Persistent game objects (asset prefabs) stay.
    DestroyGameObjects(true);
    DestroyGameObjects(false);

    // From here to the end no loading thread may register objects while the last ones die. The persistent
    // manager's lock comes first, in the order the loading thread takes the two (it looks objects up in the
    // map while it holds its manager), since deleting persistent objects detaches them from the manager.
    struct PersistentManagerLock
    {
        PersistentManager* manager;
        explicit PersistentManagerLock(PersistentManager* locked) : manager(locked)
        {
            if (manager != nullptr)
                manager->Lock();
        }
        ~PersistentManagerLock()
        {
            if (manager != nullptr)
                manager->Unlock();
        }
    } managerLock(GetPersistentManager());
    InstanceIdMapLock lock;
    if (GetPlayerServices().releaseTextGeneratorEntries != nullptr)
        GetPlayerServices().releaseTextGeneratorEntries(-1);
    Run(g_Hooks.releaseAllRenderTextures);
    Run(g_Hooks.forgetGrabPassTextures);

    // Passes 4 and 5: everything but the managers, the don't-save objects last.
    DeleteObjectsOutsideManagers(true);
    DeleteObjectsOutsideManagers(false);

    // Pass 6: the managers from the last slot down; the player settings (slot 0) outlive the others.
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerPtrFromTable(slot);
        if (manager == nullptr)
            continue;
        if (PersistentManager* persistentManager = GetPersistentManager())
            persistentManager->DetachObject(manager->GetInstanceID(), false);
        DeleteObjectNoLock(manager);
        SetManagerInTable(slot, nullptr);
    }

    // Pass 7: whatever is left, the player settings included; its slot is emptied as well, so no slot
    // points at a deleted manager.
    for (int id : SnapshotInstanceIDs(Object::kClassID))
        if (Object* object = Object::FindLiveObjectLocked(id))
            DeleteObjectNoLock(object);
    SetManagerInTable(kPlayerSettingsSlot, nullptr);

    WaitForScreenshotWriter();
}

void CleanupEngine()
{
    Run(g_Hooks.finishRendering);
    if (GetPlayerServices().releaseTextGeneratorEntries != nullptr)
        GetPlayerServices().releaseTextGeneratorEntries(-1);
    CleanupAllObjects();
    // The bundle cache's scan stops; an engine started again scans its cache again.
    DestroyBundleCacheManager();

    FreeMessageIdentifierList();
    DestroyMessageHandlerTable();
    ClearRegisteredMessageForwarders();

    RunClassCleanups();
    DestroyClassRegistryTables();

    Run(g_Hooks.releaseErrorShader);
    Run(g_Hooks.shutdownShaderLanguage);
    Run(g_Hooks.destroyRenderTexturePool);
    Run(g_Hooks.destroyGUIManager);
    DestroyJobScheduler();
    // The scheduler and the message tables are gone, so a later start (a test process starts the engine
    // more than once) has to run the graphics half again.
    g_GraphicsInitialized = false;
    CleanupActiveObjectLists();
    InvalidateComponentRules();
    DestroyScreenManager();
}
