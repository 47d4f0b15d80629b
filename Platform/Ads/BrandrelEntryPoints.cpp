/*
 * Forwards plain C calls to the one brandrel::Service, turning C strings into C++ ones on the way
 * in and the version text into a C string on the way out. The forwarding functions keep no state
 * of their own. Answers to requests don't come back as return values: the service passes them to
 * its message sink on the calling thread, before the entry returns. GetEntryPoints offers the same
 * functions as a table for lookup by name.
 */
#include "Platform/Ads/BrandrelEntryPoints.h"

#include "Platform/Ads/BrandrelService.h"
#include "Platform/Core/PluginEntryText.h"

#include <optional>
#include <string>

namespace
{
using brandrel::Service;
using pluginentry::Copy;
using pluginentry::Entry;
using pluginentry::Text;

// Keeps null apart from an empty text. The service treats no value as nothing given, whereas an
// empty text is parsed as JSON, fails and is logged.
std::optional<std::string> OptionalText(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    return std::string(text);
}
} // namespace

extern "C"
{
    char* _brlGetPluginVersion()
    {
        // The service returns a temporary string, so a pointer into it would dangle once this
        // statement ends; the caller gets a copy instead.
        return Copy(Service::Get().GetPluginVersion());
    }

    void _brlInit(const char* appToken, const char* appSecret)
    {
        // Two empty texts make the service take the credentials from its settings; if just one is
        // empty, the pair is used as given and initialisation stays incomplete.
        Service::Get().Init(Text(appToken), Text(appSecret));
    }

    void _brlRequestAppOpen()
    {
        Service::Get().RequestAppOpen();
    }

    void _brlSendContentRequest(const char* placementID, bool showsOverlayImmediately, bool shouldAnimate,
                                const char* dimensionsJson)
    {
        Service::Get().SendContentRequest(Text(placementID), showsOverlayImmediately, shouldAnimate,
                                          OptionalText(dimensionsJson));
    }

    void _brlSendContentRequestWithContentUnitID(const char* contentUnitID, const char* messageID,
                                                 bool showsOverlayImmediately, bool shouldAnimate,
                                                 const char* dimensionsJson)
    {
        Service::Get().SendContentRequestWithContentUnitID(
            Text(contentUnitID), Text(messageID), showsOverlayImmediately, shouldAnimate, OptionalText(dimensionsJson));
    }

    void _brlPreloadContentRequest(const char* placementID, const char* dimensionsJson)
    {
        Service::Get().PreloadContentRequest(Text(placementID), OptionalText(dimensionsJson));
    }

    void _brlSendMetadataRequest(const char* placementID)
    {
        Service::Get().SendMetadataRequest(Text(placementID));
    }

    bool _brlGetOptOutStatus()
    {
        return Service::Get().GetOptOutStatus();
    }

    void _brlSetOptOutStatus(bool optOut)
    {
        Service::Get().SetOptOutStatus(optOut);
    }

    void _brlReportCustomEvent(const char* propertiesJson)
    {
        // Null properties report an event with an empty text, while an empty object is recorded as
        // {}.
        Service::Get().ReportCustomEvent(OptionalText(propertiesJson));
    }

    void _brlUnregisterForPushNotifications()
    {
        Service::Get().UnregisterForPushNotifications();
    }

    void _brlSetShouldOpenContentRequestsFromPushNotifications(bool value)
    {
        // The service reads this flag when it handles a notification, so a launch notification
        // still waiting for the device token follows the value set by then.
        Service::Get().SetShouldOpenContentRequestsFromPushNotifications(value);
    }

    void _brlSetShouldOpenUrlsFromPushNotifications(bool value)
    {
        Service::Get().SetShouldOpenUrlsFromPushNotifications(value);
    }
}

namespace brandrel
{
// The table is static, so the pointer stays valid for the whole run and must not be freed.
const EntryPoint* GetEntryPoints(int32_t* outCount)
{
    static const EntryPoint kEntries[] = {
        {"_brlGetPluginVersion", Entry(&_brlGetPluginVersion)},
        {"_brlInit", Entry(&_brlInit)},
        {"_brlRequestAppOpen", Entry(&_brlRequestAppOpen)},
        {"_brlSendContentRequest", Entry(&_brlSendContentRequest)},
        {"_brlSendContentRequestWithContentUnitID", Entry(&_brlSendContentRequestWithContentUnitID)},
        {"_brlPreloadContentRequest", Entry(&_brlPreloadContentRequest)},
        {"_brlSendMetadataRequest", Entry(&_brlSendMetadataRequest)},
        {"_brlGetOptOutStatus", Entry(&_brlGetOptOutStatus)},
        {"_brlSetOptOutStatus", Entry(&_brlSetOptOutStatus)},
        {"_brlReportCustomEvent", Entry(&_brlReportCustomEvent)},
        {"_brlUnregisterForPushNotifications", Entry(&_brlUnregisterForPushNotifications)},
        {"_brlSetShouldOpenContentRequestsFromPushNotifications",
         Entry(&_brlSetShouldOpenContentRequestsFromPushNotifications)},
        {"_brlSetShouldOpenUrlsFromPushNotifications", Entry(&_brlSetShouldOpenUrlsFromPushNotifications)},
    };
    // The count follows from the array itself, so a new row needs no second change here; a caller
    // that passes null just gets the table.
    if (outCount != nullptr)
        *outCount = static_cast<int32_t>(sizeof(kEntries) / sizeof(kEntries[0]));
    return kEntries;
}
} // namespace brandrel
