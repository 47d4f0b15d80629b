/*
 * Acts as the ads service inside the process: it decides each request's outcome from its settings
 * and reports it as named messages with a text. The public calls change the shared state under
 * m_Lock, collect their messages in a Posts list and send them after the lock is released. Content
 * requests, direct or from a push notification, meet in Show, which records them and queues what
 * is displayed until DismissContent removes it. Requests need complete credentials from Init
 * first, and launch notifications also wait for a device token.
 */
#include "Platform/Ads/BrandrelService.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace brandrel
{
namespace
{
// The callbacks are process-wide rather than part of the service, so Reset leaves them in place.
// They are atomic because they are read without a common lock; null means that none is set.
std::atomic<MessageSink> g_Sink{nullptr};
std::atomic<LogSink> g_LogSink{nullptr};
std::atomic<UrlOpener> g_UrlOpener{nullptr};

// Several callers log while holding m_Lock, so a log sink must not call back into a service method
// that takes the lock. The text is valid only during the call.
void Log(const std::string& line)
{
    const std::string text = "Brandrel: " + line;
    if (LogSink sink = g_LogSink.load())
        sink(text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

std::string Dump(const nlohmann::json& value)
{
    // Writes compact JSON on one line. Invalid UTF-8 is replaced, since the library's default is
    // to throw, and the texts dumped here can come from outside callers.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The text parsed as a JSON object, or nothing.
std::optional<nlohmann::json> ParseObject(const std::string& text)
{
    // With exceptions turned off, broken JSON yields a discarded value, which the next test
    // catches together with valid arrays, numbers and texts.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

std::string PlacementError(const std::string& placement, const std::string& error)
{
    return Dump(nlohmann::json{{"placement", placement}, {"error", error}});
}

std::string Dismissal(const std::string& placement, const std::string& dismissType)
{
    return Dump(nlohmann::json{{"placement", placement}, {"dismissType", dismissType}});
}

// Only web addresses leave the application; any other scheme could start another program.
bool IsWebAddress(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    // The scheme is lowered in ASCII before it is compared, so HTTPS passes like https. The
    // separator is tested too: http followed by a colon but no slashes is refused.
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0;
}

// Gives a text without its JSON quotes, so an id sent as the number 7 and one sent as the text "7"
// both come out as 7.
std::string NumberOrText(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    return Dump(value);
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

void SetUrlOpener(UrlOpener opener)
{
    g_UrlOpener.store(opener);
}

// The environment wins only when both variables are set and not empty; a single one is ignored and
// the settings file is tried. A missing file is normal and leaves the credentials empty without a
// problem. The problem text is written only for a file that lacks usable values and is otherwise
// left untouched, so the caller should pass it in empty.
Credentials CredentialsFromConfiguration(const std::string& libraryFolder, std::string* problem)
{
    Credentials credentials;
    const char* token = std::getenv(kTokenVariable);
    const char* secret = std::getenv(kSecretVariable);
    if (token != nullptr && secret != nullptr && *token != '\0' && *secret != '\0')
    {
        credentials.appToken = token;
        credentials.appSecret = secret;
        return credentials;
    }
    if (libraryFolder.empty())
        return credentials;
    const std::string path = libraryFolder + "/" + kSettingsFileName;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return credentials;
    std::stringstream text;
    text << file.rdbuf();
    const std::optional<nlohmann::json> settings = ParseObject(text.str());
    // Dereferences settings, so it may be called only after the test that parsing succeeded; the
    // condition below checks that first.
    const auto member = [&settings](const char* name)
    {
        const auto found = settings->find(name);
        return found != settings->end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (!settings || member("appToken").empty() || member("appSecret").empty())
    {
        if (problem != nullptr)
            *problem = path + " holds no JSON object with the texts \"appToken\" and \"appSecret\"";
        return credentials;
    }
    credentials.appToken = member("appToken");
    credentials.appSecret = member("appSecret");
    return credentials;
}

// The one instance is made on first use, and the language guarantees that this happens once even
// when threads race for it.
Service& Service::Get()
{
    static Service service;
    return service;
}

// Returns the service to its state before Init: the credentials are dropped even if the new
// settings hold configured ones, so requests are refused until Init runs again. Request ids
// restart at 1.
void Service::Reset(Settings settings)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Settings = std::move(settings);
    m_Credentials = Credentials();
    m_Preloaded.clear();
    m_Sent.clear();
    m_Shown.clear();
    m_Events.clear();
    m_OpenedUrls.clear();
    m_WaitingLaunchNotifications.clear();
    m_DeviceToken.clear();
    m_OptOut = false;
    m_OpenContentFromPush = true;
    m_OpenUrlsFromPush = true;
    m_NextRequestId = 1;
}

// Must be called without m_Lock. The sink runs right here and may call the service again, which
// would deadlock on the non-recursive mutex. Without a sink the messages are dropped, not kept for
// later. The text pointers are valid only during each call.
void Service::Send(const Posts& posts)
{
    MessageSink sink = g_Sink.load();
    if (sink == nullptr)
        return;
    for (const Post& post : posts)
        sink(kManagerObjectName, post.method.c_str(), post.text.c_str());
}

// The caller holds m_Lock. A refusal is only logged and no failure message is posted, so the
// script side hears nothing about a request made before Init.
bool Service::Ready(const char* operation) const
{
    if (m_Credentials.Complete())
        return true;
    Log(std::string(operation) + ": " + kInitRequiredMessage);
    return false;
}

// Returns the dimensions rewritten as compact JSON, or an empty text when none were given or they
// are no object. Bad dimensions never stop the request itself.
std::string Service::DimensionsOf(const std::optional<std::string>& dimensionsJson) const
{
    if (!dimensionsJson)
        return std::string();
    const std::optional<nlohmann::json> dimensions = ParseObject(*dimensionsJson);
    if (!dimensions)
    {
        Log("the content request's dimensions are no JSON object; they are ignored");
        return std::string();
    }
    return Dump(*dimensions);
}

bool Service::IsNoticeShown(const std::string& placement) const
{
    for (const ShownContent& shown : m_Shown)
        if (shown.notice && shown.placement == placement)
            return true;
    return false;
}

bool Service::HasContent(const std::string& placement) const
{
    // Content opened from a push notification always has its unit.
    if (placement == kPushNotificationPlacement)
        return true;
    // The exclusion list is tested first, so a placement named in both lists has no content. An
    // empty inclusion list means that any other placement has some.
    if (m_Settings.placementsWithoutContent.count(placement) != 0)
        return false;
    return m_Settings.placementsWithContent.empty() || m_Settings.placementsWithContent.count(placement) != 0;
}

std::string Service::GetPluginVersion() const
{
    return kPluginVersion;
}

void Service::Init(const std::string& appToken, const std::string& appSecret)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // The configured pair is used only when both arguments are empty. One filled argument replaces
    // the credentials with an incomplete pair, which undoes an earlier successful Init.
    if (!appToken.empty() || !appSecret.empty())
        m_Credentials = Credentials{appToken, appSecret};
    else
        m_Credentials = m_Settings.configured;
    if (!m_Credentials.Complete())
    {
        Log("init: no application token and secret are configured");
        return;
    }
    // The service is set up now: a notice that it was not goes, and later content is no longer behind it.
    std::erase_if(m_Shown, [](const ShownContent& shown) { return shown.notice; });
}

void Service::RequestAppOpen()
{
    Posts posts;
    {
        // The inner block exists to release the lock before Send; the other requests follow the
        // same pattern.
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!Ready("requestAppOpen"))
            return;
        if (m_Settings.offline)
            posts.push_back({"openRequestFailed", kOfflineError});
        else
            posts.push_back({"openRequestSucceeded", "{}"});
    }
    Send(posts);
}

// The caller holds m_Lock and sends the posts afterwards. The request is recorded even when
// offline or without content. The messages come in a fixed order: loaded, will display, did
// display; or loaded and then at once dismissed when the placement has nothing to show.
void Service::Show(SentRequest request, Posts& posts)
{
    // Copied before the request is moved into m_Sent, because the messages below still need it.
    const std::string placement = request.placement;
    m_Sent.push_back(std::move(request));
    if (m_Settings.offline)
    {
        posts.push_back({"contentRequestFailed", PlacementError(placement, kOfflineError)});
        return;
    }
    posts.push_back({"contentRequestLoaded", placement});
    if (!HasContent(placement))
    {
        posts.push_back({"contentDismissed", Dismissal(placement, "NoContentTriggeredDismiss")});
        return;
    }
    posts.push_back({"contentWillDisplay", placement});
    posts.push_back({"contentDidDisplay", placement});
    m_Shown.push_back(ShownContent{m_Sent.back().id, placement});
}

void Service::SendContentRequest(const std::string& placement, bool showsOverlayImmediately, bool shouldAnimate,
                                 const std::optional<std::string>& dimensionsJson)
{
    Posts posts;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!Ready("sendContentRequest"))
        {
            // Before Init the player gets a notice instead of content, at most one per placement
            // however often it is asked for. It carries id 0, is not recorded as sent and posts no
            // message.
            if (HasContent(placement) && !IsNoticeShown(placement))
                m_Shown.push_back(ShownContent{0, placement, true});
            return;
        }
        SentRequest request;
        const auto preloaded = m_Preloaded.find(placement);
        if (preloaded != m_Preloaded.end())
        {
            // A preloaded request keeps its id and is used up by this send. After preloading a
            // placement as id 1, the first send goes out as 1 and the next one takes a new id.
            request = std::move(preloaded->second);
            request.fromPreload = true;
            m_Preloaded.erase(preloaded);
        }
        else
        {
            request.id = m_NextRequestId++;
            request.placement = placement;
        }
        request.showsOverlayImmediately = showsOverlayImmediately;
        request.shouldAnimate = shouldAnimate;
        // Dimensions given now replace those of the preload; with none given, the preloaded ones
        // stay.
        if (dimensionsJson)
            request.dimensions = DimensionsOf(dimensionsJson);
        Show(std::move(request), posts);
    }
    Send(posts);
}

void Service::SendContentRequestWithContentUnitID(const std::string& contentUnitId, const std::string& messageId,
                                                  bool showsOverlayImmediately, bool shouldAnimate,
                                                  const std::optional<std::string>& dimensionsJson)
{
    Posts posts;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!Ready("sendContentRequestWithContentUnitID"))
            return;
        SentRequest request;
        request.id = m_NextRequestId++;
        request.placement = kPushNotificationPlacement;
        request.contentUnitId = contentUnitId;
        request.messageId = messageId;
        request.showsOverlayImmediately = showsOverlayImmediately;
        request.shouldAnimate = shouldAnimate;
        request.dimensions = DimensionsOf(dimensionsJson);
        Show(std::move(request), posts);
    }
    Send(posts);
}

void Service::PreloadContentRequest(const std::string& placement, const std::optional<std::string>& dimensionsJson)
{
    Posts posts;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!Ready("preloadContentRequest"))
            return;
        if (m_Settings.offline)
            posts.push_back({"contentPreloadFailed", PlacementError(placement, kOfflineError)});
        else if (!HasContent(placement))
            posts.push_back({"contentPreloadFailed", PlacementError(placement, "no content for the placement")});
        else
        {
            SentRequest request;
            request.id = m_NextRequestId++;
            request.placement = placement;
            request.dimensions = DimensionsOf(dimensionsJson);
            // Preloading a placement again replaces the waiting request, so at most one waits for
            // each placement.
            m_Preloaded[placement] = std::move(request);
            posts.push_back({"contentPreloadSucceeded", placement});
        }
    }
    Send(posts);
}

