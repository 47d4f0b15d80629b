/*
 * Turns lights into the constants, keywords and texture that shaders read, and into fixed-function
 * light records. The base set-up writes the spherical harmonics, the vertex lights and the main
 * light; the additive set-up then reuses the main light's constants for one further light. Since
 * both write the same names, the last call wins, and each pass needs its own set-up before it
 * draws. Values that do not apply to a light are often left as the previous light set them, with a
 * keyword or a black colour standing for their absence.
 */
#include "Runtime/Camera/LightSetup.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxVertexLight.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
// The static is filled on the first call, so the registry is searched by name only once.
Lumaquill::KeywordIndex VertexLightKeyword()
{
    static const Lumaquill::KeywordIndex s_Keyword = Lumaquill::KeywordRegistry::GetKeyword("VERTEXLIGHT_ON");
    return s_Keyword;
}

// The fourth component tells the two cases apart: 0 marks a direction pointing towards the light,
// 1 a position. Without a light texture the matrix keeps the value of an earlier light.
void SetLightPositionAndMatrix(GfxDevice& device, const Light& light)
{
    if (light.GetType() == LightKind::Directional)
    {
        const Vector3f back = -light.GetForward();
        SetBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(back.x, back.y, back.z, 0.0f));
    }
    else
    {
        const Vector3f& p = light.GetWorldPosition();
        SetBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(p.x, p.y, p.z, 1.0f));
    }
    Matrix4x4f matrix;
    if (ComputeLightTextureMatrix(light, light.GetWorldToLightMatrix(), matrix))
        SetBuiltinMatrix(device, "_LightMatrix0", matrix);
}
} // namespace

bool ComputeLightTextureMatrix(const Light& light, const Matrix4x4f& worldToLight, Matrix4x4f& out)
{
    const float inverseRange = 1.0f / light.GetRange();
    Matrix4x4f scale;
    switch (light.GetLightTextureKind())
    {
    case LightTextureKind::Spot:
    {
        // The fourth row turns depth into the divisor, so the cone's edge lands 0.5 from the axis
        // at every depth. With a 90 degree cone (cotangent 1), range 10 and depth 4, the divisor
        // is 0.8 and the edge at x = 4 scales to 0.4, which divides to 0.5.
        Matrix4x4f projection;
        projection.Get(3, 2) = 2.0f / light.GetCotanHalfSpotAngle();
        projection.Get(3, 3) = 0.0f;
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        out = projection * scale * worldToLight;
        return true;
    }
    case LightTextureKind::Point:
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        out = scale * worldToLight;
        return true;
    case LightTextureKind::DirectionalCookie:
    {
        // Matrices apply from right to left: into light space, down to cookie size, then by half a
        // texture, which puts the light's axis at the cookie's centre. With size 10, x = -5 maps
        // to 0 and x = 5 to 1. Depth is flattened to 0.
        const float inverseSize = 1.0f / light.GetCookieSize();
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        scale.SetScale(Vector3f(inverseSize, inverseSize, 0.0f));
        out = translate * scale * worldToLight;
        return true;
    }
    default:
        return false;
    }
}

void SetLightKeyword(const Light& light)
{
    Lumaquill::KeywordBitSet& keywords = Lumaquill::GetGlobalKeywordSet();
    // The loop relies on the light keywords being numbered consecutively from spot to point
    // cookie. Without it the previous light's keyword would stay on beside the new one.
    for (int k = kLightKeywordSpot; k <= kLightKeywordPointCookie; ++k)
        keywords.Disable(k);
    keywords.Enable(light.GetLightKeyword());
}

// scale carries the fade of an additive light and multiplies alpha as well; the main light passes
// 1.
void SetShaderColorAndTexture(GfxDevice& device, const Light& light, float scale)
{
    const ColorRGBAf& c = light.GetFinalColor();
    SetBuiltinVector(device, "_LightColor0", Vector4f(c.r * scale, c.g * scale, c.b * scale, c.a * scale));
    // Resolved as a reference, so a cookie not loaded yet (the scene's default spot cookie in the built-in
    // resources, say) is loaded here rather than skipped, which would leave the previous light's texture bound.
    const int textureID = light.GetLightTextureInstanceID();
    Object* object = textureID != 0 ? PPtr<Object>(textureID).Resolve() : nullptr;
    if (object != nullptr && object->IsDerivedFrom(Texture::kClassID))
        if (Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet())
            global->SetTexture(Lumaquill::FastPropertyName::Make("_LightTexture0"), static_cast<Texture*>(object));
}

