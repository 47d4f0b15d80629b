#include "Game/Plugins/Pellucet/PellucetBinding.h"

#include "Game/Plugins/Pellucet/PellucetManager.h"
#include "Game/Plugins/PluginCoroutine.h"
#include "Game/Plugins/PluginNativeText.h"
#include "Game/Plugins/PluginPlatform.h"
#include "Game/Tween/Json/JsonFacade.h"
#include "Game/Tween/PluginKit/PluginManagerBase.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/WWWAPI.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

namespace
{
using scripthost::InternalCallSite;
using String = scripthost::ManagedString*;

// The native entries, bound by name on first use.
const InternalCallSite<bool(const char*)> s_CanOpenUrl("_pellucetApplicationCanOpenUrl");
const InternalCallSite<char*()> s_CurrentLanguage("_pellucetGetCurrentLanguage");
const InternalCallSite<char*(bool, const char*)> s_LocaleObject("_pellucetLocaleObjectForKey");
const InternalCallSite<char*(const char*, const char*)> s_LocalizedString("_pellucetGetLocalizedString");
const InternalCallSite<void(const char*, const char*, const char*)>
    s_ShowAlert("_pellucetShowAlertWithTitleMessageAndButtons");
const InternalCallSite<void(const char*, const char*, const char*, bool)>
    s_PromptOne("_pellucetShowPromptWithOneField");
const InternalCallSite<void(const char*, const char*, const char*, const char*, bool)>
    s_PromptTwo("_pellucetShowPromptWithTwoFields");
const InternalCallSite<void(const char*, bool)> s_ShowWebPage("_pellucetShowWebPage");
const InternalCallSite<bool()> s_EmailAvailable("_pellucetIsEmailAvailable");
const InternalCallSite<bool()> s_SmsAvailable("_pellucetIsSMSAvailable");
const InternalCallSite<void(const char*, const char*, const char*, bool)> s_MailComposer("_pellucetShowMailComposer");
const InternalCallSite<void(const uint8_t*, int32_t, const char*, const char*, const char*, const char*, const char*,
                            bool)>
    s_MailRaw("_pellucetShowMailComposerWithRawAttachment");
const InternalCallSite<void(const char*, const char*)> s_SmsComposer("_pellucetShowSMSComposer");
const InternalCallSite<void()> s_ShowActivity("_pellucetShowActivityView");
const InternalCallSite<void()> s_HideActivity("_pellucetHideActivityView");
const InternalCallSite<void(const char*)> s_BezelLabel("_pellucetShowBezelActivityViewWithLabel");
const InternalCallSite<void(const char*, const char*)> s_BezelImage("_pellucetShowBezelActivityViewWithImage");
const InternalCallSite<void(int32_t, float, const char*, const char*, const char*)>
    s_AskForReview("_pellucetAskForReview");
const InternalCallSite<void(const char*, const char*, const char*)> s_AskNow("_pellucetAskForReviewImmediately");
const InternalCallSite<void(const char*)> s_ReviewPage("_pellucetOpenAppStoreReviewPage");
const InternalCallSite<void(float, float)> s_Popover("_pellucetSetPopoverPoint");
const InternalCallSite<void(float, int32_t, float, bool)> s_PromptPhoto("_pellucetPromptForPhoto");
const InternalCallSite<void(int32_t, float, float)> s_PromptPhotos("_pellucetPromptForMultiplePhotos");
const InternalCallSite<void(const char*, float, float)> s_Resize("_pellucetResizeImageAtPath");
const InternalCallSite<char*(const char*)> s_ImageSize("_pellucetGetImageSize");
const InternalCallSite<void(const char*)> s_SaveToAlbum("_pellucetSaveImageToPhotoAlbum");
const InternalCallSite<void(const char*, const char*, const char*)>
    s_PushCredentials("_pellucetSetPushServiceCredentials");
const InternalCallSite<void(int32_t)> s_RegisterRemote("_pellucetRegisterForRemoteNotifications");
const InternalCallSite<int32_t()> s_EnabledTypes("_pellucetGetEnabledRemoteNotificationTypes");
const InternalCallSite<int32_t()> s_GetBadge("_pellucetGetBadgeCount");
const InternalCallSite<void(int32_t)> s_SetBadge("_pellucetSetBadgeCount");
const InternalCallSite<int32_t()> s_Orientation("_pellucetGetStatusBarOrientation");
const InternalCallSite<void(int32_t, int32_t, int32_t, int32_t)> s_InlineShow("_pellucetInlineWebViewShow");
const InternalCallSite<void()> s_InlineClose("_pellucetInlineWebViewClose");
const InternalCallSite<void(const char*)> s_InlineUrl("_pellucetInlineWebViewSetUrl");
const InternalCallSite<void(int32_t, int32_t, int32_t, int32_t)> s_InlineFrame("_pellucetInlineWebViewSetFrame");
const InternalCallSite<char*(int32_t, int64_t)> s_Contacts("_pellucetGetContacts");

using Utf8Argument = plugins::NativeTextArgument;

// A native string result: converted, then freed; null stays null.
String TakeNativeText(char* text)
{
    return plugins::TakeNativeString(text);
}

String Empty()
{
    return scripthost::NewStringFromUtf8("");
}

std::string JsonArrayText(const std::vector<std::string>& items)
{
    auto list = std::make_shared<JsonList>();
    for (const std::string& item : items)
        list->push_back(JsonValue(item));
    const std::optional<std::u16string> text = JsonFacade::Encode(JsonValue(list));
    return text ? scripthost::Utf16ToUtf8(*text) : std::string();
}

void LogLine(const std::string& line)
{
    ZorvaEngine::Debug::Log(scripthost::NewStringFromUtf8(line));
}

scripthost::ArrayOf<uint8_t>* ByteArray(const std::vector<uint8_t>& bytes)
{
    auto* array = scripthost::NewArrayOf<uint8_t>(&scripthost::ClassOf<uint8_t>(), static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = bytes[i];
    return array;
}

std::vector<uint8_t> Bytes(const scripthost::ManagedArray* array)
{
    if (array == nullptr)
        return {};
    const auto* data = static_cast<const uint8_t*>(array->GetData());
    return std::vector<uint8_t>(data, data + array->GetLength());
}

// The screen's pixels at the end of the frame, as a texture (TakeScreenShot with a texture callback).
class ScreenCaptureCoroutine : public PluginCoroutine
{
    ZORVA_SCRIPT_CLASS(ScreenCaptureCoroutine, PluginCoroutine, "", "PellucetBinding/<takeScreenShot>c__Iterator0")
  public:
    PluginEventHandler* onTaken = nullptr;
    ZorvaEngine::Texture2D* texture = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ScreenCaptureCoroutine>& c)
    {
        c.Field<&ScreenCaptureCoroutine::onTaken>("onTaken").Field<&ScreenCaptureCoroutine::texture>("texture");
    }

  protected:
    int32_t Step(int32_t from) override
    {
        if (from == 0)
        {
            current = ZorvaEngine::WaitForEndOfFrame::Create();
            return 1;
        }
        const int32_t width = ZorvaEngine::Screen::get_width();
        const int32_t height = ZorvaEngine::Screen::get_height();
        texture = ZorvaEngine::Texture2D::Create(width, height, 3, false);
        texture->ReadPixels(ZorvaEngine::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), 0, 0);
        texture->Apply();
        if (onTaken != nullptr)
            EventInvoker::Invoke(onTaken, texture);
        return kFinished;
    }
};

