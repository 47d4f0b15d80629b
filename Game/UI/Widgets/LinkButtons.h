#pragma once
// The front end's buttons that lead out of the game, each a behaviour on a toolkit button object that answers
// the click notification (OnActivated):
// - LinkButton: opens the link of its list that fits this device: this platform's store link (kind 1) first,
//   else the link for any device (kind 0), else the first one. A store link with a product id opens the
//   store's product page inside the game on systems from major version 6; any other link leaves the game for
//   its address. WebLinkButton opens its link's address in the in-application web view instead.
// - ContentButton: asks the ads and marketing service to show its placement's content over the game.
// - AchievementsButton, LeaderboardButton: sign in, then open the game network's achievements view, or the
//   leaderboard of the applied theme. A failed sign-in shakes the button about its view axis.
// - LanguageButton: switches the string tables to its language.
//
// Link addresses come from scene data: only web (http, https) and store addresses are handed to the platform;
// any other is logged and dropped, so a scene cannot make the platform open arbitrary schemes. Every link
// that opens (or is refused) is reported to analytics first. Main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

// LinkButton/StoreLink: one link of a link button (a serializable record).
class StoreLink : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StoreLink, scripthost::ManagedObject, "", "LinkButton/StoreLink")
  public:
    // Any device (the fallback), and this platform's store; other kinds name other platforms' stores.
    static constexpr int32_t kAnyDevice = 0;
    static constexpr int32_t kThisStore = 1;

    scripthost::ManagedString* url = nullptr;
    // The store's application identifier; used with kind 1 only.
    scripthost::ManagedString* productId = nullptr;
    int32_t kind = kAnyDevice;

    static StoreLink* Create(const std::string& url, const std::string& productId, int32_t kind);
    static void DeclareScriptMembers(scripthost::ClassBuilder<StoreLink>& c);
};

class LinkButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LinkButton, ZorvaEngine::MonoBehaviour, "", "LinkButton")
  public:
    // The store link opens the product page inside the game from this system major version on.
    static constexpr int32_t kInAppStoreMajorVersion = 6;

    scripthost::ArrayOf<StoreLink*>* links = nullptr;

    // The link for this device, or null (no links).
    StoreLink* FindLink();
    static bool IsDefaultLink(StoreLink* link);
    // Opens the link (nothing when there is no link or its address is empty).
    void OnActivated();

    // Whether the platform may be asked to open the address: its scheme is http, https or the store's own.
    static bool IsOpenableAddress(const std::string& address);

    static void DeclareScriptMembers(scripthost::ClassBuilder<LinkButton>& c);

  protected:
    // The link whose address is usable, after the analytics report; null when there is none.
    StoreLink* TakeUsableLink();
};

class WebLinkButton : public LinkButton
{
    ZORVA_SCRIPT_CLASS(WebLinkButton, LinkButton, "", "WebLinkButton")
  public:
    // Opens the link's address in the in-application web view, without navigation controls.
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<WebLinkButton>& c);
};

class ContentButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ContentButton, ZorvaEngine::MonoBehaviour, "", "ContentButton")
  public:
    // The ads service's placement name of the content unit.
    scripthost::ManagedString* placement = nullptr;

    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ContentButton>& c);
};

// The sign-in step the two game-network buttons share: a click adds the button's result handler to the social
// service's sign-in result (once: a second click before the result adds no second handler) and asks for a
// sign-in; the result opens the view or shakes the button, and removes the handler.
class SignInThenOpen
{
  public:
    // The shake of a failed sign-in: rotation angles only (kind 4), a new offset every frame, in world space.
    static constexpr float kShakeSeconds = 0.3f;
    static constexpr float kShakeDegrees = 25.0f;
    static constexpr int32_t kShakeRotation = 4;

    // The click of a button whose result handler is Button::OnSignInResult.
    template <class Button> void Click(Button& button)
    {
        Click(button, [](ZorvaEngine::MonoBehaviour& self, bool success)
              { static_cast<Button&>(self).OnSignInResult(success); });
    }
    // The result: success opens the view, failure shakes the button; either way the handler goes.
    void Result(ZorvaEngine::MonoBehaviour& button, bool success, void (*openView)());
    // The handler goes (also when the button is destroyed).
    void Finish();
    bool IsWaiting() const { return m_Waiting; }

  private:
    void Click(ZorvaEngine::MonoBehaviour& button, void (*onResult)(ZorvaEngine::MonoBehaviour&, bool));
    static void Shake(ZorvaEngine::MonoBehaviour& button);
    uint64_t m_Token = 0;
    bool m_Waiting = false;
};

class AchievementsButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AchievementsButton, ZorvaEngine::MonoBehaviour, "", "AchievementsButton")
  public:
    void OnActivated();
    // Success opens the achievements view; failure shakes the button.
    void OnSignInResult(bool success);
    bool IsWaitingForSignIn() const { return signIn.IsWaiting(); }
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AchievementsButton>& c);

  private:
    SignInThenOpen signIn;
};

class LeaderboardButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LeaderboardButton, ZorvaEngine::MonoBehaviour, "", "LeaderboardButton")
  public:
    // The board of the applied theme, or empty (the platform's default board) without one.
    static std::string CurrentBoardId();

    void OnActivated();
    // Success opens the leaderboard of the applied theme; failure shakes the button.
    void OnSignInResult(bool success);
    bool IsWaitingForSignIn() const { return signIn.IsWaiting(); }
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardButton>& c);

  private:
    SignInThenOpen signIn;
};

class LanguageButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LanguageButton, ZorvaEngine::MonoBehaviour, "", "LanguageButton")
  public:
    // A language table's name.
    scripthost::ManagedString* language = nullptr;

    LanguageButton();
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<LanguageButton>& c);
};

void DeclareLinkButtonScriptClasses(scripthost::ModuleBuilder& m);
