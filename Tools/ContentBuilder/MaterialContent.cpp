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
    Material* material = session.Create<Material>();
    if (shader == nullptr || font == nullptr || texture == nullptr || material == nullptr)
        return false;
    material->SetName("Font Material");
    // The builder parses no shader, so the saved properties are written as the text shader declares them.
    material->SetShader(shader);
    Lumaquill::ZorvaPropertySheet& saved = material->GetSavedProperties();
    Lumaquill::ZorvaTexEnv mainTexture;
    mainTexture.m_Texture = texture->GetInstanceID();
    saved.m_TexEnvs[Lumaquill::FastPropertyName::Make("_MainTex")] = mainTexture;
    saved.m_Colors[Lumaquill::FastPropertyName::Make("_Color")] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    if (!defaultResources.AddWithPathID(kFontMaterialPathID, *material))
        return false;
    font->SetMaterialInstanceID(material->GetInstanceID());
    return true;
}
