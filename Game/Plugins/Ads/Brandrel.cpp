/*
 * Forwards ads and push notification calls to native entries that are looked up by name. Nearly
 * all operations first pass through AdsEntryReachable, which makes the callback object and tells
 * whether the entry can be called; if not, the call is dropped or a fixed answer returned. Strings
 * and dictionaries are converted to temporary UTF-8 text for the length of one native call, and no
 * setting is stored on this side.
 */
#include "Game/Plugins/Ads/Brandrel.h"

#include "Game/Plugins/Ads/BrandrelManager.h"
#include "Game/Plugins/Json/CompactJson.h"
#include "Game/Plugins/Json/PayloadMap.h"
#include "Game/Plugins/PluginNativeText.h"
#include "Game/Plugins/PluginPlatform.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"

#include <optional>
#include <string>

namespace
{
using scripthost::InternalCallSite;
using String = scripthost::ManagedString*;
using Utf8Argument = plugins::NativeTextArgument;

// Each site ties an entry's name to the signature it is called with. The reachability test uses
// the name of the same site, so an operation must test the very site it calls.
const InternalCallSite<char*()> s_BrlGetPluginVersion("_brlGetPluginVersion");
const InternalCallSite<void(const char*, const char*)> s_BrlInit("_brlInit");
const InternalCallSite<void()> s_BrlRequestAppOpen("_brlRequestAppOpen");
const InternalCallSite<void(const char*, bool, bool, const char*)> s_BrlSendContentRequest("_brlSendContentRequest");
const InternalCallSite<void(const char*, const char*, bool, bool, const char*)>
    s_BrlSendContentRequestWithContentUnitID("_brlSendContentRequestWithContentUnitID");
const InternalCallSite<void(const char*, const char*)> s_BrlPreloadContentRequest("_brlPreloadContentRequest");
const InternalCallSite<void(const char*)> s_BrlSendMetadataRequest("_brlSendMetadataRequest");
const InternalCallSite<bool()> s_BrlGetOptOutStatus("_brlGetOptOutStatus");
const InternalCallSite<void(bool)> s_BrlSetOptOutStatus("_brlSetOptOutStatus");
const InternalCallSite<void(const char*)> s_BrlReportCustomEvent("_brlReportCustomEvent");
const InternalCallSite<void()> s_BrlUnregisterForPushNotifications("_brlUnregisterForPushNotifications");
const InternalCallSite<void(bool)>
    s_BrlSetShouldOpenContentRequestsFromPushNotifications("_brlSetShouldOpenContentRequestsFromPushNotifications");
const InternalCallSite<void(bool)>
    s_BrlSetShouldOpenUrlsFromPushNotifications("_brlSetShouldOpenUrlsFromPushNotifications");

// The binding's first use makes the callback object; then whether the entry can be called: on the device,
// and with the shell's entry table registered.
template <class Site> bool AdsEntryReachable(const Site& site)
{
    // Comes before the platform test, so the callback object is made off the device too.
    BrandrelManager::EnsureCreated();
    // The platform is tested first, so off the device the entry table is not searched.
    return plugins::OnDevicePlatform() && scripthost::LookupInternalCall(site.GetName()) != nullptr;
}

// A dictionary as the native side takes it: its compact JSON text, null kept as null.
class AdsJsonArgument
{
  public:
    explicit AdsJsonArgument(PayloadMap* map)
    {
        // A missing map and a map without a dictionary both leave the text unset, and get() then
        // answers null.
        if (map == nullptr || map->dictionary == nullptr)
            return;
        m_Text = scripthost::Utf16ToUtf8(EncodeJsonText(JsonValue(map->dictionary)));
    }
    // The pointer refers to this object's own string and is valid only while the object lives.
    const char* get() const { return m_Text ? m_Text->c_str() : nullptr; }

  private:
    // Optional, so that no dictionary stays distinct from a text that happens to be empty.
    std::optional<std::string> m_Text;
};
} // namespace

String Brandrel::getPluginVersion()
{
    // The fallback is a new managed string, so callers get text rather than null when the entry is
    // out of reach.
    if (!AdsEntryReachable(s_BrlGetPluginVersion))
        return scripthost::NewStringFromUtf8(kOffDeviceVersion);
    return plugins::TakeNativeString(s_BrlGetPluginVersion());
}

