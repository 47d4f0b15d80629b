#pragma once
// The render-state objects of the OpenGL ES devices: each distinct description becomes one immutable
// object (kept in the device's GfxStateObjectCache) carrying the description and the GL values it maps to,
// so the per-draw set operations compare pointers and cached GL values instead of whole descriptions.

#include "Runtime/GfxDevice/GfxDeviceStates.h"

#include <cstdint>

// GL values of the engine's comparison, stencil-op, blend-factor and blend-op numbers.
uint32_t GlesCompareFunction(int compare);
uint32_t GlesStencilOp(int op);
uint32_t GlesBlendFactor(int factor);
uint32_t GlesBlendOp(int op);

class DeviceBlendState
{
  public:
    explicit DeviceBlendState(const GfxBlendState& desc);
    GfxBlendState source;
    int32_t glFactors[4];   // source colour, destination colour, source alpha, destination alpha
    int32_t glEquations[2]; // colour, alpha
    bool blendOff;          // One/Zero for colour and alpha (the ops are not considered)
    bool usesMinMax;        // an op is Min or Max
};

class DeviceDepthState
{
  public:
    explicit DeviceDepthState(const GfxDepthState& desc) : source(desc), glFunc(GlesCompareFunction(desc.depthFunc)) {}
    GfxDepthState source;
    uint32_t glFunc;
};

class DeviceStencilState
{
  public:
    explicit DeviceStencilState(const GfxStencilState& desc);
    GfxStencilState source;
    uint32_t funcFront, failFront, zFailFront, passFront;
    uint32_t funcBack, failBack, zFailBack, passBack;
};

class DeviceRasterState
{
  public:
    explicit DeviceRasterState(const GfxRasterState& desc) : source(desc) {}
    GfxRasterState source;
};
