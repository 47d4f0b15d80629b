/*
 * Plays the device's side of a plugin: calls put up views, change settings or register for push,
 * and answers go out as method and text pairs through a message sink. Alerts, prompts, web pages,
 * composers and pickers wait in m_Views until a press, a close or a pick takes one out, and that
 * step builds the posts. The service's state is guarded by one mutex that is not recursive, so
 * methods hold it in short scopes and release it before they send, read or write pictures, or call
 * a push transport. The review prompt also keeps its counters in the user defaults.
 */
#include "Platform/Pellucet/PellucetService.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Core/PropertyList.h"
#include "Platform/Device/UserDefaults.h"
#include "Platform/Pellucet/PellucetImages.h"
#include "Platform/Pellucet/PellucetText.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <system_error>

namespace pellucet
{
namespace
{
// Both sinks are atomic and stand outside the service's lock, so they can be changed while another
// thread sends or logs. Service::Reset leaves them as they are.
std::atomic<MessageSink> g_Sink{nullptr};
std::atomic<LogSink> g_LogSink{nullptr};

// The device's alert and picker texts.
constexpr const char* kPromptCancel = "Cancel";
constexpr const char* kPromptConfirm = "OK";
constexpr const char* kReviewRemind = "Remind me later";
constexpr const char* kReviewRate = "Yes, rate it!";
constexpr const char* kReviewNever = "Don't ask again";
constexpr const char* kReviewImmediateCancel = "Cancel";
constexpr const char* kReviewImmediateConfirm = "OK!";
// The store's review page of an application identifier.
constexpr const char* kReviewPageFormat =
    "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=";

// Indexed by the result code given to CloseView, so the order is part of the contract. The two
// tables differ: code 2 is "Sent" for mail but "Failed" for a text message.
const char* const kMailResults[] = {"Cancelled", "Saved", "Sent", "Failed"};
const char* const kSmsResults[] = {"Cancelled", "Sent", "Failed"};

void Log(const std::string& line)
{
    if (LogSink sink = g_LogSink.load())
        sink(line.c_str());
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

std::string BuildVersion()
{
    // A property list without the version gives an empty string, not an error.
    return PropertyList::ReadFile(GetBundlePath() + "/Info.plist").GetString("CFBundleVersion").value_or("");
}

// A new identifier in the usual 8-4-4-4-12 hexadecimal form (version 4, random).
std::string NewIdentifier()
{
    static std::mutex lock;
    static std::mt19937_64 generator{std::random_device{}()};
    uint64_t high = 0;
    uint64_t low = 0;
    {
        // The generator is shared by the threads and is not thread-safe by itself; one lock covers
        // both draws.
        std::lock_guard<std::mutex> guard(lock);
        high = generator();
        low = generator();
    }
    // Puts the version digit 4 at the front of the third group: low bits 1234 become 4234.
    high = (high & ~0xF000ull) | 0x4000ull;
    // Sets the top two bits to binary 10, so the fourth group starts with 8, 9, A or B. A leading
    // F (1111) becomes B (1011).
    low = (low & ~(0x3ull << 62)) | (0x2ull << 62);
    char text[40];
    // The text is 32 digits and 4 hyphens, 37 bytes with the terminator, which fits the buffer.
    std::snprintf(text, sizeof(text), "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

// The kinds that PressButton answers. This test, IsClosable and IsPicker split the waiting views
// by the call that may take them, so a new kind needs a place in one of them or it stays in the
// queue until Reset.
bool IsAlertLike(ViewKind kind)
{
    return kind == ViewKind::kAlert || kind == ViewKind::kPrompt;
}

bool IsClosable(ViewKind kind)
{
    return kind == ViewKind::kWebPage || kind == ViewKind::kMailComposer || kind == ViewKind::kSmsComposer;
}

bool IsPicker(ViewKind kind)
{
    return kind == ViewKind::kPhotoPicker;
}

// The user's locale from the environment ("fr_CA.UTF-8" -> language "fr", country "CA").
std::string LocaleName()
{
    // Checked from the strongest to the weakest, as POSIX ranks them. An unset or empty variable
    // falls through to the next one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0')
        {
            std::string text = value;
            // Cuts the character set and the modifier: "de_DE@euro" becomes "de_DE".
            text = text.substr(0, text.find_first_of(".@"));
            // "C" and "POSIX" name no language, so the search goes on; "C.UTF-8" gets here too,
            // because its ending is already cut.
            if (text != "C" && text != "POSIX")
                return text;
        }
    }
    return "en_US";
}

int64_t IntegerDefault(const char* key, int64_t fallback)
{
    const std::optional<UserDefaultsValue> value = GetStandardUserDefaults().ObjectForKey(key);
    // A stored value of another type counts as absent, so a string under the key gives the
    // fallback.
    return value && value->IsNumber() ? value->AsInt64() : fallback;
}

} // namespace

void SetMessageSink(MessageSink sink)
{
    g_Sink.store(sink);
}

MessageSink GetMessageSink()
{
    return g_Sink.load();
}

void SetLogSink(LogSink sink)
{
    g_LogSink.store(sink);
}

// ---- The in-process push service -----------------------------------------------------------------------------

PushResponse InProcessPushService::Put(const PushRequest& request)
{
    // This lock is the push service's own, separate from the one in Service. Reset takes it while
    // holding the service's lock, so code in this class must not call back into Service under it.
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Requests.push_back(request);
    return PushResponse{m_Status, m_StatusText};
}

void InProcessPushService::SetAnswer(int32_t status, std::string statusText)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Status = status;
    m_StatusText = std::move(statusText);
}

std::vector<PushRequest> InProcessPushService::TakeRequests()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // The swap empties the list and hands it over in one step, so each recorded request is
    // returned once.
    std::vector<PushRequest> taken;
    taken.swap(m_Requests);
    return taken;
}

// ---- The service ---------------------------------------------------------------------------------------------

Service& Service::Get()
{
    // Never destroyed: plugin threads may still answer while the process exits.
    static Service* service = new Service();
    return *service;
}

void Service::Reset(Settings settings)
{
    // Returns the state to its starting values under one lock, so other threads see either the old
    // state or the new. m_NextViewId is left out: ids go on counting, and an id kept from before a
    // reset does not match a view added after it. The user defaults are not touched either.
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Settings = std::move(settings);
    m_Views.clear();
    m_Activity.clear();
    m_Inline = InlineWebView();
    m_OpenedUrls.clear();
    m_Album.clear();
    m_Native = NativeSettings();
    m_PushKey.clear();
    m_PushSecret.clear();
    m_Badge = 0;
    m_ReviewHours = 0.0f;
    m_InProcessPush.TakeRequests();
    m_InProcessPush.SetAnswer(200, "OK");
}

Settings Service::GetSettings() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Settings;
}

