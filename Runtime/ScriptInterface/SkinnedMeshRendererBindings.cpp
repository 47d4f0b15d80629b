/*
 * Connects the script properties and methods of SkinnedMeshRenderer to the engine's renderer
 * object. A call arrives with the script object, SkinOf turns it into the renderer, and the
 * function converts the arguments or the result between script and engine form. Object references
 * go out as script objects made or found for the resolved engine object, and come in as instance
 * IDs, or as resolved Transforms for the bone array. Nothing is cached between calls, so every
 * call unwraps its script object again. The functions become reachable from script only after the
 * registration function at the end has bound them to their names.
 */
#include "Runtime/ScriptInterface/SkinnedMeshRendererBindings.h"

#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/EngineMathConversions.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace ZorvaEngine
{
namespace
{
::SkinnedMeshRenderer& SkinOf(ScriptingObjectPtr self)
{
    // The leading :: selects the engine class in the global namespace. Because a failed unwrap
    // raises, the callers can use the reference without testing it.
    return *ScriptingObjectToObjectOrRaise<::SkinnedMeshRenderer>(self);
}
} // namespace

ScriptingArrayPtr SkinnedMeshRenderer_Get_Custom_PropBones(ScriptingObjectPtr self)
{
    // The reference is const, so this path reads the renderer's list and cannot reorder or change
    // it.
    const ::SkinnedMeshRenderer::BoneArray& bones = SkinOf(self).GetBones();
    MonoManager* manager = GetMonoManagerPtr();
    // The array needs an element class. Without a manager there is none, and null is passed on to
    // the array creation.
    ScriptingClassPtr klass = manager != nullptr ? manager->ClassIDToScriptingClass(::Transform::kClassID) : nullptr;
    ScriptingArrayPtr result = CreateScriptingArray(klass, static_cast<int>(bones.size()));
    // The test on result sits in the loop condition, so if no array was created the fill is
    // skipped and null is returned. Index i of the script array is bone i of the renderer.
    for (size_t i = 0; i < bones.size() && result != nullptr; ++i)
        SetScriptingArrayElement(result, static_cast<int>(i), GetOrCreateScriptingObject(bones[i].Resolve()));
    return result;
}

void SkinnedMeshRenderer_Set_Custom_PropBones(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    ::SkinnedMeshRenderer& renderer = SkinOf(self);
    // The renderer is unwrapped before this test, so with both a bad renderer and a null array the
    // renderer's error comes first. The test has to precede the length query, which needs an
    // array.
    if (value == nullptr)
        RaiseNullReferenceException("bone array is null");
    const int count = ScriptingArrayLength(value);
    // The list is a temporary that is freed when the function returns, so SetBones receives a
    // pointer that is good only for the duration of the call.
    dynamic_array<PPtr<::Transform>> bones(kMemTempAlloc);
    bones.resize(static_cast<size_t>(count));
    // Sizing the list first and writing by index keeps the order: element 2 of the script array
    // becomes bone 2. An array of length 0 skips the loop and passes a count of 0.
    for (int i = 0; i < count; ++i)
        bones[static_cast<size_t>(i)] =
            PPtr<::Transform>(ScriptingObjectToObject<::Transform>(GetScriptingArrayObjectElement(value, i)));
    renderer.SetBones(bones.data(), bones.size());
}

ScriptingObjectPtr SkinnedMeshRenderer_Get_Custom_PropRootBone(ScriptingObjectPtr self)
{
    // The renderer stores a PPtr, so it is resolved to a live object on each read before the
    // script object is looked up or made.
    return GetOrCreateScriptingObject(SkinOf(self).GetRootBone().Resolve());
}

void SkinnedMeshRenderer_Set_Custom_PropRootBone(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    // Goes by instance ID and does not resolve the Transform here, unlike the bone array setter.
    // Resolving is left to the reader of the root bone.
    SkinOf(self).SetRootBone(PPtr<::Transform>(ScriptingObjectToInstanceID(value)));
}

int32_t SkinnedMeshRenderer_Get_Custom_PropQuality(ScriptingObjectPtr self)
{
    return SkinOf(self).GetQuality();
}

void SkinnedMeshRenderer_Set_Custom_PropQuality(ScriptingObjectPtr self, int32_t value)
{
    SkinOf(self).SetQuality(value);
}

ScriptingObjectPtr SkinnedMeshRenderer_Get_Custom_PropSharedMesh(ScriptingObjectPtr self)
{
    // GetMesh already returns the object itself, so no Resolve is needed as it is for the root
    // bone.
    return GetOrCreateScriptingObject(SkinOf(self).GetMesh());
}

// The instance ID the script object records (0 for null), also when its mesh has been destroyed.
void SkinnedMeshRenderer_Set_Custom_PropSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    SkinOf(self).SetMesh(PPtr<::Mesh>(ScriptingObjectToInstanceID(value)));
}

