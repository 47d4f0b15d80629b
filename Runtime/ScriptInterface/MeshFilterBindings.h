#pragma once
// The natives of ZorvaEngine.MeshFilter: the shared mesh and the filter's private mesh.

#include "Runtime/Mono/ScriptingTypes.h"

namespace ZorvaEngine
{
ScriptingObjectPtr MeshFilter_Get_Custom_PropMesh(ScriptingObjectPtr self);
void MeshFilter_Set_Custom_PropMesh(ScriptingObjectPtr self, ScriptingObjectPtr value);
ScriptingObjectPtr MeshFilter_Get_Custom_PropSharedMesh(ScriptingObjectPtr self);
void MeshFilter_Set_Custom_PropSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr value);

void RegisterMeshFilterInternalCalls();
} // namespace ZorvaEngine
