#pragma once
// The ads and marketing plugin's native side: an in-process fake of the outside service's SDK behind the
// plugin's C entry points (BrandrelEntryPoints.h). It never touches the network; it answers every request
// with the messages the script-side manager expects, addressed to "BrandrelManager", through the message sink
// (the shell sets it to ZorvaSendMessage; with no sink the messages are dropped).
//
// - init stores the application's token and secret for the later requests. Empty texts (as the game's
//   start-up component passes them: shipped data holds no credentials) take the configured ones, read from
//   the environment or the settings file (CredentialsFromConfiguration). Both stay in memory only and appear
//   in no log line or message. Requests without both log kInitRequiredMessage and send nothing; a content
//   request for a placement that has content then shows the service's notice in its place (ShownContent's
//   notice: the player learns that the content is not available), which goes with DismissContent without a
//   message, as the game never heard of it. An init that completes the credentials takes the notices away.
// - A content request (per placement, or for a content unit of a push notification) reuses the placement's
//   preloaded request once, else makes a new one; then it is sent: "contentRequestLoaded", and the content
//   shows ("contentWillDisplay", "contentDidDisplay") until it is dismissed (DismissContent: "contentDismissed"
//   with the dismiss type). A placement without content is dismissed at once ("NoContentTriggeredDismiss").
// - Offline (Settings::offline) every request answers its failure message with kOfflineError.
// - Push notifications (ReceivePushNotification) with a message and a content id offer the content, with an
//   address offer the address; each is opened only when its push setting is on, and an address only when
//   it is http or https. A notification that launched the application waits for the device token.
//
// Threads: the entry points may come from any thread; the state is behind one lock, and messages are posted
// after it is let go.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brandrel
{
// The object every answer is addressed to.
inline constexpr const char* kManagerObjectName = "BrandrelManager";
inline constexpr const char* kPluginVersion = "Brandrel 10.2.0 (in-process)";
inline constexpr const char* kInitRequiredMessage =
    "You must call init with your app token and secret before calling this method";
inline constexpr const char* kCustomEventDroppedMessage =
    "aborting tracking event. could not create dictionary from parsed data";
inline constexpr const char* kOfflineError = "The Internet connection appears to be offline.";
// The placement of content opened from a push notification.
inline constexpr const char* kPushNotificationPlacement = "PushNotification";
// The configuration's names.
inline constexpr const char* kTokenVariable = "ZORVA_BRANDREL_APP_TOKEN";
inline constexpr const char* kSecretVariable = "ZORVA_BRANDREL_APP_SECRET";
// In the per-user Library folder: a JSON object {"appToken": ..., "appSecret": ...}.
inline constexpr const char* kSettingsFileName = "Preferences/Brandrel.json";

// ZorvaSendMessage's form: (object name, method name, text).
using MessageSink = void (*)(const char* objectName, const char* methodName, const char* text);
void SetMessageSink(MessageSink sink);
MessageSink GetMessageSink();
// Where the native side's own log lines go (the shell sets the engine's console); null: standard error.
using LogSink = void (*)(const char* line);
void SetLogSink(LogSink sink);
// Opens an address outside the application (the shell's URL opening); null: the address is only recorded.
using UrlOpener = void (*)(const char* url);
void SetUrlOpener(UrlOpener opener);

struct Credentials
{
    std::string appToken;
    std::string appSecret;
    bool Complete() const { return !appToken.empty() && !appSecret.empty(); }
};

// The configured credentials: both environment variables when set and not empty, else the settings file's
// two members. A settings file that cannot be read is named in *problem (never its contents).
Credentials CredentialsFromConfiguration(const std::string& libraryFolder, std::string* problem = nullptr);

struct Settings
{
    // What init with empty texts takes.
    Credentials configured;
    // The placements the service has campaigns for; empty: every placement has content.
    std::set<std::string> placementsWithContent;
    // Placements the service has no content for (also when placementsWithContent names them).
    std::set<std::string> placementsWithoutContent;
    // The badge count the metadata request answers (0: no notification).
    int32_t badgeCount = 0;
    // Every request fails as without a connection.
    bool offline = false;
};

// A request as it was sent.
struct SentRequest
{
    int32_t id = 0;
    std::string placement;
    std::string contentUnitId;
    std::string messageId;
    bool showsOverlayImmediately = true;
    bool shouldAnimate = true;
    // The dimensions' JSON object text as applied ("" for none).
    std::string dimensions;
    bool fromPreload = false;
};

// Content on the screen, oldest first.
struct ShownContent
{
    int32_t requestId = 0;
    std::string placement;
    // The notice of a content request made without credentials (requestId 0): the unit is not available.
    bool notice = false;
};

class Service
{
  public:
    // The process's service, made on first use with default settings.
    static Service& Get();

    // Replaces the settings and forgets everything else: credentials, preloads, shown content, the push
    // settings (on again), the opt-out flag (tests, the shell's start).
    void Reset(Settings settings = Settings());

    // ---- The entry points' work ------------------------------------------------------------------------------
    std::string GetPluginVersion() const;
    void Init(const std::string& appToken, const std::string& appSecret);
    void RequestAppOpen();
    void SendContentRequest(const std::string& placement, bool showsOverlayImmediately, bool shouldAnimate,
                            const std::optional<std::string>& dimensionsJson);
    void SendContentRequestWithContentUnitID(const std::string& contentUnitId, const std::string& messageId,
                                             bool showsOverlayImmediately, bool shouldAnimate,
                                             const std::optional<std::string>& dimensionsJson);
    void PreloadContentRequest(const std::string& placement, const std::optional<std::string>& dimensionsJson);
    void SendMetadataRequest(const std::string& placement);
    bool GetOptOutStatus() const;
    void SetOptOutStatus(bool optOut);
    void ReportCustomEvent(const std::optional<std::string>& propertiesJson);
    void UnregisterForPushNotifications();
    void SetShouldOpenContentRequestsFromPushNotifications(bool value);
    void SetShouldOpenUrlsFromPushNotifications(bool value);

    // ---- What a test or the headless shell sees and does -----------------------------------------------------
    bool IsInitialized() const;
    std::vector<SentRequest> GetSentRequests() const;
    // The placements with a preloaded request waiting.
    std::vector<std::string> GetPreloadedPlacements() const;
    std::vector<ShownContent> GetShownContent() const;
    // The custom events' properties as reported (JSON object texts, "" for none).
    std::vector<std::string> GetReportedEvents() const;
    // Addresses opened from push notifications.
    std::vector<std::string> GetOpenedUrls() const;
    bool GetShouldOpenContentRequestsFromPushNotifications() const;
    bool GetShouldOpenUrlsFromPushNotifications() const;
    // The oldest shown content is dismissed: "contentDismissed" with its placement and the type. False when
    // none is shown.
    bool DismissContent(const std::string& dismissType = "NativeCloseButtonTriggeredDismiss");
    // The service unlocks a reward: "unlockedReward" with the quantity as decimal text.
    void UnlockReward(const std::string& name, int32_t quantity, const std::string& receipt);
    // The operating system's answer to the remote registration (hex text); a launch notification waiting for
    // it is handled now.
    void DeliverDeviceToken(const std::string& token);
    // A push notification's payload (a JSON object: "mi" and "ci" for content, "url" for an address).
    void ReceivePushNotification(const std::string& payloadJson, bool atLaunch);

  private:
    struct Post
    {
        std::string method;
        std::string text;
    };
    using Posts = std::vector<Post>;
    static void Send(const Posts& posts);
    // Under the lock: whether requests may go out (else the log line).
    bool Ready(const char* operation) const;
    void Show(SentRequest request, Posts& posts);
    void HandleNotification(const std::string& payloadJson, Posts& posts, std::vector<std::string>& urlsToOpen);
    std::string DimensionsOf(const std::optional<std::string>& dimensionsJson) const;
    bool HasContent(const std::string& placement) const;
    // A notice for the placement is shown already (a second tap adds none).
    bool IsNoticeShown(const std::string& placement) const;

    mutable std::mutex m_Lock;
    Settings m_Settings;
    Credentials m_Credentials;
    std::map<std::string, SentRequest> m_Preloaded;
    std::vector<SentRequest> m_Sent;
    std::vector<ShownContent> m_Shown;
    std::vector<std::string> m_Events;
    std::vector<std::string> m_OpenedUrls;
    std::vector<std::string> m_WaitingLaunchNotifications;
    std::string m_DeviceToken;
    bool m_OptOut = false;
    bool m_OpenContentFromPush = true;
    bool m_OpenUrlsFromPush = true;
    int32_t m_NextRequestId = 1;
};
} // namespace brandrel
