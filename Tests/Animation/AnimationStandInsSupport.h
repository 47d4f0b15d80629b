#pragma once
// The object model with the scene classes and the two animation stand-ins registered, once per process.

#include "Runtime/Animation/LegacyAnimationStandIn.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Tests/Support/TestGameObjects.h"

inline void RegisterAnimationStandInClassesOnce()
{
    // The static's initialiser runs on the first call; classes are registered before messages are
    // numbered and the forwarder table is built last.
    static const bool initialized = []
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        ProvideAnimationClassRegistrations();
        AddProvidedClassRegistrations(nullptr);
        RunClassRegistrations();
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        RunClassInitializers();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        return true;
    }();
    (void)initialized;
}

template <class T> T* ProduceStandIn()
{
    T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    // Produce alone does not give default field values here; Reset follows before the object is
    // handed out.
    object->Reset();
    return object;
}
