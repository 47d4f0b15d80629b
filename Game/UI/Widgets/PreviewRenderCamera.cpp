/*
 * Gives a camera its own square render texture at start, choosing between two configured sizes by
 * the asset quality setting. The setting is read only in Start, so changing it later does not
 * resize the texture.
 */
#include "Game/UI/Widgets/PreviewRenderCamera.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

using flowtext::IsLive;

void PreviewRenderCamera::Start()
{
    ZorvaEngine::Camera* camera = GetComponent<ZorvaEngine::Camera>();
    if (!IsLive(camera))
        return;
    // Kept off until the target is set, so that it cannot draw to the screen in between.
    camera->set_enabled(false);
    if (!IsLive(camera->get_targetTexture()))
    {
        // By default 512 x 512 or 256 x 256, a quarter of the pixels.
        const int32_t size = AssetManager::GetHighQuality() ? highDefinitionSize : standardSize;
        ZorvaEngine::RenderTexture* texture =
            ZorvaEngine::RenderTexture::Create(size, size, kDepthBits, kTextureFormat);
        texture->set_name(flowtext::Str(kTextureName));
        camera->set_targetTexture(texture);
    }
    // Also switches on a camera that was disabled in the scene.
    camera->set_enabled(true);
}

void PreviewRenderCamera::DeclareScriptMembers(scripthost::ClassBuilder<PreviewRenderCamera>& c)
{
    c.Field<&PreviewRenderCamera::highDefinitionSize>("highDefinitionSize")
        .Field<&PreviewRenderCamera::standardSize>("standardSize")
        .Method<&PreviewRenderCamera::Start>("Start");
}

void DeclarePreviewRenderCameraScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PreviewRenderCamera>();
}
