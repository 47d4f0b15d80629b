// The download base over the platform download stand-in: the engine's version header, recognising a web
// archive in the arriving bytes, the error text, the time estimate, and file:// addresses read in pieces.

#include "Platform/Clock/ManualClock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/Bundles/BundleCacheFolders.h"
#include "Runtime/Serialize/Bundles/WebArchive.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"
#include "Tests/Serialize/Bundles/WebArchiveBuilder.h"
#include "Tests/Support/FedDownload.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestBundleFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace
{
downloadtest::FedDownload& Platform(WWW* download)
{
    return *static_cast<downloadtest::FedDownload*>(download);
}

WWW* MakeDownload(const char* address, bool cache = false, uint32_t crc = 0)
{
    downloadtest::InstallFedDownloads();
    return WWW::Create(address, nullptr, -1, WWWHeaderMap(), cache, 0, crc);
}

std::vector<uint8_t> SmallArchive(uint32_t* crc = nullptr)
{
    const std::vector<WebArchiveSourceFile> files = {{"CAB-one", std::vector<uint8_t>(5000, 7)}};
    if (crc != nullptr)
        *crc = Crc32End(Crc32Update(Crc32Begin(), files[0].bytes.data(), files[0].bytes.size()));
    return BuildWebArchive(files, WebArchiveBuildOptions());
}

// Waits for the file reader or the stream (the player loop's stream step done here).
bool WaitUntilDone(WWW& download)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (download.IsDownloadFinished())
            download.FinishWebStream();
        if (download.IsDone())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(WWWDownload, HTTPAddressesCarryTheEngineVersionHeader)
{
    struct Case
    {
        const char* address;
        bool header;
    };
    for (const Case& c : {Case{"http://example.org/a", true}, Case{"https://example.org/a", true}, Case{"http", true},
                          Case{"htt", false}, Case{"HTTP://example.org/a", false}, Case{"ftp://example.org/a", false},
                          Case{"file:///nonexistent-zorva", false}})
    {
        WWWHeaderMap headers = {{"X-Zorva-Version", "mine"}, {"Accept", "*/*"}};
        const uint8_t post[] = {1, 2, 3};
        downloadtest::InstallFedDownloads();
        WWW* download = WWW::Create(c.address, post, 3, headers, false, 0, 0);
        const WWWHeaderMap& sent = Platform(download).GetRequestHeaders();
        EXPECT_EQ(sent.at("X-Zorva-Version"), c.header ? "4.5.5v1" : "mine") << c.address;
        EXPECT_EQ(sent.at("Accept"), "*/*");
        EXPECT_EQ(Platform(download).GetPostData(), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(download->GetType(), kWWWTypeDirect);
        EXPECT_TRUE(download->HasCrossDomainAccess());
        download->Release();
    }
}

std::vector<std::string> g_Errors;

void RecordError(const char* message, const char*, LogType type)
{
    if (type == kLogTypeError)
        g_Errors.emplace_back(message);
}

TEST(WWWDownload, WithoutAPlatformDownloadNothingIsMadeAndTheAddressIsReported)
{
    SetPlatformDownloadFactory(nullptr);
    g_Errors.clear();
    SetLogCallback(&RecordError, false);
    WWW* download =
        WWW::Create("http://player:secret@example.org/levels.unity3d", nullptr, -1, WWWHeaderMap(), false, 0, 0);
    SetLogCallback(nullptr, false);
    EXPECT_EQ(download, nullptr);
    // The credentials stay out of the report.
    EXPECT_EQ(g_Errors, (std::vector<std::string>{
                            "No platform download is installed: cannot download http://example.org/levels.unity3d"}));
}

TEST(WWWDownload, OnlyBytesThatBeginAsAnArchiveMakeAWebStream)
{
    // The cached downloads write below a folder of this test's own.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("zorva-www-cache-" + std::to_string(getpid()))).string();
    TestBundleFolders folders;
    folders.bundle = folder;
    SetApplicationFolderProvider(&folders);
    const std::vector<uint8_t> archive = SmallArchive();

    // Not an archive at first: a plain download for good, even when archive bytes follow.
    WWW* plain = MakeDownload("http://example.org/page");
    const std::string page = "<html>not an archive</html>";
    Platform(plain).Receive(reinterpret_cast<const uint8_t*>(page.data()), page.size());
    Platform(plain).Receive(archive.data(), archive.size());
    EXPECT_EQ(plain->GetWebStream(), nullptr);
    EXPECT_FALSE(plain->IsDone());
    EXPECT_EQ(plain->GetData(), nullptr);
    Platform(plain).EndTransfer();
    EXPECT_TRUE(plain->IsDone());
    EXPECT_EQ(plain->GetWebStream(), nullptr);
    EXPECT_EQ(plain->GetSize(), page.size() + archive.size());
    EXPECT_EQ(plain->GetError(), "");
    EXPECT_FLOAT_EQ(plain->GetProgress(), 1.0f);
    plain->Release();

    // A header that needs more bytes: the stream comes with a later delivery and still gets every byte.
    for (size_t first : {size_t(3), size_t(20), archive.size()})
    {
        WWW* download = MakeDownload("http://example.org/bundle.unity3d", true);
        EXPECT_TRUE(download->IsWritingToCache());
        Platform(download).Receive(archive.data(), first);
        EXPECT_EQ(download->GetWebStream() != nullptr, first == archive.size()) << first;
        Platform(download).Receive(archive.data() + first, archive.size() - first);
        ASSERT_NE(download->GetWebStream(), nullptr);
        Platform(download).EndTransfer();
        ASSERT_TRUE(WaitUntilDone(*download));
        EXPECT_EQ(download->GetWebArchiveFileSize(), archive.size());
        EXPECT_EQ(download->GetError(), "") << first;
        EXPECT_TRUE(download->GetWebStream()->IsFinished());
        download->Release();
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "/Library/ZorvaCache/Shared/" +
                                        GetBundleCacheFolderName("bundle.unity3d", 0).c_str() + "/CAB-one"));
    SetApplicationFolderProvider(nullptr);
    std::filesystem::remove_all(folder);
}

TEST(WWWDownload, ErrorsNameTheAddressAfterAnArchiveFailureAndAPlatformErrorStands)
{
    uint32_t crc = 0;
    const std::vector<uint8_t> archive = SmallArchive(&crc);
    // The address is named without its user and password.
    for (const char* address : {"http://example.org/crc.unity3d", "http://someone:hidden@example.org/crc.unity3d"})
    {
        SCOPED_TRACE(address);
        WWW* download = MakeDownload(address, false, crc ^ 1);
        Platform(download).Receive(archive.data(), archive.size());
        Platform(download).EndTransfer();
        ASSERT_TRUE(WaitUntilDone(*download));
        EXPECT_EQ(download->GetError(),
                  FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load "
                               "AssetBundle",
                               crc ^ 1, crc) +
                      " URL: http://example.org/crc.unity3d");
        download->Release();
    }

    WWW* failed = MakeDownload("http://example.org/gone");
    Platform(failed).EndTransfer("404: not found");
    EXPECT_TRUE(failed->IsDone());
    EXPECT_EQ(failed->GetError(), "404: not found");
    failed->Release();
}

