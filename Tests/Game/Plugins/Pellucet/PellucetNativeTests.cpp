// The bridge over the real native side (the recording table passes every call through): the game's web
// link opens a web view that a headless script line closes, a picked photo becomes a JPEG in the documents
// folder, textures load from file addresses, and the shell's version entries fill the version label.

#include "Classes/ShellRegistration.h"
#include "Classes/iPhoneWWW.h"
#include "Game/Plugins/AppVersion.h"
#include "Game/Plugins/Pellucet/PellucetBinding.h"
#include "Game/UI/Widgets/FrontEndBehaviours.h"
#include "Game/UI/Widgets/LinkButtons.h"
#include "Platform/Image/PNGCodec.h"
#include "Platform/Network/URLConnection.h"
#include "Platform/Pellucet/PellucetWebServices.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/Shell/PluginScriptLines.h"
#include "Platform/Shell/ShellSettings.h"
#include "Tests/Game/Plugins/Pellucet/PellucetTestSupport.h"
#include "Tests/Support/FedDownload.h"
#include "Tests/Support/ScriptedDownload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace pellucettest
{
namespace
{
using pluginharness::RecordingEntryTable;
using P = PellucetManager;

// Differs from the other suites in letting calls through to the real native side and in feeding
// the downloads.
class PellucetNativeTest : public PellucetPlayerTest
{
  protected:
    // The order is the base first, then the two switches that need the player it started.
    void SetUp() override
    {
        PellucetPlayerTest::SetUp();
        // A failed ASSERT in the base only returns from the base's own SetUp. Without this check
        // the rest would run on a half-started player.
        if (HasFatalFailure())
            return;
        RecordingEntryTable::SetPassThrough(true);
        m_Downloads = std::make_unique<downloadtest::ScopedFedDownloads>();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the downloads are gone before the player is.
        m_Downloads.reset();
        PellucetPlayerTest::TearDown();
    }

    // Frames until something was heard (the download reads its file on a worker thread), at most 500.
    void FramesUntilHeard()
    {
        // The limit turns an answer that never comes into a failed check in the caller instead of
        // an endless loop. The loop does not run at all if something was heard before, so callers
        // empty the list between two waits.
        for (int i = 0; i < 500 && Heard().empty(); ++i)
        {
            Frame();
            // Gives the worker thread a chance to run between frames.
            std::this_thread::yield();
        }
    }

    // A pointer and not a plain member, because its lifetime has to start after the base's SetUp
    // and end before the base's TearDown.
    std::unique_ptr<downloadtest::ScopedFedDownloads> m_Downloads;

    // Plays the headless script's entries, as the headless shell does at their tick.
    static void PlayScript(const char* script)
    {
        std::vector<std::string> problems;
        // Only the script is given; the other settings are left out as null. The parser reports
        // what it cannot read in the problems list.
        const shell::ShellSettings settings =
            shell::ParseShellSettings(nullptr, nullptr, nullptr, nullptr, nullptr, script, &problems);
        // The text after << is evaluated only when the check fails, so front() is never called on
        // an empty list.
        ASSERT_TRUE(problems.empty()) << problems.front();
        // The tick before the colon is not waited for: all entries are played at once, in the
        // order written. "3:pellucet-close" takes effect before the next line of the test.
        for (const shell::ScriptedEvent& event : settings.script)
            EXPECT_TRUE(shell::PlayPluginScriptLine(event));
    }

    // A small PNG file of the size.
    static void WritePng(const std::string& path, uint32_t width, uint32_t height)
    {
        // The width is widened before multiplying, so the product is formed in size_t. Four bytes
        // per pixel make 3200 bytes for a 40 by 20 picture.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 200);
        std::vector<uint8_t> bytes;
        pngcodec::EncodeRequest request;
        request.width = width;
        request.height = height;
        request.firstRow = pixels.data();
        request.rowStride = static_cast<ptrdiff_t>(width) * 4;
        // The request takes a plain function, so the lambda can capture nothing and gets the
        // output vector through the sink pointer.
        request.append = [](void* sink, const uint8_t* data, size_t count)
        {
            // Appends at the end, so it does not matter in how many pieces the encoder delivers
            // the file.
            static_cast<std::vector<uint8_t>*>(sink)->insert(static_cast<std::vector<uint8_t>*>(sink)->end(), data,
                                                             data + count);
        };
        request.sink = &bytes;
        ASSERT_TRUE(pngcodec::EncodePNG(request));
        // Binary mode keeps the bytes as they are, and the stream closes at the end of the
        // statement, so callers can use the file at once.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// Goes the whole way round: the game's button opens the view, a script line closes it and the
// manager raises the event.
TEST_F(PellucetNativeTest, TheGamesWebLinkOpensAWebViewThatAScriptLineClosesAndTheManagerSaysSo)
{
    P::add_dismissingViewControllerEvent(Handler(NewProbe("dismissed"), "OnEvent"));
    // The cast yields null both for no object and for one of another type, and the next check
    // covers both.
    auto* web =
        dynamic_cast<WebLinkButton*>(ZorvaEngine::Object::FindObjectOfType(ZorvaEngine::TypeOf<WebLinkButton>()));
    ASSERT_NE(web, nullptr) << "level 0's web page button";
    web->OnActivated();
    // A copy of the list at this moment, which is why the service is asked again after the view
    // was closed.
    const std::vector<pellucet::PendingView> views = pellucet::Service::Get().GetPendingViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].kind, pellucet::ViewKind::kWebPage);
    EXPECT_FALSE(views[0].showControls);
    EXPECT_FALSE(views[0].url.empty());

    PlayScript("3:pellucet-close");
    // The closing only posts a message. The frame drains it, and the event is raised then.
    Frame();
    EXPECT_TRUE(pellucet::Service::Get().GetPendingViews().empty());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"dismissed"}));
}

