#pragma once
// The first game-services plugin's fixture: the kit's started player (level 0 as a plain scene, the real
// player loop) with the plugin's static state, its events and JsonCodec's error state reset, the local time
// zone set to UTC, and the answers posted through ZorvaSendMessage to "AGSCallbackReceiver" and drained by
// the player loop's own step.

#include "Game/Plugins/GameServices/AGSCallbackReceiver.h"
#include "Game/Plugins/GameServices/AGSDataClient.h"
#include "Game/Plugins/GameServices/AGSServices.h"
#include "Tests/Game/Plugins/Support/PluginHarness.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace gameservicestest
{
// What the handlers of a test heard, in order.
std::vector<std::string>& Heard();
// A text as the handlers note it: the text, or "null".
std::string Shown(const AGSText& text);

class GameServicesPlayerTest : public pluginkit::PluginKitPlayerTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A receiver placed in the scene, as a scene that wants the answers holds one.
    static AGSCallbackReceiver* PlaceReceiver();
    // Posts each (message, payload) to "AGSCallbackReceiver" and runs the player loop's drain once.
    static void Deliver(const std::vector<std::pair<std::string, std::string>>& messages);
    // Every error and exception report since the last ClearReports, one per line.
    std::string Errors() const;
    static void ResetPlugin();
};
} // namespace gameservicestest
