/*
 * Sets up and takes down the state shared by the game network tests, and keeps the records those
 * tests compare against. Messages from the native side pass through a sink that notes them in Sent
 * and then posts them to the engine's queue, where they wait for the player loop or for Deliver to
 * drain them. Pause requests are noted in Pauses, while Heard is left for the handlers of the
 * tests. The three lists live as long as the process, so SetUp empties them before each test.
 */
#include "Tests/Game/Plugins/GameNetwork/GameCenterTestSupport.h"

#include "Platform/GameNetwork/GameCenterEntryPoints.h"
#include "Platform/Image/PNGCodec.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/PluginMessageQueue.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <filesystem>
#include <system_error>

namespace gamecentertest
{
namespace
{
// A function-local static is built on first use, so the list exists whichever source file touches
// it first.
std::vector<std::string>& Sent()
{
    static std::vector<std::string> sent;
    return sent;
}

// The native side's sink: each message noted, then posted as the shell posts it.
void RecordAndPost(const char* objectName, const char* methodName, const char* text)
{
    // An entry reads as the method name, a space and the text in single quotes; the object name is
    // not kept.
    Sent().push_back(std::string(methodName) + " '" + text + "'");
    ZorvaSendMessage(objectName, methodName, text);
}

// Notes the request without pausing, so frames keep running in tests that do not install a sink of
// their own.
void NotePause(bool paused)
{
    Pauses().push_back(paused ? "pause" : "resume");
}

// The encoder hands its output over in pieces; sink is the vector given as request.sink, and each
// piece goes to its end.
void AppendBytes(void* sink, const uint8_t* bytes, size_t count)
{
    static_cast<std::vector<uint8_t>*>(sink)->insert(static_cast<std::vector<uint8_t>*>(sink)->end(), bytes,
                                                     bytes + count);
}
} // namespace

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::vector<std::string>& Pauses()
{
    static std::vector<std::string> pauses;
    return pauses;
}

void GameCenterPlayerTest::SetUp()
{
    pluginkit::PluginKitPlayerTest::SetUp();
    if (HasFatalFailure())
        return;
    Heard().clear();
    Pauses().clear();
    Sent().clear();
    int32_t count = 0;
    // The real functions are handed to the table by name before it is installed, so a test can
    // later turn on pass-through without registering anything itself.
    const gamecenter::EntryPoint* natives = gamecenter::GetEntryPoints(&count);
    for (int32_t i = 0; i < count; ++i)
        pluginharness::RecordingEntryTable::AddRealNative(natives[i].name, natives[i].function);
    pluginharness::RecordingEntryTable::Install(pluginharness::GameCenterEntries());
    pluginharness::RecordingEntryTable::Reset();
    GameCenterManager::ResetForTests();
    gamenet::GetService().Reset();
    std::error_code error;
    // The overload with an error code does not throw, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(DataFolder(), error);
    gamecenter::Settings settings;
    settings.documentsFolder = DataFolder();
    gamecenter::Reset(settings);
    // The sinks go in after the native side's reset, so the reset cannot disturb them.
    gamecenter::SetMessageSink(&RecordAndPost);
    gamecenter::SetPauseSink(&NotePause);
}

void GameCenterPlayerTest::TearDown()
{
    // The sinks are taken out before the resets, so nothing the resets set off is recorded, and
    // the base goes last because the player has to outlive the plugin's state.
    gamecenter::SetMessageSink(nullptr);
    gamecenter::SetPauseSink(nullptr);
    gamecenter::Reset();
    gamenet::GetService().Reset();
    pluginharness::RecordingEntryTable::Reset();
    GameCenterManager::ResetForTests();
    pluginkit::PluginKitPlayerTest::TearDown();
}

void GameCenterPlayerTest::Deliver(const std::vector<std::pair<std::string, std::string>>& messages)
{
    // All messages are queued before the single drain, so no handler runs between two posts.
    for (const auto& [method, text] : messages)
        pluginharness::PostPluginMessage(gamecenter::kManagerObjectName, method.c_str(), text.c_str());
    pluginharness::DrainPluginMessages();
}

std::vector<std::string> GameCenterPlayerTest::TakeSent()
{
    // Worker threads may still be producing messages; taking the list without waiting could miss
    // some and would race with them.
    gamenet::GetService().WaitForWorkers();
    std::vector<std::string> sent = std::move(Sent());
    // A moved-from vector is valid but its content is unspecified, so it is cleared explicitly.
    Sent().clear();
    return sent;
}

std::string GameCenterPlayerTest::DataFolder()
{
    return scripthost::StringToUtf8(ZorvaEngine::Application::get_persistentDataPath());
}

std::vector<uint8_t> GameCenterPlayerTest::PngBytes(int width, int height)
{
    // Four bytes per pixel, all set to 200. A 3 by 2 image takes 3 * 2 * 4 = 24 bytes with a row
    // stride of 12.
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 200);
    std::vector<uint8_t> bytes;
    pngcodec::EncodeRequest request;
    request.width = static_cast<uint32_t>(width);
    request.height = static_cast<uint32_t>(height);
    request.firstRow = pixels.data();
    request.rowStride = width * 4;
    request.append = &AppendBytes;
    request.sink = &bytes;
    pngcodec::EncodePNG(request);
    return bytes;
}
} // namespace gamecentertest