// Starts a capture on the kit's coroutine host and waits for it; then hands the texture to Finish.
class CaptureThenCoroutine : public PluginCoroutine
{
    ZORVA_SCRIPT_CLASS(CaptureThenCoroutine, PluginCoroutine, "", "PellucetBinding/<captureThen>c__Iterator1")
  public:
    ScreenCaptureCoroutine* capture = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CaptureThenCoroutine>& c)
    {
        c.Field<&CaptureThenCoroutine::capture>("capture");
    }

  protected:
    virtual void Finish(ZorvaEngine::Texture2D* texture) = 0;
    // Whether the body runs at all (checked at its first step).
    virtual bool Proceed() { return true; }

    int32_t Step(int32_t from) override
    {
        if (from == 0)
        {
            if (!Proceed())
                return kFinished;
            capture = scripthost::Heap::New<ScreenCaptureCoroutine>(&scripthost::ClassOf<ScreenCaptureCoroutine>());
            current = PluginManagerBase::GetExtraComponent()->StartCoroutine(capture);
            return 1;
        }
        if (capture->texture != nullptr)
            Finish(capture->texture);
        return kFinished;
    }
};

class ScreenshotToFileCoroutine : public CaptureThenCoroutine
{
    ZORVA_SCRIPT_CLASS(ScreenshotToFileCoroutine, CaptureThenCoroutine, "",
                       "PellucetBinding/<takeScreenShot>c__Iterator2")
  public:
    String fileName = nullptr;
    PluginEventHandler* onSaved = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ScreenshotToFileCoroutine>& c)
    {
        c.Field<&ScreenshotToFileCoroutine::fileName>("fileName").Field<&ScreenshotToFileCoroutine::onSaved>("onSaved");
    }

  protected:
    bool Proceed() override
    {
        const std::string name = fileName != nullptr ? scripthost::StringToUtf8(fileName) : std::string();
        if (PellucetBinding::IsPlainFileName(name))
            return true;
        LogLine(PellucetBinding::kScreenshotNameMessage + name);
        return false;
    }

    void Finish(ZorvaEngine::Texture2D* texture) override
    {
        const std::vector<uint8_t> png = Bytes(texture->EncodeToPNG());
        const std::string folder = scripthost::StringToUtf8(ZorvaEngine::Application::get_persistentDataPath());
        const std::string path = folder + "/" + scripthost::StringToUtf8(fileName);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        file.close();
        if (!file)
        {
            LogLine("TakeScreenShot: could not write " + path);
            return;
        }
        if (onSaved != nullptr)
            EventInvoker::Invoke(onSaved, scripthost::NewStringFromUtf8(path));
    }
};

