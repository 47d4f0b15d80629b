#pragma once
// The game network plugin's fixture: the kit's started player (level 0 as a plain scene, the real player
// loop, the platform switch) with the plugin's 29 entries on the recording entry table (pass-through to the
// real native side when a test turns it on), the manager's events, the native side and our in-process game
// network reset, the native side's messages going to ZorvaSendMessage and its pauses recorded.

#include "Game/Plugins/GameNetwork/GameCenterManager.h"
#include "Platform/GameNetwork/GameCenterPlugin.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Tests/Game/Plugins/Support/PluginHarness.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace gamecentertest
{
// What the handlers of a test heard, in order.
std::vector<std::string>& Heard();
// The engine pauses the native side asked for ("pause", "resume").
std::vector<std::string>& Pauses();

class GameCenterPlayerTest : public pluginkit::PluginKitPlayerTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Posts through ZorvaSendMessage to "GameCenterManager" and runs the player loop's drain.
    static void Deliver(const std::vector<std::pair<std::string, std::string>>& messages);
    // The messages the native side sent since the last call (method and text), taken from the queue
    // without delivering them.
    static std::vector<std::string> TakeSent();
    // The engine's persistent data folder, where photos go.
    static std::string DataFolder();
    // A small PNG image's bytes.
    static std::vector<uint8_t> PngBytes(int width, int height);
};
} // namespace gamecentertest