// Three views are opened one after another, and the script answers them in the same order.
TEST_F(PellucetNativeTest, AComposerAndAPromptAnswerInTheDevicesOrder)
{
    P::add_dismissingViewControllerEvent(Handler(NewProbe("dismissed"), "OnEvent"));
    P::add_mailComposerFinishedWithResultEvent(Handler(NewProbe("mail"), "OnText"));
    P::add_smsComposerFinishedWithResultEvent(Handler(NewProbe("sms"), "OnText"));
    P::add_alertViewClickedButtonEvent(Handler(NewProbe("clicked"), "OnText"));
    P::add_alertPromptEnteredTwoTextsEvent(Handler(NewProbe("two"), "OnTwoTexts"));
    PellucetBinding::ShowMailComposer(Text("a@b.test"), Text("S"), Text("B"), false);
    PellucetBinding::ShowSmsComposer(Text("hi"));
    PellucetBinding::ShowPromptWithTwoFields(Text("T"), Text("M"), Text("user"), Text("pass"), false);
    // The results 2 and 9 go to the mail and the text message, where 2 is reported as 'Sent' and 9
    // as an empty text.
    PlayScript("0:pellucet-result 2;0:pellucet-result 9;0:pellucet-prompt ada|||secret");
    Frame();
    // Each composer announces its dismissal before its result. The prompt has no dismissal: the
    // clicked button comes first, then the two texts split at |||.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"dismissed", "mail 'Sent'", "dismissed", "sms ''", "clicked 'OK'",
                                                 "two 'ada' 'secret'"}));
}

