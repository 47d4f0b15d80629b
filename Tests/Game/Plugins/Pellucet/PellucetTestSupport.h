#pragma once
// The device-utilities plugin's fixture: the kit's started player (level 0 as a plain scene, the real
// player loop, the platform switch), the recording entry table of the plugin installed, the manager's
// statics and the native service reset (documents and preferences in the test's bundle folder), and a
// probe behaviour whose methods are event handlers.

#include "Game/Plugins/Json/PayloadMap.h"
#include "Game/Plugins/Pellucet/PellucetManager.h"
#include "Platform/Device/UserDefaults.h"
#include "Platform/Pellucet/PellucetService.h"
#include "Tests/Game/Plugins/Support/PluginHarness.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace pellucettest
{
// What the probe's handlers heard, in order.
std::vector<std::string>& Heard();

class PellucetProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PellucetProbe, ZorvaEngine::MonoBehaviour, "", "PellucetProbe")
  public:
    scripthost::ManagedString* label = nullptr;
    void OnEvent();
    void OnText(scripthost::ManagedString* text);
    void OnTwoTexts(scripthost::ManagedString* first, scripthost::ManagedString* second);
    void OnMap(PayloadMap* map);
    void OnTexture(ZorvaEngine::Object* texture);
    // Any script object (a finished request).
    void OnObject(scripthost::ManagedObject* object);
    static void DeclareScriptMembers(scripthost::ClassBuilder<PellucetProbe>& c);
};

class PellucetPlayerTest : public pluginkit::PluginKitPlayerTest
{
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A probe on a new object, and a handler of its method.
    PellucetProbe* NewProbe(const std::string& label);
    static PluginEventHandler* Handler(PellucetProbe* probe, const char* method);
    // Posts through ZorvaSendMessage to "PellucetManager" and runs the drain.
    static void Deliver(const std::vector<std::pair<std::string, std::string>>& messages);
    std::string Documents() const { return m_Bundle + "/Documents"; }

    std::unique_ptr<UserDefaults> m_Defaults;
};
} // namespace pellucettest
