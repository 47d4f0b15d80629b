#pragma once
// Texture combiners of fixed-function shader passes: the pass's texture environments (one per stage, owned
// by the shader) and the device object that CreateTextureCombiners makes from them.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// One stage's texture environment: the texture property it samples, its colour and alpha combiner words,
// and its constant colour (one vector property, or four components each a literal or a float property).
struct TextureCombinerStage
{
    int32_t textureProperty = -1;
    int32_t colorCombiner = 0;
    int32_t alphaCombiner = 0;
    GfxColorValue constantColor;
    // The stage's own texture matrix property ("Matrix [name]"), -1 for the texture's.
    int32_t matrixProperty = -1;
};

struct TextureCombinersDesc
{
    int stageCount = 0;
    const TextureCombinerStage* stages = nullptr; // stageCount entries, owned by the shader pass
};

// What a device hands back: the stage count and the pass's environment array (not copied).
class TextureCombiners
{
  public:
    explicit TextureCombiners(const TextureCombinersDesc& desc) : stageCount(desc.stageCount), stages(desc.stages) {}
    int stageCount;
    const TextureCombinerStage* stages;
};
