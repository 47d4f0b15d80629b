#include "Runtime/Serialize/Player/PlayerServices.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

#include <iterator>

namespace
{
ModuleHookTable g_ModuleHooks;
PlayerServices g_PlayerServices;

// Each entry is a seam of its own in the wiring report.
const char* const kModuleHookTableEntries[] = {
    "ModuleHookTable.animatorAfterFixedPhysics",
    "ModuleHookTable.animatorLateFrameUpdate",
    "ModuleHookTable.animatorFrameUpdate",
    "ModuleHookTable.animatorFixedUpdate",
    "ModuleHookTable.physicsFixedStep",
    "ModuleHookTable.physicsAfterFixedSteps",
    "ModuleHookTable.physicsWhileTimeStandsStill",
    "ModuleHookTable.physicsFrameUpdate",
    "ModuleHookTable.physicsBeforeFirstFixedStep",
    "ModuleHookTable.physics2DAfterFixedSteps",
    "ModuleHookTable.physics2DFixedStep",
    "ModuleHookTable.navigationUpdate",
    "ModuleHookTable.legacyAnimationFixedUpdate",
    "ModuleHookTable.legacyAnimationUpdate",
    "ModuleHookTable.canvasUpdate",
    "ModuleHookTable.canvasRender",
    "ModuleHookTable.canvasFrameStart",
};
static_assert(std::size(kModuleHookTableEntries) * sizeof(void*) == sizeof(ModuleHookTable), "one seam name per entry");
const SeamTableDeclaration kModuleHookSeams("Player", kModuleHookTableEntries);

// Each entry is a seam of its own in the wiring report.
const char* const kPlayerServicesEntries[] = {
    "PlayerServices.isStereoActive",
    "PlayerServices.setStereoEye",
    "PlayerServices.proceduralTextureTick",
    "PlayerServices.proceduralTextureTickIfIdle",
    "PlayerServices.proceduralTextureCountLoadingJob",
    "PlayerServices.uploadFinishedTextures",
    "PlayerServices.releaseTemporaryRenderTextures",
    "PlayerServices.shaderFrameCleanup",
    "PlayerServices.invalidateDeviceState",
    "PlayerServices.applyPendingRendererChanges",
    "PlayerServices.clearRendererFrameList",
    "PlayerServices.renderPreRenderStep",
    "PlayerServices.updateSkinnedMeshes",
    "PlayerServices.renderOffscreenCameras",
    "PlayerServices.renderOnscreenCameras",
    "PlayerServices.releaseTextGeneratorEntries",
    "PlayerServices.incrementFontFrame",
    "PlayerServices.particleSystemsBeginUpdate",
    "PlayerServices.particleSystemsEndUpdate",
    "PlayerServices.particleEmittersUpdate",
    "PlayerServices.audioFixedUpdate",
    "PlayerServices.audioFrameUpdate",
    "PlayerServices.videoTextureUpdate",
    "PlayerServices.dispatchGUIInputEvents",
    "PlayerServices.repaintGUI",
    "PlayerServices.clearGUIEventQueue",
    "PlayerServices.guiMouseEventsFlag",
    "PlayerServices.sendMouseEvents",
    "PlayerServices.collectScriptGarbage",
    "PlayerServices.attachLoadingThread",
    "PlayerServices.detachLoadingThread",
    "PlayerServices.setMouseInsideScreen",
    "PlayerServices.updateWebStreams",
    "PlayerServices.drainNativePluginMessages",
    "PlayerServices.deliverGameNetworkResult",
};
static_assert(std::size(kPlayerServicesEntries) * sizeof(void*) == sizeof(PlayerServices), "one seam name per entry");
const SeamTableDeclaration kPlayerServiceSeams("Player", kPlayerServicesEntries);
} // namespace

ModuleHookTable& GetModuleHookTable()
{
    return g_ModuleHooks;
}

PlayerServices& GetPlayerServices()
{
    return g_PlayerServices;
}
