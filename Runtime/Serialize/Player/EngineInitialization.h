#pragma once
// The engine's own start-up and tear-down, in two halves around the creation of the graphics device.
//
//   InitializeEngine          no device needed: class registry, message numbering, manager table, screen
//                             manager, GUI manager, class init callbacks.
//   InitializeEngineGraphics  what draws or compiles: job scheduler, shader-language runtime, per-class
//                             message tables, the built-in resource table, the error shader.
//   CleanupEngine             when the player quits: every object in a fixed order (CleanupAllObjects),
//                             then the registries and services; ends with no engine object alive.
//
// The player's start-up and shut-down (PlayerInitialization.h) call these and own everything around them.
// Main thread only; the engine is started once per process (tests start it again after CleanupEngine).

#include "Runtime/Core/Containers/CoreString.h"

class Object;

// Services of subsystems that may be absent from a build (render textures, shader language, GUI, graphics
// device). Each is optional: an empty one is skipped. Their modules fill them before the engine starts.
struct EngineSubsystemHooks
{
    using Step = void (*)();
    // The temporary render-texture pool: made empty at start-up, every texture (free or in use) released
    // while the last objects die, destroyed at clean-up.
    Step createRenderTexturePool = nullptr;
    Step releaseAllRenderTextures = nullptr;
    Step destroyRenderTexturePool = nullptr;
    // The GUI manager and the GUI state.
    Step createGUIManager = nullptr;
    Step destroyGUIManager = nullptr;
    // The shader-language runtime: its global property sheet and fixed tables; the record of grab-pass
    // textures (they lived in the render-texture pool).
    Step initializeShaderLanguage = nullptr;
    Step forgetGrabPassTextures = nullptr;
    Step shutdownShaderLanguage = nullptr;
    // Keeps the error shader (null when it is missing) with its compiled form for the run; releases it.
    void (*keepErrorShader)(Object* shader) = nullptr;
    Step releaseErrorShader = nullptr;
    // Set while a graphics device exists: lets it finish all pending rendering.
    Step finishRendering = nullptr;
};

EngineSubsystemHooks& GetEngineSubsystemHooks();

// Always true (every sub-step reports its own trouble).
bool InitializeEngine();
// Always true; a second call does nothing.
bool InitializeEngineGraphics();
bool IsEngineGraphicsInitialized();
void CleanupEngine();
// CleanupEngine's object passes (exposed for the tests of their order).
void CleanupAllObjects();

// The engine's version text: the release number, then the build's source revision in parentheses
// ("4.5.5v1 (1a2b3c4)"); a build outside a source checkout shows "(unknown revision)".
const char* GetEngineVersionString();
// The release number alone ("4.5.5v1").
const char* GetEngineReleaseNumber();
