#pragma once
// GfxThreadableDevice: the base of both OpenGL ES devices. Programs reach it through GraphicsHelper, which
// prepares parameter buffers and calls SetShaders; SetShadersMainThread is refused here.

#include "Runtime/GfxDevice/GfxDevice.h"

class GfxThreadableDevice : public GfxDevice
{
  public:
    GfxThreadableDevice();

    // Reports "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead" and binds
    // nothing.
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount], const PropertySheet* props) override;

    // Per stage up to the texture-coordinate count: binds the stage's texture and stores its colour.
    virtual void ApplyTextureCombiners(TextureCombiners* combiners, const TexEnvBinding* bindings,
                                       const ColorRGBAf* stageColors) = 0;
    // Per stage: the program, its parameter layout and the parameter buffer GraphicsHelper prepared.
    virtual void SetShaders(GpuProgram* const programs[kShaderTypeCount],
                            const GpuProgramParameters* const params[kShaderTypeCount],
                            const uint8_t* const paramsBuffer[kShaderTypeCount]) = 0;
    // Makes sure the program variant for the fog mode exists; returns the fog mode it produced.
    virtual int CreateGpuProgramFogVariant(SubProgram* const programs[kShaderTypeCount], int fogMode) = 0;
};
