#pragma once
// PellucetDemoScreenThree: the third demonstration screen of the device-utilities plugin: activity views
// (hidden again after two seconds), the review prompt and page, remote-notification registration, the JSON
// post, push-service credentials (from configuration: empty in the sample, never logged or drawn), the photo
// pickers, and the last image saved to the documents folder (loaded onto the target object, saved to the album,
// its size logged; without one these buttons show an alert). The last button loads the first demo scene again.

#include "Game/Plugins/PluginCoroutine.h"
#include "Game/Tween/PluginKit/DemoGuiBase.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>

namespace ZorvaEngine
{
class GameObject;
class WWW;
} // namespace ZorvaEngine

class PellucetDemoScreenThree : public DemoGuiBase
{
    ZORVA_SCRIPT_CLASS(PellucetDemoScreenThree, DemoGuiBase, "", "PellucetDemoScreenThree")
  public:
    static constexpr const char* kActivityText = "Show the activity view";
    static constexpr const char* kBezelText = "Show the bezel activity view";
    static constexpr const char* kReviewNowText = "Ask for a review now";
    static constexpr const char* kReviewPageText = "Open the review page";
    static constexpr const char* kRegisterText = "Register for notifications";
    static constexpr const char* kTypesText = "Log the notification types";
    static constexpr const char* kPostText = "Post a JSON request";
    static constexpr const char* kCredentialsText = "Set the push credentials";
    static constexpr const char* kPhotoText = "Prompt for a photo";
    static constexpr const char* kPhotosText = "Prompt for up to 3 photos";
    static constexpr const char* kLoadImageText = "Load the saved image";
    static constexpr const char* kSaveImageText = "Save the image to the album";
    static constexpr const char* kImageSizeText = "Log the image size";
    static constexpr const char* kNextSceneText = "Next scene";
    static constexpr const char* kNextSceneName = "PellucetDemoOne";
    static constexpr const char* kNoImageMessage = "Choose a photo first";
    static constexpr const char* kStoreAppId = "000000000";
    static constexpr const char* kPushAlias = "tumblecrest-demo";
    static constexpr float kActivitySeconds = 2.0f;

    // The path of the last image saved to the documents folder (null at first).
    scripthost::ManagedString* lastImagePath = nullptr;
    // The object whose material receives a loaded texture (set in the scene).
    ZorvaEngine::GameObject* textureTarget = nullptr;
    // The push-service credentials: empty in the sample data, filled from configuration.
    scripthost::ManagedString* pushAppKey = nullptr;
    scripthost::ManagedString* pushAppSecret = nullptr;

    void OnEnable();
    void OnDisable();
    void OnGUI();
    void OnImageSaved(scripthost::ManagedString* path);
    void OnPostComplete(ZorvaEngine::WWW* request);
    void OnTextureLoaded(scripthost::ManagedObject* texture);
    void OnTextureError(scripthost::ManagedString* error);

    static void DeclareScriptMembers(scripthost::ClassBuilder<PellucetDemoScreenThree>& c);
};

// Waits the activity view's time, then hides it.
class PellucetHideActivityCoroutine : public PluginCoroutine
{
    ZORVA_SCRIPT_CLASS(PellucetHideActivityCoroutine, PluginCoroutine, "", "PellucetHideActivityCoroutine")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<PellucetHideActivityCoroutine>&) {}

  protected:
    int32_t Step(int32_t from) override;
};
