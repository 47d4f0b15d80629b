#pragma once
// The natives of ZorvaEngine.SkinnedMeshRenderer: each unwraps the script object to its renderer (a destroyed or
// missing one raises the null-reference error) and calls the renderer's operation of that name. The local bounds
// pass by pointer (INTERNAL_).

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"

#include <cstdint>

namespace ZorvaEngine
{
// The bone Transforms in list order, null where a Transform is gone.
ScriptingArrayPtr SkinnedMeshRenderer_Get_Custom_PropBones(ScriptingObjectPtr self);
// A null array raises the null-reference error; a non-empty list drops the Animator binding.
void SkinnedMeshRenderer_Set_Custom_PropBones(ScriptingObjectPtr self, ScriptingArrayPtr value);
ScriptingObjectPtr SkinnedMeshRenderer_Get_Custom_PropRootBone(ScriptingObjectPtr self);
void SkinnedMeshRenderer_Set_Custom_PropRootBone(ScriptingObjectPtr self, ScriptingObjectPtr value);
int32_t SkinnedMeshRenderer_Get_Custom_PropQuality(ScriptingObjectPtr self);
void SkinnedMeshRenderer_Set_Custom_PropQuality(ScriptingObjectPtr self, int32_t value);
ScriptingObjectPtr SkinnedMeshRenderer_Get_Custom_PropSharedMesh(ScriptingObjectPtr self);
void SkinnedMeshRenderer_Set_Custom_PropSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr value);
bool SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen(ScriptingObjectPtr self);
void SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen(ScriptingObjectPtr self, bool value);
void SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds(ScriptingObjectPtr self, Bounds* value);
void SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds(ScriptingObjectPtr self, const Bounds* value);
// A null mesh raises the null-reference error.
void SkinnedMeshRenderer_CUSTOM_BakeMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh);
float SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight(ScriptingObjectPtr self, int32_t index);
void SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight(ScriptingObjectPtr self, int32_t index, float value);

void RegisterSkinnedMeshRendererInternalCalls();
} // namespace ZorvaEngine
