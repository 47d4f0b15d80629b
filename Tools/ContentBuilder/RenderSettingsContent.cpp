#include "Tools/ContentBuilder/RenderSettingsContent.h"

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr const char* kSkyboxShaderName = "RenderFX/Skybox";

struct SkyColour
{
    uint8_t r, g, b;
};
constexpr SkyColour kSnow = {232, 238, 245};
constexpr SkyColour kHorizon = {206, 226, 244};
constexpr SkyColour kZenith = {86, 142, 214};

// Side faces: 4 texels wide (the sky does not change around the horizon), 64 high.
constexpr int kSideWidth = 4;
constexpr int kSideHeight = 64;
constexpr int kCapSize = 4;

uint8_t Lerp(uint8_t a, uint8_t b, float t)
{
    return static_cast<uint8_t>(std::lround(a + (b - a) * std::clamp(t, 0.0f, 1.0f)));
}

SkyColour SideColourAt(float v)
{
    // Below the horizon (v < 0.5) the snow fades in quickly; above it the sky deepens towards the zenith.
    if (v < 0.5f)
    {
        const float t = (0.5f - v) / 0.08f;
        return {Lerp(kHorizon.r, kSnow.r, t), Lerp(kHorizon.g, kSnow.g, t), Lerp(kHorizon.b, kSnow.b, t)};
    }
    const float t = std::sqrt((v - 0.5f) * 2.0f);
    return {Lerp(kHorizon.r, kZenith.r, t), Lerp(kHorizon.g, kZenith.g, t), Lerp(kHorizon.b, kZenith.b, t)};
}

// An opaque ARGB32 face, clamped at its edges so that neighbouring faces meet without seams.
Texture2D* MakeFace(ContentSession& session, const char* name, int width, int height, SkyColour (*colourAt)(float))
{
    Texture2D* texture = session.Create<Texture2D>();
    if (texture == nullptr || !texture->InitTexture(width, height, kTexFormatARGB32, 0, 1))
        return nullptr;
    texture->SetName(name);
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    uint8_t* pixels = texture->GetRawImageData();
    for (int row = 0; row < height; ++row)
    {
        // Row 0 is the bottom of the image (texture coordinate v = 0).
        const SkyColour colour = colourAt((static_cast<float>(row) + 0.5f) / static_cast<float>(height));
        for (int column = 0; column < width; ++column)
        {
            uint8_t* pixel = pixels + (static_cast<size_t>(row) * width + column) * 4;
            pixel[0] = 255;
            pixel[1] = colour.r;
            pixel[2] = colour.g;
            pixel[3] = colour.b;
        }
    }
    return texture;
}

// By the object name the shader step gives each shader (the builder parses no shader, so the shader's own name
// query stays empty).
Shader* FindShaderNamed(const ContentFile& file, const char* name)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (Shader* shader = dynamic_cast<Shader*>(entry.object))
            if (std::strcmp(shader->NamedObject::GetName(), name) == 0)
                return shader;
    return nullptr;
}

RenderSettings* FindRenderSettings(const ContentFile& file)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (RenderSettings* settings = dynamic_cast<RenderSettings*>(entry.object))
            return settings;
    return nullptr;
}
} // namespace

ColorRGBAf GetLevel0AmbientLight()
{
    return ColorRGBAf(0.36f, 0.39f, 0.45f, 1.0f);
}

bool AddLevelRenderSettings(ContentSession& session, ContentFile& level, ContentFile& shared,
                            const ContentFile& defaultResources)
{
    RenderSettings* settings = FindRenderSettings(level);
    Shader* shader = FindShaderNamed(defaultResources, kSkyboxShaderName);
    if (settings == nullptr || shader == nullptr)
        return false;
    Texture2D* side = MakeFace(session, "Skybox Side", kSideWidth, kSideHeight, &SideColourAt);
    Texture2D* up = MakeFace(session, "Skybox Up", kCapSize, kCapSize, [](float) { return kZenith; });
    Texture2D* down = MakeFace(session, "Skybox Down", kCapSize, kCapSize, [](float) { return kSnow; });
    Material* material = session.Create<Material>();
    if (side == nullptr || up == nullptr || down == nullptr || material == nullptr)
        return false;
    material->SetName("Default Skybox");
    // The builder parses no shader, so the saved properties are written as the sky shader declares them.
    material->SetShader(shader);
    Lumaquill::ZorvaPropertySheet& saved = material->GetSavedProperties();
    saved.m_Colors[Lumaquill::FastPropertyName::Make("_Tint")] = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    const std::pair<const char*, Texture2D*> faces[] = {{"_FrontTex", side}, {"_BackTex", side}, {"_LeftTex", side},
                                                        {"_RightTex", side}, {"_UpTex", up},     {"_DownTex", down}};
    for (const auto& [name, texture] : faces)
    {
        Lumaquill::ZorvaTexEnv face;
        face.m_Texture = texture->GetInstanceID();
        saved.m_TexEnvs[Lumaquill::FastPropertyName::Make(name)] = face;
    }
    for (Object* object : {static_cast<Object*>(side), static_cast<Object*>(up), static_cast<Object*>(down),
                           static_cast<Object*>(material)})
        if (shared.Add(*object) == 0)
            return false;

    settings->m_AmbientLight = GetLevel0AmbientLight();
    settings->m_SkyboxMaterial = PPtr<Object>(material);
    return true;
}