// The placement has no influence on the answer, which depends on the settings alone. A badge count
// of 3 gives {"notification":{"type":"badge","value":3}}, and a count of 0 or less gives an empty
// object.
void Service::SendMetadataRequest(const std::string&)
{
    Posts posts;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!Ready("sendMetadataRequest"))
            return;
        if (m_Settings.offline)
            posts.push_back({"metadataRequestFailed", kOfflineError});
        else if (m_Settings.badgeCount > 0)
            posts.push_back(
                {"metadataRequestSucceeded",
                 Dump(nlohmann::json{{"notification", {{"type", "badge"}, {"value", m_Settings.badgeCount}}}})});
        else
            posts.push_back({"metadataRequestSucceeded", "{}"});
    }
    Send(posts);
}

bool Service::GetOptOutStatus() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_OptOut;
}

void Service::SetOptOutStatus(bool optOut)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_OptOut = optOut;
}

void Service::ReportCustomEvent(const std::optional<std::string>& propertiesJson)
{
    Posts posts;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!Ready("reportCustomEvent"))
            return;
        std::string properties;
        if (propertiesJson)
        {
            // Properties that are no JSON object drop the whole event: it is logged, but neither
            // recorded nor answered with a failure message.
            const std::optional<nlohmann::json> parsed = ParseObject(*propertiesJson);
            if (!parsed)
            {
                Log(kCustomEventDroppedMessage);
                return;
            }
            properties = Dump(*parsed);
        }
        if (m_Settings.offline)
            posts.push_back({"reportCustomEventFailed", kOfflineError});
        else
        {
            m_Events.push_back(properties);
            posts.push_back({"reportCustomEventSucceeded", ""});
        }
    }
    Send(posts);
}

