#pragma once
// The registrations of the global and level managers that no area's own class list offers. Every manager
// here once had a stand-in (the named class with its class ID and stored fields, and no behaviour) until its
// own subsystem landed; none is left, so this file only offers the registrations below.
//
// Index: RenderSettings 104 and HaloManager 127 are the cameras area's (Runtime/Camera/RenderSettings.h,
// HaloManager.h), NavMeshLayers 126 and NavMeshSettings 196 the navigation area's (Runtime/Navigation).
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

// Offers these registrations to the class registration lists (ShellRegisterClasses calls it after the areas'
// own classes, so a class provided by its area first is not replaced: an ID that is already provided is left
// out).
void ProvideManagerStandInClassRegistrations();
