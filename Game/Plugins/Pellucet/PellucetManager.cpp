#include "Game/Plugins/Pellucet/PellucetManager.h"

#include "Game/Plugins/Json/PayloadMap.h"
#include "Game/Plugins/PluginCoroutine.h"
#include "Game/Tween/Json/JsonFacade.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/WWWAPI.h"

#include <mutex>

namespace
{
// The lock of the events' add and remove.
std::mutex& SubscriptionLock()
{
    static std::mutex lock;
    return lock;
}

std::string PercentEncode(const std::string& text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '.' || byte == '~')
            out += c;
        else
        {
            out += '%';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        }
    }
    return out;
}

std::string Utf8(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string();
}

// A message's payload map: null (after one log line) when the text is no JSON object. The decoders log
// unreadable text themselves; a text that reads as something else is logged here.
PayloadMap* DecodePayload(const char* message, scripthost::ManagedString* json)
{
    const JsonValue decoded = JsonFacade::Decode(json != nullptr ? std::u16string_view(json->text) : u"");
    PayloadMap* map = PayloadMap::Wrap(decoded.ShareDictionary());
    if (map == nullptr && !decoded.IsNull())
        ZorvaEngine::Debug::Log(scripthost::NewStringFromUtf8(std::string("PellucetManager: the payload of ") +
                                                              message + " is not a JSON object"));
    return map;
}

template <class A> void RaiseDirectWith(PluginEventHandler* handler, A value)
{
    if (handler == nullptr)
        return;
    EventArguments arguments;
    arguments.Add(value);
    RaiseDirect(handler, arguments);
}

// TextureFromFileAtPath's body.
class TextureFromFileCoroutine : public PluginRequestCoroutine
{
    ZORVA_SCRIPT_CLASS(TextureFromFileCoroutine, PluginRequestCoroutine, "",
                       "PellucetManager/<textureFromFileAtPath>c__Iterator0")
  public:
    scripthost::ManagedString* path = nullptr;
    PluginEventHandler* onLoaded = nullptr;
    PluginEventHandler* onError = nullptr;

    static void DeclareScriptMembers(scripthost::ClassBuilder<TextureFromFileCoroutine>& c)
    {
        using T = TextureFromFileCoroutine;
        c.Field<&T::path>("path").Field<&T::onLoaded>("onLoaded").Field<&T::onError>("onError");
    }

  protected:
    int32_t Step(int32_t from) override
    {
        if (from == 0)
        {
            request = ZorvaEngine::WWW::Create(path);
            current = request;
            return 1;
        }
        scripthost::ManagedString* error = request->get_error();
        if (error != nullptr && error->GetLength() > 0 && onError != nullptr)
            EventInvoker::Invoke(onError, error);
        ZorvaEngine::Texture2D* texture = request->get_texture();
        if (texture != nullptr)
        {
            if (onLoaded != nullptr)
                EventInvoker::Invoke(onLoaded, texture);
        }
        else if (onError != nullptr)
            EventInvoker::Invoke(onError, scripthost::NewStringFromUtf8(PellucetManager::kTextureLoadFailed));
        Dispose();
        return kFinished;
    }
};

// RegisterWithRegistrationService's body.
class RegistrationCoroutine : public PluginRequestCoroutine
{
    ZORVA_SCRIPT_CLASS(RegistrationCoroutine, PluginRequestCoroutine, "",
                       "PellucetManager/<registerWithRegistrationService>c__Iterator1")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<RegistrationCoroutine>&) {}

  protected:
    int32_t Step(int32_t from) override
    {
        if (from == 0)
        {
            request = ZorvaEngine::WWW::Create(scripthost::NewStringFromUtf8(PellucetManager::RegistrationAddress()));
            current = request;
            return 1;
        }
        scripthost::ManagedString* error = request->get_error();
        if (error != nullptr && error->GetLength() == 0)
            error = nullptr;
        RaiseDirectWith(PellucetManager::get_registrationServiceCompletedEvent(), error);
        Dispose();
        return kFinished;
    }
};
} // namespace