class MailScreenshotCoroutine : public CaptureThenCoroutine
{
    ZORVA_SCRIPT_CLASS(MailScreenshotCoroutine, CaptureThenCoroutine, "",
                       "PellucetBinding/<showMailComposerWithScreenshot>c__Iterator3")
  public:
    String to = nullptr;
    String subject = nullptr;
    String body = nullptr;
    bool isHtml = false;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MailScreenshotCoroutine>& c)
    {
        using M = MailScreenshotCoroutine;
        c.Field<&M::to>("to").Field<&M::subject>("subject").Field<&M::body>("body").Field<&M::isHtml>("isHtml");
    }

  protected:
    bool Proceed() override { return plugins::OnDevicePlatform(); }
    void Finish(ZorvaEngine::Texture2D* texture) override
    {
        PellucetBinding::ShowMailComposerWithRawAttachment(
            Bytes(texture->EncodeToPNG()), scripthost::NewStringFromUtf8("image/png"),
            scripthost::NewStringFromUtf8(PellucetBinding::kScreenshotAttachmentName), to, subject, body, isHtml);
    }
};

class PostJsonCoroutine : public PluginRequestCoroutine
{
    ZORVA_SCRIPT_CLASS(PostJsonCoroutine, PluginRequestCoroutine, "", "PellucetBinding/<postJsonRequest>c__Iterator4")
  public:
    scripthost::ArrayOf<uint8_t>* bodyBytes = nullptr;
    PluginEventHandler* onComplete = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PostJsonCoroutine>& c)
    {
        using P = PostJsonCoroutine;
        c.Field<&P::bodyBytes>("bodyBytes").Field<&P::onComplete>("onComplete");
    }

  protected:
    int32_t Step(int32_t from) override
    {
        if (from == 0)
        {
            request =
                static_cast<ZorvaEngine::WWW*>(scripthost::Heap::NewObject(&scripthost::ClassOf<ZorvaEngine::WWW>()));
            request->Construct(scripthost::NewStringFromUtf8(PellucetBinding::postJsonAddress), bodyBytes,
                               {{"Content-Type", "application/json"}});
            current = request;
            return 1;
        }
        if (onComplete != nullptr)
            EventInvoker::Invoke(onComplete, request);
        Dispose();
        return kFinished;
    }
};
} // namespace

