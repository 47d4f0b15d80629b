/*
 * Turns script objects received by natives into engine pointers, instance IDs or record pointers;
 * a missing object gives null or 0, except in GetNativeRecordOrRaise, which raises.
 */
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include "Platform/ScriptHost/ManagedCast.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Mono/ScriptingUtility.h"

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
    // Asking for the base class accepts an object of any registered class, so only registration is
    // tested.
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
    // A null cast result and an empty record share one error, so callers get a non-null pointer.
    auto* record = scripthost::ManagedCast<ScriptingNativeRecordObject>(object);
    if (record == nullptr || record->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return record->m_Ptr;
}
