#pragma once
// URLConnection: one HTTP(S) or file transfer with delegate callbacks, in the manner of a platform URL
// loading service. The layer runs every transfer on one libcurl multi handle that the main thread pumps
// (PumpURLConnections), so every callback arrives on the pumping thread. Certificates and host names are
// always verified; only http, https and file are spoken, and redirects go to http and https only (credentials
// are never sent on to another host). A connection attempt, and every stretch without a byte moving, ends
// after the request's time-out; a transfer ends after its maximum duration at the latest.
//
// A challenge: an HTTP 401 answer with "WWW-Authenticate" reaches the delegate instead of the response; it
// answers with a credential (the request runs again with it) or cancels (the connection fails).
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace net
{
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct URLRequest
{
    std::string url; // without user and password
    std::string method = "GET";
    HeaderList headers;
    std::vector<uint8_t> body;
    // Connection time-out, and the longest time without a byte moving (seconds).
    double timeoutSeconds = 60.0;
    // The longest a whole transfer may take (seconds).
    double maximumSeconds = 3600.0;
};

struct URLResponse
{
    bool isHTTP = false;
    int statusCode = 0;
    // The announced content length, -1 when none was announced.
    int64_t expectedContentLength = -1;
    // In the order received (HTTP only).
    HeaderList headerFields;
};

class URLConnection;

class URLAuthenticationChallenge
{
  public:
    URLAuthenticationChallenge(int previousFailureCount, std::string method)
        : m_PreviousFailureCount(previousFailureCount), m_Method(std::move(method))
    {
    }
    // The number of credentials answered for this request before.
    int GetPreviousFailureCount() const { return m_PreviousFailureCount; }
    // "NSURLAuthenticationMethodHTTPBasic", "NSURLAuthenticationMethodHTTPDigest" or
    // "NSURLAuthenticationMethodDefault".
    const std::string& GetAuthenticationMethod() const { return m_Method; }
    void UseCredential(const std::string& user, const std::string& password);
    void Cancel() { m_Answered = false; }
    bool IsAnswered() const { return m_Answered; }
    const std::string& GetUser() const { return m_User; }
    const std::string& GetPassword() const { return m_Password; }

  private:
    int m_PreviousFailureCount = 0;
    std::string m_Method;
    bool m_Answered = false;
    std::string m_User;
    std::string m_Password;
};

class URLConnectionDelegate
{
  public:
    virtual ~URLConnectionDelegate() = default;
    virtual void DidReceiveResponse(URLConnection& connection, const URLResponse& response) = 0;
    virtual void DidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) = 0;
    virtual void DidFailWithError(URLConnection& connection, const std::string& description) = 0;
    virtual void DidFinishLoading(URLConnection& connection) = 0;
    virtual void DidSendBodyData(URLConnection& connection, int64_t bytesWritten, int64_t totalBytesWritten,
                                 int64_t totalBytesExpectedToWrite) = 0;
    // Without an answer the challenge is cancelled.
    virtual void DidReceiveAuthenticationChallenge(URLConnection& connection,
                                                   URLAuthenticationChallenge& challenge) = 0;
};

class URLConnection
{
  public:
    // Starts at once; the delegate is not owned and must outlive the connection or its Cancel.
    static std::unique_ptr<URLConnection> Start(const URLRequest& request, URLConnectionDelegate* delegate);
    // Cancels.
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // No callback follows (also when called from within one).
    void Cancel();
    // Neither finished, failed nor cancelled.
    bool IsRunning() const;
    const std::string& GetURL() const;

    struct Transfer;

  private:
    explicit URLConnection(Transfer* transfer) : m_Transfer(transfer) {}
    Transfer* m_Transfer;
};

// An in-process web service: requests to its host (http or https, any port, the host compared without case) are
// answered by the handler on the pumping thread, at the next pump, and never reach the network. The handler
// sees the request as started; its answer arrives as a response, the body in one piece, and the end.
struct InProcessAnswer
{
    int statusCode = 200;
    HeaderList headers;
    std::string body;
};
using InProcessHandler = std::function<InProcessAnswer(const URLRequest& request)>;
// An empty handler takes the host out; requests already started keep the handler they found.
void SetInProcessHost(const std::string& host, InProcessHandler handler);

// Moves every running transfer on and delivers their callbacks; waits up to waitSeconds for activity first
// when transfers are running. A call from within a callback does nothing. Returns the running count.
size_t PumpURLConnections(double waitSeconds);
size_t GetRunningURLConnectionCount();
// Called (main thread) whenever a connection starts, so the owner of the run loop can schedule pumping.
void SetURLConnectionStartObserver(std::function<void()> observer);

// One header line as received ("HTTP/1.1 200 OK" starts a new response; "Name: value" adds a field; other
// lines are ignored).
void ParseResponseHeaderLine(const char* line, size_t length, URLResponse& response);

// The lower-case reason phrase of an HTTP status ("not found" for 404).
const char* GetLocalizedStringForStatusCode(int status);

// The URL without user and password: scheme, "://", host, ":" and the port when given, the path, "?" and the
// query when given, "#" and the fragment when given. User and password (percent-decoded) go to the outputs,
// empty when absent. False for text that is not an absolute URL (the outputs are then cleared and the text
// is returned unchanged in url).
bool SplitURLCredentials(const std::string& text, std::string& url, std::string& user, std::string& password,
                         bool& hasUser);
} // namespace net