void Service::Send(const Posts& posts)
{
    // Loaded once, so a whole batch goes to the same sink even if it is replaced meanwhile.
    // Without a sink the posts are dropped, not queued. Callers must not hold m_Lock here: a sink
    // that calls back into the service would deadlock.
    MessageSink sink = g_Sink.load();
    if (sink == nullptr)
        return;
    // The pointers belong to the posts and end with them, so a sink that needs the text later has
    // to copy it.
    for (const Post& post : posts)
        sink(kManagerObjectName, post.method.c_str(), post.text.c_str());
}

int32_t Service::AddView(PendingView view)
{
    // Views are appended, so the front of m_Views is the oldest; TakeOldest and PressButton rely
    // on that order. The id is given under the same lock, which keeps ids rising along the queue.
    std::lock_guard<std::mutex> guard(m_Lock);
    view.id = m_NextViewId++;
    m_Views.push_back(std::move(view));
    // Read back from the queue, because the parameter has been moved from.
    return m_Views.back().id;
}

bool Service::TakeOldest(bool (*matches)(ViewKind), PendingView& out)
{
    // Finding and removing happen under one lock, so two threads answering at once cannot both
    // take the same view. When nothing matches, out is left untouched.
    std::lock_guard<std::mutex> guard(m_Lock);
    for (auto it = m_Views.begin(); it != m_Views.end(); ++it)
    {
        if (matches(it->kind))
        {
            out = std::move(*it);
            m_Views.erase(it);
            return true;
        }
    }
    return false;
}

std::string Service::DocumentsFolder() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // Only names the folder; WritePickedImages creates it before writing.
    return m_Settings.documentsFolder.empty() ? GetDocumentsPath() : m_Settings.documentsFolder;
}

// ---- Queries -------------------------------------------------------------------------------------------------

