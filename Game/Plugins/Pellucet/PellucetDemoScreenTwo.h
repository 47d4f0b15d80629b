#pragma once
// PellucetDemoScreenTwo: the second demonstration screen of the device-utilities plugin: the inline web view,
// the application badge and status-bar queries, the address book, and the button that loads the third demo
// scene. DemoSpinner turns its object about the forward axis while spinning (the demo scenes' moving object).

#include "Game/Tween/PluginKit/DemoGuiBase.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class PellucetDemoScreenTwo : public DemoGuiBase
{
    ZORVA_SCRIPT_CLASS(PellucetDemoScreenTwo, DemoGuiBase, "", "PellucetDemoScreenTwo")
  public:
    static constexpr const char* kShowWebViewText = "Show the inline web view";
    static constexpr const char* kCloseWebViewText = "Close the inline web view";
    static constexpr const char* kSetAddressText = "Set the web view's address";
    static constexpr const char* kMoveWebViewText = "Move the inline web view";
    static constexpr const char* kLogBadgeText = "Log the badge count";
    static constexpr const char* kSetBadgeText = "Set the badge count";
    static constexpr const char* kOrientationText = "Log the status bar orientation";
    static constexpr const char* kContactsText = "Log the contacts";
    static constexpr const char* kNextSceneText = "Next scene";
    static constexpr const char* kNextSceneName = "PellucetDemoThree";
    static constexpr const char* kFirstAddress = "https://www.tumblecrest.invalid/";
    static constexpr const char* kSecondAddress = "https://www.tumblecrest.invalid/slopes";
    static constexpr int32_t kSampleBadgeCount = 7;

    void OnGUI();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PellucetDemoScreenTwo>& c);
};

class DemoSpinner : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoSpinner, ZorvaEngine::MonoBehaviour, "", "DemoSpinner")
  public:
    static constexpr const char* kToggleLine = "DemoSpinner: toggling the spin";

    ZorvaEngine::Transform* cachedTransform = nullptr;
    float speed = 15.0f; // degrees per second
    bool spinning = true;

    void Start();
    void Update();
    void toggleSpinning();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoSpinner>& c);
};
