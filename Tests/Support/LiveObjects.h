#pragma once
// Ending a test with no object left, so the object module starts the next test empty. A fixture that makes
// objects calls this in its TearDown before CleanupObjectModule: the module's clean-up drops the instance ID
// map but frees no object, so whatever is still live there is lost.

#include "Runtime/Core/Objects/Object.h"

// Destroys every live object of the class and its subclasses, by default every live object (persistent ones
// leave their manager as they go). Goes by instance ID and looks each one up again, so an object whose
// destruction takes others with it leaves nothing dangling behind.
inline void DestroyLiveObjects(int classID = 0)
{
    core::vector<int> live;
    Object::FindInstanceIDsOfClass(classID, &live, false);
    for (int instanceID : live)
        if (Object* object = Object::FindLiveObject(instanceID))
            DestroySingleObject(object);
}
