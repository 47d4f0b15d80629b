#pragma once
// The front end's two confirmation prompts, each a two-button dialog from the menu manager's confirm prefab,
// opened under its dialog root on the overlay layer:
// - RatePrompt asks the player to rate the game in the store; it is a link button whose links are the game's
//   own store page. Rating marks this application version as rated (the key carries the short version, so a
//   new version asks again); declining, by button or back key, marks the player as never to be asked again.
//   Only the presence of the two keys in the game-state store counts.
// - QuitPrompt asks whether to leave the game: its first button quits, its second only closes the dialog, and
//   the back key on it quits. It opens nothing while the menu manager is in a transition.
// Main thread only.

#include "Game/UI/Widgets/LinkButtons.h"

#include <functional>
#include <string>

class MenuManager;

class RatePrompt : public LinkButton
{
    ZORVA_SCRIPT_CLASS(RatePrompt, LinkButton, "", "RatePrompt")
  public:
    // The prefix followed directly by the short version (an empty text when the platform gives none).
    static std::string GetVersionKey();
    // Neither this version's key nor the declined key is stored.
    static bool CanAsk();
    // Opens the rating dialog; a refused push destroys the new dialog at once. Nothing without a manager.
    void Show();
    // The dialog's two actions, closing it on the manager that opened it.
    void OnRate(MenuManager* manager);
    void OnDecline(MenuManager* manager);

    static void DeclareScriptMembers(scripthost::ClassBuilder<RatePrompt>& c);
};

class QuitPrompt
{
  public:
    using Callback = std::function<void()>;

    // Opens the quit dialog; false (nothing made) while the menu manager is missing or transitioning.
    static bool Show();
    static void Quit();
    // The quit callback all quit dialogs share (made by the first Show), or null before it.
    static const Callback* CachedQuitCallback();
    static void ResetForTests();
};

void DeclarePromptScriptClasses(scripthost::ModuleBuilder& m);
