// ZorvaEngine.WWW from a behaviour's coroutine in the real player loop, over this platform's downloads: file://
// URLs and a loopback HTTP server the test starts. The coroutine makes the download, yields it and reads bytes,
// text, textures and bundles once it resumes; the server sees the requests the script's headers, bodies and
// forms make. URL credentials never reach an error text or the console.

#include "Classes/iPhoneWWW.h"
#include "Platform/Network/URLConnection.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/TextureBindings.h"
#include "Runtime/ScriptInterface/WWWAPI.h"
#include "Runtime/ScriptInterface/WWWBindings.h"
#include "Runtime/ScriptInterface/WWWUrlCodec.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"
#include "Tests/Serialize/Bundles/BundleFileBuilder.h"
#include "Tests/Serialize/Bundles/WebArchiveBuilder.h"
#include "Tests/Support/LoopbackHTTPServer.h"
#include "Tests/Support/RaisedScriptException.h"
#include "Tests/Support/WWWPostFormBuilder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using scriptapitest::S;

// What the coroutine does: start makes the download it yields; resumed runs once the wait is over.
struct CoroutineHooks
{
    std::function<api::WWW*()> start;
    std::function<void(api::WWW*)> resumed;
    bool hasResumed = false;
};

CoroutineHooks& Hooks()
{
    static CoroutineHooks hooks;
    return hooks;
}

// The coroutine: its first step makes the download and yields it, its second reads it and ends.
class DownloadSteps : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(DownloadSteps, scripthost::ManagedObject, "", "DownloadSteps")
  public:
    api::WWW* www = nullptr;
    int32_t moves = 0;
    bool MoveNext()
    {
        if (moves++ == 0)
        {
            www = Hooks().start();
            return true;
        }
        Hooks().hasResumed = true;
        if (Hooks().resumed)
            Hooks().resumed(www);
        return false;
    }
    scripthost::ManagedObject* GetCurrent() { return moves == 1 ? www : nullptr; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<DownloadSteps>& c)
    {
        c.Implements<scripthost::corlib::IEnumerator>()
            .Method<&DownloadSteps::MoveNext>("MoveNext")
            .Method<&DownloadSteps::GetCurrent>("get_Current")
            .Field<&DownloadSteps::www>("www", scripthost::kFieldPrivate);
    }
};

void DeclareDownloadStepsModule(scripthost::ModuleBuilder& m)
{
    m.Class<DownloadSteps>();
}

std::string BytesOf(scripthost::ManagedArray* array)
{
    return array == nullptr ? "(null)" : api::BytesOfArray(array);
}

// A 4 x 2 RGBA picture as a PNG file's bytes.
std::string MakePNG()
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    // Opaque; pixel k (left to right, top row first) has red 10 + 30 k.
    std::vector<uint8_t> pixels;
    for (int k = 0; k < 8; ++k)
        pixels.insert(pixels.end(), {static_cast<uint8_t>(10 + 30 * k), 100, 200, 255});
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        return {};
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

