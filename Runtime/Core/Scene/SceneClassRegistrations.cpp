/*
 * Passes each scene class to ProvideClassRegistration as a class ID and the address of its static
 * RegisterClass function, with optional initialise and clean-up functions. Nothing is registered
 * directly here, because the functions are handed over as pointers and not called. A further scene
 * class would need its own include and its own call.
 */
#include "Runtime/Core/Scene/SceneClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Core/Scene/Transform.h"

void ProvideSceneClassRegistrations()
{
    ProvideClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(LevelGameManager::kClassID, &LevelGameManager::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
    // Behaviour is the one class here that also passes an initialise and a clean-up function; the
    // other entries pass null in those places.
    ProvideClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, &Behaviour::InitializeClass, nullptr,
                             &Behaviour::CleanupClass);
    ProvideClassRegistration(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClass, nullptr, nullptr,
                             nullptr);
    ProvideClassRegistration(TagManager::kClassID, &TagManager::RegisterClass, nullptr, nullptr, nullptr);
}
