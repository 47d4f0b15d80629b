#include "Runtime/Core/Objects/Object.h"

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/InstanceIDMap.h"
#include "Runtime/Core/Objects/ObjectEventListeners.h"
#include "Runtime/Core/Objects/PersistentManagerServices.h"
#include "Runtime/Core/Objects/ScriptingObjectHooks.h"
#include "Runtime/Core/Runtime/RuntimeInitializer.h"

namespace
{
const SeamDeclaration kPersistentManagerServicesSeam("SetPersistentManagerServices", "Core");
const SeamDeclaration kScriptingObjectHooksSeam("SetScriptingObjectHooks", "Core");
} // namespace

namespace
{
IPersistentManagerServices* s_PersistentManagerServices = nullptr;
ScriptingObjectHooks s_ScriptingHooks;
bool s_ImmediateDestroyForbidden = false;

// Whether the allocator serving the label keeps a header in front of each block (it answers the
// block-header query for the object's own address).
bool LabelAllocatorKeepsHeader(MemLabelIdentifier label, const void* address)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    return allocator != nullptr && allocator->GetProfilerHeader(const_cast<void*>(address)) != nullptr;
}
} // namespace

// --- Persistent manager and scripting seams -------------------------------------------------------------

void SetPersistentManagerServices(IPersistentManagerServices* services)
{
    s_PersistentManagerServices = services;
}

IPersistentManagerServices* GetPersistentManagerServices()
{
    return s_PersistentManagerServices;
}

void MakeObjectUnpersistent(int instanceID, int mode)
{
    Object* live = Object::FindLiveObject(instanceID);
    if (live != nullptr && !live->IsPersistent())
        return;
    if (s_PersistentManagerServices != nullptr)
        s_PersistentManagerServices->MakeObjectUnpersistent(instanceID, mode);
    // The manager clears the bit itself; clearing it here as well keeps the object consistent when no
    // manager is installed or it answered without touching the object.
    if (live != nullptr)
        live->SetPersistentFlag(false);
}

void SetScriptingObjectHooks(const ScriptingObjectHooks* hooks)
{
    s_ScriptingHooks = hooks != nullptr ? *hooks : ScriptingObjectHooks{};
}

const ScriptingObjectHooks& GetScriptingObjectHooks()
{
    return s_ScriptingHooks;
}

// --- Construction and the flag word ---------------------------------------------------------------------

Object::Object(MemLabelIdentifier label)
    : m_InstanceID(0), m_Flags(0), m_EventListeners(nullptr), m_ScriptingHandle(0), m_ScriptingObject(nullptr)
{
    m_Flags = static_cast<uint32_t>(label) & ObjectFlags::kMemLabelMask;
    if (LabelAllocatorKeepsHeader(label, this))
        m_Flags |= ObjectFlags::kAllocatorHeaderBit;
}

Object::~Object()
{
    if (m_ScriptingObject != nullptr)
        SetCachedScriptingObject(this, nullptr);
}

void Object::SetHideFlags(uint32_t flags)
{
    m_Flags = (m_Flags & ~ObjectFlags::kHideFlagsMask) | ((flags & 0xFu) << ObjectFlags::kHideFlagsShift);
}

void Object::SetPersistentFlag(bool persistent)
{
    if (persistent)
        m_Flags |= ObjectFlags::kPersistentBit;
    else
        m_Flags &= ~ObjectFlags::kPersistentBit;
}

void Object::CacheClassID()
{
    const uint32_t classID =
        static_cast<uint32_t>(GetClassID()) & (ObjectFlags::kClassIDMask >> ObjectFlags::kClassIDShift);
    m_Flags = (m_Flags & ~ObjectFlags::kClassIDMask) | (classID << ObjectFlags::kClassIDShift);
}

const core::string& Object::GetClassName() const
{
    return GetClassNameByID(GetCachedClassID());
}