bool Service::CanOpenUrl(const std::string& url) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // Only the presence of a colon is tested, not the scheme: "tel:1" is accepted when the setting
    // allows it, and a text without a colon is refused.
    return m_Settings.canOpenUrls && url.find(':') != std::string::npos;
}

std::optional<std::string> Service::CurrentLanguage() const
{
    const std::vector<std::string> languages = GetPreferredLanguagesFromEnvironment();
    if (languages.empty())
        return std::nullopt;
    return languages.front();
}

std::optional<std::string> Service::LocaleObjectForKey(bool, const std::string& key) const
{
    // Both locales read the same environment here: the auto-updating one only differs while settings change.
    const std::string locale = LocaleName();
    // For "fr_CA" this is 2, giving "fr" and "CA". For a bare "fr" it is npos: the language is
    // then the whole name, and the country key falls through to no answer.
    const size_t underscore = locale.find('_');
    if (key == "kCFLocaleIdentifierKey" || key == "localeIdentifier")
        return locale;
    if (key == "kCFLocaleLanguageCodeKey" || key == "languageCode")
        return locale.substr(0, underscore);
    if ((key == "kCFLocaleCountryCodeKey" || key == "countryCode") && underscore != std::string::npos)
        return locale.substr(underscore + 1);
    if (key == "kCFLocaleDecimalSeparatorKey" || key == "decimalSeparator")
        return std::string(".");
    return std::nullopt;
}

std::string Service::LocalizedString(const std::string&, const std::string& defaultValue) const
{
    // The bundle carries no localized string tables of the plugin: every key answers its default.
    return defaultValue;
}

bool Service::IsEmailAvailable() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Settings.emailAvailable;
}

bool Service::IsSmsAvailable() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Settings.smsAvailable;
}

std::string Service::GetImageSize(const std::string& path) const
{
    // Decodes the whole picture, not just its header, so a file with a readable size but broken
    // data also answers "0,0". A 640 x 480 picture gives "640,480".
    const std::optional<RgbaImage> image = ReadImageFile(path);
    if (!image)
        return "0,0";
    char text[64];
    std::snprintf(text, sizeof(text), "%.0f,%.0f", static_cast<double>(image->width),
                  static_cast<double>(image->height));
    return text;
}

int32_t Service::GetEnabledRemoteNotificationTypes() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // Three cases are kept apart: -1 means registration is not possible at all, 0 means the user
    // has notifications off, and otherwise the types last registered are returned.
    if (!m_Settings.pushAdditions)
        return -1;
    return m_Settings.notificationsEnabled ? m_Native.registeredTypes : 0;
}

int32_t Service::GetBadgeCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Badge;
}

void Service::SetBadgeCount(int32_t count)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Badge = count;
}

int32_t Service::GetStatusBarOrientation() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Settings.statusBarOrientation;
}

std::string Service::GetContacts(int32_t, int64_t) const
{
    // This platform has no address book to read.
    return "[]";
}

// ---- Alerts, prompts, web views, composers ---------------------------------------------------------------------

void Service::ShowAlert(const std::string& title, const std::string& message, const std::string& buttonsJson)
{
    PendingView view;
    view.kind = ViewKind::kAlert;
    view.title = title;
    view.message = message;
    if (std::optional<std::vector<std::string>> buttons = ParseStringArray(buttonsJson))
        view.buttons = std::move(*buttons);
    else
        Log("Pellucet: the alert's buttons are not a JSON array of strings: " + buttonsJson);
    AddView(std::move(view));
}

void Service::ShowPrompt(const std::string& title, const std::string& message, std::vector<std::string> placeholders,
                         bool autocorrect)
{
    PendingView view;
    view.kind = ViewKind::kPrompt;
    view.title = title;
    view.message = message;
    // Cancel has to stay at index 0: PressButton treats that index as the cancelled prompt and any
    // other as entered text.
    view.buttons = {kPromptCancel, kPromptConfirm};
    view.placeholders = std::move(placeholders);
    view.autocorrect = autocorrect;
    AddView(std::move(view));
}

void Service::ShowWebPage(const std::string& url, bool showControls)
{
    PendingView view;
    view.kind = ViewKind::kWebPage;
    view.url = url;
    view.showControls = showControls;
    AddView(std::move(view));
}

void Service::ShowMailComposer(PendingView composer)
{
    // The kind is set here whatever the caller filled in, and AddView sets the id; the other
    // fields pass through as given.
    composer.kind = ViewKind::kMailComposer;
    AddView(std::move(composer));
}