void SetSHConstants(GfxDevice& device, const float sh[27])
{
    // These are the normalisation factors of the spherical-harmonics basis functions, worked out
    // here so that the shader only multiplies and adds. A red constant term of 1 with all else 0
    // gives a fourth component of 1 / (2 x 1.7724539), about 0.282, in the first red vector.
    const float sqrtPi = 1.7724539f;
    const float a = std::sqrt(3.0f) / (3.0f * sqrtPi);
    const float b = std::sqrt(15.0f) / (8.0f * sqrtPi);
    const float c5 = std::sqrt(5.0f) / (16.0f * sqrtPi);
    const float c = std::sqrt(15.0f) / (16.0f * sqrtPi);
    const char* const shA[3] = {"zorva_SHAr", "zorva_SHAg", "zorva_SHAb"};
    const char* const shB[3] = {"zorva_SHBr", "zorva_SHBg", "zorva_SHBb"};
    // Coefficients are interleaved by channel: number 6 in green is sh[19].
    auto L = [sh](int k, int ch) { return sh[k * 3 + ch]; };
    for (int ch = 0; ch < 3; ++ch)
    {
        // The linear terms are stored in the order y, z, x, hence the indices 3, 1, 2. Coefficient
        // 6 stands for c5 x (3z² - 1): its -c5 joins the constant here, its 3 x c5 goes into the
        // next vector.
        SetBuiltinVector(
            device, shA[ch],
            Vector4f(-a * L(3, ch), -a * L(1, ch), a * L(2, ch), L(0, ch) / (2.0f * sqrtPi) - c5 * L(6, ch)));
        SetBuiltinVector(device, shB[ch], Vector4f(b * L(4, ch), -b * L(5, ch), 3.0f * c5 * L(6, ch), -b * L(7, ch)));
    }
    SetBuiltinVector(device, "zorva_SHC", Vector4f(c * L(8, 0), c * L(8, 1), c * L(8, 2), 1.0f));
}

