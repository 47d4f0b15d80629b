#pragma once
// ReloadGfxResources: rebuilds what lives on the GPU from the engine's CPU-side objects after GL objects were
// lost (ReleaseDynamicResources passes all three bits). The objects themselves belong to the
// textures-and-materials subsystem, above the device: the textures install their reload
// (SetGfxTextureReloadFunction), the shaders theirs (SetGfxShaderReloadFunction: every shader parsed again,
// the materials told), the render textures theirs (SetGfxRenderTextureReloadFunction).

#include "Runtime/Core/Containers/CoreString.h"

class GfxDevice;
struct GfxCapabilities;

enum GfxReloadFlags : int
{
    kReloadRenderTextures = 1,      // back buffer as target, every render texture releases its surfaces
    kReloadShadersAndMaterials = 2, // every shader and material is rebuilt
    kReloadTextures = 4,            // every texture (but procedural ones) re-uploaded, procedurals rebuilt
    kReloadAll = 7,
};

// Unloads every texture (class 27 and its subclasses, except class 186) from the GPU and uploads it again,
// then rebuilds the procedural materials. Null (nothing to reload) until the textures install theirs.
using GfxTextureReloadFunction = void (*)();
void SetGfxTextureReloadFunction(GfxTextureReloadFunction reload);

// Parses every shader again (the materials drop and recompute what they cached of them). Null until the
// shaders install theirs.
using GfxShaderReloadFunction = void (*)();
void SetGfxShaderReloadFunction(GfxShaderReloadFunction reload);

// Every render texture releases its surfaces (they are made again at their next activation). Null until the
// render textures install theirs.
using GfxRenderTextureReloadFunction = void (*)();
void SetGfxRenderTextureReloadFunction(GfxRenderTextureReloadFunction reload);

// Bit 4 first, then bit 2, then bit 1 (which first makes the back buffer the device's render target).
void ReloadGfxResources(GfxDevice& device, int flags);

// Why the GPU cannot run the engine: always the empty text here, so start-up never stops on it.
core::string GetGpuUnsupportedReason(const GfxCapabilities& caps);