// A web archive of one bundle file listing one text asset ("assets/snow.txt" holding "snow").
std::string MakeBundleArchive(uint32_t runtimeCompatibility = 1)
{
    ::AssetBundle* bundle = new (kMemBaseObject)::AssetBundle(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(bundle);
    bundle->Reset();
    bundle->m_RuntimeCompatibility = runtimeCompatibility;
    auto* asset =
        static_cast<::TextAsset*>(Object::Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetName("snow");
    asset->SetScriptText("snow");
    AssetInfo info;
    info.preloadIndex = 0;
    info.preloadSize = 1;
    info.asset = PPtr<Object>(asset);
    bundle->m_PreloadTable.push_back(PPtr<Object>(asset));
    bundle->m_Container.Insert("assets/snow.txt", info);
    const std::vector<uint8_t> file = WriteBundleFileBytes({{bundle, 1}, {asset, 2}});
    DestroySingleObject(asset);
    DestroySingleObject(bundle);
    const std::vector<uint8_t> archive = BuildWebArchive({{"CAB-snow", file}}, WebArchiveBuildOptions());
    return std::string(archive.begin(), archive.end());
}

// A done download of fixed bytes whose security policy refuses reading.
class UnauthorisedDownload final : public ::WWW
{
  public:
    explicit UnauthorisedDownload(std::string bytes) : ::WWW(false, 0, 0), m_Bytes(std::move(bytes)) {}
    const uint8_t* GetData() override { return reinterpret_cast<const uint8_t*>(m_Bytes.data()); }
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetSize() override { return m_Bytes.size(); }
    size_t GetPartialSize() override { return m_Bytes.size(); }
    double GetEta() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return 1.0f; }
    float GetUploadProgress() override { return 1.0f; }
    core::string GetUrl() override { return "http://elsewhere.example/pic.png"; }
    bool IsDownloadFinished() override { return true; }
    void FinishWebStream() override {}
    bool HasCrossDomainAccess() override { return false; }
    int GetType() override { return kWWWTypeDirect; }
    bool IsTransferDone() override { return true; }

  private:
    std::string m_Bytes;
};

std::string g_UnauthorisedBytes;

WWW* MakeUnauthorisedDownload(const core::string&, const uint8_t*, int, const WWWHeaderMap&, bool, int, uint32_t)
{
    return new (ZORVA_MALLOC(kMemFile, sizeof(UnauthorisedDownload))) UnauthorisedDownload(g_UnauthorisedBytes);
}

class WWWPlayerLoopTest : public ScriptAPIPlayerTest
{
  protected:
    void SetUp() override
    {
        Hooks() = CoroutineHooks();
        scripthost::RegisterModule("WWWPlayerLoopSteps.dll", &DeclareDownloadStepsModule);
        ScriptAPIPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        // As the shell wires the player: this platform's downloads.
        m_PreviousFactory = GetPlatformDownloadFactory();
        SetPlatformDownloadFactory(&CreateiPhoneWWW);
        m_Files = m_Bundle + "/files";
        std::filesystem::create_directories(m_Files);
    }

    void TearDown() override
    {
        Hooks() = CoroutineHooks();
        SetPlatformDownloadFactory(m_PreviousFactory);
        api::SetScreenReadAllowed(true);
        ScriptAPIPlayerTest::TearDown();
    }

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_Files + "/" + name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return "file://" + path;
    }

    // Starts the coroutine from the probe's Update, then runs frames (the run loop's connection pumping between
    // them) until it resumed; the resumed step runs inside that frame.
    void RunCoroutine(std::function<api::WWW*()> start, std::function<void(api::WWW*)> resumed)
    {
        Hooks().start = std::move(start);
        Hooks().resumed = std::move(resumed);
        Hooks().hasResumed = false;
        InUpdate(
            [this]
            {
                auto* steps =
                    static_cast<DownloadSteps*>(scripthost::Heap::NewObject(&scripthost::ClassOf<DownloadSteps>()));
                m_Probe->StartCoroutine(steps);
            });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Hooks().hasResumed && std::chrono::steady_clock::now() < end)
        {
            net::PumpURLConnections(0.005);
            Frame();
        }
        ASSERT_TRUE(Hooks().hasResumed) << "the coroutine never resumed";
    }

    static api::WWW* NewWWW()
    {
        return static_cast<api::WWW*>(scripthost::Heap::NewObject(&scripthost::ClassOf<api::WWW>()));
    }

    size_t ConsoleCount(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& line : m_Console)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    PlatformDownloadFactory m_PreviousFactory = nullptr;
    std::string m_Files;
};

::Texture2D& EngineTexture(api::Texture2D* texture)
{
    return *static_cast<::Texture2D*>(Object::FindLiveObject(texture->GetInstanceID()));
}

