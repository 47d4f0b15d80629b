// Reads arbitrary bytes as a stored Avatar and binds it to a small scene hierarchy in both modes: avatar
// nodes, exposed transforms and generic bindings of a one-layer controller (node value indexes, root-motion
// layers), then writes the avatar's own pose to the bound transforms. Whatever node counts, ids, parents,
// human indices, name ids and root-motion index the bytes hold, nothing may crash or index outside the
// skeleton, the pose or the value arrays.

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/Binding/Hierarchy/AnimatorHierarchyBindings.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Animation/OneStateControllerConstant.h"
#include "Tests/Support/FuzzConsole.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{
// "Root" with "Hips" (and "Hips/Spine" below it) and "Spine" beside it: paths that a stored avatar's ids
// and name ids may well name.
Transform& SceneRoot()
{
    static Transform* const root = []
    {
        GameObject* top = MakeGameObjectFromCode("Root");
        GameObject* hips = MakeGameObjectFromCode("Hips", top->GetTransformPtr());
        MakeGameObjectFromCode("Spine", hips->GetTransformPtr());
        MakeGameObjectFromCode("Spine", top->GetTransformPtr());
        return top->GetTransformPtr();
    }();
    return *root;
}

template <class T>
void FillArray(velarin::memory::Allocator& a, uint32_t& count, velarin::OffsetPtr<T>& data,
               std::initializer_list<T> values)
{
    T* elements = velarin::memory::NewArray<T>(a, values.size());
    std::copy(values.begin(), values.end(), elements);
    count = static_cast<uint32_t>(values.size());
    data = elements;
}

uint32_t Hash(const char* text)
{
    return ComputeCRC32(text, std::strlen(text));
}

// With ZORVA_FUZZ_SEED=<file> the first run writes a seed there: an avatar whose skeleton names the scene's
// paths (the root, "Hips", "Hips/Spine"), with name ids, a pose, one human node and a root-motion node.
void WriteSeedIfAsked()
{
    const char* path = std::getenv("ZORVA_FUZZ_SEED");
    if (path == nullptr)
        return;
    auto* avatar = ProduceAnimationObject<Avatar>();
    velarin::memory::Allocator& a = avatar->GetAllocator();
    auto* constant = velarin::memory::New<velarin::AvatarConstant>(a);
    auto* skeleton = velarin::memory::New<velarin::Skeleton>(a);
    FillArray(a, skeleton->m_Count, skeleton->m_ID, {0u, Hash("Hips"), Hash("Hips/Spine")});
    FillArray(a, skeleton->m_Count, skeleton->m_Node,
              {velarin::Node{-1, -1}, velarin::Node{0, -1}, velarin::Node{1, -1}});
    constant->m_AvatarSkeleton = skeleton;
    auto* pose = velarin::memory::New<velarin::SkeletonPose>(a);
    FillArray(a, pose->m_Count, pose->m_X, {velarin::math::xform(), velarin::math::xform(), velarin::math::xform()});
    constant->m_AvatarSkeletonPose = pose;
    FillArray(a, constant->m_SkeletonNameIDCount, constant->m_SkeletonNameIDArray, {0u, Hash("Hips"), Hash("Spine")});
    FillArray(a, constant->m_HumanSkeletonIndexCount, constant->m_HumanSkeletonIndexArray, {2});
    constant->m_RootMotionBoneIndex = 1;
    avatar->SetAvatarConstant(constant, 4096);
    SerializationBuffer bytes;
    WriteObjectToVector(*avatar, bytes, 0);
    if (FILE* file = std::fopen(path, "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    DestroyObjectImmediate(avatar);
}

void WritePose(const velarin::SkeletonPose* pose, const AvatarTransformBindings* bindings)
{
    if (pose == nullptr || bindings == nullptr)
        return;
    WriteSkeletonPoseToTransforms(*bindings, *pose);
    WriteGlobalPoseToExposedTransforms(*bindings, *pose);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    RegisterAnimationClassesOnce();
    static const bool seeded = (WriteSeedIfAsked(), true);
    (void)seeded;
    static velarin::memory::ChainedAllocator block(4096);
    static velarin::ControllerConstant* const controller = BuildOneStateConstant(block);
    velarin::memory::VelarinAllocator heap(kMemAnimation);
    Transform& root = SceneRoot();

    SerializationBuffer bytes(data, data + size);
    auto* avatar = ProduceAnimationObject<Avatar>();
    ReadObjectFromVector(*avatar, bytes, 0);
    const velarin::AvatarConstant* constant = avatar->GetAvatarConstant();
    const velarin::SkeletonPose* pose = constant != nullptr ? constant->m_AvatarSkeletonPose.Get() : nullptr;
    AnimationSetBindings* set = CreateAnimationSetBindings(controller, nullptr, 0, heap);
    for (bool flattened : {false, true})
    {
        AvatarTransformBindings* nodes = flattened ? CreateAvatarTransformBindingsFlattened(root, constant, heap)
                                                   : CreateAvatarTransformBindings(root, constant, heap);
        AnimatorGenericBindings* generic =
            set == nullptr ? nullptr
            : flattened    ? CreateAnimatorGenericBindingsFlattened(*set, root, constant, controller, true, heap)
                           : CreateAnimatorGenericBindings(*set, root, constant, controller, true, heap);
        WritePose(pose, nodes);
        if (generic != nullptr)
            SendTransformChangedForBindings(root, generic, nodes, 0);
        DestroyAnimatorGenericBindings(generic, heap);
        DestroyAvatarTransformBindings(nodes, heap);
    }
    DestroyAnimationSetBindings(set, heap);
    DestroyObjectImmediate(avatar);
    return 0;
}
