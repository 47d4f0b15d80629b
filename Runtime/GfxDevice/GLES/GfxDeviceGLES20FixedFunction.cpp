// GfxDeviceGLES20: the fixed-function state a draw turns into a generated program (lighting, material,
// lights) and the fog the programs apply.
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxVertexLight.h"

#include <algorithm>

namespace
{
// Records lighting, material, light, fog and colour settings for later draws. The setters write to
// m_State, fogParams or builtinParams, and PrepareDraw reads these when it builds the
// fixed-function key and sends values, so a change takes effect at the next draw.
constexpr int kGLES20FixedFunctionLights = 4;

ColorRGBAf OpaqueColor(const ColorRGBAf& color)
{
    return ColorRGBAf(color.r, color.g, color.b, 1.0f);
}
} // namespace

void GfxDeviceGLES20::SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_State.lightingEnabled = on ? 1 : 0;
    m_State.separateSpecular = separateSpecular ? 1 : 0;
    m_State.colorMaterialMode = static_cast<uint8_t>(colorMaterial);
}

void GfxDeviceGLES20::SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                                  const ColorRGBAf& emissive, float shininess)
{
    // Ambient, specular and emission lose their alpha here; diffuse keeps the caller's alpha.
    m_State.materialAmbient = OpaqueColor(ambient);
    m_State.materialDiffuse = diffuse;
    m_State.materialSpecular = OpaqueColor(specular);
    m_State.materialEmission = OpaqueColor(emissive);
    // Maps 0 to 1 onto an exponent of 0 to 128: 0.5 gives 64, 2 is capped at 128 and -1 becomes 0.
    m_State.materialShininess = shininess < 0.0f ? 0.0f : std::min(shininess, 1.0f) * 128.0f;
}

void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    // Indices outside 0 to 3 are ignored, which also protects the write to lightTypes.
    if (light < 0 || light >= kGLES20FixedFunctionLights)
        return;
    m_State.lightTypes[light] = data.type;
    SetupVertexLightParams(*this, light, data);
}

void GfxDeviceGLES20::EnableFog(const GfxFogParams& fog)
{
    fogParams = fog;
}

void GfxDeviceGLES20::DisableFog()
{
    // Colour, start and end survive; just mode and density are reset.
    if (fogParams.mode != kFogDisabled)
    {
        fogParams.mode = kFogDisabled;
        fogParams.density = 0.0f;
    }
}

void GfxDeviceGLES20::SetColor(const ColorRGBAf& color)
{
    m_State.currentColor = color;
}

void GfxDeviceGLES20::DisableLights(int startLight)
{
    m_State.enabledLightCount = std::min(startLight, GetGraphicsCaps().maxLights);
    // Slots from the new count upwards get black and a neutral direction, so stale lights add
    // nothing. With startLight 2 and maxLights of at least 2, slots 2 and 3 are reset.
    for (int i = std::max(m_State.enabledLightCount, 0); i < kGLES20FixedFunctionLights; ++i)
    {
        builtinParams.SetVectorParam(kShaderVecLightColor0 + i, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        builtinParams.SetVectorParam(kShaderVecLightPosition0 + i, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
}

void GfxDeviceGLES20::SetAmbient(const ColorRGBAf& ambient)
{
    m_State.ambientLight = ambient;
    // Written straight away, so PrepareDraw has no ambient step.
    SetGLES20BuiltinVector(builtinParams, GetGLES20DrawVectors().lightModelAmbient,
                           Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
}
