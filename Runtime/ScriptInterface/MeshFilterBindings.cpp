/*
 * Connects the two mesh properties of the script MeshFilter to the engine component. Each native
 * first turns self into the engine filter, then passes a mesh in or wraps the resulting mesh as a
 * script object. The getters differ in which mesh they ask for, the instantiated or the shared
 * one. Both setters end in SetSharedMesh and differ in how they build the reference.
 */
#include "Runtime/ScriptInterface/MeshFilterBindings.h"

#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace ZorvaEngine
{
namespace
{
::MeshFilter& FilterOf(ScriptingObjectPtr self)
{
    // The dereference relies on the call raising instead of returning null.
    return *ScriptingObjectToObjectOrRaise<::MeshFilter>(self);
}

// A null (or destroyed) script mesh gives the null reference.
PPtr<::Mesh> MeshReferenceOf(ScriptingObjectPtr value)
{
    return PPtr<::Mesh>(value != nullptr ? ScriptingObjectToObject<::Mesh>(value) : nullptr);
}
} // namespace

ScriptingObjectPtr MeshFilter_Get_Custom_PropMesh(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(FilterOf(self).GetInstantiatedMesh());
}

void MeshFilter_Set_Custom_PropMesh(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    // A destroyed mesh clears the reference here, while set_sharedMesh below still stores its
    // recorded ID.
    FilterOf(self).SetSharedMesh(MeshReferenceOf(value));
}

ScriptingObjectPtr MeshFilter_Get_Custom_PropSharedMesh(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(FilterOf(self).GetSharedMesh().Resolve());
}

// The instance ID the script object records (0 for null), also when its mesh has been destroyed.
void MeshFilter_Set_Custom_PropSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    FilterOf(self).SetSharedMesh(PPtr<::Mesh>(ScriptingObjectToInstanceID(value)));
}

void RegisterMeshFilterInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.MeshFilter::get_mesh", &MeshFilter_Get_Custom_PropMesh);
    RegisterInternalCallFunction("ZorvaEngine.MeshFilter::set_mesh", &MeshFilter_Set_Custom_PropMesh);
    RegisterInternalCallFunction("ZorvaEngine.MeshFilter::get_sharedMesh", &MeshFilter_Get_Custom_PropSharedMesh);
    RegisterInternalCallFunction("ZorvaEngine.MeshFilter::set_sharedMesh", &MeshFilter_Set_Custom_PropSharedMesh);
}
} // namespace ZorvaEngine
