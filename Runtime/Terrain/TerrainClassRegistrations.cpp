#include "Runtime/Terrain/TerrainClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Terrain/TerrainData.h"

void RegisterTerrainModuleClasses()
{
    TerrainData::RegisterClass();
}

void RegisterTerrainModuleInternalCalls() {}

void ProvideTerrainClassRegistrations()
{
    ProvideClassRegistration(TerrainData::kClassID, &TerrainData::RegisterClass, nullptr, nullptr, nullptr);
    SetBuiltinModule(kBuiltinModuleTerrain, &RegisterTerrainModuleClasses, &RegisterTerrainModuleInternalCalls);
}