// Runs two prompts, one answered with a picture and one cancelled, and then reads the written file
// back.
TEST_F(PellucetNativeTest, APickedPhotoIsWrittenAsAJpegUnderTheDocumentsFolder)
{
    P::add_imageSavedToDocumentsEvent(Handler(NewProbe("saved"), "OnText"));
    P::add_imagePickerDidCancelEvent(Handler(NewProbe("cancelled"), "OnEvent"));
    // The space in the name shows that the script entry takes the path as a whole and does not
    // break it at a blank.
    const std::string picked = m_Bundle + "/camera roll.png";
    WritePng(picked, 40, 20);
    PellucetBinding::PromptForPhoto(0.5f);
    PlayScript(("0:pellucet-pick " + picked).c_str());
    // A second prompt is needed, as the first one was used up by the pick.
    PellucetBinding::PromptForPhoto(0.5f);
    PlayScript("0:pellucet-cancel-pick");
    Frame();
    ASSERT_EQ(Heard().size(), 2u);
    const std::string prefix = "saved '" + Documents() + "/";
    ASSERT_EQ(Heard()[0].rfind(prefix, 0), 0u) << Heard()[0];
    // "saved '" is seven characters long, and the eighth one taken off is the closing quote, which
    // leaves the bare path.
    const std::string path = Heard()[0].substr(7, Heard()[0].size() - 8);
    EXPECT_EQ(path.substr(path.size() - 4), ".jpg");
    std::ifstream file(path, std::ios::binary);
    unsigned char magic[3] = {};
    file.read(reinterpret_cast<char*>(magic), 3);
    // A JPEG file starts with the bytes FF D8, so this checks the content and not just the
    // extension.
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
    // Scaled by half: the native size query reads it back.
    const ZorvaEngine::Vector2 size = PellucetBinding::GetImageSize(Text(path));
    // The 40 by 20 picture scaled by 0.5 gives 20 by 10.
    EXPECT_EQ(size.x, 20.0f);
    EXPECT_EQ(size.y, 10.0f);
    EXPECT_EQ(Heard()[1], "cancelled");
}

// The coroutine gets two handlers and is run twice, once for each of them.
TEST_F(PellucetNativeTest, ATextureLoadsFromAFileAddressAndAMissingFileCallsOnError)
{
    const std::string image = m_Bundle + "/picture.png";
    WritePng(image, 8, 4);
    PellucetProbe* probe = NewProbe("texture");
    PellucetProbe* errors = NewProbe("error");
    // The address is the scheme followed by the absolute path, so it has three slashes in a row.
    probe->StartCoroutine(
        P::TextureFromFileAtPath(Text("file://" + image), Handler(probe, "OnTexture"), Handler(errors, "OnText")));
    FramesUntilHeard();
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(Heard()[0], "texture texture");
    // Needed before the second wait, which would otherwise end at once on the first result.
    Heard().clear();
    probe->StartCoroutine(P::TextureFromFileAtPath(Text("file://" + m_Bundle + "/missing.png"),
                                                   Handler(probe, "OnTexture"), Handler(errors, "OnText")));
    FramesUntilHeard();
    ASSERT_FALSE(Heard().empty());
    // Only the start is compared, because the wording of the error comes from the download.
    EXPECT_EQ(Heard()[0].rfind("error '", 0), 0u) << Heard()[0];
}