void Brandrel::init(String appToken, String appSecret)
{
    // The temporary arguments live until the end of the full call expression, so the pointers hold
    // during the call and no longer. Native code that needs the text later has to copy it. The
    // other calls with text arguments rely on the same rule.
    if (AdsEntryReachable(s_BrlInit))
        s_BrlInit(Utf8Argument(appToken).get(), Utf8Argument(appSecret).get());
}

void Brandrel::requestAppOpen()
{
    if (AdsEntryReachable(s_BrlRequestAppOpen))
        s_BrlRequestAppOpen();
}

void Brandrel::sendContentRequest(String placementID, bool showsOverlayImmediately, bool shouldAnimate,
                                  PayloadMap* dimensions)
{
    // The dictionary is encoded only inside the branch, so an unreachable entry costs no JSON
    // work.
    if (AdsEntryReachable(s_BrlSendContentRequest))
        s_BrlSendContentRequest(Utf8Argument(placementID).get(), showsOverlayImmediately, shouldAnimate,
                                AdsJsonArgument(dimensions).get());
}

void Brandrel::sendContentRequestWithContentUnitID(String contentUnitID, String messageID, bool showsOverlayImmediately,
                                                   bool shouldAnimate, PayloadMap* dimensions)
{
    // The content unit comes before the message. Both are plain character pointers, so swapping
    // them would still compile.
    if (AdsEntryReachable(s_BrlSendContentRequestWithContentUnitID))
        s_BrlSendContentRequestWithContentUnitID(Utf8Argument(contentUnitID).get(), Utf8Argument(messageID).get(),
                                                 showsOverlayImmediately, shouldAnimate,
                                                 AdsJsonArgument(dimensions).get());
}

void Brandrel::preloadContentRequest(String placementID, PayloadMap* dimensions)
{
    // Takes no overlay or animation flags, unlike sendContentRequest; only the placement and its
    // dimensions cross.
    if (AdsEntryReachable(s_BrlPreloadContentRequest))
        s_BrlPreloadContentRequest(Utf8Argument(placementID).get(), AdsJsonArgument(dimensions).get());
}

void Brandrel::sendMetadataRequest(String placementID)
{
    if (AdsEntryReachable(s_BrlSendMetadataRequest))
        s_BrlSendMetadataRequest(Utf8Argument(placementID).get());
}

bool Brandrel::getOptOutStatus()
{
    // An unreachable entry reads as false, which a caller can't tell from a real answer of not
    // opted out.
    return AdsEntryReachable(s_BrlGetOptOutStatus) && s_BrlGetOptOutStatus();
}

void Brandrel::setOptOutStatus(bool value)
{
    // When the entry is unreachable the value is dropped, so a later getOptOutStatus there still
    // answers false.
    if (AdsEntryReachable(s_BrlSetOptOutStatus))
        s_BrlSetOptOutStatus(value);
}

void Brandrel::reportCustomEvent(PayloadMap* properties)
{
    // Null properties do not stop the event: the entry is still called, with a null pointer.
    if (AdsEntryReachable(s_BrlReportCustomEvent))
        s_BrlReportCustomEvent(AdsJsonArgument(properties).get());
}

void Brandrel::registerForPushNotifications()
{
    // Called directly because this path skips AdsEntryReachable, which otherwise makes the
    // callback object.
    BrandrelManager::EnsureCreated();
    ZorvaEngine::NotificationServices::RegisterForRemoteNotificationTypes(kPushNotificationTypes);
}

void Brandrel::unregisterForPushNotifications()
{
    // Unlike registering, this goes through a native entry, so off the device it does no more than
    // make the callback object.
    if (AdsEntryReachable(s_BrlUnregisterForPushNotifications))
        s_BrlUnregisterForPushNotifications();
}

void Brandrel::setShouldOpenContentRequestsFromPushNotifications(bool value)
{
    // Passed straight on with no copy kept, so a value set while the entry is unreachable is not
    // sent later. The same holds for the URL setting below.
    if (AdsEntryReachable(s_BrlSetShouldOpenContentRequestsFromPushNotifications))
        s_BrlSetShouldOpenContentRequestsFromPushNotifications(value);
}

void Brandrel::setShouldOpenUrlsFromPushNotifications(bool value)
{
    if (AdsEntryReachable(s_BrlSetShouldOpenUrlsFromPushNotifications))
        s_BrlSetShouldOpenUrlsFromPushNotifications(value);
}