void Service::ShowSmsComposer(const std::string& recipientsJson, const std::string& body)
{
    PendingView view;
    view.kind = ViewKind::kSmsComposer;
    view.body = body;
    if (std::optional<std::vector<std::string>> recipients = ParseStringArray(recipientsJson))
        view.recipients = std::move(*recipients);
    AddView(std::move(view));
}

void Service::ShowActivityView(ActivityView view)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Activity.push_back(std::move(view));
}

void Service::HideActivityView()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Activity.clear();
}

void Service::InlineWebViewShow(int32_t x, int32_t y, int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // The address is left as it was, so showing again without a close in between moves the view
    // and keeps its page.
    m_Inline.shown = true;
    m_Inline.frame[0] = static_cast<float>(x);
    m_Inline.frame[1] = static_cast<float>(y);
    m_Inline.frame[2] = static_cast<float>(width);
    m_Inline.frame[3] = static_cast<float>(height);
}

void Service::InlineWebViewClose()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // Back to the defaults, address and frame included; a later show does not bring the old page
    // back.
    m_Inline = InlineWebView();
}

void Service::InlineWebViewSetUrl(const std::string& url)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // Ignored while the view is closed, so the order has to be show first, then the address.
    if (m_Inline.shown)
        m_Inline.url = url;
}

void Service::InlineWebViewSetFrame(int32_t x, int32_t y, int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_Inline.shown)
        return;
    m_Inline.frame[0] = static_cast<float>(x);
    m_Inline.frame[1] = static_cast<float>(y);
    m_Inline.frame[2] = static_cast<float>(width);
    m_Inline.frame[3] = static_cast<float>(height);
}

// ---- The review prompt -----------------------------------------------------------------------------------------

void Service::AskForReview(int32_t launchCount, float hoursBetweenPrompts, const std::string& title,
                           const std::string& message, const std::string& storeAppId)
{
    UserDefaults& defaults = GetStandardUserDefaults();
    {
        // Stored before the early returns, because ReviewButton later needs the interval for
        // "Remind me later" and gets only the view and the index.
        std::lock_guard<std::mutex> guard(m_Lock);
        m_ReviewHours = hoursBetweenPrompts;
    }
    if (IntegerDefault(kReviewNeverKey, 0) != 0)
        return;
    const std::string version = BuildVersion();
    const std::optional<UserDefaultsValue> reviewed = defaults.ObjectForKey(kReviewLastVersionKey);
    // Ties the answer to one build: the prompt stays silent for the version already reviewed, and
    // counting starts again once the version differs.
    if (reviewed && reviewed->IsString() && reviewed->text == version)
        return;
    // The present call is counted before the comparison, so with a launchCount of 3 the third
    // counted call is the first eligible one. Calls that returned above are not counted.
    const int64_t launches = IntegerDefault(kReviewLaunchCountKey, 0) + 1;
    defaults.SetInteger(kReviewLaunchCountKey, launches);
    const double now = static_cast<double>(std::time(nullptr));
    bool show = launches >= launchCount;
    if (show)
    {
        const std::optional<UserDefaultsValue> next = defaults.ObjectForKey(kReviewNextTimeKey);
        if (!next || !next->IsNumber())
        {
            // The first eligible call starts the interval and shows nothing.
            defaults.SetDouble(kReviewNextTimeKey, now + hoursBetweenPrompts * 3600.0);
            show = false;
        }
        else if (next->AsDouble() > now)
            show = false;
    }
    // Runs before the early return, so that the new count and a newly started interval are stored
    // even when nothing is shown.
    defaults.Synchronize();
    if (!show)
        return;
    PendingView view;
    view.kind = ViewKind::kAlert;
    view.title = title;
    view.message = message;
    // ReviewButton tells these apart by index: 0 remind, 1 rate, 2 never. Changing the order here
    // means changing it there.
    view.buttons = {kReviewRemind, kReviewRate, kReviewNever};
    // Marks the alert for ReviewButton: 1 is the counted prompt with three buttons, 2 the
    // immediate one with two. With 0, PressButton treats it as an ordinary alert.
    view.reviewKind = 1;
    view.storeAppId = storeAppId;
    AddView(std::move(view));
}

