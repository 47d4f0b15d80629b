#include "Runtime/Animation/AnimationClassRegistrations.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationRenamedFields.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Binding/MonoBehaviourAnimationBinding.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"

namespace
{
// The clip class initialises the animation serialization: its own renamed fields, and those of the
// animation runtime's stored constants, which clips, avatars and controllers all read. It also registers the
// generic binding of a behaviour's enabled flag, which the script runtime cannot register itself.
void InitializeAnimationClipClass()
{
    AnimationClip::InitializeClass();
    RegisterAnimationRenamedFields();
    RegisterMonoBehaviourAnimationBinding();
}

void CleanupAnimationClipClass()
{
    UnregisterMonoBehaviourAnimationBinding();
}
} // namespace

void ProvideAnimationClassRegistrations()
{
    ProvideClassRegistration(Motion::kClassID, &Motion::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(AnimationClip::kClassID, &AnimationClip::RegisterClass, &InitializeAnimationClipClass,
                             nullptr, &CleanupAnimationClipClass);
    ProvideClassRegistration(Avatar::kClassID, &Avatar::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(RuntimeAnimatorController::kClassID, &RuntimeAnimatorController::RegisterClass, nullptr,
                             nullptr, nullptr);
    ProvideClassRegistration(AnimatorController::kClassID, &AnimatorController::RegisterClass,
                             &AnimatorController::InitializeClass, nullptr, nullptr);
    ProvideClassRegistration(AnimatorOverrideController::kClassID, &AnimatorOverrideController::RegisterClass,
                             &AnimatorOverrideController::InitializeClass, nullptr, nullptr);
}
