/*
 * Sets the main texture of one material by name when the component is enabled, and asks the
 * AssetManager to release it when disabled.
 */
#include "Game/Flow/ThemedMaterialTexture.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/TextureTheme.h"
#include "Runtime/ScriptInterface/Debug.h"

namespace
{
constexpr const char* kThemedTextureText = "ThemedMaterialTexture: setting the texture ";
} // namespace

void ThemedMaterialTexture::OnEnable()
{
    // The switcher only has to exist; it is not asked which texture to use.
    if (!flowtext::IsLive(TextureThemeSwitcher::Instance))
        return;
    scripthost::ManagedString* name = get_TextureName();
    // Without a name or a live material, the material keeps the texture it has.
    if (flowtext::IsNullOrEmpty(name) || !flowtext::IsLive(material))
        return;
    ZorvaEngine::Debug::Log(std::string(kThemedTextureText) + flowtext::Utf8(name));
    material->set_mainTexture(AssetManager::LoadAsset<ZorvaEngine::Texture2D>(name));
}

void ThemedMaterialTexture::OnDisable()
{
    // The release goes by the material and not by the name, so a textureName changed in the
    // meantime has no effect here.
    AssetManager::ReleaseMaterialTexture(material);
}

void ThemedMaterialTexture::DeclareScriptMembers(scripthost::ClassBuilder<ThemedMaterialTexture>& c)
{
    c.Field<&ThemedMaterialTexture::material>("material")
        .Field<&ThemedMaterialTexture::textureName>("textureName")
        .Method<&ThemedMaterialTexture::get_TextureName>("get_TextureName")
        .Method<&ThemedMaterialTexture::OnEnable>("OnEnable")
        .Method<&ThemedMaterialTexture::OnDisable>("OnDisable");
}
