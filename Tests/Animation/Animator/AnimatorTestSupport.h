#pragma once
// The Animator tests' classes on top of the generic binding fixture: the controller assets, the avatar and
// the Animator registered, the Animator's class initialised (its manager, hooks and animation module).

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"

inline void RegisterAnimatorClassesForTest()
{
    AddClassRegistration(RuntimeAnimatorController::kClassID, &RuntimeAnimatorController::RegisterClass, nullptr,
                         nullptr, nullptr);
    AddClassRegistration(AnimatorController::kClassID, &AnimatorController::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Avatar::kClassID, &Avatar::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Animator::kClassID, &Animator::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    AnimatorController::InitializeClass();
    Animator::InitializeClass();
}