TEST_F(WWWPlayerLoopTest, FileDownloadsGiveBytesTextTexturesAndABundle)
{
    const std::string png = MakePNG();
    ASSERT_FALSE(png.empty());
    const std::string pictureURL = WriteFile("pic.png", png);
    const std::string textURL = WriteFile("note.txt", "caf\xC3\xA9\n");
    const std::string bundleURL = WriteFile("snow.unity3d", MakeBundleArchive());

    RunCoroutine([&] { return api::WWW::Create(S(pictureURL)); },
                 [&](api::WWW* www)
                 {
                     EXPECT_TRUE(www->get_isDone());
                     EXPECT_EQ(www->get_error(), nullptr);
                     EXPECT_EQ(BytesOf(www->get_bytes()), png);
                     api::Texture2D* first = www->get_texture();
                     api::Texture2D* second = www->get_texture();
                     ASSERT_NE(first, nullptr);
                     ASSERT_NE(second, nullptr);
                     EXPECT_NE(first, second);
                     EXPECT_NE(first->GetInstanceID(), second->GetInstanceID());
                     for (api::Texture2D* texture : {first, second})
                     {
                         EXPECT_EQ(texture->get_width(), 4);
                         EXPECT_EQ(texture->get_height(), 2);
                         EXPECT_TRUE(EngineTexture(texture).IsReadAllowed());
                     }
                     // Texture rows run bottom-up: texel (1, 0) is the picture's second row, pixel 5, and
                     // texel (1, 1) pixel 1 (the decoder applies the file's gamma, hence the tolerance).
                     const ColorRGBAf bottom = EngineTexture(first).GetPixel(0, 1, 0);
                     const ColorRGBAf top = EngineTexture(first).GetPixel(0, 1, 1);
                     EXPECT_NEAR(bottom.r, (10 + 30 * 5) / 255.0f, 0.05f);
                     EXPECT_NEAR(top.r, (10 + 30 * 1) / 255.0f, 0.05f);
                     EXPECT_NEAR(bottom.b, 200 / 255.0f, 0.05f);
                     www->Dispose();
                 });
    EXPECT_TRUE(api::IsScreenReadAllowed());

    RunCoroutine([&] { return api::WWW::Create(S(textURL)); },
                 [&](api::WWW* www)
                 {
                     EXPECT_EQ(scripthost::StringToUtf8(www->get_text()), "caf\xC3\xA9\n");
                     // A file answer has no HTTP headers.
                     EXPECT_TRUE(www->get_responseHeaders().empty());
                     EXPECT_EQ(www->get_assetBundle(), nullptr);
                     www->Dispose();
                 });

    RunCoroutine([&] { return api::WWW::Create(S(bundleURL)); },
                 [&](api::WWW* www)
                 {
                     api::AssetBundle* bundle = www->get_assetBundle();
                     ASSERT_NE(bundle, nullptr);
                     EXPECT_EQ(www->get_assetBundle(), bundle);
                     api::Object* asset = bundle->Load(S("assets/snow.txt"), api::TypeOf<api::TextAsset>());
                     ASSERT_NE(asset, nullptr);
                     auto* text = dynamic_cast<::TextAsset*>(Object::FindLiveObject(asset->GetInstanceID()));
                     ASSERT_NE(text, nullptr);
                     EXPECT_EQ(std::string(text->GetScriptText().c_str()), "snow");
                     bundle->Unload(true);
                     www->Dispose();
                 });
}

TEST_F(WWWPlayerLoopTest, ACachedDownloadGivesOnlyItsBundle)
{
    const std::string bundleURL = WriteFile("cached.unity3d", MakeBundleArchive());
    RunCoroutine([&] { return api::WWW::OpenCached(S(bundleURL), 1); },
                 [&](api::WWW* www)
                 {
                     EXPECT_EQ(www->get_bytes(), nullptr);
                     EXPECT_EQ(www->get_texture(), nullptr);
                     api::AssetBundle* bundle = www->get_assetBundle();
                     ASSERT_NE(bundle, nullptr);
                     EXPECT_NE(bundle->Load(S("assets/snow.txt")), nullptr);
                     bundle->Unload(true);
                     www->Dispose();
                 });
    EXPECT_EQ(ConsoleCount(api::kWWWCachedDataMessage), 2u);
}

