#include "Game/Plugins/Pellucet/PellucetDemoScreenOne.h"

#include "Game/Plugins/DemoScreenControls.h"
#include "Game/Plugins/Pellucet/PellucetBinding.h"
#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <string>
#include <vector>

namespace
{
scripthost::ManagedString* PellucetOneText(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

} // namespace

void PellucetDemoScreenOne::Start()
{
    PellucetBinding::SetPopoverPoint(500.0f, 200.0f);
}

void PellucetDemoScreenOne::OnGUI()
{
    BeginColumn();
    if (democontrols::Button(kLocaleText))
    {
        ZorvaEngine::Debug::Log("Pellucet demo: language " +
                                democontrols::TextOrNull(PellucetBinding::GetCurrentLanguage()));
        ZorvaEngine::Debug::Log("Pellucet demo: country " +
                                democontrols::TextOrNull(
                                    PellucetBinding::LocaleObjectForKey(true, PellucetOneText("NSLocaleCountryCode"))));
        ZorvaEngine::Debug::Log("Pellucet demo: currency " +
                                democontrols::TextOrNull(PellucetBinding::LocaleObjectForKey(
                                    true, PellucetOneText("NSLocaleCurrencyCode"))));
        ZorvaEngine::Debug::Log("Pellucet demo: localized " +
                                democontrols::TextOrNull(PellucetBinding::GetLocalizedString(PellucetOneText("Done"),
                                                                                             PellucetOneText("Done"))));
    }
    if (democontrols::Button(kOneButtonAlertText))
        PellucetBinding::ShowAlert(PellucetOneText("Tumblecrest"), PellucetOneText("A one-button alert"),
                                   PellucetOneText("OK"));
    if (democontrols::Button(kThreeButtonAlertText))
        PellucetBinding::ShowAlert(PellucetOneText("Tumblecrest"), PellucetOneText("Pick a slope"),
                                   std::vector<std::string>{"Green", "Blue", "Black"});
    if (democontrols::Button(kOneFieldPromptText))
        PellucetBinding::ShowPromptWithOneField(PellucetOneText("Your name"), PellucetOneText("For the scores"),
                                                PellucetOneText("name"), false);
    if (democontrols::Button(kTwoFieldPromptText))
        PellucetBinding::ShowPromptWithTwoFields(PellucetOneText("Sign in"), PellucetOneText("Two fields"),
                                                 PellucetOneText("user"), PellucetOneText("word"), false);
    EndColumn(true);
    if (democontrols::Button(kWebPageText))
        PellucetBinding::ShowWebPage(PellucetOneText(kWebAddress), true);
    if (democontrols::Button(kMailText))
        PellucetBinding::ShowMailComposer(PellucetOneText("friend@tumblecrest.invalid"), PellucetOneText("Slopes"),
                                          PellucetOneText("<b>Come ski</b> with me"), true);
    if (PellucetBinding::IsSmsAvailable() && democontrols::Button(kSmsText))
        PellucetBinding::ShowSmsComposer(PellucetOneText("Come ski with me"));
    if (democontrols::Button(kScreenshotMailText))
        StartCoroutine(PellucetBinding::ShowMailComposerWithScreenshot(nullptr, PellucetOneText("My run"),
                                                                       PellucetOneText("Look at this"), false));
    if (democontrols::Button(kScreenshotText))
        StartCoroutine(PellucetBinding::TakeScreenShot(PellucetOneText(kScreenshotFileName),
                                                       PluginEventHandler::Create(this, "OnScreenshotSaved")));
    EndColumn();
    if (BottomRightButton(kNextSceneText, 340.0f))
        ZorvaEngine::Application::LoadLevelAsync(PellucetOneText(kNextSceneName));
}

void PellucetDemoScreenOne::OnScreenshotSaved(scripthost::ManagedString* path)
{
    ZorvaEngine::Debug::Log(std::string(kSavedLine) + democontrols::TextOrNull(path));
}

void PellucetDemoScreenOne::DeclareScriptMembers(scripthost::ClassBuilder<PellucetDemoScreenOne>& c)
{
    using S = PellucetDemoScreenOne;
    c.Method<&S::Start>("Start").Method<&S::OnGUI>("OnGUI").Method<&S::OnScreenshotSaved>("OnScreenshotSaved");
}