void Service::AskForReviewImmediately(const std::string& title, const std::string& message,
                                      const std::string& storeAppId)
{
    PendingView view;
    view.kind = ViewKind::kAlert;
    view.title = title;
    view.message = message;
    view.buttons = {kReviewImmediateCancel, kReviewImmediateConfirm};
    view.reviewKind = 2;
    view.storeAppId = storeAppId;
    AddView(std::move(view));
}

void Service::OpenAppStoreReviewPage(const std::string& storeAppId)
{
    OpenReviewPage(storeAppId);
}

void Service::OpenReviewPage(const std::string& storeAppId)
{
    // Application identifiers are digits; anything else would change the address.
    std::string id;
    // Keeps the digits only: "id123&x=4" becomes "1234".
    for (const char c : storeAppId)
        if (c >= '0' && c <= '9')
            id += c;
    // The address is recorded for GetOpenedUrls. The lock is taken here, so callers must not hold
    // it; ReviewButton gives it back before coming this way.
    std::lock_guard<std::mutex> guard(m_Lock);
    m_OpenedUrls.push_back(kReviewPageFormat + id);
}

void Service::ReviewButton(const PendingView& view, int32_t index)
{
    // The immediate prompt leaves no trace in the user defaults: OK opens the page, Cancel does
    // nothing, and the counters of the other prompt stay as they were.
    if (view.reviewKind == 2)
    {
        if (index == 1)
            OpenReviewPage(view.storeAppId);
        return;
    }
    UserDefaults& defaults = GetStandardUserDefaults();
    if (index == 2)
        defaults.SetBool(kReviewNeverKey, true);
    else if (index == 1)
    {
        defaults.SetString(kReviewLastVersionKey, BuildVersion());
        OpenReviewPage(view.storeAppId);
    }
    else
    {
        float hours = 0.0f;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            hours = m_ReviewHours;
        }
        // The interval restarts from the moment of the answer, in seconds: 24 hours put the next
        // time 86400 seconds ahead.
        defaults.SetDouble(kReviewNextTimeKey, static_cast<double>(std::time(nullptr)) + hours * 3600.0);
    }
    // Each of the three answers resets the count, so after "Remind me later" both the launches and
    // the interval have to be met again.
    defaults.SetInteger(kReviewLaunchCountKey, 0);
    defaults.Synchronize();
}

// ---- Photos ----------------------------------------------------------------------------------------------------

void Service::SetPopoverPoint(float x, float y)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Native.popoverX = x;
    m_Native.popoverY = y;
}

void Service::PromptForPhoto(float scaledToSize, int32_t type, float jpegCompression, bool allowsEditing)
{
    PendingView view;
    view.kind = ViewKind::kPhotoPicker;
    {
        // Scale, compression and editing are kept once for the service, not per picker.
        // WritePickedImages reads them when the photos are picked, so the latest prompt's values
        // apply even to a picker that was put up earlier.
        std::lock_guard<std::mutex> guard(m_Lock);
        // A factor above 1 would enlarge: it is ignored and the previous one stays.
        if (scaledToSize <= 1.0f)
            m_Native.scaleFactor = scaledToSize;
        m_Native.jpegCompression = jpegCompression;
        m_Native.allowsEditing = allowsEditing;
        // Without a camera every source is the library.
        view.photoSource = m_Settings.hasCamera ? type : 1;
    }
    view.maxPhotoCount = 1;
    AddView(std::move(view));
}

void Service::PromptForMultiplePhotos(int32_t maxCount, float scaledToSize, float jpegCompression)
{
    PendingView view;
    view.kind = ViewKind::kPhotoPicker;
    view.photoSource = 1;
    // At least 1, so that a zero or negative count still allows a choice and PickPhotos can
    // convert the number to an unsigned size.
    view.maxPhotoCount = std::max(1, maxCount);
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Native.scaleFactor = scaledToSize;
        m_Native.jpegCompression = jpegCompression;
    }
    AddView(std::move(view));
}

void Service::ResizeImageAtPath(const std::string& path, float width, float height)
{
    const std::optional<RgbaImage> image = ReadImageFile(path);
    // Written as negated comparisons so that a size that is not a number is refused along with
    // sizes below 1.
    if (!image || !(width >= 1.0f) || !(height >= 1.0f))
        return;
    float quality = 0.8f;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        quality = m_Native.jpegCompression;
    }
    // The size is taken as given, so the proportions change if the caller's sides do not match the
    // picture's.
    const RgbaImage scaled =
        ScaleImage(*image, static_cast<uint32_t>(std::lround(width)), static_cast<uint32_t>(std::lround(height)));
    // The result replaces the source file and is JPEG data even if the path held a PNG.
    if (!WriteJpegFile(path, scaled, quality))
        Log("Pellucet: could not write the resized image " + path);
}

