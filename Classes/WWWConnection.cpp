/*
 * Runs each download through a delegate that listens to one URL connection and passes its events
 * to the iPhoneWWW in udata. StartWWWConnection makes the delegate, builds the request and starts
 * the connection; the callbacks then collect status, header and bytes, which the WWWConnection
 * functions read out. Whoever starts a download ends it with WWWConnectionDestroy, and udata is a
 * plain pointer that must stay valid while callbacks can arrive. Connections move on when the
 * run-loop pump at the end turns.
 */
#include "Classes/WWWConnection.h"

#include "Classes/iPhoneWWW.h"
#include "Platform/Shell/RunLoop.h"

#include <cstdio>

ZorvaWWWConnectionDelegate* ZorvaWWWConnectionDelegate::newDelegateWithCStringURL(const char* url, iPhoneWWW* udata)
{
    // A null URL becomes an empty string, because std::string must not be built from a null
    // pointer.
    return newDelegateWithURL(url != nullptr ? std::string(url) : std::string(), udata);
}

ZorvaWWWConnectionDelegate* ZorvaWWWConnectionDelegate::newDelegateWithURL(const std::string& url, iPhoneWWW* udata)
{
    // The delegate class setting names the base class, and nothing changes it.
    return (new ZorvaWWWConnectionDelegate())->initWithURL(url, udata);
}

net::URLRequest ZorvaWWWConnectionDelegate::newRequestForHTTPMethod(const char* method, const std::string& url,
                                                                    const net::HeaderList& headers)
{
    return ZorvaWWWRequestDefaultProvider::allocRequestForHTTPMethod(method, url, headers);
}

ZorvaWWWConnectionDelegate* ZorvaWWWConnectionDelegate::initWithURL(const std::string& text, iPhoneWWW* owner)
{
    _retryCount = 0;
    std::string stripped, ignoredUser, ignoredPassword;
    bool hasUser = false;
    // This first split only finds out whether the URL carries a user; its other results are
    // dropped. If it does, extractUserPassFromUrl splits again into the user and password members,
    // and url keeps the text without them. Otherwise url is the text unchanged.
    net::SplitURLCredentials(text, stripped, ignoredUser, ignoredPassword, hasUser);
    url = hasUser ? extractUserPassFromUrl(text) : text;
    udata = owner;
    return this;
}

std::string ZorvaWWWConnectionDelegate::extractUserPassFromUrl(const std::string& text)
{
    std::string stripped;
    bool hasUser = false;
    net::SplitURLCredentials(text, stripped, user, password, hasUser);
    return stripped;
}

void ZorvaWWWConnectionDelegate::CancelConnection()
{
    if (connection != nullptr)
        connection->Cancel();
}

// Cancels before releasing the connection. A second call finds both pointers null and does
// nothing, which matters because WWWConnectionDestroy calls it and the destructor then calls it
// again.
void ZorvaWWWConnectionDelegate::cleanup()
{
    CancelConnection();
    connection.reset();
    data.reset();
}

void ZorvaWWWConnectionDelegate::DidReceiveResponse(net::URLConnection&, const net::URLResponse& response)
{
    // A response that is not HTTP has no status code, so it is reported as 200 with a null header.
    _status = 200;
    if (response.isHTTP)
    {
        std::string header;
        header.reserve(1024);
        // Flattens the fields into one text with a "Name: value" line for each, ended by a
        // newline.
        for (const auto& field : response.headerFields)
            header += field.first + ": " + field.second + "\n";
        _responseHeader = header;
        _hasResponseHeader = true;
        _status = response.statusCode;
        // Zero stands for an unknown length; DidReceiveData then reserves 1024 bytes.
        _estimatedLength = response.expectedContentLength > 0 ? int(uint32_t(response.expectedContentLength)) : 0;
        if (_status < 200 || _status >= 300)
        {
            // A status outside 200 to 299 is reported before the connection is cancelled, and the
            // response report below still follows. A 404 therefore reaches udata twice, first as a
            // status error and then as a response.
            WWWReportStatusError(udata, _status, net::GetLocalizedStringForStatusCode(_status));
            CancelConnection();
        }
    }
    WWWReportResponse(udata, _status, _estimatedLength, _hasResponseHeader ? &_responseHeader : nullptr);
}

void ZorvaWWWConnectionDelegate::DidReceiveData(net::URLConnection&, const uint8_t* bytes, size_t length)
{
    if (data == nullptr)
    {
        data = std::make_unique<std::vector<uint8_t>>();
        data->reserve(_estimatedLength != 0 ? size_t(_estimatedLength) : 1024);
    }
    data->insert(data->end(), bytes, bytes + length);
    // Reports the running total, not the size of this piece: pieces of 1000 and 500 bytes report
    // 1000, then 1500.
    WWWReportData(udata, int(data->size()), _estimatedLength);
    // The abort flag is looked at only here, after the new bytes are stored and reported.
    if (shouldAbort)
        CancelConnection();
}

void ZorvaWWWConnectionDelegate::DidFailWithError(net::URLConnection&, const std::string& description)
{
    WWWReportFailure(udata, description);
}

