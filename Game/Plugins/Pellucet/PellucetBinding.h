#pragma once
// PellucetBinding: the script side's entry to the device-utilities plugin (alerts and prompts, web views,
// mail and text-message composers, activity views, the review prompt, photos and images, push registration
// and the badge, locale queries). A static class without state. Every operation with a native entry point
// asks for the running platform first and calls the native side only on the device (8); elsewhere it does
// nothing and answers its off-device default. Results that come later (a button pressed, a mail sent, a
// photo saved) arrive as messages to PellucetManager.
//
// Strings may be null (the native side takes null as ""); lists of strings cross as one JSON array text
// made by the kit's JSON writer. Coroutine operations return the body for StartCoroutine.

#include "Game/Tween/Json/JsonDataObject.h"
#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace scripthost
{
class ManagedString;
class ManagedObject;
} // namespace scripthost

// A contact of the address book as GetContacts decodes it.
class PellucetContact : public JsonDataObject
{
    ZORVA_SCRIPT_CLASS(PellucetContact, JsonDataObject, "", "PellucetContact")
  public:
    scripthost::ManagedString* name = nullptr;
    scripthost::ManagedString* email = nullptr;
    scripthost::ManagedString* phone = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PellucetContact>& c);
};

class PellucetBinding
{
  public:
    using String = scripthost::ManagedString*;

    // Off-device answers and fixed texts.
    static constexpr const char* kOffDeviceLanguage = "en";
    static constexpr const char* kRelativePathMessage =
        "ShowMailComposerWithAttachment: the file path must be absolute: ";
    static constexpr const char* kMissingFileMessage = "ShowMailComposerWithAttachment: there is no file at ";
    static constexpr const char* kScreenshotAttachmentName = "screenshot.png";
    static constexpr const char* kScreenshotNameMessage =
        "TakeScreenShot: the file name must be a plain name inside the persistent data folder: ";
    // PostJsonRequest's address and fields.
    static constexpr const char* kPostJsonAddress = "https://api.tumblecrest.invalid/plugin/post";
    static constexpr const char* kPostFieldKind = "k";
    static constexpr const char* kPostFieldKindValue = "1";
    static constexpr const char* kPostFieldFirst = "value1";
    static constexpr const char* kPostFieldSecond = "value2";
    // Tests point the post at their own service.
    static std::string postJsonAddress;

    // ---- Queries --------------------------------------------------------------------------------------------
    static bool ApplicationCanOpenUrl(String url);
    static String GetCurrentLanguage();
    static String LocaleObjectForKey(bool useAutoUpdatingLocale, String key);
    static String GetLocalizedString(String key, String defaultValue);
    static bool IsEmailAvailable();
    static bool IsSmsAvailable();
    // The native "<width>,<height>" text split at commas: exactly two parts give the pair, else (0, 0).
    static ZorvaEngine::Vector2 GetImageSize(String path);
    static ZorvaEngine::Vector2 ParseImageSize(const std::string& text);
    static int32_t GetEnabledRemoteNotificationTypes();
    static int32_t GetBadgeCount();
    static int32_t GetStatusBarOrientation();
    static std::vector<PellucetContact*> GetContacts(int32_t first, int64_t count);

    // ---- Dialogs and web views --------------------------------------------------------------------------------
    static void ShowAlert(String title, String message, String buttonTitle);
    static void ShowAlert(String title, String message, const std::vector<std::string>& buttons);
    static void ShowPromptWithOneField(String title, String message, String placeholder, bool autocorrect);
    static void ShowPromptWithTwoFields(String title, String message, String placeholder1, String placeholder2,
                                        bool autocorrect);
    static void ShowWebPage(String url, bool showControls);
    static void InlineWebViewShow(int32_t x, int32_t y, int32_t width, int32_t height);
    static void InlineWebViewClose();
    static void InlineWebViewSetUrl(String url);
    static void InlineWebViewSetFrame(int32_t x, int32_t y, int32_t width, int32_t height);

    // ---- Mail and text messages -------------------------------------------------------------------------------
    static void ShowMailComposer(String to, String subject, String body, bool isHtml);
    static void ShowMailComposerWithAttachment(String filePath, String mimeType, String attachmentName, String to,
                                               String subject, String body, bool isHtml);
    static void ShowMailComposerWithRawAttachment(const std::vector<uint8_t>& data, String mimeType,
                                                  String attachmentName, String to, String subject, String body,
                                                  bool isHtml);
    static scripthost::ManagedObject* ShowMailComposerWithScreenshot(String to, String subject, String body,
                                                                     bool isHtml);
    static void ShowSmsComposer(String body);
    static void ShowSmsComposer(const std::vector<std::string>& recipients, String body);

    // ---- Activity views, review prompt, photos, images ----------------------------------------------------------
    static void ShowActivityView();
    static void HideActivityView();
    static void ShowBezelActivityViewWithLabel(String label);
    static void ShowBezelActivityViewWithImage(String label, String imagePath);
    static void AskForReview(int32_t launchCount, float hoursBetweenPrompts, String title, String message,
                             String storeAppId);
    static void AskForReviewImmediately(String title, String message, String storeAppId);
    static void OpenAppStoreReviewPage(String storeAppId);
    static void SetPopoverPoint(float x, float y);
    static void PromptForPhoto(float scaledToSize);
    static void PromptForPhoto(float scaledToSize, int32_t type);
    static void PromptForPhoto(float scaledToSize, int32_t type, float jpegCompression, bool allowsEditing);
    static void PromptForMultiplePhotos(int32_t maxCount, float scaledToSize, float jpegCompression);
    static void ResizeImageAtPath(String path, float width, float height);
    static void SaveImageToPhotoAlbum(String path);
    // Screenshots: the texture to onTaken(texture) (runs on the behaviour that starts it), or a PNG file of
    // a plain file name in the persistent data folder with its full path to onSaved (may be null). A name
    // with a separator, "..", or an absolute one is refused with one log line and nothing is written.
    static scripthost::ManagedObject* TakeScreenShot(PluginEventHandler* onTaken);
    static scripthost::ManagedObject* TakeScreenShot(String fileName, PluginEventHandler* onSaved = nullptr);
    // Whether the name is a plain file name (not empty, no '/' or '\\', not "." or "..").
    static bool IsPlainFileName(const std::string& fileName);

    // ---- Push notifications and the badge ---------------------------------------------------------------------
    static void SetPushServiceCredentials(String appKey, String appSecret, String alias = nullptr);
    static void SetRegistrationServiceKey(String key);
    static void SetRegistrationServiceKey(String key, const std::vector<std::string>& categories);
    static void RegisterForRemoteNotifications(int32_t types);
    // The JSON post: the fixed fields, then the extra ones in order (a repeated key raises ArgumentException
    // before anything is sent); onComplete(request) when given.
    static scripthost::ManagedObject*
    PostJsonRequest(String value1, String value2, const std::vector<std::pair<std::string, std::string>>* extraFields,
                    PluginEventHandler* onComplete);
    static void SetBadgeCount(int32_t count);
};

void DeclarePellucetBindingScriptClasses(scripthost::ModuleBuilder& m);