void Service::UnregisterForPushNotifications()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // With the token gone, later launch notifications wait again until a new one is delivered.
    m_DeviceToken.clear();
}

void Service::SetShouldOpenContentRequestsFromPushNotifications(bool value)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_OpenContentFromPush = value;
}

void Service::SetShouldOpenUrlsFromPushNotifications(bool value)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_OpenUrlsFromPush = value;
}

bool Service::IsInitialized() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Credentials.Complete();
}

// Like the other list getters it returns a copy made under the lock, so the caller can walk it
// while requests go on.
std::vector<SentRequest> Service::GetSentRequests() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Sent;
}

std::vector<std::string> Service::GetPreloadedPlacements() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    std::vector<std::string> placements;
    for (const auto& [placement, request] : m_Preloaded)
        placements.push_back(placement);
    return placements;
}

std::vector<ShownContent> Service::GetShownContent() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Shown;
}

std::vector<std::string> Service::GetReportedEvents() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Events;
}

std::vector<std::string> Service::GetOpenedUrls() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_OpenedUrls;
}

bool Service::GetShouldOpenContentRequestsFromPushNotifications() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_OpenContentFromPush;
}

bool Service::GetShouldOpenUrlsFromPushNotifications() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_OpenUrlsFromPush;
}

// Closes the content shown first, so several pieces leave in the order they came. Returns false
// when nothing is shown. A notice goes without a message, since no request was announced for it.
bool Service::DismissContent(const std::string& dismissType)
{
    Posts posts;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Shown.empty())
            return false;
        // A copy, because the erase below destroys the element that the message is built from.
        const ShownContent content = m_Shown.front();
        m_Shown.erase(m_Shown.begin());
        if (!content.notice)
            posts.push_back({"contentDismissed", Dismissal(content.placement, dismissType)});
    }
    Send(posts);
    return true;
}

