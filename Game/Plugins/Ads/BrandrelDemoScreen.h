#pragma once
// BrandrelDemoScreen: a screen of buttons in two columns that exercises the ads plugin's binding. At start it
// initialises the plugin with its token and secret (empty in the sample data: the native side then takes the
// configured ones; neither is ever logged or drawn), listens for the badge count, registers for push
// notifications and asks for the app-open content; it asks again whenever the application resumes. The
// columns are laid out with the plugin kit's demonstration base, sized from the screen.

#include "Game/Tween/PluginKit/DemoGuiBase.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>
#include <string>

class BrandrelDemoScreen : public DemoGuiBase
{
    ZORVA_SCRIPT_CLASS(BrandrelDemoScreen, DemoGuiBase, "", "BrandrelDemoScreen")
  public:
    // Sample placements: the first two with overlay and animation, the third without both.
    static constexpr const char* kMenuPlacement = "main_menu";
    static constexpr const char* kLevelPlacement = "level_complete";
    static constexpr const char* kPlainPlacement = "game_over";
    static constexpr const char* kStorePlacement = "store";
    // Button captions and the label.
    static constexpr const char* kAppOpenText = "Request app open";
    static constexpr const char* kContentPrefix = "Content: ";
    static constexpr const char* kDimensionsText = "Content with dimensions";
    static constexpr const char* kOptOutText = "Flip the opt-out status";
    static constexpr const char* kPreloadText = "Preload the store";
    static constexpr const char* kStoreText = "Content: store";
    static constexpr const char* kMetadataText = "Metadata request";
    static constexpr const char* kCustomEventText = "Report a custom event";
    static constexpr const char* kPushLabelText = "Push notifications";
    static constexpr const char* kRegisterText = "Register for push";
    static constexpr const char* kUnregisterText = "Unregister from push";
    static constexpr const char* kPushOffText = "Turn push settings off";
    // The badge line's start (the count follows).
    static constexpr const char* kBadgeLine = "Brandrel demo: badge count ";

    scripthost::ManagedString* appToken = nullptr;
    scripthost::ManagedString* appSecret = nullptr;
    // The last badge count received; -1 before any.
    int32_t badgeCount = -1;

    void Start();
    void OnApplicationPause(bool paused);
    void OnBadgeCount(int32_t count);
    void OnGUI();
    // The first content button's caption: the placement, with the badge count once one arrived.
    std::string FirstContentCaption() const;

    static void DeclareScriptMembers(scripthost::ClassBuilder<BrandrelDemoScreen>& c);
};
