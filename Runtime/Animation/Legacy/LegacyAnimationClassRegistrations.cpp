#include "Runtime/Animation/Legacy/LegacyAnimationClassRegistrations.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Animation/Legacy/LegacyAnimationStandIn.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"

namespace
{
void InitializeLegacyAnimationClass()
{
    AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyClip);
    MarkSeamFilledByProduction("AnimationClip::SetDidModifyClipCallback");
}

void CleanupLegacyAnimationClass()
{
    AnimationClip::SetDidModifyClipCallback(nullptr);
}
} // namespace

void ProvideLegacyAnimationClassRegistrations()
{
    ProvideClassRegistration(LegacyAnimationStandIn::kClassID, &LegacyAnimationStandIn::RegisterClass,
                             &InitializeLegacyAnimationClass, nullptr, &CleanupLegacyAnimationClass);
}
