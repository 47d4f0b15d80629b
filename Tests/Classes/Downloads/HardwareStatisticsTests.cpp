// The hardware statistics report against a loopback server standing in for the endpoint.
#include "Classes/HardwareStatistics.h"
#include "Classes/iPhoneWWW.h"
#include "Platform/Network/URLConnection.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Runtime/Input/SystemInfo.h"
#include "Tests/Support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <openssl/evp.h>
#include <string>
#include <vector>

namespace
{
// Sends the statistics report to a local HTTP server and takes the recorded request apart field by
// field; the last test checks the text and flag helpers by themselves. The tests around the sender
// share one environment object, which selects the download factory and clears the stored StatsDone
// mark. A sending test then sets the endpoint and salt, sends, pumps the connections until the
// download is done, and releases the holder.
constexpr const char* kTestSalt = "abcdefghijklmnopqrstuvwxyz01";

std::string TestMD5Hex(const std::string& text)
{
    unsigned char digest[16];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    char hex[33];
    // Each call writes two digits and a terminator that the next call overwrites; the last starts
    // at 30 and ends the text at index 32, the buffer's final byte.
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

// The destructor puts the shared state back even when a failed ASSERT returns from the test early.
// Where a server is used it is declared later, so it is destroyed first.
struct StatisticsEnvironment
{
    StatisticsEnvironment()
    {
        previousFactory = GetPlatformDownloadFactory();
        SetPlatformDownloadFactory(&CreateiPhoneWWW);
        PlayerPrefs::DeleteKey("StatsDone");
    }
    ~StatisticsEnvironment()
    {
        SetHardwareStatisticsEndpoint("", "");
        SetPlatformDownloadFactory(previousFactory);
        PlayerPrefs::DeleteKey("StatsDone");
    }
    PlatformDownloadFactory previousFactory;
};

// Gives up after ten seconds without failing, so a caller that needs completion must check IsDone
// itself; a null download returns at once.
void PumpUntilDone(WWW* download)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (download != nullptr && !download->IsDone() && std::chrono::steady_clock::now() < end)
        net::PumpURLConnections(0.02);
}
} // namespace

TEST(HardwareStatisticsReport, OnePostOfTheEighteenFieldsWithTheSaltedHashThenNothingOnTheNextStart)
{
    StatisticsEnvironment environment;
    GfxCapabilities& caps = GetGraphicsCaps();
    const GfxCapabilities saved = caps;
    caps.rendererString = "Rend & Co";
    caps.vendorString = "Vendor";
    caps.driverVersionString = "drv 1.2";
    // Ends in the driver text set above, so there is something to cut: "OpenGL ES 2.0" is left for
    // gfxversion and for the hash.
    caps.versionString = "OpenGL ES 2.0 drv 1.2";
    caps.hasDepthTexture = true;
    caps.hasShadowCompare = false;

    LoopbackHTTPServer server([](const LoopbackRequest&, size_t)
                              { return LoopbackHTTPServer::Answer(200, "OK", "", ""); });
    SetHardwareStatisticsEndpoint(server.Url("/HWStats.cgi").c_str(), kTestSalt);
    WWW* holder = nullptr;
    ASSERT_NE(SendHardwareStatistics(holder), nullptr);
    // The mark is already stored when the send returns, before the transfer is pumped to its end.
    EXPECT_EQ(PlayerPrefs::GetString("StatsDone"), "yes");
    PumpUntilDone(holder);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->IsDone());

    // The next start: already done.
    WWW* second = nullptr;
    EXPECT_EQ(SendHardwareStatistics(second), nullptr);
    EXPECT_EQ(second, nullptr);

    const std::vector<LoopbackRequest> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/HWStats.cgi");
    ASSERT_NE(requests[0].Header("Content-Type"), nullptr);
    EXPECT_EQ(*requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_NE(requests[0].Header("X-Zorva-Version"), nullptr);

    std::vector<std::pair<std::string, std::string>> fields;
    const std::string& body = requests[0].body;
    // The bound includes body.size() so that a trailing & would show as an extra empty field. For
    // "a=1&b=2", 7 characters long, start goes 0, 4, 8 and the loop ends with two fields.
    for (size_t start = 0; start <= body.size();)
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string field = body.substr(start, end - start);
        const size_t equals = field.find('=');
        fields.emplace_back(field.substr(0, equals), equals == std::string::npos ? "" : field.substr(equals + 1));
        start = end + 1;
    }
    const std::vector<std::string> names = {"os",       "cpu",   "gfxname", "gfxvendor", "gfxversion", "gfxdriver",
                                            "cpucount", "ram",   "vram",    "screen",    "platform",   "flags",
                                            "hash",     "appId", "uuid",    "model",     "zorva",      "build"};
    ASSERT_EQ(fields.size(), names.size()) << body;
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(fields[i].first, names[i]);
    const std::string uuid = GetDeviceUniqueIdentifier().c_str();
    const std::string os = GetOperatingSystemName().c_str();
    const std::string cpu = GetProcessorType().c_str();
    // The hash covers the raw values, not their form-encoded text: "Rend & Co" goes in here, while
    // its own field carries "Rend+%26+Co".
    EXPECT_EQ(fields[12].second, TestMD5Hex(kTestSalt + uuid + os + cpu + "Rend & Co" + "Vendor" + "OpenGL ES 2.0"));
    EXPECT_EQ(fields[2].second, "Rend+%26+Co");
    EXPECT_EQ(fields[4].second, "OpenGL+ES+2.0");
    EXPECT_EQ(fields[5].second, "drv+1.2");
    EXPECT_EQ(fields[10].second, "8");
    EXPECT_EQ(fields[11].second, std::to_string(HardwareStatisticsFlags(0, true, false)));
    EXPECT_EQ(fields[14].second, uuid);
    EXPECT_EQ(fields[16].second, "4.5.5v1");
    EXPECT_EQ(fields[17].second, "0.0.0");
    EXPECT_EQ(body.back() != '\n', true);

    ReleaseHardwareStatistics(holder);
    EXPECT_EQ(holder, nullptr);
    caps = saved;
}

