/*
 * Offers the legacy animation component to the class registry with an initialise and clean-up
 * pair, which share one file-local pointer recording whether the engine-wide state network
 * provider came from here.
 */
#include "Runtime/Animation/Legacy/LegacyAnimationClassRegistrations.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Animation/Legacy/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/Legacy/LegacyAnimationManager.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Serialize/SerializationRenames.h"

namespace
{
// Non-null only while a provider created here exists; one found already installed is never stored.
AnimationStateNetworkProvider* g_Provider = nullptr;

void InitializeLegacyAnimationClass()
{
    AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyClip);
    MarkSeamFilledByProduction("AnimationClip::SetDidModifyClipCallback");
    CreateLegacyAnimationManager();
    // An occupied slot is left alone, so a provider set earlier stays in force and a repeated
    // initialisation allocates no second one.
    if (g_Provider == nullptr && GetIAnimationStateNetworkProvider() == nullptr)
    {
        g_Provider = new AnimationStateNetworkProvider();
        SetIAnimationStateNetworkProvider(g_Provider);
        MarkSeamFilledByProduction("SetIAnimationStateNetworkProvider");
    }
    RegisterRenamedSerializedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    // The component has no such field any more (culling is m_CullingType); the rename maps nothing.
    RegisterRenamedSerializedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void CleanupLegacyAnimationClass()
{
    AnimationClip::SetDidModifyClipCallback(nullptr);
    DestroyLegacyAnimationManager();
    // Emptied before the delete so the slot keeps no dangling pointer, and only if it still holds
    // this provider, so another's survives.
    if (g_Provider != nullptr && GetIAnimationStateNetworkProvider() == g_Provider)
        SetIAnimationStateNetworkProvider(nullptr);
    delete g_Provider;
    // Lets a later initialisation create a provider again and makes a repeated clean-up delete
    // nothing.
    g_Provider = nullptr;
}
} // namespace

void ProvideLegacyAnimationClassRegistrations()
{
    ProvideClassRegistration(Animation::kClassID, &Animation::RegisterClass, &InitializeLegacyAnimationClass, nullptr,
                             &CleanupLegacyAnimationClass);
}
