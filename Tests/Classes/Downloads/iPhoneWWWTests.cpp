// The platform download against a loopback HTTP server and file:// URLs.
#include "Classes/WWWConnection.h"
#include "Classes/iPhoneWWW.h"
#include "Platform/Network/URLConnection.h"
#include "Platform/Pellucet/PellucetWebServices.h"
#include "Platform/Shell/RunLoop.h"
#include "Tests/Support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct WWWReleaser
{
    void operator()(WWW* download) const { download->Release(); }
};
using DownloadPointer = std::unique_ptr<iPhoneWWW, WWWReleaser>;

DownloadPointer StartDownload(const std::string& url, const std::string& body = std::string(),
                              const WWWHeaderMap& headers = WWWHeaderMap())
{
    WWW* download = CreateiPhoneWWW(core::string(url.c_str()), reinterpret_cast<const uint8_t*>(body.data()),
                                    int(body.size()), headers, false, 0, 0);
    return DownloadPointer(static_cast<iPhoneWWW*>(download));
}

// Pumps the connections until the download is done (at most 10 seconds); every step calls observe.
template <class Observe> bool PumpUntilDone(iPhoneWWW& download, Observe observe)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!download.IsDone() && std::chrono::steady_clock::now() < end)
    {
        net::PumpURLConnections(0.02);
        observe();
    }
    return download.IsDone();
}

bool PumpUntilDone(iPhoneWWW& download)
{
    return PumpUntilDone(download, [] {});
}

std::string DataOf(iPhoneWWW& download)
{
    const uint8_t* bytes = download.GetData();
    return bytes == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(bytes), download.GetSize());
}

const char* const kBasicChallenge = "WWW-Authenticate: Basic realm=\"loopback\"\r\n";

std::string Unauthorized()
{
    return LoopbackHTTPServer::Answer(401, "Unauthorized", kBasicChallenge, "login");
}
} // namespace

TEST(iPhoneWWWCredentials, UrlCredentialsAnswerTheFirstChallengeOnlyAndNeverTravelInTheRequest)
{
    struct Case
    {
        const char* userPart;
        bool serverAccepts;
        size_t expectedRequests;
        const char* expectedAuthorization; // of the second request
    };
    const Case cases[] = {
        {"user:secret@", true, 2, "Basic dXNlcjpzZWNyZXQ="},
        {"user:secret@", false, 2, "Basic dXNlcjpzZWNyZXQ="},
        {"user:@", true, 1, nullptr},
        {"user@", true, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.userPart);
        LoopbackHTTPServer server(
            [&](const LoopbackRequest& request, size_t)
            {
                if (c.serverAccepts && request.Header("Authorization") != nullptr)
                    return LoopbackHTTPServer::Answer(200, "OK", "", "welcome");
                return Unauthorized();
            });
        const std::string rest = "127.0.0.1:" + std::to_string(server.GetPort()) + "/area/page.bin?a=1&b=two#part";
        DownloadPointer download = StartDownload("http://" + std::string(c.userPart) + rest);
        ASSERT_TRUE(PumpUntilDone(*download));
        EXPECT_EQ(std::string(download->GetUrl().c_str()), "http://" + rest);
        const std::vector<LoopbackRequest> requests = server.GetRequests();
        ASSERT_EQ(requests.size(), c.expectedRequests);
        EXPECT_EQ(requests[0].target, "/area/page.bin?a=1&b=two");
        EXPECT_EQ(requests[0].Header("Authorization"), nullptr);
        if (c.expectedRequests > 1)
        {
            ASSERT_NE(requests[1].Header("Authorization"), nullptr);
            EXPECT_EQ(*requests[1].Header("Authorization"), c.expectedAuthorization);
            EXPECT_EQ(requests[1].target, requests[0].target);
        }
        const std::string error = download->GetError().c_str();
        if (c.serverAccepts && c.expectedRequests == 2)
        {
            EXPECT_EQ(error, "");
            EXPECT_EQ(DataOf(*download), "welcome");
        }
        else
        {
            EXPECT_NE(error, "");
            EXPECT_EQ(DataOf(*download), "");
        }
        EXPECT_EQ(error.find("secret"), std::string::npos);
    }
}