TEST_F(WWWPlayerLoopTest, AGetCarriesTheScriptsHeadersAndTheResponseDecodesWithItsCharset)
{
    struct Case
    {
        const char* contentType;
        std::string body;
        std::string text;
        size_t unsupportedLines;
    };
    const Case cases[] = {
        {"text/plain; charset=\"ISO-8859-1\"; format=flowed", "caf\xE9", "caf\xC3\xA9", 0},
        {"text/plain; charset=x-no-such-charset", "caf\xC3\xA9", "caf\xC3\xA9", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.contentType);
        LoopbackHTTPServer server(
            [&](const LoopbackRequest&, size_t)
            {
                const std::string answer = LoopbackHTTPServer::Answer(200, "OK",
                                                                      std::string("Content-Type: ") + c.contentType +
                                                                          "\r\nX-Repeat: first\r\nx-repeat: last\r\n",
                                                                      c.body);
                // The headers, a pause, then the body: the script looks at the running download meanwhile.
                const size_t split = answer.size() - c.body.size();
                return answer.substr(0, split) + LoopbackHTTPServer::kPause + answer.substr(split);
            });
        const size_t before = ConsoleCount("x-no-such-charset");
        RunCoroutine(
            [&]
            {
                api::WWW* www = NewWWW();
                www->Construct(S(server.Url("/page?lang=de")), nullptr, {{"X-Request", "yes"}, {"Accept", "text/*"}});
                EXPECT_FALSE(www->get_isDone());
                EXPECT_EQ(BytesOf(www->get_bytes()), "");
                std::string exceptionClass;
                EXPECT_NE(RaisedMessage([&] { www->get_text(); }, &exceptionClass), "(nothing raised)");
                EXPECT_EQ(exceptionClass, "ZorvaEngine.ZorvaException");
                return www;
            },
            [&](api::WWW* www)
            {
                EXPECT_EQ(www->get_error(), nullptr);
                EXPECT_EQ(scripthost::StringToUtf8(www->get_text()), c.text);
                const api::WWWHeaderTable headers = www->get_responseHeaders();
                ASSERT_EQ(headers.count("X-REPEAT"), 1u);
                EXPECT_EQ(headers.at("X-REPEAT"), "last");
                ASSERT_EQ(headers.count("CONTENT-TYPE"), 1u);
                EXPECT_EQ(headers.at("CONTENT-TYPE"), c.contentType);
                www->Dispose();
            });
        EXPECT_EQ(ConsoleCount("x-no-such-charset") - before, c.unsupportedLines);
        const std::vector<LoopbackRequest> requests = server.GetRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].target, "/page?lang=de");
        ASSERT_NE(requests[0].Header("X-Zorva-Version"), nullptr);
        EXPECT_EQ(*requests[0].Header("X-Zorva-Version"), "4.5.5v1");
        ASSERT_NE(requests[0].Header("X-Request"), nullptr);
        EXPECT_EQ(*requests[0].Header("X-Request"), "yes");
        EXPECT_EQ(requests[0].Header("Content-Length"), nullptr);
    }
}

