#pragma once
// The services the player calls in subsystems that may be absent from a build (render loops, textures,
// text, particles, audio, GUI, script runtime, shell queues) and the optional module hooks (animator,
// physics, 2D physics, navigation, canvas). Every pointer starts empty and the player calls only
// the ones that are set, so the frame runs over whatever modules exist. Modules fill them once during
// engine start.

#include "Runtime/Core/Modules/ModuleHookTable.h"

struct LoadProgress;

struct PlayerServices
{
    using Step = void (*)();
    using Query = bool (*)();

    // Graphics device: stereo rendering. The device's frame itself is the loop's frame cycle on the current
    // device (GfxFrameCycle).
    Query isStereoActive = nullptr;
    void (*setStereoEye)(int eye) = nullptr;

    // Textures, materials and shaders.
    // The procedural work queue: its per-frame update; the load queue's update (force while the load queue
    // stops) while work of the current load epoch is pending; and, on the loading thread, a level load's new
    // epoch (progress null, at the start) and its wait for that epoch's work (with the load's progress).
    Step proceduralTextureTick = nullptr;
    void (*proceduralTextureTickIfIdle)(bool force) = nullptr;
    void (*proceduralTextureCountLoadingJob)(LoadProgress* progress) = nullptr;
    Step uploadFinishedTextures = nullptr;
    void (*releaseTemporaryRenderTextures)(int maxAgeFrames) = nullptr;
    Step shaderFrameCleanup = nullptr;
    Step invalidateDeviceState = nullptr;

    // Cameras, meshes and render loops.
    Step applyPendingRendererChanges = nullptr;
    Step clearRendererFrameList = nullptr;
    Step renderPreRenderStep = nullptr;
    Step updateSkinnedMeshes = nullptr;
    Step renderOffscreenCameras = nullptr;
    Step renderOnscreenCameras = nullptr;

    // Fonts and text.
    void (*releaseTextGeneratorEntries)(int maxAgeFrames) = nullptr; // -1 frees every entry
    Step incrementFontFrame = nullptr;

    // Particles.
    Step particleSystemsBeginUpdate = nullptr;
    Step particleSystemsEndUpdate = nullptr;
    Step particleEmittersUpdate = nullptr;

    // Audio and video.
    Step audioFixedUpdate = nullptr;
    Step audioFrameUpdate = nullptr;
    Step videoTextureUpdate = nullptr;

    // Immediate-mode GUI.
    Step dispatchGUIInputEvents = nullptr;
    Step repaintGUI = nullptr;
    Step clearGUIEventQueue = nullptr;
    Query guiMouseEventsFlag = nullptr;

    // Script runtime: the behaviours' mouse messages (with the GUI flag and the value 1), garbage
    // collection, the loading thread's attachment.
    void (*sendMouseEvents)(bool guiFlag, int value) = nullptr;
    Step collectScriptGarbage = nullptr;
    Step attachLoadingThread = nullptr;
    Step detachLoadingThread = nullptr;

    // Shell: whether the mouse lies inside the screen, and its queues.
    void (*setMouseInsideScreen)(bool inside) = nullptr;
    Step updateWebStreams = nullptr;
    Step drainNativePluginMessages = nullptr;
    Step deliverGameNetworkResult = nullptr;
};

PlayerServices& GetPlayerServices();
