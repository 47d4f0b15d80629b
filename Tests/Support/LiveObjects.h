#pragma once
// Ending a test with no object left, so the object module starts the next test empty.

#include "Runtime/Core/Objects/Object.h"

// Destroys every live object (persistent ones leave their manager as they go).
inline void DestroyLiveObjects()
{
    core::vector<Object*> live;
    Object::FindObjectsOfClass(0, &live, false);
    for (Object* object : live)
        DestroySingleObject(object);
}
