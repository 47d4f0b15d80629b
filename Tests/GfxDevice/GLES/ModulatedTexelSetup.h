#pragma once
// The Mesa tests' textured fixed-function set-up: a 1 x 1 RGBA texture of one texel, named through the
// device's texture map, applied on unit 0 with texture times the incoming colour (colour and alpha alike).
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <cstdint>

struct ModulatedTexel
{
    TextureID texture;
    TextureCombiners* combiners = nullptr; // null when the device refused the stage
};

inline ModulatedTexel ApplyModulatedTexel(GfxDeviceGLES20& device, const uint8_t texel[4])
{
    const GLDispatchTable& gl = GetGL();
    GLuint glTexture = 0;
    gl.glGenTextures(1, &glTexture);
    gl.glBindTexture(GL_TEXTURE_2D, glTexture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ModulatedTexel result;
    result.texture = device.CreateTextureID();
    GetTextureIdMap().Set(result.texture, glTexture);

    TextureCombinerStage stage;
    stage.colorCombiner = stage.alphaCombiner = 0x01010100;
    TextureCombinersDesc desc;
    desc.stageCount = 1;
    desc.stages = &stage;
    result.combiners = device.CreateTextureCombiners(desc);
    if (result.combiners == nullptr)
        return result;
    TexEnvBinding binding;
    binding.textureID = result.texture;
    binding.SetFlags(2, 0, true);
    const ColorRGBAf constant(0.0f, 0.0f, 0.0f, 0.0f);
    device.ApplyTextureCombiners(result.combiners, &binding, &constant);
    return result;
}
