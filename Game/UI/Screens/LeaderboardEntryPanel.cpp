/*
 * Fills one leaderboard row and keeps late portrait answers from landing on the wrong entry. Setup
 * writes the texts, then takes the portrait from the social manager's cache, or asks for a fetch
 * and loads the cached file when that succeeds. Both paths end in SetPortrait, which also takes a
 * picture straight from a caller. The callbacks carry a held reference and the request number
 * taken in Setup, and go on only if the panel still exists and m_Request still has that number.
 */
#include "Game/UI/Screens/LeaderboardEntryPanel.h"

#include "Game/UI/Screens/HeldObject.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cmath>
#include <limits>

using flowtext::IsLive;

std::string screens::FormatScore(float score)
{
    // NaN goes first because it fails both range tests below and would reach llround, which has no
    // defined result for it.
    if (std::isnan(score))
        return widgets::FormatCount(0);
    // 2^63 as a float: every float at or above it is out of range.
    constexpr float kLimit = 9223372036854775808.0f;
    // 2^63 is one more than the largest int64_t, so equality already counts as too large.
    if (score >= kLimit)
        return widgets::FormatCount(std::numeric_limits<int64_t>::max());
    // Strictly less, because -2^63 is exactly the smallest int64_t and still converts.
    if (score < -kLimit)
        return widgets::FormatCount(std::numeric_limits<int64_t>::min());
    return widgets::FormatCount(static_cast<int64_t>(std::llround(score)));
}

// A null name clears the label instead of leaving the previous player's name on it.
void LeaderboardEntryPanel::SetName(scripthost::ManagedString* name)
{
    if (IsLive(nameLabel))
        nameLabel->SetText(name != nullptr ? name : flowtext::Str(""));
}

void LeaderboardEntryPanel::Setup(float score, const LeaderboardScore& entry)
{
    // Raised before any early return, so a Setup that asks for no portrait still makes older
    // answers stale.
    const uint32_t request = ++m_Request;
    SetName(flowtext::Str(entry.playerName));
    if (IsLive(scoreLabel))
        scoreLabel->SetText(flowtext::Str(screens::FormatScore(score)));
    if (portraitMode != kPlatformPortraits)
        return;
    SocialManager* social = SocialManager::Live();
    if (social == nullptr)
        return;
    if (!social->GetCachedPortraitPath(entry.playerId).empty())
    {
        LoadCached(entry.playerId, request);
        return;
    }
    // The fetch can outlive the panel, so the callback captures this holder rather than `this` and
    // looks the panel up again when it runs.
    std::shared_ptr<uint32_t> held = screens::HoldObject(this);
    social->RequestPortrait(entry.playerId,
                            [held, request](const std::string& playerId, bool success)
                            {
                                auto* panel = screens::HeldObject<LeaderboardEntryPanel>(held);
                                if (panel != nullptr && panel->m_Request == request)
                                    panel->OnPortraitRequested(playerId, success);
                            });
}

void LeaderboardEntryPanel::LoadCached(const std::string& playerId, uint32_t request)
{
    std::shared_ptr<uint32_t> held = screens::HoldObject(this);
    scripthost::ManagedObject* routine =
        SocialManager::LoadCachedPortrait(playerId,
                                          [held, request](ZorvaEngine::Texture2D* texture)
                                          {
                                              auto* panel = screens::HeldObject<LeaderboardEntryPanel>(held);
                                              if (panel != nullptr && panel->m_Request == request)
                                                  panel->OnPortraitLoaded(texture);
                                          });
    // Until StartCoroutine has taken the routine, this local is what refers to it, so it is rooted
    // against a collection.
    scripthost::RootScope keep(&routine);
    StartCoroutine(routine);
}

void LeaderboardEntryPanel::OnPortraitRequested(const std::string& playerId, bool success)
{
    // The caller has just matched its request with m_Request, so passing m_Request on keeps the
    // same number through the second wait.
    if (success)
        LoadCached(playerId, m_Request);
    else
        OnPortraitLoaded(nullptr);
}

void LeaderboardEntryPanel::OnPortraitLoaded(ZorvaEngine::Texture* texture)
{
    SetPortrait(texture, false, false);
}

void LeaderboardEntryPanel::SetPortrait(ZorvaEngine::Texture* texture, bool noFrame, bool noPlaceholder)
{
    const bool has = IsLive(texture);
    if (IsLive(placeholder))
        placeholder->set_enabled(!has && !noPlaceholder);
    if (IsLive(frame))
        frame->set_enabled(has && !noFrame);
    if (IsLive(portrait))
    {
        portrait->set_enabled(has);
        // Without a live texture the widget's reference is cleared too, so the old portrait is not
        // kept on a disabled widget.
        portrait->SetMainTexture(has ? texture : nullptr);
    }
}

void LeaderboardEntryPanel::DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardEntryPanel>& c)
{
    c.Field<&LeaderboardEntryPanel::group>("group")
        .Field<&LeaderboardEntryPanel::nameLabel>("nameLabel")
        .Field<&LeaderboardEntryPanel::scoreLabel>("scoreLabel")
        .Field<&LeaderboardEntryPanel::portrait>("portrait")
        .Field<&LeaderboardEntryPanel::placeholder>("placeholder")
        .Field<&LeaderboardEntryPanel::frame>("frame")
        .Field<&LeaderboardEntryPanel::portraitMode>("portraitMode")
        .Method<&LeaderboardEntryPanel::SetName>("SetName")
        .Method<&LeaderboardEntryPanel::SetPortrait>("SetPortrait");
}

void DeclareLeaderboardEntryPanelScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<LeaderboardEntryPanel>();
}