TEST_F(WWWPlayerLoopTest, FormsAndBodiesReachTheServerAsBuilt)
{
    using namespace wwwformtest;
    LoopbackHTTPServer server([](const LoopbackRequest&, size_t)
                              { return LoopbackHTTPServer::Answer(200, "OK", "", "thanks"); });
    const std::string reserved(api::kURLReservedCharacters);

    ZorvaEngine::WWWPostForm* plain = nullptr;
    ZorvaEngine::WWWPostForm* files = nullptr;
    std::string plainBody, filesBody;
    const std::string png = MakePNG();
    struct Post
    {
        const char* path;
        std::function<api::WWW*()> start;
    };
    const Post posts[] = {
        {"/plain",
         [&]
         {
             plain = NewPostForm("unused");
             AddField(plain, "name & more", "all " + reserved + " of them");
             AddField(plain, "score", "12");
             plainBody = BytesOf(plain->get_data());
             api::WWW* www = NewWWW();
             www->Construct(S(server.Url("/plain")), plain);
             return www;
         }},
        {"/files",
         [&]
         {
             files = NewPostForm("zorva-form-boundary");
             AddField(files, "title", "Gipfel", nullptr, "text/plain; charset=\"utf-8\"");
             AddField(files, "picture", png, "gipfel \xC3\xBC.png", "image/png");
             filesBody = BytesOf(files->get_data());
             api::WWW* www = NewWWW();
             www->Construct(S(server.Url("/files")), files);
             return www;
         }},
        {"/empty",
         [&]
         {
             api::WWW* www = NewWWW();
             www->Construct(S(server.Url("/empty")), api::NewByteArrayOf(""), {});
             return www;
         }},
    };
    for (const Post& post : posts)
    {
        SCOPED_TRACE(post.path);
        RunCoroutine(post.start,
                     [](api::WWW* www)
                     {
                         EXPECT_EQ(scripthost::StringToUtf8(www->get_text()), "thanks");
                         www->Dispose();
                     });
    }
    const std::vector<LoopbackRequest> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 3u);

    // URL-encoded: every reserved character escaped, nothing of them left raw in a value.
    EXPECT_EQ(requests[0].method, "POST");
    ASSERT_NE(requests[0].Header("Content-Type"), nullptr);
    EXPECT_EQ(*requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, plainBody);
    EXPECT_EQ(requests[0].body, "name+%26+more=all+" + api::WWWUrlCodec::URLEncode(reserved) + "+of+them&score=12");
    EXPECT_EQ(api::WWWUrlCodec::URLEncode(reserved).size(), 3 * reserved.size());
    ASSERT_NE(requests[0].Header("Content-Length"), nullptr);
    EXPECT_EQ(*requests[0].Header("Content-Length"), std::to_string(plainBody.size()));

    // Multipart with the file's bytes and its encoded name.
    EXPECT_EQ(requests[1].method, "POST");
    ASSERT_NE(requests[1].Header("Content-Type"), nullptr);
    EXPECT_EQ(*requests[1].Header("Content-Type"), "multipart/form-data; boundary=\"zorva-form-boundary\"");
    EXPECT_EQ(requests[1].body, filesBody);
    EXPECT_NE(requests[1].body.find(png), std::string::npos);
    EXPECT_NE(requests[1].body.find("filename=\"=?utf-8?Q?gipfel_=C3=BC=2Epng?=\""), std::string::npos);
    EXPECT_TRUE(requests[1].body.ends_with("\r\n--zorva-form-boundary--\r\n"));

    // An empty body is a GET.
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_EQ(requests[2].body, "");
    EXPECT_EQ(requests[2].Header("Content-Length"), nullptr);
}

