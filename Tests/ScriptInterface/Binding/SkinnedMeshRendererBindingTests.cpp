// The natives of ZorvaEngine.SkinnedMeshRenderer: bound under their names, each forwarding to the renderer's own
// operation (bones, root bone, quality, shared mesh, the offscreen flag, local bounds, blend-shape weights, baking),
// and the null-reference errors of a null bone list, a null mesh to bake into and a missing renderer.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/SkinnedMeshRendererBindings.h"
#include "Tests/Support/EngineScriptModuleTest.h"
#include "Tests/Support/RaisedScriptException.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Calls the renderer's natives on a real component and compares what they do with the renderer's
// own getters. MakeRenderer builds a SkinnedMeshRenderer on a GameObject with a Transform, and the
// wrapper made for it is the self argument of the natives. One test checks the name table, the
// other takes a single renderer through its properties in sequence, so its later steps see the
// state left by earlier ones.
class SkinnedMeshRendererBindingTest : public EngineScriptModuleTest
{
  public:
    // Besides the renderer, this covers the objects around it: the GameObject that owns it, the
    // Transforms used as bones and the mesh it shares.
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(::Mesh::kClassID, &::Mesh::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Renderer::kClassID, &Renderer::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(SkinnedMeshRenderer::kClassID, &SkinnedMeshRenderer::RegisterClass, nullptr, nullptr,
                             nullptr);
    }

    // Builds the component by hand in a fixed order: produce, reset to defaults, attach to the
    // owner, then awake. Attaching comes before the awake call, so the renderer already has its
    // GameObject when it wakes. The owner comes with a Transform.
    SkinnedMeshRenderer& MakeRenderer(const char* name)
    {
        ::GameObject* owner = MakeGameObjectWithTransform(name);
        // Produce creates by class ID and returns the base type; the cast relies on the ID naming
        // this same class.
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            ::Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        owner->AddComponentInternal(renderer);
        renderer->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return *renderer;
    }
};

// Catches a native that is registered under a wrong name or swapped with another, which calling
// the C++ functions directly would not show.
TEST_F(SkinnedMeshRendererBindingTest, EveryNativeIsBoundUnderItsName)
{
    // The functions have different signatures, so the table holds them as void pointers. That is
    // enough here, as they are compared and never called through it.
    const struct
    {
        const char* name;
        void* function;
    } entries[] = {
        {"get_bones", reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_Get_Custom_PropBones)},
        {"set_bones", reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropBones)},
        {"get_rootBone", reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_Get_Custom_PropRootBone)},
        {"set_rootBone", reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropRootBone)},
        {"get_quality", reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_Get_Custom_PropQuality)},
        {"set_quality", reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropQuality)},
        {"get_sharedMesh", reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_Get_Custom_PropSharedMesh)},
        {"set_sharedMesh", reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropSharedMesh)},
        {"get_updateWhenOffscreen",
         reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen)},
        {"set_updateWhenOffscreen",
         reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen)},
        {"INTERNAL_get_localBounds",
         reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds)},
        {"INTERNAL_set_localBounds",
         reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds)},
        {"BakeMesh", reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_CUSTOM_BakeMesh)},
        {"GetBlendShapeWeight", reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight)},
        {"SetBlendShapeWeight", reinterpret_cast<void*>(&ZorvaEngine::SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight)},
    };
    for (const auto& e : entries)
    {
        // The table holds member names only; the lookup needs the full form, for example
        // ZorvaEngine.SkinnedMeshRenderer::get_bones. The name is also printed on failure, because
        // all rows share one expectation.
        const std::string name = std::string("ZorvaEngine.SkinnedMeshRenderer::") + e.name;
        EXPECT_EQ(e.function, reinterpret_cast<void*>(scripthost::LookupInternalCall(name.c_str()))) << name;
    }
}