bool SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen(ScriptingObjectPtr self)
{
    return SkinOf(self).GetUpdateWhenOffscreen();
}

void SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen(ScriptingObjectPtr self, bool value)
{
    SkinOf(self).SetUpdateWhenOffscreen(value);
}

void SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds(ScriptingObjectPtr self, Bounds* value)
{
    *value = FromEngine(SkinOf(self).GetLocalAABB());
}

void SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds(ScriptingObjectPtr self, const Bounds* value)
{
    // The struct is read through the pointer without a test, so the caller must pass the address
    // of a filled Bounds.
    SkinOf(self).SetLocalAABB(ToEngine(*value));
}

void SkinnedMeshRenderer_CUSTOM_BakeMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    ::SkinnedMeshRenderer& renderer = SkinOf(self);
    // The mesh is a target supplied by the caller: it must exist before the call, as the renderer
    // takes it by reference. The renderer is unwrapped first, so its error wins when both are bad.
    renderer.BakeMesh(*ScriptingObjectToObjectOrRaise<::Mesh>(mesh));
}

float SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight(ScriptingObjectPtr self, int32_t index)
{
    // The cast turns a negative index into a very large one: -1 reaches the renderer as
    // 4294967295.
    return SkinOf(self).GetBlendShapeWeight(static_cast<uint32_t>(index));
}

void SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight(ScriptingObjectPtr self, int32_t index, float value)
{
    // The same conversion of the index as in the getter; the weight is passed on unchanged,
    // without clamping here.
    SkinOf(self).SetBlendShapeWeight(static_cast<uint32_t>(index), value);
}

void RegisterSkinnedMeshRendererInternalCalls()
{
    // Each name is namespace, class and method as the script side declares the native. A name that
    // differs in one character leaves that script method unbound, and the function's parameters
    // have to agree with the script declaration.
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::get_bones",
                                 &SkinnedMeshRenderer_Get_Custom_PropBones);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::set_bones",
                                 &SkinnedMeshRenderer_Set_Custom_PropBones);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::get_rootBone",
                                 &SkinnedMeshRenderer_Get_Custom_PropRootBone);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::set_rootBone",
                                 &SkinnedMeshRenderer_Set_Custom_PropRootBone);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::get_quality",
                                 &SkinnedMeshRenderer_Get_Custom_PropQuality);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::set_quality",
                                 &SkinnedMeshRenderer_Set_Custom_PropQuality);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::get_sharedMesh",
                                 &SkinnedMeshRenderer_Get_Custom_PropSharedMesh);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::set_sharedMesh",
                                 &SkinnedMeshRenderer_Set_Custom_PropSharedMesh);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::get_updateWhenOffscreen",
                                 &SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::set_updateWhenOffscreen",
                                 &SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen);
    // The bounds accessors are bound under their INTERNAL_ names, which must be kept, since the
    // functions take a pointer to Bounds and not a Bounds value.
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::INTERNAL_get_localBounds",
                                 &SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::INTERNAL_set_localBounds",
                                 &SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::BakeMesh", &SkinnedMeshRenderer_CUSTOM_BakeMesh);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::GetBlendShapeWeight",
                                 &SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight);
    RegisterInternalCallFunction("ZorvaEngine.SkinnedMeshRenderer::SetBlendShapeWeight",
                                 &SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight);
}
} // namespace ZorvaEngine
