/*
 * Gives the game-services tests a started player with clean plugin state, and carries messages to
 * the plugin's receiver. SetUp and TearDown both reset the plugin, so what one test leaves in its
 * static state does not reach the next. Test handlers write to one shared list, Heard(), which
 * tests compare after Deliver has posted its messages and drained them.
 */
#include "Tests/Game/Plugins/GameServices/GameServicesTestSupport.h"

#include "Game/Plugins/GameServices/GPGCallbackManager.h"
#include "Game/Plugins/Json/JsonCodec.h"

#include <cstdlib>
#include <ctime>

namespace gameservicestest
{
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::string Shown(const AGSText& text)
{
    return text.value_or("null");
}

void GameServicesPlayerTest::SetUp()
{
    // The records' dates are local times; the expectations are written for UTC.
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed TZ only when this is called.
    tzset();
    pluginkit::PluginKitPlayerTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here.
    if (HasFatalFailure())
        return;
    Heard().clear();
    ResetPlugin();
}

void GameServicesPlayerTest::TearDown()
{
    ResetPlugin();
    pluginkit::PluginKitPlayerTest::TearDown();
}

void GameServicesPlayerTest::ResetPlugin()
{
    AGSServiceClient::ResetForTests();
    AGSAchievementService::ResetForTests();
    AGSLeaderboardService::ResetForTests();
    AGSProfileService::ResetForTests();
    AGSDataClient::ResetForTests();
    GPGCallbackManager::ResetForTests();
    JsonCodec::ResetForTests();
}

AGSCallbackReceiver* GameServicesPlayerTest::PlaceReceiver()
{
    return ZorvaEngine::GameObject::Create(Text("Game services answers"))->AddComponent<AGSCallbackReceiver>();
}

void GameServicesPlayerTest::Deliver(const std::vector<std::pair<std::string, std::string>>& messages)
{
    // All messages are queued before the single drain, so one test can show that a failing message
    // does not hold up the later ones.
    for (const auto& [method, text] : messages)
        pluginharness::PostPluginMessage(AGSCallbackReceiver::kObjectName, method.c_str(), text.c_str());
    pluginharness::DrainPluginMessages();
}

std::string GameServicesPlayerTest::Errors() const
{
    // Errors come first and exceptions after them, so the text does not keep the order in which
    // they were reported.
    std::string errors;
    for (const LogType type : {kLogTypeError, kLogTypeException})
        for (const std::string& line : ReportsOf(type))
            errors += line + "\n";
    return errors;
}
} // namespace gameservicestest