TEST(WWWDownload, TheTimeEstimateNeedsReceivedBytes)
{
    ManualClock clock(100.0);
    const ClockSource* previous = SetClockSource(&clock);
    struct Case
    {
        uint64_t received;
        uint64_t expected;
        double start;
        double eta;
    };
    for (const Case& c : {Case{0, 1000, 90.0, 0.0}, Case{50, 150, 90.0, 20.0}, Case{100, 50, 90.0, 0.0},
                          Case{10, 20, 100.0, 0.1}, Case{10, 0, 50.0, 0.0}})
        EXPECT_DOUBLE_EQ(CalculateDownloadEta(c.received, c.expected, c.start), c.eta) << c.received;
    SetClockSource(previous);
}

TEST(WWWDownload, AFileAddressIsReadInPieces)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zorva-www-file-" + std::to_string(getpid()))).string();
    std::vector<uint8_t> bytes(3 * downloadtest::FedDownload::kFilePieceSize + 17);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    WWW* download = MakeDownload(("file://" + path).c_str());
    ASSERT_TRUE(WaitUntilDone(*download));
    ASSERT_EQ(download->GetSize(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), download->GetData()));
    EXPECT_EQ(download->GetError(), "");
    EXPECT_DOUBLE_EQ(download->GetEta(), 0.0);
    download->Release();
    std::filesystem::remove(path);

    WWW* missing = MakeDownload(("file://" + path).c_str());
    ASSERT_TRUE(WaitUntilDone(*missing));
    EXPECT_EQ(missing->GetError(), ("Couldn't open file " + path).c_str());
    missing->Release();
}
} // namespace
