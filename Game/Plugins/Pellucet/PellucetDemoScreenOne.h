#pragma once
// PellucetDemoScreenOne: the first demonstration screen of the device-utilities plugin: locale queries,
// alerts and prompts, the web page and the mail and text-message composers, the screenshot coroutines, and
// the button that loads the second demo scene.

#include "Game/Tween/PluginKit/DemoGuiBase.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

class PellucetDemoScreenOne : public DemoGuiBase
{
    ZORVA_SCRIPT_CLASS(PellucetDemoScreenOne, DemoGuiBase, "", "PellucetDemoScreenOne")
  public:
    static constexpr const char* kLocaleText = "Log the language and locale";
    static constexpr const char* kOneButtonAlertText = "Alert with one button";
    static constexpr const char* kThreeButtonAlertText = "Alert with three buttons";
    static constexpr const char* kOneFieldPromptText = "Prompt with one field";
    static constexpr const char* kTwoFieldPromptText = "Prompt with two fields";
    static constexpr const char* kWebPageText = "Show a web page";
    static constexpr const char* kMailText = "Compose a mail";
    static constexpr const char* kSmsText = "Compose a text message";
    static constexpr const char* kScreenshotMailText = "Mail a screenshot";
    static constexpr const char* kScreenshotText = "Take a screenshot";
    static constexpr const char* kNextSceneText = "Next scene";
    static constexpr const char* kNextSceneName = "PellucetDemoTwo";
    static constexpr const char* kWebAddress = "https://www.tumblecrest.invalid/";
    static constexpr const char* kScreenshotFileName = "demo-screenshot.png";
    static constexpr const char* kSavedLine = "Pellucet demo: screenshot saved to ";

    void Start();
    void OnGUI();
    void OnScreenshotSaved(scripthost::ManagedString* path);
    static void DeclareScriptMembers(scripthost::ClassBuilder<PellucetDemoScreenOne>& c);
};