// Uses a scripted download that completes when the test says so, which makes the unfinished state
// observable.
TEST_F(PellucetNativeTest, APostedJsonRequestCarriesItsFieldsAndCompletesWithTheRequest)
{
    const PlatformDownloadFactory previous = GetPlatformDownloadFactory();
    SetPlatformDownloadFactory(&downloadtest::MakeScriptedDownload);
    // Cleared so that the pointer found after the frame belongs to this request.
    downloadtest::g_Last = nullptr;
    PellucetProbe* probe = NewProbe("posted");
    const std::vector<std::pair<std::string, std::string>> extra = {{"extra", "x"}};
    probe->StartCoroutine(PellucetBinding::PostJsonRequest(Text("one"), nullptr, &extra, Handler(probe, "OnObject")));
    Frame();
    ASSERT_NE(downloadtest::g_Last, nullptr);
    EXPECT_EQ(std::string(downloadtest::g_Last->address.c_str()), PellucetBinding::postJsonAddress);
    // The built-in fields come first and the extra ones are added behind them. The missing second
    // value is sent as null and not left out.
    EXPECT_EQ(std::string(downloadtest::g_Last->post.begin(), downloadtest::g_Last->post.end()),
              R"({"k":"1","value1":"one","value2":null,"extra":"x"})");
    const auto type = downloadtest::g_Last->headers.find("Content-Type");
    ASSERT_NE(type, downloadtest::g_Last->headers.end());
    EXPECT_EQ(std::string(type->second.c_str()), "application/json");
    Frame();
    // A frame passes while the download is still open, and the handler must not be called yet.
    EXPECT_TRUE(Heard().empty());
    downloadtest::g_Last->Finish("{}");
    FramesUntilHeard();
    EXPECT_EQ(Heard(), std::vector<std::string>{"posted object"});
    // A field named twice is refused before anything is sent.
    downloadtest::g_Last = nullptr;
    const std::vector<std::pair<std::string, std::string>> twice = {{"value1", "again"}};
    // The exception comes from the call itself, before any coroutine is started: "value1" is
    // already a built-in field name.
    EXPECT_ANY_THROW(PellucetBinding::PostJsonRequest(Text("one"), Text("two"), &twice, nullptr));
    EXPECT_EQ(downloadtest::g_Last, nullptr);
    SetPlatformDownloadFactory(previous);
}

// The program's own download path (the shell's connections) and its in-process web services: the device
// registration and the JSON post leave nothing to the network, and the registration reports a refused answer.
TEST_F(PellucetNativeTest, TheRegistrationAndThePostReachTheShellsInProcessServicesThroughItsDownloads)
{
    // Kept for the end of the test, where the factory is put back for the tests that follow.
    const PlatformDownloadFactory previous = GetPlatformDownloadFactory();
    SetPlatformDownloadFactory(&CreateiPhoneWWW);
    pellucet::WebServices& services = pellucet::WebServices::Get();
    // Must come before the first request, so that the requests find the services in place.
    services.Install();
    // Frames with the connections moved on between them, as the shell's run loop does, until heard.
    const auto framesUntilHeard = [this](size_t count)
    {
        // Waits for a total and not for a new entry. The list is never emptied in this test, so
        // the callers ask for 1, 2 and 3.
        for (int i = 0; i < 500 && Heard().size() < count; ++i)
        {
            // These connections do not move on by themselves, so frames alone would never complete
            // a request.
            net::PumpURLConnections(0.0);
            Frame();
        }
    };

    P::add_registrationServiceCompletedEvent(Handler(NewProbe("registered"), "OnText"));
    P::registrationServiceKey = Text("app key/1");
    // The message starts the registration request because a key is set. The blank in the token
    // shows that it is encoded too: it goes out as 0a%201b.
    Deliver({{"remoteRegistrationDidSucceed", "0a 1b"}});
    framesUntilHeard(1);
    // Success: the event carries no error.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"registered 'null'"}));
    // The answer holds for the following requests until it is changed, so it is set back to 200
    // before the JSON post.
    services.SetAnswer(503, "busy");
    Deliver({{"remoteRegistrationDidSucceed", "0c"}});
    framesUntilHeard(2);
    ASSERT_EQ(Heard().size(), 2u);
    // Any error text will do here. It only has to differ from the null that stands for success.
    EXPECT_NE(Heard()[1], "registered 'null'");
    EXPECT_EQ(Heard()[1].rfind("registered '", 0), 0u) << Heard()[1];

    services.SetAnswer(200, "{}");
    PellucetProbe* probe = NewProbe("posted");
    probe->StartCoroutine(
        PellucetBinding::PostJsonRequest(Text("one"), Text("two"), nullptr, Handler(probe, "OnObject")));
    framesUntilHeard(3);
    ASSERT_EQ(Heard().size(), 3u);
    EXPECT_EQ(Heard()[2], "posted object");

    const std::vector<pellucet::WebServiceRequest> requests = services.TakeRequests();
    // One request for each step, in the order sent. The count is checked first because the entries
    // are read by index.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].url, std::string("https://") + pellucet::kRegistrationServiceHost +
                                   "/devices?key=app%20key%2F1&device=&token=0a%201b");
    EXPECT_EQ(requests[1].url, std::string("https://") + pellucet::kRegistrationServiceHost +
                                   "/devices?key=app%20key%2F1&device=&token=0c");
    EXPECT_EQ(requests[2].method, "POST");
    EXPECT_EQ(requests[2].url, PellucetBinding::kPostJsonAddress);
    EXPECT_EQ(requests[2].body, R"({"k":"1","value1":"one","value2":"two"})");
    // All connections must have ended before the services are removed.
    EXPECT_EQ(net::GetRunningURLConnectionCount(), 0u);
    services.Uninstall();
    SetPlatformDownloadFactory(previous);
}