void Object::DestructAndFree(Object* object)
{
    if (object == nullptr)
        return;
    const MemLabelIdentifier label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void* Object::operator new(size_t size, MemLabelIdentifier label)
{
    void* memory = AllocateWithLabel(size, label, 16, "", 0);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void Object::operator delete(void* pointer, MemLabelIdentifier label)
{
    FreeWithLabel(pointer, label);
}

void Object::operator delete(Object* object, std::destroying_delete_t)
{
    DestructAndFree(object);
}

// --- Event listeners ------------------------------------------------------------------------------------

void Object::AddEventCallback(Object* object, ObjectEventCallback callback, void* userData)
{
    ObjectEventListenerNode* node = AllocateEventListenerNode();
    node->userData = userData;
    node->callback = callback;
    node->next = object->m_EventListeners;
    object->m_EventListeners = node;
}

void Object::RemoveEventCallback(Object* object, ObjectEventCallback callback, void* userData)
{
    ObjectEventListenerNode** link = &object->m_EventListeners;
    for (ObjectEventListenerNode* node = *link; node != nullptr; link = &node->next, node = *link)
    {
        if (node->callback == callback && node->userData == userData)
        {
            *link = node->next;
            FreeEventListenerNode(node);
            return;
        }
    }
}

bool Object::HasEventCallback(const Object* object, ObjectEventCallback callback, void* userData)
{
    for (const ObjectEventListenerNode* node = object->m_EventListeners; node != nullptr; node = node->next)
    {
        if (node->callback == callback && node->userData == userData)
            return true;
    }
    return false;
}

void Object::InvokeEvent(Object* object, int eventKind)
{
    ObjectEventListenerNode* node = object->m_EventListeners;
    while (node != nullptr)
    {
        // Read the successor first: the callback may remove (and free) its own node.
        ObjectEventListenerNode* next = node->next;
        node->callback(node->userData, object, eventKind);
        node = next;
    }
}

void Object::FreeEventListeners()
{
    ObjectEventListenerNode* node = m_EventListeners;
    m_EventListeners = nullptr;
    while (node != nullptr)
    {
        ObjectEventListenerNode* next = node->next;
        FreeEventListenerNode(node);
        node = next;
    }
}

// --- Script wrapper -------------------------------------------------------------------------------------

void Object::SetCachedScriptingObject(Object* object, ScriptingObject* wrapper)
{
    if (wrapper != nullptr)
    {
        object->m_ScriptingHandle = s_ScriptingHooks.gcHandleNew != nullptr ? s_ScriptingHooks.gcHandleNew(wrapper) : 0;
        object->m_ScriptingObject = wrapper;
        return;
    }
    if (object->m_ScriptingObject == nullptr)
        return;
    if (s_ScriptingHooks.setNativePointer != nullptr)
        s_ScriptingHooks.setNativePointer(object->m_ScriptingObject, nullptr);
    if (s_ScriptingHooks.gcHandleFree != nullptr)
        s_ScriptingHooks.gcHandleFree(object->m_ScriptingHandle);
    object->m_ScriptingHandle = 0;
    object->m_ScriptingObject = nullptr;
}

// --- Process-wide switches ------------------------------------------------------------------------------

void SetImmediateDestroyForbidden(bool forbidden)
{
    s_ImmediateDestroyForbidden = forbidden;
}

bool IsImmediateDestroyForbidden()
{
    return s_ImmediateDestroyForbidden;
}

bool IsPlayMode()
{
    return true;
}

// --- Module life cycle ----------------------------------------------------------------------------------

namespace
{
void InitializeObjectModuleTables()
{
    CreateInstanceIDMap();
    CreateClassRegistryTables();
}

// Map first, then the class tables.
void CleanupObjectModuleTables()
{
    DestroyInstanceIDMap();
    DestroyClassRegistryTables();
}
} // namespace

void InitializeObjectModule()
{
    CreateInstanceIDMap();
    CreateClassRegistryTables();
    CreateEventListenerPool();
}

void CleanupObjectModule()
{
    DestroyInstanceIDMap();
    DestroyClassRegistryTables();
    DestroyEventListenerPool();
}

// The module's tables exist from runtime start to runtime stop; the listener pool has its own registration.
ZORVA_REGISTER_RUNTIME_INITIALIZER(kRuntimeInitializerObjectModule, &InitializeObjectModuleTables,
                                   &CleanupObjectModuleTables, 0);
ZORVA_REGISTER_RUNTIME_INITIALIZER(kRuntimeInitializerEventManagerPool, &CreateEventListenerPool,
                                   &DestroyEventListenerPool, 0);