TEST(iPhoneWWWCredentials, AFailedConnectionsErrorTextCarriesNoCredentials)
{
    // Port 1 on the loopback interface refuses.
    DownloadPointer download = StartDownload("http://someone:hidden@127.0.0.1:1/file");
    ASSERT_TRUE(PumpUntilDone(*download));
    const std::string error = download->GetError().c_str();
    EXPECT_NE(error, "");
    EXPECT_EQ(error.find("hidden"), std::string::npos);
    EXPECT_EQ(error.find("someone"), std::string::npos);
    EXPECT_EQ(std::string(download->GetUrl().c_str()).find("hidden"), std::string::npos);
}

TEST(iPhoneWWWCredentials, ARedirectToAnotherHostCarriesNoCredentials)
{
    LoopbackHTTPServer other([](const LoopbackRequest&, size_t)
                             { return LoopbackHTTPServer::Answer(200, "OK", "", "elsewhere"); });
    LoopbackHTTPServer first(
        [&](const LoopbackRequest& request, size_t)
        {
            if (request.Header("Authorization") == nullptr)
                return Unauthorized();
            return LoopbackHTTPServer::Answer(
                302, "Found", "Location: http://localhost:" + std::to_string(other.GetPort()) + "/moved\r\n", "");
        });
    DownloadPointer download =
        StartDownload("http://user:secret@127.0.0.1:" + std::to_string(first.GetPort()) + "/start");
    ASSERT_TRUE(PumpUntilDone(*download));
    EXPECT_EQ(std::string(download->GetError().c_str()), "");
    EXPECT_EQ(DataOf(*download), "elsewhere");
    const std::vector<LoopbackRequest> requests = other.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/moved");
    EXPECT_EQ(requests[0].Header("Authorization"), nullptr);
}

TEST(iPhoneWWWResponses, AnHttpErrorStatusEndsTheDownloadWithItsStatusTextAndNoFurtherEvents)
{
    LoopbackHTTPServer server(
        [](const LoopbackRequest&, size_t)
        { return LoopbackHTTPServer::Answer(404, "Not Found", "X-Probe: seen\r\n", "no such page"); });
    DownloadPointer download = StartDownload(server.Url("/missing"));
    ASSERT_TRUE(PumpUntilDone(*download));
    const std::string error = download->GetError().c_str();
    EXPECT_EQ(error.rfind("404: ", 0), 0u) << error;
    EXPECT_EQ(error, "404: not found");
    EXPECT_TRUE(download->HasReceivedResponse());
    const std::string headers = download->GetResponseHeaders().c_str();
    EXPECT_NE(headers.find("X-Probe: seen\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Content-Length: 12\n"), std::string::npos) << headers;
    // The page's bytes never arrive: the connection was cancelled at the response.
    EXPECT_EQ(download->GetSize(), 0u);
    EXPECT_EQ(download->GetConnectionDelegate()->data, nullptr);
    EXPECT_EQ(net::GetRunningURLConnectionCount(), 0u);
    EXPECT_FLOAT_EQ(download->GetProgress(), 1.0f);
}

TEST(iPhoneWWWResponses, ProgressFollowsTheAnnouncedLengthAndStaysZeroWithoutOne)
{
    struct Case
    {
        bool announceLength;
        size_t expectedCapacity;
        float progressAfterFirstHalf;
    };
    const Case cases[] = {{true, 2000, 0.5f}, {false, 1024, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.announceLength);
        const std::string half(1000, 'x');
        LoopbackHTTPServer server(
            [&](const LoopbackRequest&, size_t)
            {
                std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
                if (c.announceLength)
                    head += "Content-Length: 2000\r\n";
                return head + "\r\n" + half + LoopbackHTTPServer::kPause + half;
            });
        DownloadPointer download = StartDownload(server.Url("/halves"));
        std::vector<float> progressWhileRunning;
        size_t firstCapacity = 0;
        ASSERT_TRUE(PumpUntilDone(*download,
                                  [&]
                                  {
                                      if (download->IsDone())
                                          return;
                                      if (download->GetConnectionDelegate()->data != nullptr && firstCapacity == 0)
                                          firstCapacity = download->GetConnectionDelegate()->data->capacity();
                                      if (download->GetSize() == 1000)
                                          progressWhileRunning.push_back(download->GetProgress());
                                  }));
        EXPECT_EQ(firstCapacity, c.expectedCapacity);
        ASSERT_FALSE(progressWhileRunning.empty());
        for (float progress : progressWhileRunning)
            EXPECT_FLOAT_EQ(progress, c.progressAfterFirstHalf);
        EXPECT_EQ(download->GetSize(), 2000u);
        EXPECT_FLOAT_EQ(download->GetProgress(), 1.0f);
        EXPECT_EQ(download->GetEta(), 0.0);
        EXPECT_EQ(download->GetExpectedLength(), c.announceLength ? 2000 : 0);
    }
}