void SetupForwardBaseLights(GfxDevice& device, const ForwardLightSet& set)
{
    SetSHConstants(device, set.sh);
    // Slots without a light keep position 0 and attenuation 1. Positions are gathered by axis, so
    // that one vector holds the same coordinate of four lights.
    float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}, z[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
    Vector4f colours[4] = {};
    const int count = std::min<int>(set.vertexCount, 4);
    const bool linear = GetActiveColorSpace() == 1;
    for (int i = 0; i < count; ++i)
    {
        const Light& light = *set.GetVertex(i)->light;
        float scale = 2.0f * light.GetIntensity();
        // The first vertex light takes the share that the last additive light gives up: a fade of
        // 0.25 there leaves 0.75 here. This case comes first, so a single vertex light gets the
        // vertex fade only when the additive fade is 1.
        if (i == 0 && set.lastAdditiveFade != 1.0f)
            scale *= 1.0f - set.lastAdditiveFade;
        else if (i == count - 1)
            scale *= set.lastVertexFade;
        ColorRGBAf colour = light.GetColor();
        // The conversion comes before the scaling, because the curve is not linear and must not
        // bend intensity or fade.
        if (linear)
        {
            colour = SRGBColorToLinear(colour);
        }
        colours[i] = Vector4f(colour.r * scale, colour.g * scale, colour.b * scale, colour.a * scale);
        atten[i] = ComputeQuadraticAttenuation(light.GetRange());
        const Vector3f& p = light.GetWorldPosition();
        x[i] = p.x;
        y[i] = p.y;
        z[i] = p.z;
    }
    Lumaquill::KeywordBitSet& keywords = Lumaquill::GetGlobalKeywordSet();
    if (count > 0)
    {
        SetBuiltinVector(device, "zorva_4LightPosX0", Vector4f(x[0], x[1], x[2], x[3]));
        SetBuiltinVector(device, "zorva_4LightPosY0", Vector4f(y[0], y[1], y[2], y[3]));
        SetBuiltinVector(device, "zorva_4LightPosZ0", Vector4f(z[0], z[1], z[2], z[3]));
        SetBuiltinVector(device, "zorva_4LightAtten0", Vector4f(atten[0], atten[1], atten[2], atten[3]));
        int first = -1;
        // The four colours sit in consecutive slots, so one name lookup serves them all. All four
        // are written, so no colour of an earlier object remains.
        if (FindBuiltinVector("zorva_LightColor0", first))
            for (int i = 0; i < 4; ++i)
                device.GetBuiltinParamValues().SetVectorParam(first + i, colours[i]);
        keywords.Enable(VertexLightKeyword());
    }
    else
    {
        // The vertex constants are not cleared; the disabled keyword alone says that there are no
        // vertex lights.
        keywords.Disable(VertexLightKeyword());
    }
    if (set.mainLight != nullptr)
    {
        // The main light is taken to be directional without a check: its forward axis is used, not
        // its position.
        const Light& light = *set.mainLight->light;
        const Vector3f back = -light.GetForward();
        SetBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(back.x, back.y, back.z, 0.0f));
        Matrix4x4f matrix;
        if (ComputeLightTextureMatrix(light, light.GetWorldToLightMatrix(), matrix))
            SetBuiltinMatrix(device, "_LightMatrix0", matrix);
        SetLightKeyword(light);
        SetShaderColorAndTexture(device, light, 1.0f);
    }
    else
    {
        // Black is enough to cancel the main light; its direction, matrix, keyword and texture
        // stay as they were.
        SetBuiltinVector(device, "_LightColor0", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

// Replaces the light position, colour and keyword of the base set-up or of the previous additive
// light.
void SetupForwardAddLight(GfxDevice& device, Light& light, float fade)
{
    SetLightPositionAndMatrix(device, light);
    SetLightKeyword(light);
    SetShaderColorAndTexture(device, light, fade);
}

void SetupVertexLights(GfxDevice& device, int count, const VisibleLight* const* lights)
{
    // Lights beyond the device's limit are dropped from the end of the list, so the caller has to
    // put the important ones first.
    const int n = std::min(count, GetGraphicsCaps().maxLights);
    for (int i = 0; i < n; ++i)
    {
        Light& light = *lights[i]->light;
        if (light.GetTypeValue() < 0 || light.GetTypeValue() > 3)
            ErrorStringObject("Unsupported light type", light.GetInstanceID());
        const VertexLightRecord& record = light.GetVertexLightRecord();
        // The fade scales red, green and blue; alpha keeps its full value.
        const float scale = lights[i]->fade;
        GfxVertexLight vertex;
        vertex.position = record.position;
        vertex.spotDirection = record.spotDirection;
        vertex.color = ColorRGBAf(light.GetFinalColor().r * scale, light.GetFinalColor().g * scale,
                                  light.GetFinalColor().b * scale, light.GetFinalColor().a);
        vertex.range = record.range;
        vertex.attenuationQuad = record.quadraticAttenuation;
        vertex.spotAngle = record.spotAngle;
        vertex.type = record.type;
        device.SetLight(i, vertex);
    }
    // This also runs for an empty list, so an earlier object's lights do not stay on. A negative
    // count is raised to 0.
    device.DisableLights(std::max(n, 0));
}

float AttenuateAt(const Light& light, float squaredDistance)
{
    // With range 10, a squared distance of 4 gives 1 / (1 + 1) = 0.5; at the full range the result
    // is 1/26, not 0.
    return 1.0f / (1.0f + squaredDistance * 25.0f / (light.GetRange() * light.GetRange()));
}

void SetLightScissorRect(GfxDevice& device, const float rect[4], const int viewport[4], bool viewportRelative)
{
    // In an 800 x 600 viewport at (100, 50), the fractions 0.25, 0.5, 0.5, 0.25 become 200, 300,
    // 400, 150; unless the result is viewport-relative, the origin then moves to 300, 350.
    Rectf r(rect[0] * viewport[2], rect[1] * viewport[3], rect[2] * viewport[2], rect[3] * viewport[3]);
    if (!viewportRelative)
    {
        r.x += static_cast<float>(viewport[0]);
        r.y += static_cast<float>(viewport[1]);
    }
    const Rectf rounded = RoundRectToPixels(r);
    // The rectangle comes from clip space (y up, as the device's scissor and viewport are), and the viewport is
    // already the device's, mirrored for the screen where needed: mirroring the rectangle again would put a
    // light over the top of the screen on the bottom half and clip its draw away.
    const int pixels[4] = {static_cast<int>(rounded.x), static_cast<int>(rounded.y), static_cast<int>(rounded.width),
                           static_cast<int>(rounded.height)};
    device.SetScissorRect(pixels);
}

// savedRect is read only if the scissor was on before, so it may be unset otherwise.
void RestoreScissorState(GfxDevice& device, bool wasEnabled, const int savedRect[4])
{
    if (wasEnabled)
        device.SetScissorRect(savedRect);
    else
        device.DisableScissor();
}
