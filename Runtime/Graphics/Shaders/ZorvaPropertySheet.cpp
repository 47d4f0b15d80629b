/*
 * Moves material properties between the saved maps and a live PropertySheet, matching them by name
 * in both directions. Saving takes in only names the maps lack, and assigning writes only names
 * the sheet already holds, so the first overwrites no saved value and the second adds no property.
 * Textures are saved as instance IDs and become objects through one resolver shared by all saved
 * sheets.
 */
#include "Runtime/Graphics/Shaders/ZorvaPropertySheet.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"

#include <cmath>

namespace Lumaquill
{
namespace
{
TexEnvTexture* ResolveSavedTexture(int32_t instanceID)
{
    // The cast gives null for an object that is no texture as well as for no object at all.
    return dynamic_cast<TexEnvTexture*>(ResolveInstanceID(instanceID));
}

ZorvaPropertySheet::TextureResolver s_Resolver = &ResolveSavedTexture;
} // namespace

float GammaToLinearComponent(float c)
{
    // Negative values take this branch too, so pow never gets a negative base. 0.5 goes on to
    // (0.555 / 1.055)^2.4, about 0.214.
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

void ZorvaPropertySheet::SetTextureResolver(TextureResolver resolver)
{
    // Null brings the built-in resolver back, so s_Resolver can be called without a check.
    s_Resolver = resolver != nullptr ? resolver : &ResolveSavedTexture;
}

bool ZorvaPropertySheet::AddNewPropertiesFromSheet(const PropertySheet& sheet)
{
    bool added = false;
    // emplace leaves an existing entry alone and reports false, so a saved value wins over the
    // sheet's.
    for (const auto& item : sheet.GetFloats())
        added |= m_Floats.emplace(FastPropertyName(item.first), item.second).second;
    for (const auto& item : sheet.GetVectors())
    {
        if (sheet.IsTextureCompanion(&item.second))
            continue;
        const Vector4f& v = item.second;
        added |= m_Colors.emplace(FastPropertyName(item.first), ColorRGBAf(v.x, v.y, v.z, v.w)).second;
    }
    for (const auto& item : sheet.GetTextures())
    {
        const FastPropertyName name(item.first);
        if (m_TexEnvs.count(name) != 0)
            continue;
        // Scale comes from the matrix diagonal and offset from its translation. m_Texture stays 0,
        // so the sheet's texture is not recorded.
        const Matrix4x4f& m = item.second.texEnv->GetMatrix();
        ZorvaTexEnv saved;
        saved.m_Scale = Vector2f(m[0], m[5]);
        saved.m_Offset = Vector2f(m[12], m[13]);
        m_TexEnvs.emplace(name, saved);
        added = true;
    }
    return added;
}

void ZorvaPropertySheet::AssignToPropertySheet(PropertySheet& sheet, int activeColorSpace) const
{
    for (const auto& item : sheet.GetFloats())
    {
        auto saved = m_Floats.find(FastPropertyName(item.first));
        if (saved != m_Floats.end())
            sheet.SetFloat(FastPropertyName(item.first), saved->second);
    }
    for (const auto& item : sheet.GetVectors())
    {
        const FastPropertyName name(item.first);
        auto saved = m_Colors.find(name);
        if (saved == m_Colors.end())
            continue;
        ColorRGBAf c = saved->second;
        if (sheet.IsMarkedColour(name) && activeColorSpace == kLinearColorSpace)
        {
            c.r = GammaToLinearComponent(c.r);
            c.g = GammaToLinearComponent(c.g);
            c.b = GammaToLinearComponent(c.b);
        }
        const float value[4] = {c.r, c.g, c.b, c.a};
        sheet.SetVector(name, value);
    }
    for (const auto& item : sheet.GetTextures())
    {
        const FastPropertyName name(item.first);
        auto saved = m_TexEnvs.find(name);
        if (saved == m_TexEnvs.end())
            continue;
        const ZorvaTexEnv& env = saved->second;
        // A reference that does not resolve still reaches the bind call as null, so the saved
        // scale and offset are passed on regardless.
        TexEnvTexture* texture = env.m_Texture != 0 ? s_Resolver(env.m_Texture) : nullptr;
        sheet.BindTextureWithScaleOffset(name, texture, env.m_Scale.x, env.m_Scale.y, env.m_Offset.x, env.m_Offset.y);
    }
}

void ZorvaPropertySheet::AddMissingFrom(const ZorvaPropertySheet& other)
{
    for (const auto& item : other.m_Floats)
        m_Floats.emplace(item.first, item.second);
    for (const auto& item : other.m_Colors)
        m_Colors.emplace(item.first, item.second);
    for (const auto& item : other.m_TexEnvs)
        m_TexEnvs.emplace(item.first, item.second);
}
} // namespace Lumaquill
