#pragma once
// Resolving the script objects that natives receive to engine objects.
//
//   ScriptingObjectToObject<T>         the engine object of class T (or derived), else null
//   ScriptingObjectToObjectOrRaise<T>  the same; null raises NullReferenceException with an empty message
//   ScriptingObjectToInstanceID        the stored instance ID (0 for null), no lookup
//
// Resolution: a null reference or instance ID 0 gives null; a set cached native pointer is the result
// without any class test (the engine clears it when the object dies); otherwise the instance ID is resolved
// as a persistent reference (which may load a stored object) and the class is tested.

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingTypes.h"

// The class-ID form behind the templates.
Object* ScriptingObjectToObjectOfClass(ScriptingObjectPtr object, int classID);

template <class T> T* ScriptingObjectToObject(ScriptingObjectPtr object)
{
    return static_cast<T*>(ScriptingObjectToObjectOfClass(object, T::kClassID));
}

template <class T> T* ScriptingObjectToObjectOrRaise(ScriptingObjectPtr object)
{
    T* result = ScriptingObjectToObject<T>(object);
    if (result == nullptr)
        RaiseNullReferenceForScriptingObject(object);
    return result;
}

int ScriptingObjectToInstanceID(ScriptingObjectPtr object);

// The record pointer of a native-record script object (one pointer after the header); a missing receiver
// or record raises NullReferenceException "GetRef".
struct ScriptingNativeRecordObject : public scripthost::ManagedObject
{
    void* m_Ptr = nullptr;
};
void* GetNativeRecordOrRaise(ScriptingObjectPtr object);
