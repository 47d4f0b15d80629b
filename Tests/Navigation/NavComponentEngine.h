#pragma once
// The engine as the player starts it for the navigation components, for the tests and the benchmark: the
// object model's classes, the scene's, the time manager's and the navigation classes registered, messages
// numbered and the class initialisers run (so the navigation manager exists).

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/SceneClassRegistrations.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Navigation/NavigationClassRegistrations.h"

inline void StartNavigationComponentClasses()
{
    ClearProvidedClassRegistrations();
    ProvideCoreObjectClassRegistrations();
    ProvideSceneClassRegistrations();
    ProvideClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    ProvideNavigationClassRegistrations();
    AddProvidedClassRegistrations(nullptr);
    RunClassRegistrations();
    MessageHandlerTable& table = CreateMessageHandlerTable();
    NumberMessages(table);
    RunClassInitializers();
    BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
}
