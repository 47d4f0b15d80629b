#pragma once
// The object model with the scene classes and the animation classes registered, once per process. Clips
// hear "OnDidModifyMotion" and "OnDidModifyAnimatorController" as users too here: every receiver is
// recorded, so tests can link a list owned by a clip with another object's users and see the messages arrive.

#include "Runtime/Animation/AnimationClassRegistrations.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/LegacyAnimationClassRegistrations.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Tests/Support/TestGameObjects.h"

#include <vector>

// Instance IDs of the objects that received "OnDidModifyMotion", in order.
inline std::vector<int>& MotionMessageReceivers()
{
    static std::vector<int> receivers;
    return receivers;
}

// Instance IDs of the clips that received "OnDidModifyAnimatorController" as users of a controller, in order.
inline std::vector<int>& ControllerMessageReceivers()
{
    static std::vector<int> receivers;
    return receivers;
}

inline void RegisterAnimationClassesOnce()
{
    static const bool initialized = []
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        ProvideAnimationClassRegistrations();
        ProvideLegacyAnimationClassRegistrations();
        AddProvidedClassRegistrations(nullptr);
        RunClassRegistrations();
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        RunClassInitializers();
        RegisterMessageHandler(AnimationClip::kClassID, kDidModifyMotion,
                               [](Object* receiver, int, MessageData&)
                               { MotionMessageReceivers().push_back(receiver->GetInstanceID()); });
        RegisterMessageHandler(AnimationClip::kClassID, kDidModifyAnimatorController,
                               [](Object* receiver, int, MessageData&)
                               { ControllerMessageReceivers().push_back(receiver->GetInstanceID()); });
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        return true;
    }();
    (void)initialized;
}

template <class T> T* ProduceAnimationObject()
{
    T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    object->Reset();
    return object;
}

// A new clip woken as created from code.
inline AnimationClip* NewAnimationClip(const char* name = "")
{
    AnimationClip* clip = ProduceAnimationObject<AnimationClip>();
    clip->SetName(name);
    clip->AwakeAfterLoad(4);
    return clip;
}
