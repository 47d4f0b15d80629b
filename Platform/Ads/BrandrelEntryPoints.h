#pragma once
// The ads and marketing plugin's 13 C entry points, as the script side declares them: UTF-8 strings (null
// allowed: a dimensions or properties text of null means none), one-byte booleans. The version is a new copy
// made with malloc that the caller frees. Each forwards to brandrel::Service::Get().

#include <cstdint>

extern "C"
{
    char* _brlGetPluginVersion();
    void _brlInit(const char* appToken, const char* appSecret);
    void _brlRequestAppOpen();
    void _brlSendContentRequest(const char* placementID, bool showsOverlayImmediately, bool shouldAnimate,
                                const char* dimensionsJson);
    void _brlSendContentRequestWithContentUnitID(const char* contentUnitID, const char* messageID,
                                                 bool showsOverlayImmediately, bool shouldAnimate,
                                                 const char* dimensionsJson);
    void _brlPreloadContentRequest(const char* placementID, const char* dimensionsJson);
    void _brlSendMetadataRequest(const char* placementID);
    bool _brlGetOptOutStatus();
    void _brlSetOptOutStatus(bool optOut);
    void _brlReportCustomEvent(const char* propertiesJson);
    void _brlUnregisterForPushNotifications();
    void _brlSetShouldOpenContentRequestsFromPushNotifications(bool value);
    void _brlSetShouldOpenUrlsFromPushNotifications(bool value);
}

namespace brandrel
{
struct EntryPoint
{
    const char* name;
    void (*function)();
};
// The 13 entries by name, in the plugin's declaration order.
const EntryPoint* GetEntryPoints(int32_t* outCount);
} // namespace brandrel
