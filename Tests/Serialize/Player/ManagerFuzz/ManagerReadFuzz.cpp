// Reads arbitrary bytes as a stored resource manager or one of the manager stand-ins (the first byte
// chooses), as "mainData" and the level files are read, and checks that the record writes and reads back to
// the same bytes; for the resource manager also that its lookups and dependency preloading (sorted arrays,
// cycles of any shape) hold on whatever was read.

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/Player/ManagerStandIns.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstdlib>
#include <cstring>

namespace
{
const int kClassIDs[] = {ResourceManager::kClassID,  GraphicsSettings::kClassID, AudioManager::kClassID,
                         ScriptMapper::kClassID,     PhysicsManager::kClassID,   Physics2DSettings::kClassID,
                         NavMeshLayers::kClassID,    SceneSettings::kClassID,    RenderSettings::kClassID,
                         LightmapSettings::kClassID, NavMeshSettings::kClassID};

void SetUp()
{
    StartRuntime();
    ShellRegisterClasses();
    RunClassRegistrations();
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void InspectResourceManager(Object& object)
{
    ResourceManager& manager = static_cast<ResourceManager&>(object);
    const core::vector<ResourceContainerEntry>& container = manager.GetContainer();
    for (size_t i = 1; i < container.size(); ++i)
        Check(std::strcmp(container[i - 1].first.c_str(), container[i].first.c_str()) <= 0);
    const core::vector<ResourceManager_Dependency>& dependencies = manager.GetDependentAssets();
    for (size_t i = 1; i < dependencies.size(); ++i)
        Check(dependencies[i - 1].m_Object.GetInstanceID() <= dependencies[i].m_Object.GetInstanceID());
    for (const ResourceContainerEntry& entry : container)
    {
        ResourceManager::Range range = manager.GetPathRange(entry.first);
        Check(range.first <= range.second);
    }
    for (const ResourceManager_Dependency& dependency : dependencies)
        manager.PreloadDependencies(dependency.m_Object.GetInstanceID());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size == 0)
        return 0;
    const int classID = kClassIDs[data[0] % (sizeof(kClassIDs) / sizeof(kClassIDs[0]))];
    CheckTransferRoundTrip(classID, data + 1, size - 1,
                           classID == ResourceManager::kClassID ? &InspectResourceManager : nullptr);
    return 0;
}
