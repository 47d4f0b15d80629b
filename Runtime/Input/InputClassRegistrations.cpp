/*
 * Offers the registrations of TimeManager and InputManager to the class lists; only InputManager
 * passes hooks, which build and free the key-name tables.
 */
#include "Runtime/Input/InputClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"

void ProvideInputClassRegistrations()
{
    ProvideClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(InputManager::kClassID, &InputManager::RegisterClass, &InputManager::InitializeClass,
                             nullptr, &InputManager::CleanupClass);
}