TEST_F(WWWPlayerLoopTest, URLCredentialsReachNeitherErrorTextsNorTheConsole)
{
    const std::string png = MakePNG();
    const std::string oldBundle = MakeBundleArchive(0);
    LoopbackHTTPServer server(
        [&](const LoopbackRequest& request, size_t)
        {
            if (request.target == "/pic.png")
                return LoopbackHTTPServer::Answer(200, "OK", "Content-Type: image/png\r\n", png);
            if (request.target == "/old.unity3d")
                return LoopbackHTTPServer::Answer(200, "OK", "", oldBundle);
            return LoopbackHTTPServer::Answer(404, "Not Found", "", "missing");
        });
    const std::string withCredentials = "http://skier:s3cret-word@127.0.0.1:" + std::to_string(server.GetPort());
    std::vector<std::string> errors;

    // A picture through a URL with credentials: two textures.
    RunCoroutine([&] { return api::WWW::Create(S(withCredentials + "/pic.png")); },
                 [&](api::WWW* www)
                 {
                     EXPECT_EQ(www->get_error(), nullptr);
                     api::Texture2D* first = www->get_texture();
                     api::Texture2D* second = www->get_texture();
                     ASSERT_NE(first, nullptr);
                     ASSERT_NE(second, nullptr);
                     EXPECT_NE(first->GetInstanceID(), second->GetInstanceID());
                     EXPECT_EQ(first->get_width(), 4);
                     www->Dispose();
                 });
    // A failing status.
    RunCoroutine([&] { return api::WWW::Create(S(withCredentials + "/gone")); },
                 [&](api::WWW* www)
                 {
                     ASSERT_NE(www->get_error(), nullptr);
                     errors.push_back(scripthost::StringToUtf8(www->get_error()));
                     EXPECT_EQ(errors.back(), "404: not found");
                     www->Dispose();
                 });
    // A cached bundle the runtime refuses: its error names the address.
    RunCoroutine([&] { return api::WWW::OpenCached(S(withCredentials + "/old.unity3d"), 1); },
                 [&](api::WWW* www)
                 {
                     if (api::AssetBundle* bundle = www->get_assetBundle())
                         bundle->Unload(true);
                     ASSERT_NE(www->get_error(), nullptr);
                     errors.push_back(scripthost::StringToUtf8(www->get_error()));
                     www->Dispose();
                 });
    // The same bundle as a plain download: refused, with a report naming the address.
    RunCoroutine([&] { return api::WWW::Create(S(withCredentials + "/old.unity3d")); },
                 [&](api::WWW* www)
                 {
                     EXPECT_EQ(www->get_assetBundle(), nullptr);
                     www->Dispose();
                 });
    const std::string shown = "127.0.0.1:" + std::to_string(server.GetPort()) + "/old.unity3d";
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("'http://" + shown + "'"), std::string::npos) << errors[1];
    for (const std::string& error : errors)
    {
        EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
        EXPECT_EQ(error.find("skier"), std::string::npos) << error;
    }
    EXPECT_GT(ConsoleCount("'http://" + shown + "'"), 0u) << "the refused bundle was reported with its address";
    EXPECT_EQ(ConsoleCount("s3cret"), 0u);
    EXPECT_EQ(ConsoleCount("skier"), 0u);
    for (const LoopbackRequest& request : server.GetRequests())
        EXPECT_EQ(request.Header("Authorization"), nullptr) << "the server never asked for them";
}

TEST_F(WWWPlayerLoopTest, ATextureOfAnUnauthorisedDownloadEndsScreenReading)
{
    g_UnauthorisedBytes = MakePNG();
    SetPlatformDownloadFactory(&MakeUnauthorisedDownload);
    ASSERT_TRUE(api::IsScreenReadAllowed());
    RunCoroutine([&] { return api::WWW::Create(S("http://elsewhere.example/pic.png")); },
                 [&](api::WWW* www)
                 {
                     api::Texture2D* texture = www->get_texture();
                     ASSERT_NE(texture, nullptr);
                     EXPECT_EQ(texture->get_width(), 4);
                     EXPECT_FALSE(EngineTexture(texture).IsReadAllowed());
                     EXPECT_FALSE(api::IsScreenReadAllowed());
                     api::Texture2D* target = api::Texture2D::Create(4, 4);
                     std::string exceptionClass;
                     RaisedMessage([&] { target->ReadPixels(api::Rect(0, 0, 4, 4), 0, 0); }, &exceptionClass);
                     EXPECT_EQ(exceptionClass, "System.Security.SecurityException");
                     www->Dispose();
                 });
    // Nothing sets the permission again.
    EXPECT_FALSE(api::IsScreenReadAllowed());
}
} // namespace
