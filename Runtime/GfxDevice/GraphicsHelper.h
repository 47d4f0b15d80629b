#pragma once
// GraphicsHelper: how shader passes set blend, material, colour and fog state whose values may come from the
// pass's property sheet. Each resolves the values and calls the current device (a recording device would
// get the matching recording operation instead; this system has none).

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GraphicsHelper
{
  public:
    static void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil);
    static void SetBlendState(const DeviceBlendState* state, const GfxFloatValue& alphaRef, const PropertySheet* props);
    static void SetMaterial(const GfxColorValue& ambient, const GfxColorValue& diffuse, const GfxColorValue& specular,
                            const GfxColorValue& emission, const GfxFloatValue& shininess, const PropertySheet* props);
    static void SetColor(const GfxColorValue& color, const PropertySheet* props);
    static void EnableFog(int fogMode, const GfxFloatValue& fogStart, const GfxFloatValue& fogEnd,
                          const GfxFloatValue& fogDensity, const GfxColorValue& fogColor, const PropertySheet* props);

    // The programs of a pass (per stage, null where the pass has none) with their parameter layouts: a device
    // that is not threadable takes them through SetShadersMainThread; a threadable one gets each stage's
    // values prepared from the sheet and the programs through SetShaders.
    static void SetShaders(GpuProgram* const programs[kShaderTypeCount],
                           GpuProgramParameters* const params[kShaderTypeCount], const PropertySheet* props);

    // The value itself, or the sheet's float when its property index is not -1.
    static float ResolveFloat(const GfxFloatValue& value, const PropertySheet* props);
    // The sheet's vector for a whole-colour property index, else the four resolved components.
    static ColorRGBAf ResolveColor(const GfxColorValue& value, const PropertySheet* props);
};
