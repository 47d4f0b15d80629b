/*
 * Runs URL transfers for connection objects over one shared curl multi handle, which the caller
 * drives through PumpURLConnections. Start builds a Transfer that the pump owns and the connection
 * only points to; pumping feeds curl's header, body and progress callbacks into the delegate, and
 * Complete then ends the transfer or relaunches it with credentials after a 401. Hosts registered
 * with a handler are answered in process during the same pump. Callbacks may cancel or destroy
 * connections, so freeing waits while a pump is under way. Nothing here takes a lock, so the calls
 * belong on one thread.
 */
#include "Platform/Network/URLConnection.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>

namespace net
{
// The state of one request, kept apart from the connection object so that it can outlive it while
// curl or a callback still uses it. Curl holds raw pointers into it (the error buffer, the body,
// the callback data), so it must stay at one heap address until Detach has run.
struct URLConnection::Transfer
{
    URLConnection* owner = nullptr; // null once the connection object is gone
    URLConnectionDelegate* delegate = nullptr;
    URLRequest request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    URLResponse response;
    bool isHTTP = false;
    // True while the easy handle is attached to the multi handle; Detach and the pump's search for
    // ended transfers rely on it.
    bool inMulti = false;
    bool responseDelivered = false;
    bool cancelled = false;
    bool ended = false; // finished, failed or cancelled
    bool challenged = false;
    // Counts over the whole request: Launch leaves it alone, and each new challenge is given the
    // number of credentials already tried.
    int credentialsAnswered = 0;
    std::string challengeMethod;
    std::string user;
    std::string password;
    curl_off_t uploadReported = 0;
    // Answered in process, never by curl.
    InProcessHandler inProcess;
};

namespace
{
// Owner of the multi handle and of the transfers. A transfer stays in the list until its
// connection object is gone, even when it ended long before.
struct ConnectionPump
{
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<URLConnection::Transfer>> transfers;
    // Set for the length of a pump, callbacks included. While it is true Cancel and the destructor
    // only mark the transfer, because cleaning up a curl handle from inside its own callback is
    // not allowed.
    bool inPerform = false;
    std::function<void()> startObserver;
    std::vector<std::pair<std::string, InProcessHandler>> inProcessHosts;