// Touches no member, so it needs no lock, and it works without credentials. The quantity travels
// as text: 5 is sent as "5".
void Service::UnlockReward(const std::string& name, int32_t quantity, const std::string& receipt)
{
    Send({{"unlockedReward",
           Dump(nlohmann::json{{"quantity", std::to_string(quantity)}, {"receipt", receipt}, {"name", name}})}});
}

void Service::DeliverDeviceToken(const std::string& token)
{
    Posts posts;
    std::vector<std::string> urls;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_DeviceToken = token;
        // The waiting payloads are moved out and the list is cleared, so each is handled once, in
        // order of arrival.
        std::vector<std::string> waiting = std::move(m_WaitingLaunchNotifications);
        m_WaitingLaunchNotifications.clear();
        for (const std::string& payload : waiting)
            HandleNotification(payload, posts, urls);
    }
    // The messages go out before any address is opened, and both happen outside the lock so that
    // the callbacks may use the service.
    Send(posts);
    if (UrlOpener opener = g_UrlOpener.load())
        for (const std::string& url : urls)
            opener(url.c_str());
}

void Service::ReceivePushNotification(const std::string& payloadJson, bool atLaunch)
{
    Posts posts;
    std::vector<std::string> urls;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // Only launch notifications wait for the token; one that arrives while the game runs is
        // handled at once, token or not.
        if (atLaunch && m_DeviceToken.empty())
        {
            m_WaitingLaunchNotifications.push_back(payloadJson);
            return;
        }
        HandleNotification(payloadJson, posts, urls);
    }
    Send(posts);
    if (UrlOpener opener = g_UrlOpener.load())
        for (const std::string& url : urls)
            opener(url.c_str());
}

// The caller holds m_Lock and afterwards sends the posts and opens the addresses. A payload with
// both mi and ci counts as content, and a url beside them is ignored. The received message is
// posted even when the flags or missing credentials keep the content or address from opening.
void Service::HandleNotification(const std::string& payloadJson, Posts& posts, std::vector<std::string>& urlsToOpen)
{
    const std::optional<nlohmann::json> payload = ParseObject(payloadJson);
    if (!payload)
    {
        Log("a push notification without a JSON object payload was ignored");
        return;
    }
    const auto messageId = payload->find("mi");
    const auto contentId = payload->find("ci");
    if (messageId != payload->end() && contentId != payload->end())
    {
        const std::string mi = NumberOrText(*messageId);
        const std::string ci = NumberOrText(*contentId);
        posts.push_back(
            {"pushNotificationWithContentReceived", Dump(nlohmann::json{{"messageID", mi}, {"contentUnitID", ci}})});
        // Tests the credentials directly instead of through Ready, so a notification before Init
        // leaves no log line for it and shows no notice.
        if (m_OpenContentFromPush && m_Credentials.Complete())
        {
            SentRequest request;
            request.id = m_NextRequestId++;
            request.placement = kPushNotificationPlacement;
            request.contentUnitId = ci;
            request.messageId = mi;
            Show(std::move(request), posts);
        }
        return;
    }
    const auto url = payload->find("url");
    if (url != payload->end() && url->is_string())
    {
        const std::string address = url->get<std::string>();
        posts.push_back({"pushNotificationWithUrlReceived", address});
        if (!m_OpenUrlsFromPush)
            return;
        if (!IsWebAddress(address))
        {
            Log("a push notification's address is no http or https address; it is not opened");
            return;
        }
        // The address is recorded here whether or not an opener is set; the actual opening is left
        // to the caller, after the lock.
        m_OpenedUrls.push_back(address);
        urlsToOpen.push_back(address);
    }
}
} // namespace brandrel
