// Reads arbitrary bytes as a stored clip, builds the animation-set bindings of a two-layer controller that plays
// it twice, and binds every generic binding of the clip on a small hierarchy through the binding cache. Whatever
// class IDs, custom types, index tables and curve counts the bytes hold, nothing may crash or read outside the
// clip's records.

#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/Binding/GenericAnimationBindingCache.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Animation/Velarin/ControllerConstantFixture.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>

namespace
{
velarin::ControllerConstant* Controller(velarin::memory::Allocator& block)
{
    using namespace velarin;
    ControllerConstant* controller = memory::New<ControllerConstant>(block);
    velarin_test::PointerArray(block, controller->m_LayerCount, controller->m_LayerArray, 2);
    SkeletonMask* mask = memory::New<SkeletonMask>(block);
    SkeletonMaskElement element;
    element.m_PathHash = velarin_test::Hash("Arm");
    element.m_Weight = 1.0f;
    velarin_test::Fill(block, mask->m_Count, mask->m_Data, {element});
    controller->m_LayerArray[1]->m_SkeletonMask = mask;
    controller->m_Values = MakeValueArrayConstant(2, kFloatType, block);
    controller->m_Values->m_ValueArray[1].m_ID = velarin_test::Hash("Speed");
    return controller;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    RegisterAnimationClassesOnce();
    CreateGenericAnimationBindingCache();
    auto* clip = ProduceAnimationObject<AnimationClip>();
    SerializationBuffer bytes(data, data + size);
    ReadObjectFromVector(*clip, bytes, 0);
    clip->CheckConsistency();

    velarin::memory::ChainedAllocator block(4096);
    velarin::memory::VelarinAllocator heap(kMemAnimation);
    const PPtr<AnimationClip> clips[] = {PPtr<AnimationClip>(clip), PPtr<AnimationClip>(clip)};
    AnimationSetBindings* set = CreateAnimationSetBindings(Controller(block), clips, 2, heap);
    DestroyAnimationSetBindings(set, heap);

    GameObject* root = MakeGameObjectFromCode("Root");
    GameObject* arm = MakeGameObjectFromCode("Arm", root->GetTransformPtr());
    for (const GenericBinding& binding : clip->GetBindingConstant().genericBindings)
    {
        BoundCurve bound;
        GenericAnimationBindingCache& cache = *GetGenericAnimationBindingCache();
        const int result = binding.isPPtrCurve != 0 ? cache.BindPPtrGeneric(binding, *arm->GetTransformPtr(), bound)
                                                    : cache.BindGeneric(binding, *arm->GetTransformPtr(), bound);
        if (result != kBindResultUnbound && binding.isPPtrCurve == 0 && bound.bindType != kUnbound)
            SetBoundCurveFloatValue(bound, GetBoundCurveFloatValue(bound));
    }
    DestroyObjectImmediate(root);
    DestroyObjectImmediate(clip);
    return 0;
}