std::string PellucetBinding::postJsonAddress = PellucetBinding::kPostJsonAddress;

void PellucetContact::DeclareScriptMembers(scripthost::ClassBuilder<PellucetContact>& c)
{
    c.Field<&PellucetContact::name>("name").Field<&PellucetContact::email>("email").Field<&PellucetContact::phone>(
        "phone");
}

// ---- Queries ------------------------------------------------------------------------------------------------

bool PellucetBinding::ApplicationCanOpenUrl(String url)
{
    return plugins::OnDevicePlatform() && s_CanOpenUrl(Utf8Argument(url).get());
}

PellucetBinding::String PellucetBinding::GetCurrentLanguage()
{
    if (!plugins::OnDevicePlatform())
        return scripthost::NewStringFromUtf8(kOffDeviceLanguage);
    return TakeNativeText(s_CurrentLanguage());
}

PellucetBinding::String PellucetBinding::LocaleObjectForKey(bool useAutoUpdatingLocale, String key)
{
    if (!plugins::OnDevicePlatform())
        return Empty();
    return TakeNativeText(s_LocaleObject(useAutoUpdatingLocale, Utf8Argument(key).get()));
}

PellucetBinding::String PellucetBinding::GetLocalizedString(String key, String defaultValue)
{
    if (!plugins::OnDevicePlatform())
        return Empty();
    return TakeNativeText(s_LocalizedString(Utf8Argument(key).get(), Utf8Argument(defaultValue).get()));
}

bool PellucetBinding::IsEmailAvailable()
{
    return plugins::OnDevicePlatform() && s_EmailAvailable();
}

bool PellucetBinding::IsSmsAvailable()
{
    return plugins::OnDevicePlatform() && s_SmsAvailable();
}

ZorvaEngine::Vector2 PellucetBinding::ParseImageSize(const std::string& text)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1)
        parts.push_back(text.substr(from, comma - from));
    parts.push_back(text.substr(from));
    if (parts.size() != 2)
        return ZorvaEngine::Vector2(0.0f, 0.0f);
    return ZorvaEngine::Vector2(std::strtof(parts[0].c_str(), nullptr), std::strtof(parts[1].c_str(), nullptr));
}

ZorvaEngine::Vector2 PellucetBinding::GetImageSize(String path)
{
    if (!plugins::OnDevicePlatform())
        return ZorvaEngine::Vector2(0.0f, 0.0f);
    String text = TakeNativeText(s_ImageSize(Utf8Argument(path).get()));
    return ParseImageSize(text != nullptr ? scripthost::StringToUtf8(text) : std::string());
}

int32_t PellucetBinding::GetEnabledRemoteNotificationTypes()
{
    return plugins::OnDevicePlatform() ? s_EnabledTypes() : 0;
}

int32_t PellucetBinding::GetBadgeCount()
{
    return plugins::OnDevicePlatform() ? s_GetBadge() : 0;
}

int32_t PellucetBinding::GetStatusBarOrientation()
{
    return plugins::OnDevicePlatform() ? s_Orientation() : 1;
}

