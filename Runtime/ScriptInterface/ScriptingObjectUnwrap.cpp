#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include "Runtime/Core/Objects/PPtr.h"

#include <atomic>
#include <cstdint>

namespace
{
// The host classes already found to be wrappers of engine objects, so the common case skips the walk of the
// C++ class hierarchy. A class is a wrapper class or not for the whole process; a slot holds one class.
std::atomic<const scripthost::HostClass*> g_WrapperClasses[16];

ScriptingObject* AsWrapper(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    const scripthost::HostClass* klass = object->GetClass();
    std::atomic<const scripthost::HostClass*>& slot = g_WrapperClasses[(reinterpret_cast<uintptr_t>(klass) >> 4) & 15u];
    if (klass != nullptr && slot.load(std::memory_order_relaxed) == klass)
        return static_cast<ScriptingObject*>(object);
    ScriptingObject* wrapper = dynamic_cast<ScriptingObject*>(object);
    if (wrapper != nullptr && klass != nullptr)
        slot.store(klass, std::memory_order_relaxed);
    return wrapper;
}
} // namespace

Object* ScriptingObjectToObjectOfClass(ScriptingObjectPtr object, int classID)
{
    ScriptingObject* wrapper = AsWrapper(object);
    if (wrapper == nullptr || wrapper->m_InstanceID == 0)
        return nullptr;
    if (wrapper->m_CachedPtr != nullptr)
        return static_cast<Object*>(wrapper->m_CachedPtr);
    Object* resolved = ResolveInstanceID(wrapper->m_InstanceID);
    if (resolved == nullptr)
        return nullptr;
    if (classID == Object::kClassID)
        return Object::IsClassRegistered(resolved->GetCachedClassID()) ? resolved : nullptr;
    return resolved->IsDerivedFrom(classID) ? resolved : nullptr;
}

int ScriptingObjectToInstanceID(ScriptingObjectPtr object)
{
    ScriptingObject* wrapper = AsWrapper(object);
    return wrapper != nullptr ? wrapper->m_InstanceID : 0;
}

void* GetNativeRecordOrRaise(ScriptingObjectPtr object)
{
    ScriptingNativeRecordObject* record = dynamic_cast<ScriptingNativeRecordObject*>(object);
    if (record == nullptr || record->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return record->m_Ptr;
}