void Service::SaveImageToPhotoAlbum(const std::string& path)
{
    std::error_code error;
    // A path that is empty or names no regular file ends without a post. The error_code form keeps
    // the file check from throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return;
    Posts posts;
    if (ReadImageFile(path))
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // Only the path is recorded, not the picture, and only after the file has decoded.
        m_Album.push_back(path);
        posts.push_back({"saveImageToPhotoAlbumSucceeded", ""});
    }
    else
        posts.push_back({"saveImageToPhotoAlbumFailed", "The image could not be read."});
    Send(posts);
}

void Service::WritePickedImages(const std::vector<std::string>& imageFiles, Posts& posts)
{
    const std::string folder = DocumentsFolder();
    float maximumSide = 1024.0f;
    NativeSettings native;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        maximumSide = m_Settings.maximumImageSide;
        // A copy taken once, so the whole batch uses the same settings and the lock is not held
        // during the slow decoding and writing.
        native = m_Native;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const std::string& file : imageFiles)
    {
        std::optional<RgbaImage> image = ReadImageFile(file);
        if (!image)
        {
            Log("Pellucet: the picked image could not be read: " + file);
            // One bad file does not stop the batch: it is logged and adds no post, and the rest go
            // on.
            continue;
        }
        float width = static_cast<float>(image->width);
        float height = static_cast<float>(image->height);
        const float largest = std::max(width, height);
        if (maximumSide > 0.0f && largest > maximumSide)
        {
            // The side limit comes first, then the scale factor. A 4000 x 3000 picture under a
            // limit of 1024 becomes 1024 x 768, and a factor of 0.5 then makes it 512 x 384. A
            // limit of 0 or less turns the first step off.
            width *= maximumSide / largest;
            height *= maximumSide / largest;
        }
        if (native.scaleFactor > 0.0f && native.scaleFactor != 1.0f)
        {
            width *= native.scaleFactor;
            height *= native.scaleFactor;
        }
        // A thin picture can round to nothing, so each side is held at 1: 4000 x 1 under a limit
        // of 1024 comes to 1024 x 0.256 and is written as 1024 x 1.
        const uint32_t w = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(width)));
        const uint32_t h = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(height)));
        const RgbaImage scaled =
            (w == image->width && h == image->height) ? std::move(*image) : ScaleImage(*image, w, h);
        // Only names made here: the picked file's own name never reaches the documents folder.
        const std::string path = folder + "/" + NewIdentifier() + ".jpg";
        if (!WriteJpegFile(path, scaled, native.jpegCompression))
        {
            Log("Pellucet: could not write the picked image to " + path);
            continue;
        }
        posts.push_back({"imageSavedToDocuments", path});
    }
}

bool Service::PickPhotos(const std::vector<std::string>& imageFiles)
{
    PendingView view;
    if (!TakeOldest(&IsPicker, view))
        return false;
    // The dismissal is posted before the saved images, and the size test below counts on it being
    // the only entry so far.
    Posts posts{{"dismissingViewController", ""}};
    // Files past the picker's limit are dropped silently: with a limit of 3 and five files, the
    // first three are used.
    const std::vector<std::string> chosen(
        imageFiles.begin(),
        imageFiles.begin() + std::min<size_t>(imageFiles.size(), static_cast<size_t>(view.maxPhotoCount)));
    WritePickedImages(chosen, posts);
    // Still one entry means nothing was saved, from an empty choice or because each file failed.
    // The game then hears a cancel, so it is not left waiting for an image.
    if (posts.size() == 1)
        posts.push_back({"imagePickerDidCancel", ""});
    Send(posts);
    return true;
}

bool Service::CancelPhotoPicker()
{
    PendingView view;
    if (!TakeOldest(&IsPicker, view))
        return false;
    Send({{"dismissingViewController", ""}, {"imagePickerDidCancel", ""}});
    return true;
}

// ---- Answers ---------------------------------------------------------------------------------------------------

