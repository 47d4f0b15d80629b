/*
 * Connects the terrain classes to the engine by two routes, a class registration offered for each
 * class and a module entry that registers them as a group.
 */
#include "Runtime/Terrain/TerrainClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tree.h"

void RegisterTerrainModuleClasses()
{
    // Each class is looked up first because it may already be registered by the other route;
    // calling this again changes nothing.
    if (Object::FindClassInfo(TerrainData::kClassID) == nullptr)
        TerrainData::RegisterClass();
    if (Object::FindClassInfo(Tree::kClassID) == nullptr)
        Tree::RegisterClass();
    if (Object::FindClassInfo(TerrainCollider::kClassID) == nullptr)
        TerrainCollider::RegisterClass();
}

// Empty, but SetBuiltinModule below takes a function for the internal calls.
void RegisterTerrainModuleInternalCalls() {}

void ProvideTerrainClassRegistrations()
{
    // TerrainData's class initialisation makes the terrain manager, its clean-up deletes it.
    ProvideClassRegistration(TerrainData::kClassID, &TerrainData::RegisterClass, &InitializeTerrainManager, nullptr,
                             &CleanupTerrainManager);
    // Unlike TerrainData, this class and Tree need no clean-up: their initialisation leaves
    // nothing here to delete.
    ProvideClassRegistration(TerrainCollider::kClassID, &TerrainCollider::RegisterClass,
                             &TerrainCollider::InitializeClass, nullptr, nullptr);
    ProvideClassRegistration(Tree::kClassID, &Tree::RegisterClass, &Tree::InitializeClass, nullptr, nullptr);
    SetBuiltinModule(kBuiltinModuleTerrain, &RegisterTerrainModuleClasses, &RegisterTerrainModuleInternalCalls);
}