TEST(HardwareStatisticsReport, NothingRunsWithoutAConfiguredEndpointAndSalt)
{
    StatisticsEnvironment environment;
    struct Case
    {
        const char* url;
        const char* salt;
    };
    // The last two rows use the same salt as the sending tests, so there the refusal rests on the
    // URL scheme; "short" shows that having some salt is not enough.
    const Case cases[] = {
        {"", ""},
        {"", kTestSalt},
        {"http://127.0.0.1:1/HWStats.cgi", ""},
        {"http://127.0.0.1:1/HWStats.cgi", "short"},
        {"ftp://127.0.0.1/HWStats.cgi", kTestSalt},
        {"file:///tmp/HWStats.cgi", kTestSalt},
    };
    for (const Case& c : cases)
    {
        SetHardwareStatisticsEndpoint(c.url, c.salt);
        WWW* holder = nullptr;
        EXPECT_EQ(SendHardwareStatistics(holder), nullptr) << c.url << " / " << c.salt;
        // A refused send must leave no mark, or a later start with a usable endpoint would count
        // as done.
        EXPECT_FALSE(PlayerPrefs::HasKey("StatsDone"));
    }
}

TEST(HardwareStatisticsReport, AnyStoredTextButYesCountsAsNotDone)
{
    StatisticsEnvironment environment;
    LoopbackHTTPServer server([](const LoopbackRequest&, size_t)
                              { return LoopbackHTTPServer::Answer(200, "OK", "", ""); });
    SetHardwareStatisticsEndpoint(server.Url("/HWStats.cgi").c_str(), kTestSalt);
    PlayerPrefs::SetString("StatsDone", "no way");
    WWW* holder = nullptr;
    ASSERT_NE(SendHardwareStatistics(holder), nullptr);
    EXPECT_EQ(PlayerPrefs::GetString("StatsDone"), "yes");
    PumpUntilDone(holder);
    ReleaseHardwareStatistics(holder);
    EXPECT_EQ(server.GetRequests().size(), 1u);
}

TEST(HardwareStatisticsFields, FormEncodingDriverRemovalAndFlags)
{
    struct EncodeCase
    {
        const char* text;
        const char* encoded;
    };
    // A space becomes a plus, so a real plus has to be escaped as %2b. Escapes use lower-case hex,
    // and a multi-byte character is escaped byte by byte, c3 a9 giving %c3%a9.
    for (const EncodeCase& c :
         {EncodeCase{"640 x 1136", "640+x+1136"}, EncodeCase{"a&b", "a%26b"},
          EncodeCase{"@;:<>=?\"'/\\!#%+", "%40%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b"},
          EncodeCase{"\x01~\x7f\xc3\xa9", "%01~%7f%c3%a9"}, EncodeCase{"plain-._(*)", "plain-._(*)"}})
        EXPECT_EQ(FormURLEncode(c.text), c.encoded) << c.text;

    struct VersionCase
    {
        const char* version;
        const char* driver;
        const char* kept;
    };
    // The first match is cut together with the one character before it, but a match at index 0 or
    // 1 is left alone. In "abD1 D1" the match is at 2, so "bD1" goes and "a D1" stays; in "xD1" it
    // is at 1 and the text is kept whole.
    for (const VersionCase& c :
         {VersionCase{"OpenGL ES 2.0 D1", "D1", "OpenGL ES 2.0"}, VersionCase{"D1 OpenGL", "D1", "D1 OpenGL"},
          VersionCase{"xD1", "D1", "xD1"}, VersionCase{"abD1 D1", "D1", "a D1"}, VersionCase{"OpenGL", "D9", "OpenGL"},
          VersionCase{"OpenGL", "", "OpenGL"}})
        EXPECT_EQ(RemoveDriverFromVersion(c.version, c.driver), c.kept) << c.version;

    EXPECT_EQ(HardwareStatisticsFlags(0, false, false), 2240u);
    // 2240 is there even with both switches off. Its two lowest bits are clear, so the 3 adds
    // without overlap, and the switches add one higher bit each.
    EXPECT_EQ(HardwareStatisticsFlags(3, true, true), 3u + 2240u + 16777216u + 33554432u);
}