#define PELLUCET_DEFINE_EVENT(name)                                                                                    \
    PluginEventHandler* PellucetManager::s_##name = nullptr;                                                           \
    void PellucetManager::add_##name(PluginEventHandler* handler)                                                      \
    {                                                                                                                  \
        InitializeClass<PellucetManager>();                                                                            \
        std::lock_guard<std::mutex> guard(SubscriptionLock());                                                         \
        s_##name = PluginEventHandler::Combine(s_##name, handler);                                                     \
    }                                                                                                                  \
    void PellucetManager::remove_##name(PluginEventHandler* handler)                                                   \
    {                                                                                                                  \
        InitializeClass<PellucetManager>();                                                                            \
        std::lock_guard<std::mutex> guard(SubscriptionLock());                                                         \
        s_##name = PluginEventHandler::Remove(s_##name, handler);                                                      \
    }
PELLUCET_MANAGER_EVENTS(PELLUCET_DEFINE_EVENT)
#undef PELLUCET_DEFINE_EVENT

scripthost::ManagedString* PellucetManager::registrationServiceKey = nullptr;
scripthost::ArrayOf<scripthost::ManagedString*>* PellucetManager::registrationServiceCategories = nullptr;
bool PellucetManager::sendDeviceIdentifier = false;
std::string PellucetManager::registrationAddressFormat = PellucetManager::kRegistrationAddressFormat;
scripthost::ManagedString* PellucetManager::s_DeviceToken = nullptr;

void RaiseDirect(PluginEventHandler* handler, const EventArguments& arguments)
{
    if (handler == nullptr)
        return;
    // The list object never changes: handlers that subscribe or unsubscribe affect later raises only.
    for (int32_t i = 0; i < handler->GetInvocationCount(); ++i)
    {
        auto* single = static_cast<PluginEventHandler*>(handler->GetInvocation(i));
        const scripthost::HostMethod* method = single->GetMethod();
        if (method == nullptr)
            continue;
        void* pointers[EventArguments::kMaxCount] = {arguments.pointers[0], arguments.pointers[1]};
        scripthost::ManagedObject* exception = nullptr;
        scripthost::Invoke(method, method->isStatic ? nullptr : single->m_Target,
                           arguments.count > 0 ? pointers : nullptr, &exception);
        if (exception != nullptr)
            scripthost::Raise(static_cast<scripthost::Exception*>(exception));
    }
}

scripthost::ManagedString* PellucetManager::get_deviceToken()
{
    InitializeClass<PellucetManager>();
    return s_DeviceToken;
}

std::vector<std::u16string> PellucetManager::SplitTwoTexts(const std::u16string& text)
{
    const std::u16string separator = u"|||";
    std::vector<std::u16string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::u16string::npos; from = at + separator.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::string PellucetManager::RegistrationAddress()
{
    const std::string device =
        sendDeviceIdentifier ? Utf8(ZorvaEngine::SystemInfo::get_deviceUniqueIdentifier()) : std::string();
    const std::string values[3] = {PercentEncode(Utf8(registrationServiceKey)), PercentEncode(device),
                                   PercentEncode(Utf8(s_DeviceToken))};
    std::string address;
    const std::string& format = registrationAddressFormat;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
            format[i + 1] <= '2')
        {
            address += values[format[i + 1] - '0'];
            i += 2;
        }
        else
            address += format[i];
    }
    if (registrationServiceCategories != nullptr && registrationServiceCategories->GetLength() > 0)
    {
        address += kCategoryPrefix;
        for (int32_t i = 0; i < registrationServiceCategories->GetLength(); ++i)
        {
            if (i > 0)
                address += kCategorySeparator;
            address += PercentEncode(Utf8((*registrationServiceCategories)[i]));
        }
    }
    return address;
}

// ---- Messages ----------------------------------------------------------------------------------------------------

void PellucetManager::dismissingViewController()
{
    RaiseDirect(s_dismissingViewControllerEvent);
}

void PellucetManager::imagePickerDidCancel(scripthost::ManagedString*)
{
    RaiseDirect(s_imagePickerDidCancelEvent);
}

void PellucetManager::imageSavedToDocuments(scripthost::ManagedString* path)
{
    RaiseDirectWith(s_imageSavedToDocumentsEvent, path);
}

