#pragma once
// VelarinAnimation: the animation module skinned meshes reach Animators through (IAnimation). A skinned mesh
// of an Animator without transform hierarchy maps its bones to the avatar skeleton's nodes by name hash once,
// then takes bone matrices from the Animator's evaluated skeleton pose (or from the avatar's default pose at
// the Animator's Transform before the first evaluation), or has a worker job compute them and skin the mesh.

#include "Runtime/Core/Modules/ModuleInterfaces.h"

class VelarinAnimation final : public IAnimation
{
  public:
    const void* GetAnimatorAvatarBinding(Object& animator) override;
    bool CalculateAnimatorBoneMatrices(Object& animator, const uint16_t* skeletonIndices, Matrix4x4f* outMatrices,
                                       int count) override;
    AnimatorSkinningJobFunction GetSkinningJobFunction() override;
    bool BindBonesToAvatarSkeleton(Object& animator, const uint32_t* boneNameHashes, int count,
                                   uint16_t* outSkeletonIndices) override;
};

// Makes the module and registers it as the engine's IAnimation; the clean-up deletes it and registers none.
void RegisterVelarinAnimationModule();
void UnregisterVelarinAnimationModule();
