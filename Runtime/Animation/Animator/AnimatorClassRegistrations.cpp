/*
 * Hands the Animator's register, initialize and clean-up functions over as pointers under its
 * class ID, calling none itself.
 */
#include "Runtime/Animation/Animator/AnimatorClassRegistrations.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"

void ProvideAnimatorClassRegistrations()
{
    ProvideClassRegistration(Animator::kClassID, &Animator::RegisterClass, &Animator::InitializeClass, nullptr,
                             &Animator::CleanupClass);
}
