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
using pluginharness::Entry;
using pluginharness::EntrySpec;

const std::vector<EntrySpec>& GameCenterEntries()
{
    static const std::vector<EntrySpec> entries = {
        Entry<"_gameCenterAuthenticateLocalPlayer", void()>(),
        Entry<"_gameCenterIsPlayerAuthenticated", bool()>(),
        Entry<"_gameCenterPlayerAlias", char*()>(),
        Entry<"_gameCenterPlayerIdentifier", char*()>(),
        Entry<"_gameCenterIsUnderage", bool()>(),
        Entry<"_gameCenterRetrieveFriends", void(bool, bool)>(),
        Entry<"_gameCenterLoadPlayerData", void(const char*, bool, bool)>(),
        Entry<"_gameCenterLoadProfilePhotoForLocalPlayer", void()>(),
        Entry<"_gameCenterShowGameCenterViewController", void(int32_t, int32_t, const char*)>(),
        Entry<"_gameCenterLoadLeaderboardLeaderboardTitles", void()>(),
        Entry<"_gameCenterReportScore", void(int64_t, uint64_t, const char*)>(),
        Entry<"_gameCenterShowLeaderboardWithTimeScope", void(int32_t)>(),
        Entry<"_gameCenterShowLeaderboardWithTimeScopeAndLeaderboardId", void(int32_t, const char*)>(),
        Entry<"_gameCenterRetrieveScores", void(bool, int32_t, int32_t, int32_t)>(),
        Entry<"_gameCenterRetrieveScoresForLeaderboard", void(bool, int32_t, int32_t, int32_t, const char*)>(),
        Entry<"_gameCenterRetrieveScoresForPlayerId", void(const char*)>(),
        Entry<"_gameCenterRetrieveScoresForPlayerIdAndLeaderboard", void(const char*, const char*)>(),
        Entry<"_gameCenterRetrieveScoresForPlayerIds", void(const char*, const char*)>(),
        Entry<"_gameCenterReportAchievement", void(const char*, float)>(),
        Entry<"_gameCenterGetAchievements", void()>(),
        Entry<"_gameCenterResetAchievements", void()>(),
        Entry<"_gameCenterShowAchievements", void()>(),
        Entry<"_gameCenterRetrieveAchievementMetadata", void()>(),
        Entry<"_gameCenterShowCompletionBannerForAchievements", void()>(),
        Entry<"_gameCenterConfigureChallengeBanners", void(bool, bool, bool)>(),
        Entry<"_gameCenterLoadReceivedChallenges", void()>(),
        Entry<"_gameCenterIssueScoreChallenge", void(int64_t, int64_t, const char*, const char*, const char*)>(),
        Entry<"_gameCenterSelectChallengeablePlayerIDsForAchievement", void(const char*, const char*)>(),
        Entry<"_gameCenterIssueAchievementChallenge", void(const char*, const char*, const char*)>(),
    };
    return entries;
}

std::vector<std::string>& Sent()
{
    static std::vector<std::string> sent;
    return sent;
}

// The native side's sink: each message noted, then posted as the shell posts it.
void RecordAndPost(const char* objectName, const char* methodName, const char* text)
{
    Sent().push_back(std::string(methodName) + " '" + text + "'");
    ZorvaSendMessage(objectName, methodName, text);
}

void NotePause(bool paused)
{
    Pauses().push_back(paused ? "pause" : "resume");
}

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
    const gamecenter::EntryPoint* natives = gamecenter::GetEntryPoints(&count);
    for (int32_t i = 0; i < count; ++i)
        pluginharness::RecordingEntryTable::AddRealNative(natives[i].name, natives[i].function);
    pluginharness::RecordingEntryTable::Install(GameCenterEntries());
    pluginharness::RecordingEntryTable::Reset();
    GameCenterManager::ResetForTests();
    gamenet::GetService().Reset();
    std::error_code error;
    std::filesystem::create_directories(DataFolder(), error);
    gamecenter::Settings settings;
    settings.documentsFolder = DataFolder();
    gamecenter::Reset(settings);
    gamecenter::SetMessageSink(&RecordAndPost);
    gamecenter::SetPauseSink(&NotePause);
}

void GameCenterPlayerTest::TearDown()
{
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
    for (const auto& [method, text] : messages)
        pluginharness::PostPluginMessage(gamecenter::kManagerObjectName, method.c_str(), text.c_str());
    pluginharness::DrainPluginMessages();
}

std::vector<std::string> GameCenterPlayerTest::TakeSent()
{
    gamenet::GetService().WaitForWorkers();
    std::vector<std::string> sent = std::move(Sent());
    Sent().clear();
    return sent;
}

std::string GameCenterPlayerTest::DataFolder()
{
    return scripthost::StringToUtf8(ZorvaEngine::Application::get_persistentDataPath());
}

std::vector<uint8_t> GameCenterPlayerTest::PngBytes(int width, int height)
{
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