void ZorvaWWWConnectionDelegate::DidFinishLoading(net::URLConnection&)
{
    // The connection object stays until cleanup: this call runs on its behalf.
    WWWReportFinished(udata);
}

void ZorvaWWWConnectionDelegate::DidSendBodyData(net::URLConnection&, int64_t, int64_t totalBytesWritten,
                                                 int64_t totalBytesExpectedToWrite)
{
    WWWReportUploadProgress(udata, totalBytesWritten, totalBytesExpectedToWrite);
}

void ZorvaWWWConnectionDelegate::DidReceiveAuthenticationChallenge(net::URLConnection&,
                                                                   net::URLAuthenticationChallenge& challenge)
{
    // No self-signed-certificate delegate: server trust is always the platform's verification.
    const int before = _retryCount++;
    // Credentials are offered once. The first challenge sees a count of 0 and uses them if both
    // are non-empty; a second sees 1 and is cancelled, so refused credentials are not sent again.
    if (before == 0 && !user.empty() && !password.empty())
        challenge.UseCredential(user, password);
    else
        challenge.Cancel();
}

net::URLRequest ZorvaWWWRequestDefaultProvider::allocRequestForHTTPMethod(const char* method, const std::string& url,
                                                                          const net::HeaderList& headers)
{
    net::URLRequest request;
    request.url = url;
    request.method = method;
    request.headers = headers;
    return request;
}

namespace
{
ZorvaWWWConnectionDelegate* StartWWWConnection(iPhoneWWW* www, const char* method, net::HeaderList headers,
                                               const char* url, const void* body, int length)
{
    ZorvaWWWConnectionDelegate* delegate = ZorvaWWWConnectionDelegate::newDelegateWithCStringURL(url, www);
    // A null body or a length of zero or less adds neither a Content-Length field nor body bytes,
    // even for POST. The headers came by value, so the added field does not reach the caller's
    // list.
    if (body != nullptr && length > 0)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%d", length);
        headers.emplace_back("Content-Length", text);
    }
    net::URLRequest request = ZorvaWWWConnectionDelegate::newRequestForHTTPMethod(method, delegate->url, headers);
    // The body is copied into the request, so the caller's buffer need not outlive this call.
    if (body != nullptr && length > 0)
        request.body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + length);
    // The delegate's connection is null until Start returns; CancelConnection does nothing in that
    // state.
    delegate->connection = net::URLConnection::Start(request, delegate);
    return delegate;
}
} // namespace

ZorvaWWWConnectionDelegate* WWWConnectionStartGet(iPhoneWWW* www, const net::HeaderList& headers, const char* url)
{
    return StartWWWConnection(www, "GET", headers, url, nullptr, 0);
}

ZorvaWWWConnectionDelegate* WWWConnectionStartPost(iPhoneWWW* www, const net::HeaderList& headers, const char* url,
                                                   const void* body, int length)
{
    return StartWWWConnection(www, "POST", headers, url, body, length);
}

void WWWConnectionDestroy(ZorvaWWWConnectionDelegate* delegate)
{
    if (delegate == nullptr)
        return;
    delegate->cleanup();
    delete delegate;
}

const uint8_t* WWWConnectionGetBytes(ZorvaWWWConnectionDelegate* delegate)
{
    // The pointer leads into the delegate's own buffer, which can move when more data arrives and
    // is freed by WWWConnectionDestroy. Null means no bytes so far.
    return delegate->data != nullptr && !delegate->data->empty() ? delegate->data->data() : nullptr;
}

int WWWConnectionGetLength(ZorvaWWWConnectionDelegate* delegate)
{
    return delegate->data != nullptr ? int(delegate->data->size()) : 0;
}

std::string WWWConnectionGetURL(ZorvaWWWConnectionDelegate* delegate)
{
    return delegate->url;
}

void WWWConnectionAbort(ZorvaWWWConnectionDelegate* delegate)
{
    // Only sets the flag; the connection is cancelled at the next arrival of data, or at
    // WWWConnectionDestroy if that comes first.
    delegate->shouldAbort = true;
}

namespace
{
// Between pumps the loop may wait this long for its other work (display links, events).
constexpr double kConnectionPumpPeriod = 0.001;
// True while a turn is pending. The flag is shared by all callers, whichever loop they pass.
bool g_ConnectionPumpScheduled = false;
} // namespace

void PumpURLConnectionsOnRunLoop(shell::RunLoop& loop)
{
    if (g_ConnectionPumpScheduled)
        return;
    g_ConnectionPumpScheduled = true;
    // The callback keeps this pointer, so the loop must outlive the pending turn.
    shell::RunLoop* target = &loop;
    loop.PerformAfterDelay(kConnectionPumpPeriod,
                           [target]
                           {
                               // Cleared before pumping; if it were still set, the call below
                               // would return at its guard and the chain would stop.
                               g_ConnectionPumpScheduled = false;
                               // When no connection is left the chain ends, and a later download
                               // needs a new call to start it again.
                               if (net::PumpURLConnections(0.0) > 0)
                                   PumpURLConnectionsOnRunLoop(*target);
                           });
}
