#pragma once
// Stand-ins for the global and level managers whose own subsystems are not built yet: each is the named
// class with its class ID and the serialized fields its own subsystem gives it, and no behaviour, so that
// "mainData" and the level files written now load unchanged when the real class replaces the stand-in.
//
// Index: HaloManager 127 (level). RenderSettings 104 is the cameras area's (Runtime/Camera/RenderSettings.h),
// NavMeshLayers 126 and NavMeshSettings 196 the navigation area's (Runtime/Navigation).
// SceneSettings 29 and GraphicsSettings 30 are the cameras area's own (Runtime/Camera), ScriptMapper 94 and
// LightmapSettings 157 the graphics area's (Runtime/Graphics/ScriptMapper.h, LightmapSettings.h), AudioManager 11
// the audio area's (Runtime/Audio/AudioManager.h), MasterServerInterface 155 the master-server client
// (MasterServerInterface.h); their registrations are still provided here with the stand-ins'. Physics2DSettings 19
// is the 2D physics area's (Runtime/Physics2D), PhysicsManager 55 the 3D physics area's (Runtime/Physics).

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Serialize/Player/MasterServerInterface.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

// --- Level managers ------------------------------------------------------------------------------------------

// The halos live only at run time; nothing is serialized.
class HaloManager : public LevelGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager, 127, false)

  public:
    using LevelGameManager::LevelGameManager;
    static void RegisterClass() { RegisterObjectClass<HaloManager>(); }
};

// Offers every stand-in to the class registration lists (ShellRegisterClasses calls it after the areas'
// own classes, so a real class provided by its area first is not replaced: the stand-in of an ID that is
// already provided is left out).
void ProvideManagerStandInClassRegistrations();
