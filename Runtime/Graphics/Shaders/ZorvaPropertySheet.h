#pragma once
// ZorvaPropertySheet: a material's saved properties (m_SavedProperties): floats, colours and texture
// placements by property name, and the operations that move them into and out of a live PropertySheet.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"

namespace Lumaquill
{
class PropertySheet;
class TexEnvTexture;

// One saved texture property. The texture is kept as a persistent reference (instance ID, 0 none).
struct ZorvaTexEnv
{
    Vector2f m_Scale = Vector2f(1.0f, 1.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    int32_t m_Texture = 0;
};

// Player colour-space values.
constexpr int kGammaColorSpace = 0;
constexpr int kLinearColorSpace = 1;

// Gamma to linear for one colour component (alpha stays as it is).
float GammaToLinearComponent(float c);

class ZorvaPropertySheet
{
  public:
    using TexEnvMap = core::map<FastPropertyName, ZorvaTexEnv, std::less<FastPropertyName>, kMemShader>;
    using FloatMap = core::map<FastPropertyName, float, std::less<FastPropertyName>, kMemShader>;
    using ColorMap = core::map<FastPropertyName, ColorRGBAf, std::less<FastPropertyName>, kMemShader>;
    // Turns a saved texture reference into the texture; null when it does not resolve.
    using TextureResolver = TexEnvTexture* (*)(int32_t instanceID);

    // Adds saved entries for the properties of a sheet (normally the shader's defaults) that are missing
    // here; texture companions are not saved. True when anything was added.
    bool AddNewPropertiesFromSheet(const PropertySheet& sheet);
    // Writes the saved values into a live sheet, only for names the sheet already holds. Colours of
    // properties the sheet marks as colours are converted to linear when the colour space is linear.
    void AssignToPropertySheet(PropertySheet& sheet, int activeColorSpace) const;
    // Adds the entries of another saved set that this one lacks; existing entries stay.
    void AddMissingFrom(const ZorvaPropertySheet& other);

    // Getting an entry inserts a default one when absent (float 0; texture scale 1, offset 0, none).
    ZorvaTexEnv& GetTexEnv(FastPropertyName name) { return m_TexEnvs[name]; }
    float& GetFloat(FastPropertyName name) { return m_Floats[name]; }
    ColorRGBAf& GetColor(FastPropertyName name) { return m_Colors[name]; }

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    // The resolver the assignment uses: the live object of the instance ID when it is a texture.
    static void SetTextureResolver(TextureResolver resolver);
};
} // namespace Lumaquill