TEST(iPhoneWWWResponses, APostSendsItsBodyAndLengthAndReadsUploadProgressOneOnceAnswered)
{
    const std::string body(5000, 'p');
    LoopbackHTTPServer server([](const LoopbackRequest&, size_t)
                              { return LoopbackHTTPServer::Answer(200, "OK", "", "stored"); });
    WWWHeaderMap headers;
    headers["X-Extra"] = "1";
    DownloadPointer download = StartDownload(server.Url("/upload"), body, headers);
    ASSERT_TRUE(PumpUntilDone(*download));
    EXPECT_FLOAT_EQ(download->GetUploadProgress(), 1.0f);
    const std::vector<LoopbackRequest> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    ASSERT_NE(requests[0].Header("Content-Length"), nullptr);
    EXPECT_EQ(*requests[0].Header("Content-Length"), "5000");
    ASSERT_NE(requests[0].Header("X-Extra"), nullptr);
    EXPECT_EQ(DataOf(*download), "stored");
}

TEST(iPhoneWWWResponses, UploadProgressIsTheWrittenShareAndZeroForAnEmptyTotal)
{
    LoopbackHTTPServer server([](const LoopbackRequest&, size_t)
                              { return LoopbackHTTPServer::kPause + LoopbackHTTPServer::Answer(200, "OK", "", ""); });
    DownloadPointer download = StartDownload(server.Url("/slow"));
    struct Case
    {
        int64_t written;
        int64_t total;
        float expected;
    };
    const Case cases[] = {
        {0, 0, 0.0f}, {5, 0, 0.0f}, {1, 4, 0.25f}, {4, 4, 1.0f}, {0x100000002ll, 0x100000004ll, 0.5f}};
    for (const Case& c : cases)
    {
        WWWReportUploadProgress(download.get(), c.written, c.total);
        const float progress = download->GetUploadProgress();
        EXPECT_FALSE(std::isnan(progress));
        EXPECT_FLOAT_EQ(progress, c.expected) << c.written << " of " << c.total;
    }
    download->Cancel();
}

TEST(iPhoneWWWFiles, AFileDownloadKeepsStatus200NoLengthAndNoHeaderText)
{
    char path[] = "/tmp/zorva-file-download-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    const std::string contents(70000, 'f');
    ASSERT_EQ(write(descriptor, contents.data(), contents.size()), ssize_t(contents.size()));
    close(descriptor);
    DownloadPointer download = StartDownload(std::string("file://") + path);
    ASSERT_TRUE(PumpUntilDone(*download));
    EXPECT_EQ(std::string(download->GetError().c_str()), "");
    EXPECT_EQ(download->GetConnectionDelegate()->_status, 200);
    EXPECT_EQ(download->GetExpectedLength(), 0);
    EXPECT_EQ(std::string(download->GetResponseHeaders().c_str()), "");
    EXPECT_TRUE(download->HasReceivedResponse());
    EXPECT_EQ(DataOf(*download), contents);
    std::remove(path);

    DownloadPointer missing = StartDownload("file:///nonexistent/zorva/file.bin");
    ASSERT_TRUE(PumpUntilDone(*missing));
    EXPECT_NE(std::string(missing->GetError().c_str()), "");
}