std::vector<PellucetContact*> PellucetBinding::GetContacts(int32_t first, int64_t count)
{
    if (!plugins::OnDevicePlatform())
        return {};
    String text = TakeNativeText(s_Contacts(first, count));
    if (text == nullptr)
        return {};
    return JsonDataObject::FromJsonList<PellucetContact>(text->text);
}

// ---- Dialogs and web views ------------------------------------------------------------------------------------

void PellucetBinding::ShowAlert(String title, String message, String buttonTitle)
{
    ShowAlert(title, message,
              std::vector<std::string>{buttonTitle != nullptr ? scripthost::StringToUtf8(buttonTitle) : std::string()});
}

void PellucetBinding::ShowAlert(String title, String message, const std::vector<std::string>& buttons)
{
    if (plugins::OnDevicePlatform())
        s_ShowAlert(Utf8Argument(title).get(), Utf8Argument(message).get(), JsonArrayText(buttons).c_str());
}

void PellucetBinding::ShowPromptWithOneField(String title, String message, String placeholder, bool autocorrect)
{
    if (plugins::OnDevicePlatform())
        s_PromptOne(Utf8Argument(title).get(), Utf8Argument(message).get(), Utf8Argument(placeholder).get(),
                    autocorrect);
}

void PellucetBinding::ShowPromptWithTwoFields(String title, String message, String placeholder1, String placeholder2,
                                              bool autocorrect)
{
    if (plugins::OnDevicePlatform())
        s_PromptTwo(Utf8Argument(title).get(), Utf8Argument(message).get(), Utf8Argument(placeholder1).get(),
                    Utf8Argument(placeholder2).get(), autocorrect);
}

void PellucetBinding::ShowWebPage(String url, bool showControls)
{
    if (plugins::OnDevicePlatform())
        s_ShowWebPage(Utf8Argument(url).get(), showControls);
}

void PellucetBinding::InlineWebViewShow(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (plugins::OnDevicePlatform())
        s_InlineShow(x, y, width, height);
}

void PellucetBinding::InlineWebViewClose()
{
    if (plugins::OnDevicePlatform())
        s_InlineClose();
}

void PellucetBinding::InlineWebViewSetUrl(String url)
{
    if (plugins::OnDevicePlatform())
        s_InlineUrl(Utf8Argument(url).get());
}

void PellucetBinding::InlineWebViewSetFrame(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (plugins::OnDevicePlatform())
        s_InlineFrame(x, y, width, height);
}

// ---- Mail and text messages -------------------------------------------------------------------------------------

void PellucetBinding::ShowMailComposer(String to, String subject, String body, bool isHtml)
{
    if (plugins::OnDevicePlatform())
        s_MailComposer(Utf8Argument(to).get(), Utf8Argument(subject).get(), Utf8Argument(body).get(), isHtml);
}

void PellucetBinding::ShowMailComposerWithAttachment(String filePath, String mimeType, String attachmentName, String to,
                                                     String subject, String body, bool isHtml)
{
    if (!plugins::OnDevicePlatform())
        return;
    const std::string path = filePath != nullptr ? scripthost::StringToUtf8(filePath) : std::string();
    if (path.empty() || path[0] != '/')
    {
        LogLine(kRelativePathMessage + path);
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        LogLine(kMissingFileMessage + path);
        return;
    }
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ShowMailComposerWithRawAttachment(bytes, mimeType, attachmentName, to, subject, body, isHtml);
}

void PellucetBinding::ShowMailComposerWithRawAttachment(const std::vector<uint8_t>& data, String mimeType,
                                                        String attachmentName, String to, String subject, String body,
                                                        bool isHtml)
{
    if (plugins::OnDevicePlatform())
        s_MailRaw(data.data(), static_cast<int32_t>(data.size()), Utf8Argument(mimeType).get(),
                  Utf8Argument(attachmentName).get(), Utf8Argument(to).get(), Utf8Argument(subject).get(),
                  Utf8Argument(body).get(), isHtml);
}