// Covers three calls in turn: a plain name, a refused name and the form that gives a texture
// instead of a file.
TEST_F(PellucetNativeTest, AScreenshotIsWrittenAsAPngOfThePlainNameInThePersistentDataFolder)
{
    // A small screen keeps the written picture small.
    SetScreenSize(8, 4);
    const std::string folder = scripthost::StringToUtf8(ZorvaEngine::Application::get_persistentDataPath());
    // The folder may not exist yet in a fresh test environment, and an existing one is no error.
    std::filesystem::create_directories(folder);
    PellucetProbe* probe = NewProbe("shot");
    probe->StartCoroutine(PellucetBinding::TakeScreenShot(Text("shot.png"), Handler(probe, "OnText")));
    FramesUntilHeard();
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(Heard()[0], "shot '" + folder + "/shot.png'");
    std::ifstream file(folder + "/shot.png", std::ios::binary);
    char magic[4] = {};
    file.read(magic, 4);
    // The PNG signature is one non-letter byte followed by the letters PNG, so the comparison
    // starts at the second byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    // A name that is no plain file name writes nothing and calls nothing.
    Heard().clear();
    probe->StartCoroutine(PellucetBinding::TakeScreenShot(Text("../up.png"), Handler(probe, "OnText")));
    // A fixed number of frames, since waiting for something to be heard would run to its limit
    // here.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "/../up.png"));

    // The texture form hands the screen's pixels over at the end of the frame.
    probe->StartCoroutine(PellucetBinding::TakeScreenShot(Handler(probe, "OnTexture")));
    FramesUntilHeard();
    EXPECT_EQ(Heard(), std::vector<std::string>{"shot texture"});
}

// Writes a property list into the bundle folder and reads it back through the version entries.
TEST_F(PellucetNativeTest, TheVersionLabelShowsShortAndBuildVersionsFromTheBundleDescription)
{
    size_t count = 0;
    const PluginEntryPoint* entries = GetPluginEntryPoints(&count);
    // The entries are taken by position, so this depends on the order of the shell's table. Each
    // is registered under its own name for the script side to call.
    for (size_t i = 0; i < 3; ++i)
        scripthost::AddInternalCall(entries[i].name,
                                    reinterpret_cast<scripthost::InternalCallFunction>(entries[i].function));
    struct Case
    {
        const char* entries;
        const char* shown;
    };
    // Without the short version the label is just the build number, still in its brackets: "(45)".
    for (const Case& c :
         {Case{"<key>CFBundleShortVersionString</key><string>1.2</string><key>CFBundleVersion</key><string>45</string>",
               "1.2(45)"},
          Case{"<key>CFBundleVersion</key><string>45</string>", "(45)"}})
    {
        // Opening the stream truncates the file, so the second case replaces the first. Its result
        // without "1.2" also shows that no earlier value is kept.
        std::ofstream(m_Bundle + "/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << c.entries
            << "</dict></plist>\n";
        EXPECT_EQ(VersionLabel::Compose(AppVersion::GetShortAppVersion(), AppVersion::GetAppVersion()), c.shown);
    }
    EXPECT_FALSE(MusicPlaying::IsMusicPlaying());
}
} // namespace
} // namespace pellucettest