TEST(iPhoneWWWCancel, ACancelStopsTheConnectionAtTheNextDataArrivalOnly)
{
    struct Case
    {
        size_t cancelAtSize;
        bool finishes;
    };
    // The body comes as 500 bytes, a pause, 500 bytes, a pause, then the end of the connection (no length).
    for (const Case c : {Case{1000, true}, Case{500, false}})
    {
        SCOPED_TRACE(c.cancelAtSize);
        LoopbackHTTPServer server(
            [](const LoopbackRequest&, size_t)
            {
                return std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") + std::string(500, 'a') +
                       LoopbackHTTPServer::kPause + std::string(500, 'b') + LoopbackHTTPServer::kPause;
            });
        DownloadPointer download = StartDownload(server.Url("/stream"));
        bool cancelled = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!download->IsDone() && std::chrono::steady_clock::now() < end &&
               (!cancelled || net::GetRunningURLConnectionCount() > 0))
        {
            net::PumpURLConnections(0.02);
            if (!cancelled && !download->IsDone() && download->GetSize() == c.cancelAtSize)
            {
                download->Cancel();
                cancelled = true;
            }
        }
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(download->IsDone(), c.finishes);
        EXPECT_EQ(std::string(download->GetError().c_str()), "");
        // Cancelled before the last data: that arrival is kept, and the connection ends with it.
        EXPECT_EQ(download->GetSize(), 1000u);
        EXPECT_EQ(net::GetRunningURLConnectionCount(), 0u);
    }
}

TEST(iPhoneWWWFactory, TheEngineCreatesThePlatformDownloadWithTheVersionHeader)
{
    LoopbackHTTPServer server([](const LoopbackRequest&, size_t)
                              { return LoopbackHTTPServer::Answer(200, "OK", "", "hello"); });
    const PlatformDownloadFactory previous = GetPlatformDownloadFactory();
    SetPlatformDownloadFactory(&CreateiPhoneWWW);
    WWW* download = WWW::Create(core::string(server.Url("/v").c_str()), nullptr, -1, WWWHeaderMap(), false, 0, 0);
    SetPlatformDownloadFactory(previous);
    ASSERT_NE(dynamic_cast<iPhoneWWW*>(download), nullptr);
    EXPECT_EQ(download->GetType(), kWWWTypeDirect);
    EXPECT_TRUE(download->HasCrossDomainAccess());
    ASSERT_TRUE(PumpUntilDone(*static_cast<iPhoneWWW*>(download)));
    const std::vector<LoopbackRequest> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(requests[0].Header("X-Zorva-Version"), nullptr);
    EXPECT_EQ(*requests[0].Header("X-Zorva-Version"), "4.5.5v1");
    download->Release();
}

TEST(iPhoneWWWRunLoop, TheRunLoopMovesADownloadOnUntilItIsDone)
{
    LoopbackHTTPServer server([](const LoopbackRequest&, size_t)
                              { return LoopbackHTTPServer::Answer(200, "OK", "", std::string(300000, 'r')); });
    shell::RunLoop loop;
    net::SetURLConnectionStartObserver([&loop] { PumpURLConnectionsOnRunLoop(loop); });
    DownloadPointer download = StartDownload(server.Url("/loop"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!download->IsDone() && std::chrono::steady_clock::now() < end)
        loop.RunOneTurn();
    net::SetURLConnectionStartObserver(nullptr);
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(download->GetSize(), 300000u);
    // Nothing left running: the loop schedules no further pump.
    for (int turn = 0; turn < 3; ++turn)
        loop.RunOneTurn();
    EXPECT_EQ(net::GetRunningURLConnectionCount(), 0u);
}

TEST(iPhoneWWWResponses, TheDeviceUtilitiesWebServicesAnswerInProcess)
{
    pellucet::WebServices& services = pellucet::WebServices::Get();
    services.Install();
    DownloadPointer registration =
        StartDownload(std::string("https://") + pellucet::kRegistrationServiceHost + "/devices?key=k&device=&token=0a");
    ASSERT_TRUE(PumpUntilDone(*registration));
    EXPECT_TRUE(registration->GetError().empty()) << registration->GetError().c_str();
    EXPECT_EQ(DataOf(*registration), "{}");

    services.SetAnswer(503, "busy");
    WWWHeaderMap headers;
    headers["Content-Type"] = "application/json";
    DownloadPointer post = StartDownload(std::string("https://") + pellucet::kPostJsonServiceHost + "/plugin/post",
                                         R"({"k":"1"})", headers);
    ASSERT_TRUE(PumpUntilDone(*post));
    EXPECT_FALSE(post->GetError().empty());

    const std::vector<pellucet::WebServiceRequest> requests = services.TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].url, "https://registration.tumblecrest.invalid/devices?key=k&device=&token=0a");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, R"({"k":"1"})");
    services.Uninstall();
    EXPECT_FALSE(services.IsInstalled());
}