scripthost::ManagedObject* PellucetBinding::ShowMailComposerWithScreenshot(String to, String subject, String body,
                                                                           bool isHtml)
{
    auto* routine = scripthost::Heap::New<MailScreenshotCoroutine>(&scripthost::ClassOf<MailScreenshotCoroutine>());
    routine->to = to;
    routine->subject = subject;
    routine->body = body;
    routine->isHtml = isHtml;
    return routine;
}

void PellucetBinding::ShowSmsComposer(String body)
{
    ShowSmsComposer(std::vector<std::string>(), body);
}

void PellucetBinding::ShowSmsComposer(const std::vector<std::string>& recipients, String body)
{
    if (plugins::OnDevicePlatform())
        s_SmsComposer(JsonArrayText(recipients).c_str(), Utf8Argument(body).get());
}

// ---- Activity views, review prompt, photos, images ---------------------------------------------------------------

void PellucetBinding::ShowActivityView()
{
    if (plugins::OnDevicePlatform())
        s_ShowActivity();
}

void PellucetBinding::HideActivityView()
{
    if (plugins::OnDevicePlatform())
        s_HideActivity();
}

void PellucetBinding::ShowBezelActivityViewWithLabel(String label)
{
    if (plugins::OnDevicePlatform())
        s_BezelLabel(Utf8Argument(label).get());
}

void PellucetBinding::ShowBezelActivityViewWithImage(String label, String imagePath)
{
    if (plugins::OnDevicePlatform())
        s_BezelImage(Utf8Argument(label).get(), Utf8Argument(imagePath).get());
}

void PellucetBinding::AskForReview(int32_t launchCount, float hoursBetweenPrompts, String title, String message,
                                   String storeAppId)
{
    if (plugins::OnDevicePlatform())
        s_AskForReview(launchCount, hoursBetweenPrompts, Utf8Argument(title).get(), Utf8Argument(message).get(),
                       Utf8Argument(storeAppId).get());
}

void PellucetBinding::AskForReviewImmediately(String title, String message, String storeAppId)
{
    if (plugins::OnDevicePlatform())
        s_AskNow(Utf8Argument(title).get(), Utf8Argument(message).get(), Utf8Argument(storeAppId).get());
}

void PellucetBinding::OpenAppStoreReviewPage(String storeAppId)
{
    if (plugins::OnDevicePlatform())
        s_ReviewPage(Utf8Argument(storeAppId).get());
}

void PellucetBinding::SetPopoverPoint(float x, float y)
{
    if (plugins::OnDevicePlatform())
        s_Popover(x, y);
}

void PellucetBinding::PromptForPhoto(float scaledToSize)
{
    PromptForPhoto(scaledToSize, 2);
}

void PellucetBinding::PromptForPhoto(float scaledToSize, int32_t type)
{
    PromptForPhoto(scaledToSize, type, 0.8f, false);
}

void PellucetBinding::PromptForPhoto(float scaledToSize, int32_t type, float jpegCompression, bool allowsEditing)
{
    if (plugins::OnDevicePlatform())
        s_PromptPhoto(scaledToSize, type, jpegCompression, allowsEditing);
}

void PellucetBinding::PromptForMultiplePhotos(int32_t maxCount, float scaledToSize, float jpegCompression)
{
    if (plugins::OnDevicePlatform())
        s_PromptPhotos(maxCount, scaledToSize, jpegCompression);
}

void PellucetBinding::ResizeImageAtPath(String path, float width, float height)
{
    if (plugins::OnDevicePlatform())
        s_Resize(Utf8Argument(path).get(), width, height);
}

void PellucetBinding::SaveImageToPhotoAlbum(String path)
{
    if (plugins::OnDevicePlatform())
        s_SaveToAlbum(Utf8Argument(path).get());
}

bool PellucetBinding::IsPlainFileName(const std::string& fileName)
{
    return !fileName.empty() && fileName != "." && fileName != ".." &&
           fileName.find_first_of("/\\") == std::string::npos && fileName.find('\0') == std::string::npos;
}