    ConnectionPump()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~ConnectionPump()
    {
        for (auto& transfer : transfers)
            Detach(*transfer);
        curl_multi_cleanup(multi);
    }
    // Works in the order curl needs: out of the multi handle, then the easy handle, and last the
    // header list, which curl uses without copying. The cleared pointers make a second call do
    // nothing.
    void Detach(URLConnection::Transfer& transfer)
    {
        if (transfer.inMulti)
            curl_multi_remove_handle(multi, transfer.easy);
        transfer.inMulti = false;
        if (transfer.easy != nullptr)
            curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
        if (transfer.headerList != nullptr)
            curl_slist_free_all(transfer.headerList);
        transfer.headerList = nullptr;
    }
    // Outside curl's own calls only.
    void Reap()
    {
        // An ended transfer gives up its curl handles at once but stays in the list while it has
        // an owner, so IsRunning and GetURL go on working. Only those without an owner are erased.
        for (auto& transfer : transfers)
            if (transfer->ended && transfer->easy != nullptr)
                Detach(*transfer);
        transfers.erase(std::remove_if(transfers.begin(), transfers.end(),
                                       [](const auto& transfer) { return transfer->owner == nullptr; }),
                        transfers.end());
    }
};

ConnectionPump& GetPump()
{
    // Built on first use, which is also when curl's global setup runs.
    static ConnectionPump s_Pump;
    return s_Pump;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

std::string Trimmed(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    // Header lines arrive with their line ending: " text/html\r\n" becomes "text/html". A text of
    // blanks alone gives an empty string.
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    return std::string(begin, end);
}

const std::string* FindHeader(const HeaderList& headers, const char* name)
{
    // Equal length turns the prefix test into a comparison of the whole name. The first match
    // wins, and the pointer is good only until the list changes.
    for (const auto& field : headers)
        if (field.first.size() == std::strlen(name) && StartsWithNoCase(field.first, name))
            return &field.second;
    return nullptr;
}

bool IsChallenge(const URLConnection::Transfer& transfer)
{
    // A 401 without the header offers nothing to answer, so it is delivered like an ordinary
    // response.
    return transfer.isHTTP && transfer.response.statusCode == 401 &&
           FindHeader(transfer.response.headerFields, "www-authenticate") != nullptr;
}

void DeliverResponse(URLConnection::Transfer& transfer)
{
    if (transfer.responseDelivered || transfer.cancelled)
        return;
    // Set before the delegate is called. ReceiveBody asks for the response with each block and
    // Complete asks once more at the end, and the flag lets only the first through.
    transfer.responseDelivered = true;
    URLResponse response;
    response.isHTTP = transfer.isHTTP;
    // A file transfer has no status line, so it is reported as 200 without headers.
    response.statusCode = transfer.isHTTP ? transfer.response.statusCode : 200;
    if (transfer.isHTTP)
    {
        response.headerFields = transfer.response.headerFields;
        // Stays -1 when the server named no length.
        curl_off_t length = -1;
        if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
            response.expectedContentLength = length;
    }
    else
    {
        curl_off_t length = -1;
        if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
            response.expectedContentLength = length;
    }
    transfer.delegate->DidReceiveResponse(*transfer.owner, response);
}

size_t ReceiveHeaderLine(char* line, size_t size, size_t count, void* data)
{
    auto& transfer = *static_cast<URLConnection::Transfer*>(data);
    const size_t length = size * count;
    // Taking fewer bytes than were offered makes curl abort the transfer, which is how a cancel
    // reaches it.
    if (transfer.cancelled)
        return 0;
    if (!transfer.isHTTP)
        return length;
    ParseResponseHeaderLine(line, length, transfer.response);
    return length;
}

size_t ReceiveBody(char* bytes, size_t size, size_t count, void* data)
{
    auto& transfer = *static_cast<URLConnection::Transfer*>(data);
    const size_t length = size * count;
    if (transfer.cancelled)
        return CURL_WRITEFUNC_ERROR;
    // The whole length is reported as taken so that the transfer still ends with CURLE_OK;
    // Complete asks the delegate for credentials only in that case.
    if (IsChallenge(transfer))
    {
        transfer.challenged = true;
        return length; // the challenge's page is not the resource
    }
    DeliverResponse(transfer);
    // Checked after each callback because Cancel clears the delegate: going on to DidReceiveData
    // would call through null.
    if (transfer.cancelled)
        return CURL_WRITEFUNC_ERROR;
    if (length > 0)
        transfer.delegate->DidReceiveData(*transfer.owner, reinterpret_cast<const uint8_t*>(bytes), length);
    return transfer.cancelled ? CURL_WRITEFUNC_ERROR : length;
}

int ReportTransferProgress(void* data, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    auto& transfer = *static_cast<URLConnection::Transfer*>(data);
    if (transfer.cancelled)
        return 1;
    // Curl calls this repeatedly, often with nothing new. Only growth is reported: from 1000 to
    // 1500 bytes the step is 500.
    if (uploaded > transfer.uploadReported && !transfer.request.body.empty())
    {
        const curl_off_t step = uploaded - transfer.uploadReported;
        transfer.uploadReported = uploaded;
        transfer.delegate->DidSendBodyData(*transfer.owner, step, uploaded,
                                           uploadTotal > 0 ? uploadTotal : curl_off_t(transfer.request.body.size()));
    }
    return transfer.cancelled ? 1 : 0;
}

void Configure(URLConnection::Transfer& transfer)
{
    CURL* easy = transfer.easy;
    const URLRequest& request = transfer.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the first list, so that a server cannot redirect a request to a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    // Keeps the credentials from following a redirect to another host.
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Values under one second become 1, because 0 means something else to curl: the default
    // connect limit, or no limit at all for the other two.
    const long timeout = std::max(1L, long(request.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeout);
    // Together these two end a stalled transfer: less than 1 byte per second over the timeout. A
    // slow but moving one goes on until the total limit of maximumSeconds.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, std::max(1L, long(request.maximumSeconds)));
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &ReceiveHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ReceiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ReportTransferProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    // Curl calls the progress function only when this is off.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // The list must live as long as the easy handle uses it, so the transfer keeps it and Detach
    // frees it.
    for (const auto& header : request.headers)
        transfer.headerList = curl_slist_append(transfer.headerList, (header.first + ": " + header.second).c_str());
    // A large body is sent without waiting for "100 Continue".
    transfer.headerList = curl_slist_append(transfer.headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
    if (request.method == "POST")
    {
        // The size is given explicitly because the body may contain zero bytes. Curl does not copy
        // it, so it reads from the request stored in the transfer. An empty body passes "" since a
        // null pointer would make curl ask a read callback for data.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.empty() ? "" : (const char*)request.body.data());
    }
    else if (request.method != "GET")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
}

void Launch(URLConnection::Transfer& transfer)
{
    ConnectionPump& pump = GetPump();
    // Clears what belongs to a single round, so that a retry with credentials does not see the
    // 401's headers or an old error text. The request, the credentials and their count stay.
    transfer.response = URLResponse();
    transfer.responseDelivered = false;
    transfer.challenged = false;
    transfer.uploadReported = 0;
    transfer.errorText[0] = '\0';
    if (curl_multi_add_handle(pump.multi, transfer.easy) == CURLM_OK)
        transfer.inMulti = true;
}

std::string ChallengeMethod(const URLConnection::Transfer& transfer)
{
    // Looks at the first such header only: a value starting with "Digest realm=" selects the
    // digest method, and an unknown or missing scheme the default one.
    const std::string* value = FindHeader(transfer.response.headerFields, "www-authenticate");
    if (value != nullptr && StartsWithNoCase(*value, "basic"))
        return "NSURLAuthenticationMethodHTTPBasic";
    if (value != nullptr && StartsWithNoCase(*value, "digest"))
        return "NSURLAuthenticationMethodHTTPDigest";
    return "NSURLAuthenticationMethodDefault";
}

void Fail(URLConnection::Transfer& transfer, const std::string& description)
{
    // Marked ended before the callback, so a delegate that asks IsRunning from there gets false.
    transfer.ended = true;
    if (!transfer.cancelled && transfer.delegate != nullptr)
        transfer.delegate->DidFailWithError(*transfer.owner, description);
}

// After curl ended a transfer (outside curl's calls).
void Complete(URLConnection::Transfer& transfer, CURLcode result)
{
    ConnectionPump& pump = GetPump();
    // The handle has to leave the multi handle before Launch can add it again. It is not cleaned
    // up here, so its options remain for a retry.
    curl_multi_remove_handle(pump.multi, transfer.easy);
    transfer.inMulti = false;
    if (transfer.cancelled)
    {
        transfer.ended = true;
        return;
    }
    if (result == CURLE_OK && IsChallenge(transfer))
    {
        URLAuthenticationChallenge challenge(transfer.credentialsAnswered, ChallengeMethod(transfer));
        // The delegate decides during this call: it answers the challenge, cancels the connection,
        // or does neither, which counts as a refusal and fails the transfer.
        transfer.delegate->DidReceiveAuthenticationChallenge(*transfer.owner, challenge);
        if (transfer.cancelled)
        {
            transfer.ended = true;
            return;
        }
        if (!challenge.IsAnswered())
        {
            Fail(transfer, "The operation couldn't be completed: the authentication challenge was cancelled.");
            return;
        }
        ++transfer.credentialsAnswered;
        transfer.user = challenge.GetUser();
        transfer.password = challenge.GetPassword();
        curl_easy_setopt(transfer.easy, CURLOPT_USERNAME, transfer.user.c_str());
        curl_easy_setopt(transfer.easy, CURLOPT_PASSWORD, transfer.password.c_str());
        // The scheme the server asked for: Basic is sent at once, Digest after curl's own round for the nonce.
        const std::string& method = challenge.GetAuthenticationMethod();
        // An unrecognised scheme leaves the choice to curl among its methods, NTLM excepted.
        const unsigned long scheme = method == "NSURLAuthenticationMethodHTTPBasic" ? CURLAUTH_BASIC
                                     : method == "NSURLAuthenticationMethodHTTPDigest"
                                         ? CURLAUTH_DIGEST
                                         : (CURLAUTH_ANY & ~CURLAUTH_NTLM);
        curl_easy_setopt(transfer.easy, CURLOPT_HTTPAUTH, long(scheme));
        Launch(transfer);
        return;
    }
    if (result != CURLE_OK)
    {
        // Curl's own text is the more exact one; the general message for the code is used when
        // curl wrote none.
        Fail(transfer, transfer.errorText[0] != '\0' ? std::string(transfer.errorText) : curl_easy_strerror(result));
        return;
    }
    // A response without a body never reached ReceiveBody, so it is delivered here;
    // DidReceiveResponse thus always comes before DidFinishLoading.
    DeliverResponse(transfer);
    if (transfer.cancelled)
    {
        transfer.ended = true;
        return;
    }
    transfer.ended = true;
    transfer.delegate->DidFinishLoading(*transfer.owner);
}
std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The in-process handler serving the request's host, if any (http and https addresses only).
InProcessHandler FindInProcessHost(const URLRequest& request)
{
    const ConnectionPump& pump = GetPump();
    if (pump.inProcessHosts.empty() ||
        !(StartsWithNoCase(request.url, "http:") || StartsWithNoCase(request.url, "https:")))
        return {};
    CURLU* parts = curl_url();
    if (parts == nullptr)
        return {};
    std::string host;
    char* value = nullptr;
    // Curl's parser separates the host from user information and port, so a registered name
    // matches on any port. A URL it cannot read leaves the host empty.
    if (curl_url_set(parts, CURLUPART_URL, request.url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parts, CURLUPART_HOST, &value, 0) == CURLUE_OK && value != nullptr)
        host = LowerCase(value);
    curl_free(value);
    curl_url_cleanup(parts);
    for (const auto& [name, handler] : pump.inProcessHosts)
        if (name == host)
            return handler;
    return {};
}

// Answers one in-process transfer: the body sent, the response, the data and the end, each callback
// checked for a cancel.
void AnswerInProcess(URLConnection::Transfer& transfer)
{
    // Called during the pump, not from Start, so the caller has its connection object before the
    // delegate hears anything.
    const InProcessAnswer answer = transfer.inProcess(transfer.request);
    const int64_t sent = static_cast<int64_t>(transfer.request.body.size());
    if (sent > 0 && !transfer.cancelled)
        transfer.delegate->DidSendBodyData(*transfer.owner, sent, sent, sent);
    if (!transfer.cancelled)
    {
        URLResponse response;
        response.isHTTP = true;
        response.statusCode = answer.statusCode;
        response.expectedContentLength = static_cast<int64_t>(answer.body.size());
        response.headerFields = answer.headers;
        transfer.responseDelivered = true;
        transfer.delegate->DidReceiveResponse(*transfer.owner, response);
    }
    if (!transfer.cancelled && !answer.body.empty())
        transfer.delegate->DidReceiveData(*transfer.owner, reinterpret_cast<const uint8_t*>(answer.body.data()),
                                          answer.body.size());
    // Read before ended is set, and ended is set before the last callback, so the delegate sees a
    // connection that no longer runs.
    const bool finish = !transfer.cancelled;
    transfer.ended = true;
    if (finish)
        transfer.delegate->DidFinishLoading(*transfer.owner);
}
} // namespace

void SetInProcessHost(const std::string& host, InProcessHandler handler)
{
    auto& hosts = GetPump().inProcessHosts;
    const std::string name = LowerCase(host);
    // Removing the old entry first keeps one handler per name, and an empty handler just
    // unregisters the host. Transfers already started hold their own copy of the handler.
    hosts.erase(std::remove_if(hosts.begin(), hosts.end(), [&](const auto& entry) { return entry.first == name; }),
                hosts.end());
    if (handler)
        hosts.emplace_back(name, std::move(handler));
}

void ParseResponseHeaderLine(const char* line, size_t length, URLResponse& response)
{
    // The line from curl is not zero-terminated, so it is copied before it is searched and handed
    // to strtol.
    const std::string text(line, length);
    if (StartsWithNoCase(text, "http/"))
    {
        // A new response (after a redirect, a "100 Continue" or curl's own authentication round).
        response = URLResponse();
        response.isHTTP = true;
        const size_t blank = text.find(' ');
        // For "HTTP/1.1 404 Not Found" the blank is at 8 and the number is read from 9, giving
        // 404. A line without a blank, or a number outside 0 to 999, gives 0.
        const long status = blank == std::string::npos ? 0 : std::strtol(text.c_str() + blank + 1, nullptr, 10);
        response.statusCode = status >= 0 && status <= 999 ? int(status) : 0;
        return;
    }
    // Splits at the first colon, so colons inside the value survive. The empty line that closes
    // the headers has none and is passed over.
    const char* colon = static_cast<const char*>(std::memchr(line, ':', length));
    if (colon != nullptr)
        response.headerFields.emplace_back(Trimmed(line, colon), Trimmed(colon + 1, line + length));
}

void URLAuthenticationChallenge::UseCredential(const std::string& user, const std::string& password)
{
    // The call itself is the answer, even with empty strings; a second call replaces the first
    // credentials.
    m_Answered = true;
    m_User = user;
    m_Password = password;
}

std::unique_ptr<URLConnection> URLConnection::Start(const URLRequest& request, URLConnectionDelegate* delegate)
{
    ConnectionPump& pump = GetPump();
    auto owned = std::make_unique<Transfer>();
    Transfer* transfer = owned.get();
    transfer->delegate = delegate;
    transfer->request = request;
    // Decided once from the address; it selects whether header lines are parsed and whether a 401
    // can be a challenge.
    transfer->isHTTP = StartsWithNoCase(request.url, "http:") || StartsWithNoCase(request.url, "https:");
    transfer->inProcess = FindInProcessHost(request);
    std::unique_ptr<URLConnection> connection(new URLConnection(transfer));
    // Owner and list entry are in place before Launch, since pumping finds the transfer through
    // the list and hands the owner to the delegate.
    transfer->owner = connection.get();
    pump.transfers.push_back(std::move(owned));
    // Such a transfer never gets an easy handle; the next pump finds it by its handler.
    if (transfer->inProcess)
    {
        if (pump.startObserver)
            pump.startObserver();
        return connection;
    }
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr)
    {
        transfer->ended = true;
        return connection;
    }
    Configure(*transfer);
    Launch(*transfer);
    if (pump.startObserver)
        pump.startObserver();
    return connection;
}

URLConnection::~URLConnection()
{
    // Cancelling first marks the transfer as ended, so that Reap detaches its curl handles before
    // erasing it. Once the owner is null m_Transfer may be freed by Reap and must not be used
    // again.
    Cancel();
    m_Transfer->owner = nullptr;
    if (!GetPump().inPerform)
        GetPump().Reap();
}

void URLConnection::Cancel()
{
    m_Transfer->cancelled = true;
    m_Transfer->ended = true;
    // No callback can reach the delegate after this, so the caller may destroy it as soon as
    // Cancel returns.
    m_Transfer->delegate = nullptr;
    if (!GetPump().inPerform)
        GetPump().Reap();
}

bool URLConnection::IsRunning() const
{
    return !m_Transfer->ended;
}

const std::string& URLConnection::GetURL() const
{
    return m_Transfer->request.url;
}

size_t PumpURLConnections(double waitSeconds)
{
    ConnectionPump& pump = GetPump();
    // A callback that pumps again gets only the count; curl's perform must not be entered from
    // within itself.
    if (pump.inPerform)
        return GetRunningURLConnectionCount();
    int running = 0;
    pump.inPerform = true;
    // In-process transfers started before this pump; those their callbacks start wait for the next one.
    std::vector<URLConnection::Transfer*> answered;
    for (const auto& transfer : pump.transfers)
        if (transfer->inProcess && !transfer->ended)
            answered.push_back(transfer.get());
    for (URLConnection::Transfer* transfer : answered)
        if (!transfer->ended)
            AnswerInProcess(*transfer);
    curl_multi_perform(pump.multi, &running);
    // With no curl transfer running the call returns without waiting. Otherwise it waits at most
    // waitSeconds, 0.05 being 50 ms, and less when a socket becomes ready.
    if (running > 0 && waitSeconds > 0.0)
    {
        curl_multi_poll(pump.multi, nullptr, 0, int(waitSeconds * 1000.0), nullptr);
        curl_multi_perform(pump.multi, &running);
    }
    // Ended transfers, collected first: their callbacks may start, cancel or destroy connections.
    std::vector<std::pair<CURL*, CURLcode>> ended;
    int left = 0;
    // Handle and result are copied out because curl's message is no longer valid once Complete
    // removes the handle.
    while (CURLMsg* message = curl_multi_info_read(pump.multi, &left))
        if (message->msg == CURLMSG_DONE)
            ended.emplace_back(message->easy_handle, message->data.result);
    for (const auto& [easy, result] : ended)
    {
        for (size_t i = 0; i < pump.transfers.size(); ++i)
        {
            // A plain pointer to the transfer, not a reference into the list: a callback run by
            // Complete may start a connection and make the vector move its elements.
            URLConnection::Transfer* transfer = pump.transfers[i].get();
            if (transfer->easy == easy && transfer->inMulti)
            {
                Complete(*transfer, result);
                break;
            }
        }
    }
    // Until here connections that callbacks cancel or destroy stay allocated.
    pump.inPerform = false;
    pump.Reap();
    return GetRunningURLConnectionCount();
}

size_t GetRunningURLConnectionCount()
{
    const auto& transfers = GetPump().transfers;
    // Counts in-process transfers still waiting for their answer as well as curl's, so a loop that
    // pumps until 0 covers both.
    return size_t(std::count_if(transfers.begin(), transfers.end(), [](const auto& t) { return !t->ended; }));
}

void SetURLConnectionStartObserver(std::function<void()> observer)
{
    GetPump().startObserver = std::move(observer);
}

const char* GetLocalizedStringForStatusCode(int status)
{
    struct Phrase
    {
        int status;
        const char* text;
    };
    static const Phrase kPhrases[] = {
        {100, "continue"},
        {101, "switching protocols"},
        {200, "no error"},
        {201, "created"},
        {202, "accepted"},
        {203, "non-authoritative information"},
        {204, "no content"},
        {205, "reset content"},
        {206, "partial content"},
        {300, "multiple choices"},
        {301, "moved permanently"},
        {302, "found"},
        {303, "see other"},
        {304, "not modified"},
        {305, "needs proxy"},
        {307, "temporarily redirected"},
        {400, "bad request"},
        {401, "unauthorized"},
        {402, "payment required"},
        {403, "forbidden"},
        {404, "not found"},
        {405, "method not allowed"},
        {406, "unacceptable"},
        {407, "proxy authentication required"},
        {408, "request timed out"},
        {409, "conflict"},
        {410, "no longer exists"},
        {411, "length required"},
        {412, "precondition failed"},
        {413, "request too large"},
        {414, "requested URL too long"},
        {415, "unsupported media type"},
        {416, "requested range not satisfiable"},
        {417, "expectation failed"},
        {500, "internal server error"},
        {501, "unimplemented"},
        {502, "bad gateway"},
        {503, "service unavailable"},
        {504, "gateway timed out"},
        {505, "unsupported version"},
    };
    // Exact phrases come first and the hundreds decide the rest: 418 is not listed and gives
    // "client error". Anything outside 100 to 499 ends as "server error", 0 included.
    for (const Phrase& phrase : kPhrases)
        if (phrase.status == status)
            return phrase.text;
    if (status >= 100 && status < 200)
        return "informational";
    if (status >= 200 && status < 300)
        return "success";
    if (status >= 300 && status < 400)
        return "redirected";
    if (status >= 400 && status < 500)
        return "client error";
    return "server error";
}

bool SplitURLCredentials(const std::string& text, std::string& url, std::string& user, std::string& password,
                         bool& hasUser)
{
    // Set before parsing, so a failure leaves the text unchanged in url and no credentials.
    user.clear();
    password.clear();
    hasUser = false;
    url = text;
    CURLU* parts = curl_url();
    if (parts == nullptr)
        return false;
    // Accepts schemes curl itself cannot transfer and keeps dot segments such as "/../" in the
    // path as written.
    const unsigned int flags = CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS;
    if (curl_url_set(parts, CURLUPART_URL, text.c_str(), flags) != CURLUE_OK)
    {
        curl_url_cleanup(parts);
        return false;
    }
    // Copies one part and frees curl's string. A missing part answers false and leaves the output
    // untouched, hence empty here.
    auto part = [parts](CURLUPart which, unsigned int partFlags, std::string& out)
    {
        char* value = nullptr;
        if (curl_url_get(parts, which, &value, partFlags) != CURLUE_OK || value == nullptr)
            return false;
        out = value;
        curl_free(value);
        return true;
    };
    std::string scheme, host, port, path, query, fragment;
    part(CURLUPART_SCHEME, 0, scheme);
    part(CURLUPART_HOST, 0, host);
    const bool hasPort = part(CURLUPART_PORT, 0, port);
    part(CURLUPART_PATH, 0, path);
    const bool hasQuery = part(CURLUPART_QUERY, 0, query);
    const bool hasFragment = part(CURLUPART_FRAGMENT, 0, fragment);
    // User and password are decoded, "%40" becoming "@", since they are used as plain text. The
    // other parts keep their escapes because they go back into an address.
    hasUser = part(CURLUPART_USER, CURLU_URLDECODE, user);
    part(CURLUPART_PASSWORD, CURLU_URLDECODE, password);
    curl_url_cleanup(parts);
    // Put together again from the parts without user and password. The flags keep a port, query or
    // fragment separator from appearing where that part was absent.
    url = scheme + "://" + host;
    if (hasPort)
        url += ":" + port;
    url += path;
    if (hasQuery)
        url += "?" + query;
    if (hasFragment)
        url += "#" + fragment;
    return true;
}
} // namespace net