bool Service::PressButton(int32_t index, const std::vector<std::string>& texts)
{
    PendingView view;
    {
        // Does its own search instead of calling TakeOldest, since the index must be checked
        // against the view before it is removed, all under one lock. The index is tested for being
        // negative before the cast to an unsigned type.
        std::lock_guard<std::mutex> guard(m_Lock);
        auto oldest = std::find_if(m_Views.begin(), m_Views.end(),
                                   [](const PendingView& pending) { return IsAlertLike(pending.kind); });
        // Not a button of the oldest alert: it stays up, where it was.
        if (oldest == m_Views.end() || index < 0 || static_cast<size_t>(index) >= oldest->buttons.size())
            return false;
        view = std::move(*oldest);
        m_Views.erase(oldest);
    }
    // Prompts send this post as well, ahead of their own cancelled or entered message.
    Posts posts{{"alertViewClickedButton", view.buttons[static_cast<size_t>(index)]}};
    if (view.kind == ViewKind::kPrompt)
    {
        if (index == 0)
            posts.push_back({"alertPromptCancelled", ""});
        else
        {
            // Two fields travel as one text: "ann" and "pw" become "ann|||pw". The separator
            // depends on the number of fields shown, not on the texts given, so a missing second
            // text still yields "ann|||".
            std::string text = texts.empty() ? std::string() : texts[0];
            if (view.placeholders.size() >= 2)
                text += "|||" + (texts.size() >= 2 ? texts[1] : std::string());
            posts.push_back({"alertPromptEnteredText", text});
        }
    }
    Send(posts);
    // Comes after the post and with the lock released, because ReviewButton takes it again.
    if (view.reviewKind != 0)
        ReviewButton(view, index);
    return true;
}

bool Service::CloseView(int32_t resultCode)
{
    PendingView view;
    if (!TakeOldest(&IsClosable, view))
        return false;
    SendClosed(view, resultCode);
    return true;
}

bool Service::CloseViewWithId(int32_t id, int32_t resultCode)
{
    PendingView view;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // Looks for the exact id whatever its place in the queue. An id that belongs to an alert
        // or a picker is refused and that view stays up.
        const auto it =
            std::find_if(m_Views.begin(), m_Views.end(), [id](const PendingView& pending) { return pending.id == id; });
        if (it == m_Views.end() || !IsClosable(it->kind))
            return false;
        view = std::move(*it);
        m_Views.erase(it);
    }
    SendClosed(view, resultCode);
    return true;
}

void Service::SendClosed(const PendingView& view, int32_t resultCode)
{
    Posts posts{{"dismissingViewController", ""}};
    // A code outside the table gives an empty text instead of reading past its end; for a text
    // message, 3 is already outside.
    auto result = [resultCode](const char* const* names, size_t count)
    { return resultCode >= 0 && static_cast<size_t>(resultCode) < count ? names[resultCode] : ""; };
    // A web page has no result, so its closing sends the dismissal alone.
    if (view.kind == ViewKind::kMailComposer)
        posts.push_back({"mailComposerFinishedWithResult", result(kMailResults, std::size(kMailResults))});
    else if (view.kind == ViewKind::kSmsComposer)
        posts.push_back({"smsComposerFinishedWithResult", result(kSmsResults, std::size(kSmsResults))});
    Send(posts);
}

// ---- Push notifications ----------------------------------------------------------------------------------------

void Service::SetPushServiceCredentials(const std::string& appKey, const std::string& appSecret,
                                        const std::string& alias)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // Kept in memory only, for the device registration.
    m_PushKey = appKey;
    m_PushSecret = appSecret;
    // This flag, not the presence of a key, makes DeliverDeviceToken contact the push service.
    // Credentials set after a registration therefore take effect only with the next token.
    m_Native.hasPushCredentials = true;
    m_Native.pushAlias = alias.empty() ? std::nullopt : std::optional<std::string>(alias);
}

void Service::RegisterForRemoteNotifications(int32_t types)
{
    bool additions = true;
    {
        // The types are stored under the same lock as the check, so they stay unchanged when the
        // registration is refused.
        std::lock_guard<std::mutex> guard(m_Lock);
        additions = m_Settings.pushAdditions;
        if (additions)
            m_Native.registeredTypes = types;
    }
    if (!additions)
    {
        Log("Pellucet: the application delegate has no push additions; remote notifications are not registered");
        return;
    }
    // The operating system answers with this install's token (32 bytes).
    static const std::vector<uint8_t> token = []
    {
        // Filled once per process, by the static's initialiser, so repeated registrations deliver
        // the same token.
        std::vector<uint8_t> bytes(32);
        std::random_device device;
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(device());
        return bytes;
    }();
    DeliverDeviceToken(token);
}