void PellucetManager::saveImageToPhotoAlbumSucceeded(scripthost::ManagedString*)
{
    EventInvoker::Invoke(s_saveImageToPhotoAlbumSucceededEvent);
}

void PellucetManager::saveImageToPhotoAlbumFailed(scripthost::ManagedString* error)
{
    EventInvoker::Invoke(s_saveImageToPhotoAlbumFailedEvent, error);
}

void PellucetManager::alertViewClickedButton(scripthost::ManagedString* buttonTitle)
{
    RaiseDirectWith(s_alertViewClickedButtonEvent, buttonTitle);
}

void PellucetManager::alertPromptCancelled(scripthost::ManagedString*)
{
    RaiseDirect(s_alertPromptCancelledEvent);
}

void PellucetManager::alertPromptEnteredText(scripthost::ManagedString* text)
{
    const std::vector<std::u16string> parts = SplitTwoTexts(text != nullptr ? text->text : std::u16string());
    if (parts.size() == 1)
        RaiseDirectWith(s_alertPromptEnteredTextEvent, scripthost::NewStringFromUtf16(parts[0]));
    else if (parts.size() == 2 && s_alertPromptEnteredTwoTextsEvent != nullptr)
    {
        scripthost::ManagedString* first = scripthost::NewStringFromUtf16(parts[0]);
        scripthost::ManagedString* second = scripthost::NewStringFromUtf16(parts[1]);
        EventArguments arguments;
        arguments.Add(first);
        arguments.Add(second);
        RaiseDirect(s_alertPromptEnteredTwoTextsEvent, arguments);
    }
}

void PellucetManager::remoteRegistrationDidSucceed(scripthost::ManagedString* deviceToken)
{
    s_DeviceToken = deviceToken;
    RaiseDirectWith(s_remoteRegistrationDidSucceedEvent, deviceToken);
    if (registrationServiceKey != nullptr)
        StartCoroutine(RegisterWithRegistrationService());
}

void PellucetManager::remoteRegistrationDidFail(scripthost::ManagedString* error)
{
    RaiseDirectWith(s_remoteRegistrationDidFailEvent, error);
}

void PellucetManager::pushServiceRegistrationDidSucceed(scripthost::ManagedString*)
{
    RaiseDirect(s_pushServiceRegistrationDidSucceedEvent);
}

void PellucetManager::pushServiceRegistrationDidFail(scripthost::ManagedString* error)
{
    RaiseDirectWith(s_pushServiceRegistrationDidFailEvent, error);
}

void PellucetManager::remoteNotificationWasReceived(scripthost::ManagedString* json)
{
    RaiseDirectWith(s_remoteNotificationWasReceivedEvent, DecodePayload("remoteNotificationWasReceived", json));
}

void PellucetManager::remoteNotificationWasReceivedAtLaunch(scripthost::ManagedString* json)
{
    RaiseDirectWith(s_remoteNotificationWasReceivedAtLaunchEvent,
                    DecodePayload("remoteNotificationWasReceivedAtLaunch", json));
}

void PellucetManager::localNotificationWasReceived(scripthost::ManagedString* json)
{
    EventInvoker::Invoke(s_localNotificationWasReceivedEvent, DecodePayload("localNotificationWasReceived", json));
}

void PellucetManager::localNotificationWasReceivedAtLaunch(scripthost::ManagedString* json)
{
    EventInvoker::Invoke(s_localNotificationWasReceivedAtLaunchEvent,
                         DecodePayload("localNotificationWasReceivedAtLaunch", json));
}

void PellucetManager::mailComposerFinishedWithResult(scripthost::ManagedString* result)
{
    RaiseDirectWith(s_mailComposerFinishedWithResultEvent, result);
}

void PellucetManager::smsComposerFinishedWithResult(scripthost::ManagedString* result)
{
    RaiseDirectWith(s_smsComposerFinishedWithResultEvent, result);
}

// ---- Coroutines ----------------------------------------------------------------------------------------------------

