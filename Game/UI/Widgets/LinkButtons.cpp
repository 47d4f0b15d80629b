/*
 * Turns clicks on front-end buttons into a store page, a web page, promoted content, a
 * game-network view or a language change. The link buttons share one path: FindLink picks a
 * record, TakeUsableLink drops one without an address and reports the rest, and OnActivated then
 * decides how to open it. The two game-network buttons share SignInThenOpen, whose token and
 * waiting flag tie one registered result handler to one button. Its order matters: register,
 * request the sign-in, handle the result, unregister. Destroying the button also unregisters.
 */
#include "Game/UI/Widgets/LinkButtons.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Plugins/Ads/Brandrel.h"
#include "Game/Plugins/Pellucet/PellucetBinding.h"
#include "Game/Plugins/StoreKitBinding.h"
#include "Game/Progress/AnalyticsService.h"
#include "Game/Progress/OsVersion.h"
#include "Game/Progress/Social/SocialManager.h"
#include "Game/Tween/GoTween.h"
#include "Game/Tween/TweenRunner.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <cctype>

namespace
{
bool IsNullOrEmpty(scripthost::ManagedString* text)
{
    return flowtext::IsNullOrEmpty(text);
}

// The button's name, the number 1, the player's rank and the three texts every link button sends.
void ReportLink(ZorvaEngine::MonoBehaviour& button)
{
    // Without a live tracker the link is still reported, with rank 0.
    const int32_t rank = flowtext::IsLive(RankTracker::Instance) ? RankTracker::Instance->Level : 0;
    const std::string name = flowtext::Utf8(button.get_gameObject()->get_name());
    AnalyticsService::Get()->LogEvent(name.c_str(), 1, static_cast<char16_t>(rank),
                                      GameConstants::kLinkAnalyticsCategory, GameConstants::kLinkAnalyticsText,
                                      GameConstants::kLinkAnalyticsDetail);
}

// Logs and drops an address the platform must not be asked to open.
bool CheckOpenable(const std::string& address)
{
    // The scheme decides, so the refused address goes into the log whole and the caller just skips
    // opening it.
    if (LinkButton::IsOpenableAddress(address))
        return true;
    ZorvaEngine::Debug::LogWarning(std::string(GameConstants::kRefusedLinkMessage) + address);
    return false;
}

// The social manager as the game-network buttons use it: an already signed-in player gets the result at once,
// inside the request; without a manager the buttons do nothing.
namespace social
{
bool Exists()
{
    // The manager is looked up again on each call instead of being kept, so these helpers hold no
    // pointer to a manager that has since gone.
    return SocialManager::Live() != nullptr;
}
uint64_t AddResultHandler(std::function<void(bool)> handler)
{
    SocialManager* manager = SocialManager::Live();
    // 0 stands for "no handler added"; Click tests Exists first, so it does not normally store
    // that value as its token.
    return manager != nullptr ? manager->SignInCompleted.Add(std::move(handler)) : 0;
}
void RemoveResultHandler(uint64_t token)
{
    if (SocialManager* manager = SocialManager::Live())
        manager->SignInCompleted.Remove(token);
}
void RequestSignIn()
{
    if (SocialManager* manager = SocialManager::Live())
        manager->RequestSignIn(true);
}
void ShowAchievements()
{
    if (SocialManager* manager = SocialManager::Live())
        manager->ShowAchievements();
}
void ShowLeaderboard(const std::string& boardId)
{
    if (SocialManager* manager = SocialManager::Live())
        manager->ShowLeaderboard(boardId);
}
} // namespace social
} // namespace

// ---- StoreLink

StoreLink* StoreLink::Create(const std::string& url, const std::string& productId, int32_t kind)
{
    auto* link = scripthost::Heap::New<StoreLink>(&scripthost::ClassOf<StoreLink>());
    // Making the two strings below can allocate on the managed heap, and until the return the new
    // record is referenced from this local alone, so it is rooted here.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&link));
    link->url = flowtext::Str(url);
    link->productId = flowtext::Str(productId);
    link->kind = kind;
    return link;
}

void StoreLink::DeclareScriptMembers(scripthost::ClassBuilder<StoreLink>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&StoreLink::url>("url")
        .Field<&StoreLink::productId>("productId")
        .Field<&StoreLink::kind>("kind");
}

// ---- LinkButton

bool LinkButton::IsDefaultLink(StoreLink* link)
{
    return link != nullptr && link->kind == StoreLink::kAnyDevice;
}