void Service::DeliverDeviceToken(const std::vector<uint8_t>& token)
{
    std::string hex;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (const uint8_t byte : token)
    {
        // High half first, always two digits: 0x0A gives "0a", and 32 bytes give 64 characters.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    Posts posts{{"remoteRegistrationDidSucceed", hex}};

    std::string key, secret, address;
    std::optional<std::string> alias;
    std::shared_ptr<PushTransport> transport;
    bool registerDevice = false;
    {
        // Everything the request needs is copied here, so the lock is free during a network call
        // that may be slow. The shared pointer keeps the transport alive even if Reset replaces
        // the settings meanwhile.
        std::lock_guard<std::mutex> guard(m_Lock);
        registerDevice = m_Native.hasPushCredentials && m_Settings.notificationsEnabled;
        key = m_PushKey;
        secret = m_PushSecret;
        alias = m_Native.pushAlias;
        address = m_Settings.pushServiceAddress;
        transport = m_Settings.pushTransport;
    }
    if (registerDevice)
    {
        // Credentials go only over HTTPS (the transport checks the certificate) and are never logged.
        if (address.rfind("https://", 0) != 0)
            posts.push_back({"pushServiceRegistrationDidFail", "The push service address is not an HTTPS address."});
        else
        {
            PushRequest request;
            request.url = address + "/api/device_tokens/" + hex + "/";
            // HTTP Basic authentication: key, colon and secret, joined and then encoded in Base64.
            request.headers.push_back({"Authorization", "Basic " + Base64(key + ":" + secret)});
            if (alias)
            {
                // The body is sent only with an alias, which is quoted as JSON so that quotes or
                // backslashes in it cannot break the object.
                request.headers.push_back({"Content-Type", "application/json"});
                request.body = "{\"alias\":" + QuoteJson(*alias) + "}";
            }
            const PushResponse response = transport != nullptr ? transport->Put(request) : m_InProcessPush.Put(request);
            // Any 2xx status counts as success. Otherwise the post carries the code and its text,
            // as in "404 Not Found"; a status of 0 or less has no code to show, so the text stands
            // alone.
            if (response.status >= 200 && response.status < 300)
                posts.push_back({"pushServiceRegistrationDidSucceed", ""});
            else
                posts.push_back({"pushServiceRegistrationDidFail",
                                 response.status > 0 ? std::to_string(response.status) + " " + response.statusText
                                                     : response.statusText});
        }
    }
    // One batch, in order: the token first, then at most one result from the push service. Without
    // credentials, or with notifications off, only the token goes out.
    Send(posts);
}

void Service::FailRemoteRegistration(const std::string& error)
{
    Send({{"remoteRegistrationDidFail", error}});
}

void Service::ReceiveNotification(bool remote, bool atLaunch, const std::string& payloadJson)
{
    std::string method = remote ? "remoteNotificationWasReceived" : "localNotificationWasReceived";
    // The four cases are told apart by the method name alone, for example
    // "remoteNotificationWasReceivedAtLaunch".
    if (atLaunch)
        method += "AtLaunch";
    // An empty payload is sent as an empty JSON object, so the receiver has something to parse.
    Send({{method, payloadJson.empty() ? std::string("{}") : payloadJson}});
}

// ---- What tests and the shell see ----------------------------------------------------------------------------

std::vector<PendingView> Service::GetPendingViews() const
{
    // Returns a copy, as the getters below do, so a caller can walk it while other threads add or
    // take views.
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Views;
}

std::vector<ActivityView> Service::GetActivityViews() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Activity;
}

Service::InlineWebView Service::GetInlineWebView() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Inline;
}

std::vector<std::string> Service::GetOpenedUrls() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_OpenedUrls;
}

std::vector<std::string> Service::GetPhotoAlbum() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Album;
}

Service::NativeSettings Service::GetNativeSettings() const
{
    // The snapshot tells whether credentials were set and gives the alias; the key and the secret
    // are held outside it.
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Native;
}
} // namespace pellucet
