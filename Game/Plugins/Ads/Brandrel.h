#pragma once
// Brandrel: the script side's entry to the ads and marketing plugin (the outside service's SDK). A static
// class without state; its first use makes the callback object (BrandrelManager::EnsureCreated). Every
// operation but registerForPushNotifications asks for the running platform first and calls its native entry
// only on the device (8); elsewhere it does nothing and answers its off-device value. A player started
// without the shell's entry table (engine tests, the tools) answers the same way. The service's answers
// arrive later as messages to BrandrelManager.
//
// Dimensions and properties cross as compact JSON text (CompactJson), null as null. init needs the
// application's token and secret; setOptOutStatus and getOptOutStatus need no init.

#include "Platform/ScriptHost/ManagedTypes.h"

#include <cstdint>

class PayloadMap;

class Brandrel
{
  public:
    using String = scripthost::ManagedString*;

    // Off the device.
    static constexpr const char* kOffDeviceVersion = "Brandrel plugin (not on the device)";
    // RegisterForRemoteNotificationTypes' bits: badge, sound and alert.
    static constexpr int32_t kPushNotificationTypes = 7;

    static String getPluginVersion();
    static void init(String appToken, String appSecret);
    static void requestAppOpen();
    static void sendContentRequest(String placementID, bool showsOverlayImmediately, bool shouldAnimate,
                                   PayloadMap* dimensions);
    static void sendContentRequestWithContentUnitID(String contentUnitID, String messageID,
                                                    bool showsOverlayImmediately, bool shouldAnimate,
                                                    PayloadMap* dimensions);
    static void preloadContentRequest(String placementID, PayloadMap* dimensions);
    static void sendMetadataRequest(String placementID);
    static bool getOptOutStatus();
    static void setOptOutStatus(bool value);
    static void reportCustomEvent(PayloadMap* properties);
    // Also off the device: asks the engine's notification services for badge, sound and alert.
    static void registerForPushNotifications();
    static void unregisterForPushNotifications();
    static void setShouldOpenContentRequestsFromPushNotifications(bool value);
    static void setShouldOpenUrlsFromPushNotifications(bool value);
};
