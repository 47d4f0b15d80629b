/*
 * Turns an instance ID into an object, asking the map of live objects first and the persistent
 * manager only on a miss.
 */
#include "Runtime/Core/Objects/PPtr.h"

#include "Runtime/Core/Objects/InstanceIDMap.h"
#include "Runtime/Core/Objects/PersistentManagerServices.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"

Object* LoadObjectByInstanceID(int instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    IPersistentManagerServices* services = GetPersistentManagerServices();
    return services != nullptr ? services->GetOrLoadObject(instanceID) : nullptr;
}

Object* ResolveInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The map is asked before the sign is tested, so a live object with ID -4 is found here; once
    // it is gone, LoadObjectByInstanceID gives null without asking the manager.
    if (Object* object = Object::FindLiveObject(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

Object* InstanceIDToObjectThreadSafe(int instanceID)
{
    if (CurrentThreadIsMainThread())
        return ResolveInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::FindLiveObjectLocked(instanceID))
        return object;
    IPersistentManagerServices* services = GetPersistentManagerServices();
    return services != nullptr ? services->LoadObjectThreadSafe(instanceID) : nullptr;
}
