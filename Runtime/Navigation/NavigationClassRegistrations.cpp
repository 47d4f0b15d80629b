/*
 * Hands the class registration list one entry for each navigation class, made of its class ID, its
 * register function and its optional hooks, with null where a class has no such hook.
 */
#include "Runtime/Navigation/NavigationClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/OffMeshLink.h"

void ProvideNavigationClassRegistrations()
{
    ProvideClassRegistration(NavMeshLayers::kClassID, &NavMeshLayers::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(NavMesh::kClassID, &NavMesh::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(NavMeshAgent::kClassID, &NavMeshAgent::RegisterClass, &NavMeshAgent::InitializeClass,
                             nullptr, nullptr);
    // The one entry with both an initialisation and a clean-up hook; the agent and the obstacle
    // pass only an initialisation hook, the other three neither.
    ProvideClassRegistration(NavMeshSettings::kClassID, &NavMeshSettings::RegisterClass,
                             &NavMeshSettings::InitializeClass, nullptr, &NavMeshSettings::CleanupClass);
    ProvideClassRegistration(OffMeshLink::kClassID, &OffMeshLink::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(NavMeshObstacle::kClassID, &NavMeshObstacle::RegisterClass,
                             &NavMeshObstacle::InitializeClass, nullptr, nullptr);
}