scripthost::ManagedObject* PellucetBinding::TakeScreenShot(PluginEventHandler* onTaken)
{
    auto* routine = scripthost::Heap::New<ScreenCaptureCoroutine>(&scripthost::ClassOf<ScreenCaptureCoroutine>());
    routine->onTaken = onTaken;
    return routine;
}

scripthost::ManagedObject* PellucetBinding::TakeScreenShot(String fileName, PluginEventHandler* onSaved)
{
    auto* routine = scripthost::Heap::New<ScreenshotToFileCoroutine>(&scripthost::ClassOf<ScreenshotToFileCoroutine>());
    routine->fileName = fileName;
    routine->onSaved = onSaved;
    return routine;
}

// ---- Push notifications and the badge ---------------------------------------------------------------------------

void PellucetBinding::SetPushServiceCredentials(String appKey, String appSecret, String alias)
{
    if (plugins::OnDevicePlatform())
        s_PushCredentials(Utf8Argument(appKey).get(), Utf8Argument(appSecret).get(), Utf8Argument(alias).get());
}

void PellucetBinding::SetRegistrationServiceKey(String key)
{
    PellucetManager::registrationServiceKey = key;
    PellucetManager::registrationServiceCategories = nullptr;
}

void PellucetBinding::SetRegistrationServiceKey(String key, const std::vector<std::string>& categories)
{
    PellucetManager::registrationServiceKey = key;
    auto* array = scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(),
                                                                     static_cast<int32_t>(categories.size()));
    for (size_t i = 0; i < categories.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = scripthost::NewStringFromUtf8(categories[i]);
    PellucetManager::registrationServiceCategories = array;
}

void PellucetBinding::RegisterForRemoteNotifications(int32_t types)
{
    if (plugins::OnDevicePlatform())
        s_RegisterRemote(types);
}

scripthost::ManagedObject*
PellucetBinding::PostJsonRequest(String value1, String value2,
                                 const std::vector<std::pair<std::string, std::string>>* extraFields,
                                 PluginEventHandler* onComplete)
{
    auto fields = std::make_shared<JsonDictionary>();
    fields->Set(std::string_view(kPostFieldKind), JsonValue(kPostFieldKindValue));
    fields->Set(std::string_view(kPostFieldFirst), value1 != nullptr ? JsonValue(value1->text) : JsonValue(nullptr));
    fields->Set(std::string_view(kPostFieldSecond), value2 != nullptr ? JsonValue(value2->text) : JsonValue(nullptr));
    if (extraFields != nullptr)
    {
        for (const auto& [key, value] : *extraFields)
        {
            if (fields->Find(std::string_view(key)) != nullptr)
                scripthost::RaiseNew<scripthost::ArgumentException>("An element with the same key already exists: " +
                                                                    key);
            fields->Set(std::string_view(key), JsonValue(value));
        }
    }
    const std::optional<std::u16string> text = JsonFacade::Encode(JsonValue(fields));
    const std::string utf8 = text ? scripthost::Utf16ToUtf8(*text) : std::string("{}");
    auto* routine = scripthost::Heap::New<PostJsonCoroutine>(&scripthost::ClassOf<PostJsonCoroutine>());
    routine->bodyBytes = ByteArray(std::vector<uint8_t>(utf8.begin(), utf8.end()));
    routine->onComplete = onComplete;
    return routine;
}

void PellucetBinding::SetBadgeCount(int32_t count)
{
    if (plugins::OnDevicePlatform())
        s_SetBadge(count);
}

void DeclarePellucetBindingScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PellucetContact>();
    m.Class<ScreenCaptureCoroutine>();
    m.Class<CaptureThenCoroutine>();
    m.Class<ScreenshotToFileCoroutine>();
    m.Class<MailScreenshotCoroutine>();
    m.Class<PostJsonCoroutine>();
}
