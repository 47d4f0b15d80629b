#pragma once
// Light shader set-up: what shaders and the fixed-function lights read of the lights. From an object's
// ForwardLightSet the base-pass values (main light, four vertex lights, SH vectors), per additive light the
// additive-pass values, and for the vertex-lit path the device's fixed-function lights; also the light-texture
// matrix, the light keyword, the attenuation helpers and the light scissor. Everything goes into the device's
// built-in values, the global keyword set and the global property sheet. Main thread only.

#include "Runtime/Core/Math/Matrix4x4.h"

class GfxDevice;
class Light;
struct ForwardLightSet;
struct VisibleLight;

void SetupForwardBaseLights(GfxDevice& device, const ForwardLightSet& set);
void SetupForwardAddLight(GfxDevice& device, Light& light, float fade);
void SetupVertexLights(GfxDevice& device, int count, const VisibleLight* const* lights);
// The seven SH vectors from 9 coefficients (red, green, blue each).
void SetSHConstants(GfxDevice& device, const float sh[27]);

// False (out untouched) for a light without a light texture.
bool ComputeLightTextureMatrix(const Light& light, const Matrix4x4f& worldToLight, Matrix4x4f& out);
// Clears the five light keywords in the global set and sets the light's.
void SetLightKeyword(const Light& light);
void SetShaderColorAndTexture(GfxDevice& device, const Light& light, float scale);

inline float ComputeQuadraticAttenuation(float range)
{
    return 25.0f / (range * range);
}
// 1 / (1 + squared distance x 25 / range²).
float AttenuateAt(const Light& light, float squaredDistance);

// The light's rectangle (viewport fractions) as the device's scissor; viewport in pixels.
void SetLightScissorRect(GfxDevice& device, const float rect[4], const int viewport[4], bool viewportRelative);
void RestoreScissorState(GfxDevice& device, bool wasEnabled, const int savedRect[4]);
