/*
 * Builds the default font's material and offers a helper for simple coloured materials. The
 * built-in objects are found by fixed path IDs in the default resources, so the font, its shader
 * and its texture must be there before AddBuiltinMaterials runs.
 */
#include "Tools/ContentBuilder/MaterialContent.h"

#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/Font.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"

namespace
{
constexpr int32_t kFontMaterialPathID = 10100;
constexpr int32_t kFontShaderPathID = 10101;
constexpr int32_t kFontPathID = 10102;
constexpr int32_t kFontTexturePathID = 10103;

// Null both when the ID is absent and when the object there is of another class.
template <class T> T* ObjectAt(const ContentFile& file, int32_t pathID)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (entry.pathID == pathID)
            return dynamic_cast<T*>(entry.object);
    return nullptr;
}
} // namespace

bool AddBuiltinMaterials(ContentSession& session, ContentFile& defaultResources)
{
    Shader* shader = ObjectAt<Shader>(defaultResources, kFontShaderPathID);
    Font* font = ObjectAt<Font>(defaultResources, kFontPathID);
    Texture2D* texture = ObjectAt<Texture2D>(defaultResources, kFontTexturePathID);
    if (shader == nullptr || font == nullptr || texture == nullptr)
        return false;
    Material* material =
        NewColourMaterial(session, "Font Material", *shader, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), texture);
    if (material == nullptr)
        return false;
    // The font is linked only after the material has its place in the file, so a failure leaves
    // the font unchanged.
    if (!defaultResources.AddWithPathID(kFontMaterialPathID, *material))
        return false;
    font->SetMaterialInstanceID(material->GetInstanceID());
    return true;
}

Font* FindBuiltinFont(const ContentFile& defaultResources)
{
    return ObjectAt<Font>(defaultResources, kFontPathID);
}

Material* FindBuiltinFontMaterial(const ContentFile& defaultResources)
{
    return ObjectAt<Material>(defaultResources, kFontMaterialPathID);
}

// The caller has to add the result to a file, as AddBuiltinMaterials does.
Material* NewColourMaterial(ContentSession& session, const char* name, Shader& shader, const ColorRGBAf& colour,
                            Texture2D* texture)
{
    auto* material = session.Create<Material>();
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    material->SetShader(&shader);
    // A reference into the material, so the entries below change it directly.
    Lumaquill::ZorvaPropertySheet& saved = material->GetSavedProperties();
    saved.m_Colors[Lumaquill::FastPropertyName::Make("_Color")] = colour;
    if (texture != nullptr)
    {
        Lumaquill::ZorvaTexEnv mainTexture;
        // The texture is referred to by instance ID, not by pointer. Without a texture, no
        // "_MainTex" entry is written at all.
        mainTexture.m_Texture = texture->GetInstanceID();
        saved.m_TexEnvs[Lumaquill::FastPropertyName::Make("_MainTex")] = mainTexture;
    }
    return material;
}