// Each property is set through its native and then checked on the renderer, read back through the
// matching native, or both. Checking the renderer as well shows that the value reached the
// component.
TEST_F(SkinnedMeshRendererBindingTest, TheNativesForwardToTheRenderer)
{
    SkinnedMeshRenderer& renderer = MakeRenderer("Skin");
    ScriptingObjectPtr self = GetOrCreateScriptingObject(&renderer);
    // Everything below passes this wrapper, so the test stops here if there is none.
    ASSERT_NE(self, nullptr);

    // Bones: a list with a null entry reads back with the null where the Transform is not.
    ::GameObject* hip = MakeGameObjectWithTransform("Hip");
    ::GameObject* knee = MakeGameObjectWithTransform("Knee");
    // The array's element class is taken from the wrapper of a real Transform. It has three
    // places, and only 0 and 2 are filled, which leaves the null in the middle.
    ScriptingArrayPtr bones =
        CreateScriptingArray(GetScriptingObjectClass(GetOrCreateScriptingObject(hip->GetTransformPtr())), 3);
    SetScriptingArrayElement(bones, 0, GetOrCreateScriptingObject(hip->GetTransformPtr()));
    SetScriptingArrayElement(bones, 2, GetOrCreateScriptingObject(knee->GetTransformPtr()));
    ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropBones(self, bones);
    // The null entry must keep its place. Dropping it would give a size of 2 and move the knee
    // from index 2 to 1, so that the bones no longer matched their positions in the list.
    ASSERT_EQ(renderer.GetBones().size(), 3u);
    // The renderer stores references and not plain pointers, so an entry is resolved before it is
    // compared.
    EXPECT_EQ(renderer.GetBones()[0].Resolve(), hip->GetTransformPtr());
    EXPECT_EQ(renderer.GetBones()[1].Resolve(), nullptr);
    ScriptingArrayPtr read = ZorvaEngine::SkinnedMeshRenderer_Get_Custom_PropBones(self);
    ASSERT_EQ(ScriptingArrayLength(read), 3);
    // Compares wrappers by identity: asking again for the wrapper of the same Transform must give
    // the same script object, not a second one.
    EXPECT_EQ(GetScriptingArrayObjectElement(read, 0), GetOrCreateScriptingObject(hip->GetTransformPtr()));
    EXPECT_EQ(GetScriptingArrayObjectElement(read, 1), nullptr);
    EXPECT_EQ(GetScriptingArrayObjectElement(read, 2), GetOrCreateScriptingObject(knee->GetTransformPtr()));
    // A null array is an error, unlike a null entry inside an array, which was accepted above.
    EXPECT_EQ(RaisedMessage([&] { ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropBones(self, nullptr); }),
              "bone array is null");

    ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropRootBone(self, GetOrCreateScriptingObject(knee->GetTransformPtr()));
    EXPECT_EQ(renderer.GetRootBone().Resolve(), knee->GetTransformPtr());
    EXPECT_EQ(ZorvaEngine::SkinnedMeshRenderer_Get_Custom_PropRootBone(self),
              GetOrCreateScriptingObject(knee->GetTransformPtr()));
    ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropQuality(self, 2);
    EXPECT_EQ(ZorvaEngine::SkinnedMeshRenderer_Get_Custom_PropQuality(self), 2);
    ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen(self, true);
    EXPECT_TRUE(renderer.GetUpdateWhenOffscreen());
    EXPECT_TRUE(ZorvaEngine::SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen(self));
    // Turned off again because the local bounds are tested next, and they are to be the stored
    // box.
    ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen(self, false);

    // Local bounds as the script sets them (not updating offscreen: the stored box).
    const ZorvaEngine::Bounds box(ZorvaEngine::Vector3(1.0f, 2.0f, 3.0f), ZorvaEngine::Vector3(4.0f, 6.0f, 8.0f));
    ZorvaEngine::SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds(self, &box);
    // Filled by the getter through the pointer. The box was given by its size of 4, 6, 8, so the z
    // extent reads back as half of 8, which is 4.
    ZorvaEngine::Bounds back;
    ZorvaEngine::SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds(self, &back);
    EXPECT_EQ(back.get_center().y, 2.0f);
    EXPECT_EQ(back.get_extents().z, 4.0f);

    // The mesh and its blend-shape channels: none here, so weights read 0 and writes are refused by the renderer.
    auto* mesh = static_cast<::Mesh*>(::Object::Produce(::Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The same reset and awake steps as in MakeRenderer, without a GameObject, since a mesh is not
    // a component.
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropSharedMesh(self, GetOrCreateScriptingObject(mesh));
    EXPECT_EQ(renderer.GetMesh(), mesh);
    EXPECT_EQ(ZorvaEngine::SkinnedMeshRenderer_Get_Custom_PropSharedMesh(self), GetOrCreateScriptingObject(mesh));
    // Neither index exists on a mesh without channels, not even 0. Reading one gives 0 and raises
    // nothing, also for the negative index.
    EXPECT_EQ(ZorvaEngine::SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight(self, 0), 0.0f);
    EXPECT_EQ(ZorvaEngine::SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight(self, -1), 0.0f);
    // The refused write must not grow the weight list to make room for index 0.
    ZorvaEngine::SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight(self, 0, 50.0f);
    EXPECT_TRUE(renderer.GetBlendShapeWeights().empty());
    // Null is a valid value here and takes the mesh away from the renderer.
    ZorvaEngine::SkinnedMeshRenderer_Set_Custom_PropSharedMesh(self, nullptr);
    EXPECT_EQ(renderer.GetMesh(), nullptr);

    std::string raised;
    // The exception carries no text, so the message is empty and the class name has to show that
    // something was raised.
    EXPECT_EQ(RaisedMessage([&] { ZorvaEngine::SkinnedMeshRenderer_CUSTOM_BakeMesh(self, nullptr); }, &raised), "");
    EXPECT_EQ(raised, "System.NullReferenceException");
    // RaisedMessage answers "(nothing raised)" when the call returns normally. Any other answer
    // means that the null self was refused with an exception; its text is left open here.
    EXPECT_NE(RaisedMessage([&] { ZorvaEngine::SkinnedMeshRenderer_Get_Custom_PropQuality(nullptr); }),
              "(nothing raised)");
}
} // namespace
