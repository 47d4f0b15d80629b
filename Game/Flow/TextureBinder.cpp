/*
 * Loads a texture for each listed material through the asset cache, once, and gives the textures
 * back on request. The applied flag makes repeated Apply calls cheap, and Release leaves it set,
 * so binding again after a Release takes a Reset first.
 */
#include "Game/Flow/TextureBinder.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

void TextureBinding::DeclareScriptMembers(scripthost::ClassBuilder<TextureBinding>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&TextureBinding::material>("material")
        .Field<&TextureBinding::textureName>("textureName");
}

bool TextureBinder::Apply()
{
    if (applied)
        return true;
    // The flag stays false on this path, so a call made too early can simply be repeated later.
    if (!ZorvaEngine::Application::get_isPlaying() || !AssetManager::IsAvailable())
        return false;
    const int32_t count = bindings != nullptr ? bindings->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        TextureBinding* binding = (*bindings)[i];
        if (binding != nullptr && flowtext::IsLive(binding->material))
            binding->material->set_mainTexture(AssetManager::LoadAsset<ZorvaEngine::Texture2D>(binding->textureName));
    }
    // Set even when entries were skipped for a missing material; those are not tried again until
    // Reset.
    applied = true;
    return true;
}

void TextureBinder::ApplyIfEnabled()
{
    // enabledFlag gates only this entry point; a direct Apply ignores it.
    if (enabledFlag)
        Apply();
}

void TextureBinder::Release()
{
    const int32_t count = bindings != nullptr ? bindings->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        TextureBinding* binding = (*bindings)[i];
        // Materials that currently show no texture are passed over, so a second Release does not
        // hand the same ones back twice.
        if (binding != nullptr && flowtext::IsLive(binding->material) &&
            flowtext::IsLive(binding->material->get_mainTexture()))
            AssetManager::ReleaseMaterialTexture(binding->material);
    }
}

void TextureBinder::DeclareScriptMembers(scripthost::ClassBuilder<TextureBinder>& c)
{
    c.Field<&TextureBinder::bindings>("bindings")
        .Field<&TextureBinder::applied>("applied", scripthost::kFieldPrivate)
        .Field<&TextureBinder::enabledFlag>("enabledFlag")
        .Method<&TextureBinder::Apply>("Apply")
        .Method<&TextureBinder::ApplyIfEnabled>("ApplyIfEnabled")
        .Method<&TextureBinder::Release>("Release")
        .Method<&TextureBinder::Reset>("Reset");
}