scripthost::ManagedObject* PellucetManager::TextureFromFileAtPath(scripthost::ManagedString* path,
                                                                  PluginEventHandler* onLoaded,
                                                                  PluginEventHandler* onError)
{
    InitializeClass<PellucetManager>();
    auto* body = scripthost::Heap::New<TextureFromFileCoroutine>(&scripthost::ClassOf<TextureFromFileCoroutine>());
    body->path = path;
    body->onLoaded = onLoaded;
    body->onError = onError;
    return body;
}

scripthost::ManagedObject* PellucetManager::RegisterWithRegistrationService()
{
    InitializeClass<PellucetManager>();
    return scripthost::Heap::New<RegistrationCoroutine>(&scripthost::ClassOf<RegistrationCoroutine>());
}

void PellucetManager::ResetForTests()
{
#define PELLUCET_RESET_EVENT(name) s_##name = nullptr;
    PELLUCET_MANAGER_EVENTS(PELLUCET_RESET_EVENT)
#undef PELLUCET_RESET_EVENT
    s_DeviceToken = nullptr;
    registrationServiceKey = nullptr;
    registrationServiceCategories = nullptr;
    sendDeviceIdentifier = false;
    registrationAddressFormat = kRegistrationAddressFormat;
}

void PellucetManager::DeclareScriptMembers(scripthost::ClassBuilder<PellucetManager>& c)
{
    using P = PellucetManager;
#define PELLUCET_EVENT_MEMBERS(name)                                                                                   \
    c.Field<&P::s_##name>(#name, scripthost::kFieldPrivate)                                                            \
        .Method<&P::add_##name>("add_" #name)                                                                          \
        .Method<&P::remove_##name>("remove_" #name);
    PELLUCET_MANAGER_EVENTS(PELLUCET_EVENT_MEMBERS)
#undef PELLUCET_EVENT_MEMBERS
    c.Field<&P::registrationServiceKey>("registrationServiceKey")
        .Field<&P::registrationServiceCategories>("registrationServiceCategories")
        .Field<&P::s_DeviceToken>("<deviceToken>k__BackingField", scripthost::kFieldPrivate)
        .Method<&P::get_deviceToken>("get_deviceToken")
        .Method<&P::dismissingViewController>("dismissingViewController")
        .Method<&P::imagePickerDidCancel>("imagePickerDidCancel")
        .Method<&P::imageSavedToDocuments>("imageSavedToDocuments")
        .Method<&P::saveImageToPhotoAlbumSucceeded>("saveImageToPhotoAlbumSucceeded")
        .Method<&P::saveImageToPhotoAlbumFailed>("saveImageToPhotoAlbumFailed")
        .Method<&P::alertViewClickedButton>("alertViewClickedButton")
        .Method<&P::alertPromptCancelled>("alertPromptCancelled")
        .Method<&P::alertPromptEnteredText>("alertPromptEnteredText")
        .Method<&P::remoteRegistrationDidSucceed>("remoteRegistrationDidSucceed")
        .Method<&P::remoteRegistrationDidFail>("remoteRegistrationDidFail")
        .Method<&P::pushServiceRegistrationDidSucceed>("pushServiceRegistrationDidSucceed")
        .Method<&P::pushServiceRegistrationDidFail>("pushServiceRegistrationDidFail")
        .Method<&P::remoteNotificationWasReceived>("remoteNotificationWasReceived")
        .Method<&P::remoteNotificationWasReceivedAtLaunch>("remoteNotificationWasReceivedAtLaunch")
        .Method<&P::localNotificationWasReceived>("localNotificationWasReceived")
        .Method<&P::localNotificationWasReceivedAtLaunch>("localNotificationWasReceivedAtLaunch")
        .Method<&P::mailComposerFinishedWithResult>("mailComposerFinishedWithResult")
        .Method<&P::smsComposerFinishedWithResult>("smsComposerFinishedWithResult")
        .Method<&P::TextureFromFileAtPath>("TextureFromFileAtPath")
        .Method<&P::RegisterWithRegistrationService>("RegisterWithRegistrationService");
}

void DeclarePellucetManagerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PellucetManager>();
    m.Class<TextureFromFileCoroutine>();
    m.Class<RegistrationCoroutine>();
}
