#pragma once
// The handles engine code holds for script-side things. All are owned by the script host
// (Platform/ScriptHost); the engine never frees them except through the operations of ScriptingUtility.h.

#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostTypes.h"

#include <cstdint>

struct ScriptingMethod;

using ScriptingClassPtr = const scripthost::HostClass*;
using ScriptingFieldPtr = const scripthost::HostField*;
using ScriptingTypePtr = const scripthost::HostType*;
using ScriptingHostMethodPtr = const scripthost::HostMethod*;
using ScriptingMethodPtr = ScriptingMethod*;
using ScriptingObjectPtr = scripthost::ManagedObject*;
using ScriptingStringPtr = scripthost::ManagedString*;
using ScriptingArrayPtr = scripthost::ManagedArray*;
using ScriptingExceptionPtr = scripthost::ManagedObject*;
using ScriptingImagePtr = scripthost::HostImage*;
using ScriptingGCHandle = scripthost::GCHandle;

// The script wrapper of an engine object: the storage of the script class ZorvaEngine.Object, which every
// script class that stands for an engine class derives from. After the host's header: the engine object's
// instance ID (0 while bound to nothing) and its cached address (null once the engine object is gone).
// Only the engine writes these two fields.
struct ScriptingObject : public scripthost::ManagedObject
{
    int32_t m_InstanceID = 0;
    void* m_CachedPtr = nullptr;
};
