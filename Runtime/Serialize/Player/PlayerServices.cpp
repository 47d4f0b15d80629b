/*
 * Holds the process's one table of optional player callbacks and declares a readable name for each
 * of its entries. Engine modules write their functions into the table through the reference that
 * GetPlayerServices hands out, and the frame loop reads the same object, so a later write replaces
 * the earlier one.
 */
#include "Runtime/Serialize/Player/PlayerServices.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

#include <iterator>

namespace
{
// Its members all start as null constants, so the table is ready before any constructor of a
// static object runs.
PlayerServices g_PlayerServices;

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
// Compares counts only: 35 names against a struct of 35 pointers. A pointer added without its name
// stops the build, but swapped or misspelt names still compile, so keep the list in the struct's
// order.
static_assert(std::size(kPlayerServicesEntries) * sizeof(void*) == sizeof(PlayerServices), "one seam name per entry");
const SeamTableDeclaration kPlayerServiceSeams("Player", kPlayerServicesEntries);
} // namespace

PlayerServices& GetPlayerServices()
{
    return g_PlayerServices;
}
