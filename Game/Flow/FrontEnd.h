#pragma once
// FrontEnd: what the game flow asks of the front end's menu manager. The manager, its screens and its dialogs
// live in the front-end area, which sits above the flow (screens pause the game, play its sounds and load its
// pictures), so the flow reaches them through this link: the front end installs its implementation when its
// classes join the game's module (production start-up and every test that registers the module). Screens
// pass as the behaviours they are; anything that is not a live screen counts as none.
//
// Without an installed link, or without a live menu manager, questions answer "no screen" and changes are
// refused (false), as they are when the manager refuses them. Main thread only.

#include "Game/Progress/ScoreBoard.h"
#include "Game/Progress/Social/SocialManager.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

class FrontEndLink
{
  public:
    virtual ~FrontEndLink() = default;

    // A live menu manager exists.
    virtual bool HasMenuManager() = 0;
    // The screen layer's current screen (an overlay does not change it), or null.
    virtual ZorvaEngine::MonoBehaviour* GetCurrentScreen() = 0;
    virtual bool IsInStack(ZorvaEngine::MonoBehaviour* screen) = 0;
    virtual bool Push(ZorvaEngine::MonoBehaviour* screen) = 0;
    virtual bool Back() = 0;
    virtual bool BackTo(ZorvaEngine::MonoBehaviour* screen) = 0;
    virtual bool BackToAndPush(ZorvaEngine::MonoBehaviour* anchor, ZorvaEngine::MonoBehaviour* screen) = 0;
    virtual void FlashThemeColour() = 0;
    // Opens a one-button notice from the manager's alert dialog prefab on the overlay layer: named, filled
    // with the three texts, its button closing the overlay. Null when it could not be opened (no manager or
    // prefab, or a refused push, which destroys the new dialog at once).
    virtual ZorvaEngine::MonoBehaviour* OpenAlert(const char* objectName, scripthost::ManagedString* title,
                                                  scripthost::ManagedString* message,
                                                  scripthost::ManagedString* buttonText) = 0;
    // The end-of-run record screen's two modes: the platform player's entry (mode 1), or the new best with
    // its local record (mode 0).
    virtual void ShowRecordEntry(ZorvaEngine::MonoBehaviour* screen, int32_t mode, float score,
                                 const LeaderboardScore& entry) = 0;
    virtual void ShowRecord(ZorvaEngine::MonoBehaviour* screen, int32_t mode, float score,
                            const Tumblecrest::ScoreEntryRef& record) = 0;
};

namespace FrontEnd
{
// The installed link, or null.
FrontEndLink* Link();
// Installs the front end's link (null removes it).
void InstallLink(FrontEndLink* link);
// The installed link when a live menu manager answers it, else null.
FrontEndLink* WithManager();
} // namespace FrontEnd
