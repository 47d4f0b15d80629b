// In-process web hosts: requests to a registered host are answered at the next pump on the pumping thread,
// in the order sent body, response, data and end, and a cancel from any callback stops the rest.
#include "Platform/Network/URLConnection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Answers requests to a registered host name from a function in the test and checks what the
// connection tells its delegate. The recorder turns each callback into a line of text, so a whole
// sequence is compared as one vector, and it can cancel the connection from inside a chosen
// callback. The fixture's host function notes the requests it gets in seen. Starting a connection
// to that host calls nobody back yet; the pump runs the host function and the callbacks, so the
// tests pump before they read either list.
class Recorder final : public net::URLConnectionDelegate
{
  public:
    std::vector<std::string> events;
    // Cancels the connection from the callback of this name.
    std::string cancelIn;
    // Points at the test's own pointer and not at the connection, because the recorder has to be
    // set up before Start returns one. Null means that nothing is cancelled.
    std::unique_ptr<net::URLConnection>* own = nullptr;

    void DidReceiveResponse(net::URLConnection&, const net::URLResponse& response) override
    {
        std::string line = "response " + std::to_string(response.statusCode) + " length " +
                           std::to_string(response.expectedContentLength);
        for (const auto& [name, value] : response.headerFields)
            line += " " + name + "=" + value;
        Note(line, "response");
    }
    void DidReceiveData(net::URLConnection&, const uint8_t* bytes, size_t length) override
    {
        Note("data '" + std::string(reinterpret_cast<const char*>(bytes), length) + "'", "data");
    }
    void DidFailWithError(net::URLConnection&, const std::string& description) override
    {
        Note("failed " + description, "failed");
    }
    void DidFinishLoading(net::URLConnection&) override { Note("finished", "finished"); }
    void DidSendBodyData(net::URLConnection&, int64_t written, int64_t total, int64_t expected) override
    {
        Note("sent " + std::to_string(written) + " " + std::to_string(total) + " " + std::to_string(expected), "sent");
    }
    void DidReceiveAuthenticationChallenge(net::URLConnection&, net::URLAuthenticationChallenge&) override
    {
        Note("challenge", "challenge");
    }

  private:
    // Records first and cancels after, so the cancelling callback's own line is the last one
    // expected in events.
    void Note(const std::string& line, const char* kind)
    {
        events.push_back(line);
        if (cancelIn == kind && own != nullptr)
            (*own)->Cancel();
    }
};

class InProcessHostTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Registered in mixed case, removed in lower case and requested in both, so the host name
        // has to match whatever its case.
        net::SetInProcessHost("Service.Example.Invalid",
                              [this](const net::URLRequest& request)
                              {
                                  seen.push_back(request.method + " " + request.url + " '" +
                                                 std::string(request.body.begin(), request.body.end()) + "'");
                                  net::InProcessAnswer answer;
                                  answer.statusCode = 201;
                                  answer.headers = {{"Content-Type", "application/json"}};
                                  answer.body = "{\"ok\":true}";
                                  return answer;
                              });
    }
    // The host function holds a pointer to this fixture, so it has to be taken out before the
    // fixture is gone; a null function does that.
    void TearDown() override { net::SetInProcessHost("service.example.invalid", nullptr); }

    std::vector<std::string> seen;
};

TEST_F(InProcessHostTest, ARequestIsAnsweredAtTheNextPumpWithItsBodySentFirst)
{
    Recorder recorder;
    net::URLRequest request;
    // Neither the port nor the query keeps the host from matching, and the service gets the
    // address exactly as written.
    request.url = "https://SERVICE.example.invalid:8443/devices?key=a%20b";
    request.method = "POST";
    request.body = {'h', 'i'};
    std::unique_ptr<net::URLConnection> connection = net::URLConnection::Start(request, &recorder);
    EXPECT_TRUE(connection->IsRunning());
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(net::GetRunningURLConnectionCount(), 1u);
    // Zero is the number still running: one pump carries the request from its body to its end.
    EXPECT_EQ(net::PumpURLConnections(0.0), 0u);
    EXPECT_FALSE(connection->IsRunning());
    EXPECT_EQ(seen, (std::vector<std::string>{"POST https://SERVICE.example.invalid:8443/devices?key=a%20b 'hi'"}));
    // The two body bytes go out in one step, hence 2 written, 2 in total and 2 expected. The
    // answer names no length, so 11 is the size of its body.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"sent 2 2 2", "response 201 length 11 Content-Type=application/json",
                                        "data '{\"ok\":true}'", "finished"}));
}

TEST_F(InProcessHostTest, ACancelInACallbackStopsTheRestAndOtherHostsAreNotServed)
{
    for (const char* where : {"sent", "response", "data"})
    {
        Recorder recorder;
        // Declared after the recorder, so it is destroyed first and its delegate is still there at
        // that moment.
        std::unique_ptr<net::URLConnection> connection;
        recorder.cancelIn = where;
        recorder.own = &connection;
        net::URLRequest request;
        request.url = "http://service.example.invalid/x";
        request.method = "POST";
        // Without a body there would be nothing to send, and the "sent" case needs that callback.
        request.body = {'b'};
        connection = net::URLConnection::Start(request, &recorder);
        net::PumpURLConnections(0.0);
        ASSERT_FALSE(recorder.events.empty()) << where;
        // rfind from position 0 tests how the line starts: the last line must be the cancelling
        // callback's, with nothing after it.
        EXPECT_EQ(recorder.events.back().rfind(where, 0), 0u) << where;
        EXPECT_FALSE(connection->IsRunning());
    }
    // A cancel before the pump: the service never sees the request.
    seen.clear();
    Recorder quiet;
    net::URLRequest request;
    request.url = "https://service.example.invalid/y";
    std::unique_ptr<net::URLConnection> connection = net::URLConnection::Start(request, &quiet);
    connection->Cancel();
    net::PumpURLConnections(0.0);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(quiet.events.empty());
    // A file address, or another host with the same name inside, is not the service's.
    net::URLRequest file;
    // The service's name appears in the path here, where it must not count as the host.
    file.url = "file:///nonexistent/service.example.invalid";
    Recorder reader;
    std::unique_ptr<net::URLConnection> local = net::URLConnection::Start(file, &reader);
    // Reading a file may take more than one pump. The limit of 100 makes a connection that does
    // not end fail the test and not hang it.
    for (int i = 0; i < 100 && local->IsRunning(); ++i)
        net::PumpURLConnections(0.01);
    EXPECT_TRUE(seen.empty());
    ASSERT_FALSE(reader.events.empty());
    EXPECT_EQ(reader.events.back().rfind("failed", 0), 0u);
}
} // namespace
