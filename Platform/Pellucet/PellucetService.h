#pragma once
// The device-utilities plugin's native side: an in-process service of ours behind the plugin's C entry
// points (PellucetEntryPoints.h). It keeps the settings the script side hands it (JPEG compression, scale
// factor, editing flag, popover point, push credentials, badge), and shows its alerts, prompts, web pages,
// composers and photo pickers as pending views. The shell draws a pending web page over its window
// (PellucetWebPageScreen.h) and its "Close" closes it; the others are drawn by no one: a test or a headless
// script line answers the oldest pending view of its kind. The answers go back as the messages the
// script-side manager expects, in the order the device sends them, through the message sink (the shell sets
// it to ZorvaSendMessage; with no sink the messages are dropped).
//
// Files: picked photos are written as "<new identifier>.jpg" in the documents folder (only names the service
// makes itself); the review prompt's counters live in the standard user defaults, so they survive a restart.
//
// Threads: the entry points and the answers may come from any thread; the state is behind one lock, and
// messages are posted after it is let go.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pellucet
{
// The object every answer is addressed to.
inline constexpr const char* kManagerObjectName = "PellucetManager";

// ZorvaSendMessage's form: (object name, method name, text).
using MessageSink = void (*)(const char* objectName, const char* methodName, const char* text);
void SetMessageSink(MessageSink sink);
MessageSink GetMessageSink();
// Where the native side's own log lines go (the shell sets the engine's console); null: standard error.
using LogSink = void (*)(const char* line);
void SetLogSink(LogSink sink);

enum class ViewKind : int
{
    kAlert = 0, // plain alerts and both review prompts: buttons
    kPrompt,    // one- or two-field text prompts: "Cancel" (0) and "OK" (1)
    kWebPage,   // the full-screen web page
    kMailComposer,
    kSmsComposer,
    kPhotoPicker, // the camera, the library or the choice between them
};

// What a pending view shows. Fields a kind does not use stay empty.
struct PendingView
{
    ViewKind kind = ViewKind::kAlert;
    int32_t id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;      // alerts and prompts, in index order
    std::vector<std::string> placeholders; // prompts: one or two fields
    bool autocorrect = false;
    std::string url; // web page
    bool showControls = false;
    std::string to, subject, body; // composers (to: mail only)
    bool isHtml = false;
    std::vector<uint8_t> attachment; // mail: the raw attachment
    std::string mimeType, attachmentName;
    std::vector<std::string> recipients; // text messages
    int32_t photoSource = 2;             // picker: 0 camera, 1 library, 2 the user's choice
    int32_t maxPhotoCount = 1;           // picker: 1 for a single photo
    // The review prompt's alerts: which one (0 none, 1 the counted prompt, 2 the immediate one) and the
    // store identifier its confirming button opens.
    int32_t reviewKind = 0;
    std::string storeAppId;
};

// An activity view: the plain spinner, or the bezel one with a label (and an image).
struct ActivityView
{
    bool bezel = false;
    std::string label;
    std::string imagePath;
};

// The push service's device registration: one HTTPS PUT. The transport answers the HTTP status, or an
// error text when no answer came (status 0). Credentials travel only in the Authorization header.
struct PushRequest
{
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};
struct PushResponse
{
    int32_t status = 0;
    std::string statusText; // the status line's reason, or the connection's error
};
class PushTransport
{
  public:
    virtual ~PushTransport() = default;
    virtual PushResponse Put(const PushRequest& request) = 0;
};

// The default transport: an in-process push service that never touches the network. It answers the
// configured status (200 unless told otherwise) and keeps the requests it saw.
class InProcessPushService : public PushTransport
{
  public:
    PushResponse Put(const PushRequest& request) override;
    void SetAnswer(int32_t status, std::string statusText);
    std::vector<PushRequest> TakeRequests();

  private:
    std::mutex m_Lock;
    int32_t m_Status = 200;
    std::string m_StatusText = "OK";
    std::vector<PushRequest> m_Requests;
};

struct Settings
{
    // Where picked photos go; empty: the application's documents folder.
    std::string documentsFolder;
    // The answers of the device's queries.
    bool canOpenUrls = true;
    bool emailAvailable = true;
    bool smsAvailable = true;
    bool hasCamera = false;
    // The application delegate's push additions: without them push registration logs and does nothing.
    bool pushAdditions = true;
    // Whether the user allowed notifications (push registration goes on only then).
    bool notificationsEnabled = true;
    // A picked image larger than this (pixels, either side) is shrunk to fit before the scale factor applies.
    float maximumImageSide = 1024.0f;
    // The push service's base address; only an https:// address is used.
    std::string pushServiceAddress = "https://push.tumblecrest.invalid";
    // Null: the in-process push service.
    std::shared_ptr<PushTransport> pushTransport;
    // The device's status-bar orientation (1 portrait).
    int32_t statusBarOrientation = 1;
};

class Service
{
  public:
    // The process's service, made on first use with default settings.
    static Service& Get();

    // Replaces the settings and forgets every pending view and native-side setting (tests, the shell's start).
    void Reset(Settings settings = Settings());
    Settings GetSettings() const;
    InProcessPushService& GetInProcessPushService() { return m_InProcessPush; }

    // ---- The entry points' work (see PellucetEntryPoints.h for the argument forms) ---------------------------
    bool CanOpenUrl(const std::string& url) const;
    std::optional<std::string> CurrentLanguage() const;
    std::optional<std::string> LocaleObjectForKey(bool autoUpdating, const std::string& key) const;
    std::string LocalizedString(const std::string& key, const std::string& defaultValue) const;
    void ShowAlert(const std::string& title, const std::string& message, const std::string& buttonsJson);
    void ShowPrompt(const std::string& title, const std::string& message, std::vector<std::string> placeholders,
                    bool autocorrect);
    void ShowWebPage(const std::string& url, bool showControls);
    bool IsEmailAvailable() const;
    bool IsSmsAvailable() const;
    void ShowMailComposer(PendingView composer);
    void ShowSmsComposer(const std::string& recipientsJson, const std::string& body);
    void ShowActivityView(ActivityView view);
    void HideActivityView();
    void AskForReview(int32_t launchCount, float hoursBetweenPrompts, const std::string& title,
                      const std::string& message, const std::string& storeAppId);
    void AskForReviewImmediately(const std::string& title, const std::string& message, const std::string& storeAppId);
    void OpenAppStoreReviewPage(const std::string& storeAppId);
    void SetPopoverPoint(float x, float y);
    void PromptForPhoto(float scaledToSize, int32_t type, float jpegCompression, bool allowsEditing);
    void PromptForMultiplePhotos(int32_t maxCount, float scaledToSize, float jpegCompression);
    void ResizeImageAtPath(const std::string& path, float width, float height);
    std::string GetImageSize(const std::string& path) const;
    void SaveImageToPhotoAlbum(const std::string& path);
    void SetPushServiceCredentials(const std::string& appKey, const std::string& appSecret, const std::string& alias);
    void RegisterForRemoteNotifications(int32_t types);
    int32_t GetEnabledRemoteNotificationTypes() const;
    int32_t GetBadgeCount() const;
    void SetBadgeCount(int32_t count);
    int32_t GetStatusBarOrientation() const;
    void InlineWebViewShow(int32_t x, int32_t y, int32_t width, int32_t height);
    void InlineWebViewClose();
    void InlineWebViewSetUrl(const std::string& url);
    void InlineWebViewSetFrame(int32_t x, int32_t y, int32_t width, int32_t height);
    std::string GetContacts(int32_t first, int64_t count) const;

    // ---- What a test or the headless shell sees and answers ------------------------------------------------
    std::vector<PendingView> GetPendingViews() const;
    std::vector<ActivityView> GetActivityViews() const;
    // The inline web view: shown, its address and its frame (x, y, width, height in points).
    struct InlineWebView
    {
        bool shown = false;
        std::string url;
        float frame[4] = {0, 0, 0, 0};
    };
    InlineWebView GetInlineWebView() const;
    // Addresses the service opened outside the application (the store's review page).
    std::vector<std::string> GetOpenedUrls() const;
    // Images saved to the photo album (their paths).
    std::vector<std::string> GetPhotoAlbum() const;
    struct NativeSettings
    {
        float jpegCompression = 0.8f;
        float scaleFactor = 1.0f;
        bool allowsEditing = false;
        float popoverX = 0, popoverY = 0;
        bool hasPushCredentials = false;
        std::optional<std::string> pushAlias;
        int32_t registeredTypes = 0;
    };
    NativeSettings GetNativeSettings() const;

    // Each answers the oldest pending view of the kinds it names; false when there is none.
    // An alert's or a prompt's button: alertViewClickedButton with its title, then the prompt's own message
    // (button 0 cancels, any other confirms with the texts), then the review prompt's effect.
    bool PressButton(int32_t index, const std::vector<std::string>& texts = {});
    // The web page or a composer closes: dismissingViewController, then a composer's result message (mail:
    // 0 cancelled, 1 saved, 2 sent, 3 failed; text messages: 0 cancelled, 1 sent, 2 failed; other codes
    // send the empty text).
    bool CloseView(int32_t resultCode = 0);
    // The same for the pending web page or composer with that id (the one a shown view's close button belongs
    // to); false when no such view is pending.
    bool CloseViewWithId(int32_t id, int32_t resultCode = 0);
    // The picker returns the images of these files (PNG or JPEG): dismissingViewController, then one
    // imageSavedToDocuments per image written; no images (or none decoded) is a cancel.
    bool PickPhotos(const std::vector<std::string>& imageFiles);
    bool CancelPhotoPicker();
    // The operating system's answers to the remote registration.
    void DeliverDeviceToken(const std::vector<uint8_t>& token);
    void FailRemoteRegistration(const std::string& error);
    // A notification's payload (a JSON object text) while running or at launch, remote or local.
    void ReceiveNotification(bool remote, bool atLaunch, const std::string& payloadJson);

  private:
    struct Post
    {
        std::string method;
        std::string text;
    };
    using Posts = std::vector<Post>;
    static void Send(const Posts& posts);
    int32_t AddView(PendingView view);
    bool TakeOldest(bool (*matches)(ViewKind), PendingView& out);
    static void SendClosed(const PendingView& view, int32_t resultCode);
    void ReviewButton(const PendingView& view, int32_t index);
    void OpenReviewPage(const std::string& storeAppId);
    void WritePickedImages(const std::vector<std::string>& imageFiles, Posts& posts);
    std::string DocumentsFolder() const;

    mutable std::mutex m_Lock;
    Settings m_Settings;
    InProcessPushService m_InProcessPush;
    std::vector<PendingView> m_Views;
    std::vector<ActivityView> m_Activity;
    InlineWebView m_Inline;
    std::vector<std::string> m_OpenedUrls;
    std::vector<std::string> m_Album;
    NativeSettings m_Native;
    std::string m_PushKey, m_PushSecret;
    int32_t m_Badge = 0;
    int32_t m_NextViewId = 1;
    // The counted review prompt's arguments, kept for its button.
    float m_ReviewHours = 0.0f;
};

// The review prompt's persisted keys.
inline constexpr const char* kReviewNeverKey = "RTADontAskAgain";
inline constexpr const char* kReviewLastVersionKey = "RTALastReviewedVersion";
inline constexpr const char* kReviewLaunchCountKey = "RTATimesLaunchedSinceAsked";
inline constexpr const char* kReviewNextTimeKey = "RTANextTimeToAsk";
} // namespace pellucet
