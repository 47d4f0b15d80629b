/*
 * Drives the ads plugin by hand from an immediate-mode screen. Start initialises the plugin and
 * subscribes OnBadgeCount; after that, OnGUI turns each button press straight into one plugin
 * request. The one piece of state that flows back is badgeCount: OnBadgeCount stores it and
 * FirstContentCaption reads it on the next draw. Placement names and JSON samples are fixed, so a
 * press sends the same request every time, apart from the opt-out button, which depends on the
 * current status.
 */
#include "Game/Plugins/Ads/BrandrelDemoScreen.h"

#include "Game/Plugins/Ads/Brandrel.h"
#include "Game/Plugins/Ads/BrandrelManager.h"
#include "Game/Plugins/DemoScreenControls.h"
#include "Game/Plugins/Json/PayloadMap.h"
#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/ScriptInterface/Debug.h"

namespace
{
scripthost::ManagedString* AdsDemoText(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

} // namespace

void BrandrelDemoScreen::Start()
{
    Brandrel::init(appToken, appSecret);
    // The handler names its method by string, which has to stay equal to the name registered in
    // DeclareScriptMembers. Subscribing asks for no count by itself; the metadata button below
    // sends that request.
    BrandrelManager::add_metadataRequestSucceededEvent(PluginEventHandler::Create(this, "OnBadgeCount"));
    Brandrel::registerForPushNotifications();
    Brandrel::requestAppOpen();
}

void BrandrelDemoScreen::OnApplicationPause(bool paused)
{
    if (!paused)
        Brandrel::requestAppOpen();
}

void BrandrelDemoScreen::OnBadgeCount(int32_t count)
{
    badgeCount = count;
    ZorvaEngine::Debug::Log(std::string(kBadgeLine) + std::to_string(count));
}

std::string BrandrelDemoScreen::FirstContentCaption() const
{
    std::string caption = std::string(kContentPrefix) + kMenuPlacement;
    // Zero is a real count and is shown: -1 gives "Content: main_menu", 0 gives "Content:
    // main_menu (0)" and 3 gives "Content: main_menu (3)".
    if (badgeCount >= 0)
        caption += " (" + std::to_string(badgeCount) + ")";
    return caption;
}

void BrandrelDemoScreen::OnGUI()
{
    BeginColumn();
    if (democontrols::Button(kAppOpenText))
        Brandrel::requestAppOpen();
    if (democontrols::Button(FirstContentCaption()))
        Brandrel::sendContentRequest(AdsDemoText(kMenuPlacement), true, true, nullptr);
    if (democontrols::Button(std::string(kContentPrefix) + kLevelPlacement))
        Brandrel::sendContentRequest(AdsDemoText(kLevelPlacement), true, true, nullptr);
    if (democontrols::Button(std::string(kContentPrefix) + kPlainPlacement))
        Brandrel::sendContentRequest(AdsDemoText(kPlainPlacement), false, false, nullptr);
    // Same placement and flags as the plain level button; only the dimensions differ, so the two
    // presses can be compared.
    if (democontrols::Button(kDimensionsText))
        Brandrel::sendContentRequest(AdsDemoText(kLevelPlacement), true, true,
                                     PayloadMap::FromJson(u"{\"level\":\"slalom\",\"score\":1200}"));
    if (democontrols::Button(kOptOutText))
        Brandrel::setOptOutStatus(!Brandrel::getOptOutStatus());
    // Passing true moves on to the second column, which is why no BeginColumn follows; the plain
    // EndColumn at the end closes the layout.
    EndColumn(true);
    if (democontrols::Button(kPreloadText))
        Brandrel::preloadContentRequest(AdsDemoText(kStorePlacement), nullptr);
    if (democontrols::Button(kStoreText))
        Brandrel::sendContentRequest(AdsDemoText(kStorePlacement), true, true, nullptr);
    if (democontrols::Button(kMetadataText))
        Brandrel::sendMetadataRequest(AdsDemoText(kMenuPlacement));
    if (democontrols::Button(kCustomEventText))
        Brandrel::reportCustomEvent(PayloadMap::FromJson(u"{\"path\":\"menu/play\",\"runs\":\"3\"}"));
    ZorvaEngine::GUILayoutControls::Label(AdsDemoText(kPushLabelText));
    if (democontrols::Button(kRegisterText))
        Brandrel::registerForPushNotifications();
    if (democontrols::Button(kUnregisterText))
        Brandrel::unregisterForPushNotifications();
    if (democontrols::Button(kPushOffText))
    {
        // The two push settings are separate switches, one for content and one for URLs, so both
        // are cleared.
        Brandrel::setShouldOpenContentRequestsFromPushNotifications(false);
        Brandrel::setShouldOpenUrlsFromPushNotifications(false);
    }
    EndColumn();
}

void BrandrelDemoScreen::DeclareScriptMembers(scripthost::ClassBuilder<BrandrelDemoScreen>& c)
{
    using S = BrandrelDemoScreen;
    c.Field<&S::appToken>("appToken")
        .Field<&S::appSecret>("appSecret")
        .Field<&S::badgeCount>("badgeCount")
        .Method<&S::Start>("Start")
        .Method<&S::OnApplicationPause>("OnApplicationPause")
        .Method<&S::OnBadgeCount>("OnBadgeCount")
        .Method<&S::OnGUI>("OnGUI");
}
