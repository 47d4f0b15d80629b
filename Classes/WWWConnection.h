#pragma once
// The shell side of a download: ZorvaWWWConnectionDelegate owns one URL connection and the bytes received,
// and reports every event to its iPhoneWWW through the WWWReport... functions; the request provider builds
// the request; the WWWConnection... functions are what the engine calls. Main thread.

#include "Platform/Network/URLConnection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class iPhoneWWW;

namespace shell
{
class RunLoop;
}

class ZorvaWWWConnectionDelegate : public net::URLConnectionDelegate
{
  public:
    // The class-name settings that pick the delegate and the request provider.
    static constexpr const char* kDelegateClassName = "ZorvaWWWConnectionDelegate";
    static constexpr const char* kRequestProviderClassName = "ZorvaWWWRequestDefaultProvider";

    static ZorvaWWWConnectionDelegate* newDelegateWithCStringURL(const char* url, iPhoneWWW* udata);
    static ZorvaWWWConnectionDelegate* newDelegateWithURL(const std::string& url, iPhoneWWW* udata);
    static net::URLRequest newRequestForHTTPMethod(const char* method, const std::string& url,
                                                   const net::HeaderList& headers);

    ZorvaWWWConnectionDelegate() = default;
    ~ZorvaWWWConnectionDelegate() override { cleanup(); }
    ZorvaWWWConnectionDelegate* initWithURL(const std::string& url, iPhoneWWW* udata);
    // Keeps user and password and answers the URL without them.
    std::string extractUserPassFromUrl(const std::string& url);
    // Cancels and clears the connection, frees the bytes.
    void cleanup();

    void DidReceiveResponse(net::URLConnection& connection, const net::URLResponse& response) override;
    void DidReceiveData(net::URLConnection& connection, const uint8_t* bytes, size_t length) override;
    void DidFailWithError(net::URLConnection& connection, const std::string& description) override;
    void DidFinishLoading(net::URLConnection& connection) override;
    void DidSendBodyData(net::URLConnection& connection, int64_t bytesWritten, int64_t totalBytesWritten,
                         int64_t totalBytesExpectedToWrite) override;
    void DidReceiveAuthenticationChallenge(net::URLConnection& connection,
                                           net::URLAuthenticationChallenge& challenge) override;

    iPhoneWWW* udata = nullptr;
    std::unique_ptr<net::URLConnection> connection;
    std::string url;
    std::string user;
    std::string password;
    std::string _responseHeader;
    bool _hasResponseHeader = false;
    int _status = 0;
    int _estimatedLength = 0;
    int _retryCount = 0;
    // Made at the first data arrival.
    std::unique_ptr<std::vector<uint8_t>> data;
    bool shouldAbort = false;

  private:
    void CancelConnection();
};

// The request provider: a request with the default time-out, the URL, the method and the header fields.
struct ZorvaWWWRequestDefaultProvider
{
    static net::URLRequest allocRequestForHTTPMethod(const char* method, const std::string& url,
                                                     const net::HeaderList& headers);
};

ZorvaWWWConnectionDelegate* WWWConnectionStartGet(iPhoneWWW* www, const net::HeaderList& headers, const char* url);
ZorvaWWWConnectionDelegate* WWWConnectionStartPost(iPhoneWWW* www, const net::HeaderList& headers, const char* url,
                                                   const void* body, int length);
void WWWConnectionDestroy(ZorvaWWWConnectionDelegate* delegate);
const uint8_t* WWWConnectionGetBytes(ZorvaWWWConnectionDelegate* delegate);
int WWWConnectionGetLength(ZorvaWWWConnectionDelegate* delegate);
std::string WWWConnectionGetURL(ZorvaWWWConnectionDelegate* delegate);
void WWWConnectionAbort(ZorvaWWWConnectionDelegate* delegate);

// Schedules a turn of the run loop that moves the connections on, and again after it while any runs (at most
// one is pending).
void PumpURLConnectionsOnRunLoop(shell::RunLoop& loop);