// Three passes in falling order of preference. Kinds {2, 0, 1} give the third link, {2, 0} the
// second, and {2, 3} the first although neither kind matches. The first two passes skip null
// entries, but the last one returns entry 0 as it is, so callers must test for null even when the
// list has entries.
StoreLink* LinkButton::FindLink()
{
    if (links == nullptr || links->GetLength() == 0)
        return nullptr;
    for (int32_t i = 0; i < links->GetLength(); ++i)
        if (StoreLink* link = (*links)[i]; link != nullptr && link->kind == StoreLink::kThisStore)
            return link;
    for (int32_t i = 0; i < links->GetLength(); ++i)
        if (IsDefaultLink((*links)[i]))
            return (*links)[i];
    return (*links)[0];
}

bool LinkButton::IsOpenableAddress(const std::string& address)
{
    // RFC 3986: a scheme is a letter followed by letters, digits, "+", "-" or ".", ended by ":".
    const size_t colon = address.find(':');
    // An address without a colon, such as "example.com/page", has no scheme and is refused, as is
    // one that starts with the colon.
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
    {
        // The character tests of <cctype> are undefined for negative values, which a plain char
        // can hold for bytes above 127.
        const auto c = static_cast<unsigned char>(address[i]);
        if (!(std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'))))
            return false;
        scheme += static_cast<char>(std::tolower(c));
    }
    for (const char* allowed : GameConstants::kOpenableLinkSchemes)
        if (scheme == allowed)
            return true;
    return false;
}

// Both link buttons come through here, so a click is reported once and before any scheme check; a
// refused address therefore still counts as a click. A link with an empty address is not reported,
// even when it has a product id.
StoreLink* LinkButton::TakeUsableLink()
{
    StoreLink* link = FindLink();
    if (link == nullptr || IsNullOrEmpty(link->url))
        return nullptr;
    ReportLink(*this);
    return link;
}

void LinkButton::OnActivated()
{
    StoreLink* link = TakeUsableLink();
    if (link == nullptr)
        return;
    // All three conditions must hold for the in-game product page. A store link without a product
    // id, or one on major version 5, falls through to its address below. The product page is
    // requested by id, so the scheme check applies to the address path alone.
    if (link->kind == StoreLink::kThisStore && !IsNullOrEmpty(link->productId) &&
        OsVersion::Get()[0] >= kInAppStoreMajorVersion)
    {
        StoreKitBinding::DisplayStoreWithProductId(flowtext::Utf8(link->productId));
        return;
    }
    const std::string address = flowtext::Utf8(link->url);
    if (CheckOpenable(address))
        ZorvaEngine::Application::OpenURL(link->url);
}

void LinkButton::DeclareScriptMembers(scripthost::ClassBuilder<LinkButton>& c)
{
    c.Field<&LinkButton::links>("links")
        .Method<&LinkButton::FindLink>("FindLink")
        .Method<&LinkButton::IsDefaultLink>("IsDefaultLink")
        .Method<&LinkButton::OnActivated>("OnActivated");
}

void WebLinkButton::OnActivated()
{
    // This handler has no product id branch: even a store link of kind 1 is shown by its address.
    StoreLink* link = TakeUsableLink();
    if (link == nullptr)
        return;
    const std::string address = flowtext::Utf8(link->url);
    if (CheckOpenable(address))
        PellucetBinding::ShowWebPage(link->url, false);
}

void WebLinkButton::DeclareScriptMembers(scripthost::ClassBuilder<WebLinkButton>& c)
{
    c.Method<&WebLinkButton::OnActivated>("OnActivated");
}

// ---- ContentButton

void ContentButton::OnActivated()
{
    Brandrel::sendContentRequest(placement, true, true, nullptr);
}

void ContentButton::DeclareScriptMembers(scripthost::ClassBuilder<ContentButton>& c)
{
    c.Field<&ContentButton::placement>("placement").Method<&ContentButton::OnActivated>("OnActivated");
}

// ---- The sign-in buttons

void SignInThenOpen::Click(ZorvaEngine::MonoBehaviour& button, void (*onResult)(ZorvaEngine::MonoBehaviour&, bool))
{
    // Leaving before the flag is set keeps the button ready for a later click, when a manager may
    // exist.
    if (!social::Exists())
        return;
    if (!m_Waiting)
    {
        // The handler holds the button, which removes it when destroyed.
        ZorvaEngine::MonoBehaviour* self = &button;
        // The token is the one means of removing this handler later, so it is kept until Finish.
        m_Token = social::AddResultHandler(
            [self, onResult](bool success)
            {
                if (flowtext::IsLive(self))
                    onResult(*self, success);
            });
        // Set before the request, because an already signed-in player gets the result inside
        // RequestSignIn. Result then calls Finish, which removes the handler only if the flag is
        // up; setting it afterwards would leave the button marked as waiting with its handler
        // gone.
        m_Waiting = true;
    }
    // Asked on every click, even while waiting: a second click repeats the request but keeps the
    // single handler.
    social::RequestSignIn();
}

void SignInThenOpen::Result(ZorvaEngine::MonoBehaviour& button, bool success, void (*openView)())
{
    if (success)
        openView();
    else
        Shake(button);
    // Runs after success and failure alike, so the next click registers a fresh handler and a
    // failed sign-in can be retried.
    Finish();
}

// May be called repeatedly: after a result has cleared the flag, the call from OnDestroy removes
// nothing.
void SignInThenOpen::Finish()
{
    if (m_Waiting)
        social::RemoveResultHandler(m_Token);
    m_Waiting = false;
    m_Token = 0;
}

void SignInThenOpen::Shake(ZorvaEngine::MonoBehaviour& button)
{
    TweenConfig* config = TweenConfig::Create();
    // The config is referenced from this local alone until StartTween receives it, so it stays
    // rooted while the property is added.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&config));
    // Only the z component is non-zero, so the button rocks in the screen plane by up to 25
    // degrees and does not tilt.
    config->AddShakeProperty(ZorvaEngine::Vector3(0.0f, 0.0f, kShakeDegrees), kShakeRotation, 1, false);
    TweenRunner::StartTween(button.get_transform(), kShakeSeconds, config);
}

void AchievementsButton::OnActivated()
{
    signIn.Click(*this);
}

void AchievementsButton::OnSignInResult(bool success)
{
    signIn.Result(*this, success, &social::ShowAchievements);
}

void AchievementsButton::OnDestroy()
{
    // The handler captured a raw pointer to this button, so it must not stay registered once the
    // button is gone.
    signIn.Finish();
}

void AchievementsButton::DeclareScriptMembers(scripthost::ClassBuilder<AchievementsButton>& c)
{
    c.Method<&AchievementsButton::OnActivated>("OnActivated")
        .Method<&AchievementsButton::OnSignInResult>("OnSignInResult")
        .Method<&AchievementsButton::OnDestroy>("OnDestroy");
}

std::string LeaderboardButton::CurrentBoardId()
{
    ThemeItem* theme = ThemeItem::Live();
    return theme != nullptr ? flowtext::Utf8(theme->leaderboardId) : std::string();
}

void LeaderboardButton::OnActivated()
{
    signIn.Click(*this);
}

void LeaderboardButton::OnSignInResult(bool success)
{
    // The board is read when the result arrives, not at the click, so a theme change during the
    // sign-in is honoured. The lambda captures nothing, which lets it convert to the plain
    // function pointer Result takes.
    signIn.Result(*this, success, [] { social::ShowLeaderboard(CurrentBoardId()); });
}

void LeaderboardButton::OnDestroy()
{
    signIn.Finish();
}

void LeaderboardButton::DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardButton>& c)
{
    c.Method<&LeaderboardButton::OnActivated>("OnActivated")
        .Method<&LeaderboardButton::OnSignInResult>("OnSignInResult")
        .Method<&LeaderboardButton::OnDestroy>("OnDestroy");
}

// ---- LanguageButton

LanguageButton::LanguageButton() : language(flowtext::Str(GameConstants::kDefaultLanguage)) {}

void LanguageButton::OnActivated()
{
    // Without a live manager the click is ignored and the choice is not remembered.
    if (flowtext::IsLive(LanguageManager::Instance))
        LanguageManager::Instance->SetLanguage(language);
}

void LanguageButton::DeclareScriptMembers(scripthost::ClassBuilder<LanguageButton>& c)
{
    c.Field<&LanguageButton::language>("language").Method<&LanguageButton::OnActivated>("OnActivated");
}

// SignInThenOpen is absent because it is a plain C++ member of its buttons, not a script class.
void DeclareLinkButtonScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<StoreLink>();
    m.Class<LinkButton>();
    m.Class<WebLinkButton>();
    m.Class<ContentButton>();
    m.Class<AchievementsButton>();
    m.Class<LeaderboardButton>();
    m.Class<LanguageButton>();
}
