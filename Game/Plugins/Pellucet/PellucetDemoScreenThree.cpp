#include "Game/Plugins/Pellucet/PellucetDemoScreenThree.h"

#include "Game/Plugins/DemoScreenControls.h"
#include "Game/Plugins/Pellucet/PellucetBinding.h"
#include "Game/Plugins/Pellucet/PellucetManager.h"
#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/WWWAPI.h"

#include <string>

namespace
{
scripthost::ManagedString* PellucetThreeText(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

void PellucetThreeNoImage()
{
    PellucetBinding::ShowAlert(PellucetThreeText("No image"),
                               PellucetThreeText(PellucetDemoScreenThree::kNoImageMessage), PellucetThreeText("OK"));
}
} // namespace

int32_t PellucetHideActivityCoroutine::Step(int32_t from)
{
    if (from == 0)
    {
        current = ZorvaEngine::WaitForSeconds::Create(PellucetDemoScreenThree::kActivitySeconds);
        return 1;
    }
    PellucetBinding::HideActivityView();
    return kFinished;
}

void PellucetDemoScreenThree::OnEnable()
{
    PellucetManager::add_imageSavedToDocumentsEvent(PluginEventHandler::Create(this, "OnImageSaved"));
}

void PellucetDemoScreenThree::OnDisable()
{
    PellucetManager::remove_imageSavedToDocumentsEvent(PluginEventHandler::Create(this, "OnImageSaved"));
}

void PellucetDemoScreenThree::OnImageSaved(scripthost::ManagedString* path)
{
    lastImagePath = path;
}

void PellucetDemoScreenThree::OnPostComplete(ZorvaEngine::WWW* request)
{
    if (request == nullptr)
        return;
    scripthost::ManagedString* error = request->get_error();
    if (error != nullptr && error->GetLength() > 0)
        ZorvaEngine::Debug::Log("Pellucet demo: post failed: " + democontrols::TextOrNull(error));
    else
        ZorvaEngine::Debug::Log("Pellucet demo: post answered: " + democontrols::TextOrNull(request->get_text()));
}

void PellucetDemoScreenThree::OnTextureLoaded(scripthost::ManagedObject* texture)
{
    if (textureTarget == nullptr)
        return;
    auto* renderer = static_cast<ZorvaEngine::Renderer*>(textureTarget->get_renderer());
    if (renderer != nullptr)
        renderer->get_material()->set_mainTexture(static_cast<ZorvaEngine::Texture*>(texture));
}

void PellucetDemoScreenThree::OnTextureError(scripthost::ManagedString* error)
{
    PellucetBinding::ShowAlert(PellucetThreeText("Loading failed"), error, PellucetThreeText("OK"));
    ZorvaEngine::Debug::Log("Pellucet demo: loading the image failed: " + democontrols::TextOrNull(error));
}

void PellucetDemoScreenThree::OnGUI()
{
    BeginColumn();
    if (democontrols::Button(kActivityText))
    {
        PellucetBinding::ShowActivityView();
        StartCoroutine(scripthost::Heap::New<PellucetHideActivityCoroutine>(
            &scripthost::ClassOf<PellucetHideActivityCoroutine>()));
    }
    if (democontrols::Button(kBezelText))
    {
        PellucetBinding::ShowBezelActivityViewWithLabel(PellucetThreeText("Waxing the skis"));
        StartCoroutine(scripthost::Heap::New<PellucetHideActivityCoroutine>(
            &scripthost::ClassOf<PellucetHideActivityCoroutine>()));
    }
    if (democontrols::Button(kReviewNowText))
        PellucetBinding::AskForReviewImmediately(PellucetThreeText("Enjoying Tumblecrest?"),
                                                 PellucetThreeText("Tell others what you think"),
                                                 PellucetThreeText(kStoreAppId));
    if (democontrols::Button(kReviewPageText))
        PellucetBinding::OpenAppStoreReviewPage(PellucetThreeText(kStoreAppId));
    if (democontrols::Button(kRegisterText))
        PellucetBinding::RegisterForRemoteNotifications(7);
    if (democontrols::Button(kTypesText))
        ZorvaEngine::Debug::Log("Pellucet demo: notification types " +
                                std::to_string(PellucetBinding::GetEnabledRemoteNotificationTypes()));
    if (democontrols::Button(kPostText))
        StartCoroutine(PellucetBinding::PostJsonRequest(PellucetThreeText("first"), PellucetThreeText("second"),
                                                        nullptr, PluginEventHandler::Create(this, "OnPostComplete")));
    EndColumn(true);
    if (democontrols::Button(kCredentialsText))
        PellucetBinding::SetPushServiceCredentials(pushAppKey, pushAppSecret, PellucetThreeText(kPushAlias));
    if (democontrols::Button(kPhotoText))
        PellucetBinding::PromptForPhoto(0.25f, 2);
    if (democontrols::Button(kPhotosText))
        PellucetBinding::PromptForMultiplePhotos(3, 0.25f, 0.8f);
    if (democontrols::Button(kLoadImageText))
    {
        if (lastImagePath == nullptr)
            PellucetThreeNoImage();
        else
            StartCoroutine(PellucetManager::TextureFromFileAtPath(
                scripthost::NewStringFromUtf8("file://" + democontrols::TextOrNull(lastImagePath)),
                PluginEventHandler::Create(this, "OnTextureLoaded"),
                PluginEventHandler::Create(this, "OnTextureError")));
    }
    if (democontrols::Button(kSaveImageText))
    {
        if (lastImagePath == nullptr)
            PellucetThreeNoImage();
        else
            PellucetBinding::SaveImageToPhotoAlbum(lastImagePath);
    }
    if (democontrols::Button(kImageSizeText))
    {
        if (lastImagePath == nullptr)
            PellucetThreeNoImage();
        else
        {
            const ZorvaEngine::Vector2 size = PellucetBinding::GetImageSize(lastImagePath);
            ZorvaEngine::Debug::Log("Pellucet demo: image size " + std::to_string(static_cast<int>(size.x)) + " x " +
                                    std::to_string(static_cast<int>(size.y)));
        }
    }
    EndColumn();
    if (BottomRightButton(kNextSceneText, 340.0f))
        ZorvaEngine::Application::LoadLevelAsync(PellucetThreeText(kNextSceneName));
}

void PellucetDemoScreenThree::DeclareScriptMembers(scripthost::ClassBuilder<PellucetDemoScreenThree>& c)
{
    using S = PellucetDemoScreenThree;
    c.Field<&S::lastImagePath>("lastImagePath")
        .Field<&S::textureTarget>("textureTarget")
        .Field<&S::pushAppKey>("pushAppKey")
        .Field<&S::pushAppSecret>("pushAppSecret")
        .Method<&S::OnEnable>("OnEnable")
        .Method<&S::OnDisable>("OnDisable")
        .Method<&S::OnGUI>("OnGUI")
        .Method<&S::OnImageSaved>("OnImageSaved")
        .Method<&S::OnPostComplete>("OnPostComplete")
        .Method<&S::OnTextureLoaded>("OnTextureLoaded")
        .Method<&S::OnTextureError>("OnTextureError");
}
