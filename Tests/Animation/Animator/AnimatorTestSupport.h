#pragma once
// The Animator tests' classes on top of the generic binding fixture: the controller assets, the avatar and
// the Animator registered, the Animator's class initialised (its manager, hooks and animation module).

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Support/TestGameObjects.h"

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

// The message table made again with the handlers the class initialisations (and the test) registered, then
// a job scheduler of that many workers.
inline void StartAnimatorTestMessagesAndJobs(int workers)
{
    MessageHandlerTable& table = CreateMessageHandlerTable();
    NumberMessages(table);
    MessageForwarders& forwarders = GetRegisteredMessageForwarders();
    RegisterMonoBehaviourMessageHandlers(forwarders);
    BuildMessageHandlerTableFromForwarders(table, forwarders);
    CreateJobScheduler(workers);
}

// The test's objects, then the scheduler and the Animator class.
inline void StopAnimatorTestObjectsAndJobs()
{
    DestroyRootGameObjects();
    DestroyJobScheduler();
    Animator::CleanupClass();
}
