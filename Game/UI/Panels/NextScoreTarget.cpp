/*
 * Shows the next score the player has to beat, with a picture for it. Refresh picks the source, a
 * cached online list or a local load, OnScoresLoaded copies the list, and ShowTarget finds the
 * entry and starts its portrait; Update begins again once the player's score passes the target.
 * Answers may come late, so m_Load and m_Target number the loads and targets, and only an answer
 * to the newest is accepted. SignOutButton stands apart: it shows its group after a successful
 * sign-in and hides it on a click.
 */
#include "Game/UI/Panels/NextScoreTarget.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/UI/Screens/HeldObject.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Game/UI/Widgets/PictureList.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <algorithm>

using flowtext::IsLive;

// ---- NextScoreTarget

void NextScoreTarget::SetScore(int64_t value)
{
    // Stored even without a label, because Update compares the player's score with it.
    targetScore = value;
    if (IsLive(scoreLabel))
        scoreLabel->SetText(flowtext::Str(widgets::FormatCount(value)));
}

void NextScoreTarget::Refresh()
{
    ThemeItem* theme = ThemeItem::Live();
    const std::string id = theme != nullptr ? flowtext::Utf8(theme->leaderboardId) : std::string();
    SocialManager* social = SocialManager::Live();
    SlopeGameManager* manager = SlopeGameManager::Live();
    const LeaderboardScores* list = social != nullptr ? social->CachedScores(id) : nullptr;
    // Testing only the first entry relies on the list running from highest to lowest. Once the
    // player matches or beats it, the online list has no target left and the local scores are
    // used.
    if (list != nullptr && !list->empty() && manager != nullptr &&
        manager->score < static_cast<float>(list->front().value))
    {
        mode = kOnlineMode;
        // Raising the number makes a local answer still on its way outdated; it would otherwise be
        // shown in online mode.
        ++m_Load;
        OnScoresLoaded(true, list);
        return;
    }
    mode = kLocalMode;
    if (social == nullptr)
        return;
    const uint32_t load = ++m_Load;
    // The callback carries a handle instead of this, as the panel may be gone before the answer
    // comes.
    std::shared_ptr<uint32_t> held = screens::HoldObject(this);
    social->LoadScores(
        id, SocialManager::kScopeLocal,
        [held, load](bool ok, const LeaderboardScores* loaded)
        {
            auto* panel = screens::HeldObject<NextScoreTarget>(held);
            if (panel != nullptr && panel->m_Load == load)
                panel->OnScoresLoaded(ok, loaded);
        },
        false);
}

void NextScoreTarget::OnScoresLoaded(bool ok, const LeaderboardScores* list)
{
    if (!ok || list == nullptr)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    // A copy: the list may be the social manager's cache, which later loads replace.
    scores = *list;
    ShowTarget();
}

void NextScoreTarget::ShowTarget()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    if (manager == nullptr)
        return;
    const int32_t count = static_cast<int32_t>(scores.size());
    const int32_t limit = mode == kLocalMode ? std::min(kLocalLimit, count) : count;
    int32_t index = -1;
    for (int32_t i = 0; i < limit; ++i)
    {
        // The loop stops at the first score not above the player's, so index ends on the lowest
        // one still to beat. With 900, 700, 400 and a player at 500 that is 1, the 700; a player
        // at exactly 700 gets the 900.
        if (static_cast<float>(scores[static_cast<size_t>(i)].value) > manager->score)
            index = i;
        else
            break;
    }
    // Still -1 for an empty list or a player level with or above the first entry.
    if (index < 0)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    // Local targets take a number too, so a portrait requested for an earlier online target cannot
    // replace their picture.
    const uint32_t target = ++m_Target;
    const LeaderboardScore& entry = scores[static_cast<size_t>(index)];
    SetScore(entry.value);
    if (mode == kLocalMode)
    {
        SetPortrait(IsLive(pictures) ? pictures->Get(index) : nullptr, true, true);
        return;
    }
    SocialManager* social = SocialManager::Live();
    if (social == nullptr)
        return;
    const std::string playerId = entry.playerId;
    // A portrait with a cached path is loaded at once; another is requested first and then loaded
    // by OnPortraitRequested. Until it arrives, the previous picture stays beside the new score.
    if (!social->GetCachedPortraitPath(playerId).empty())
    {
        LoadCached(playerId, target);
        return;
    }
    std::shared_ptr<uint32_t> held = screens::HoldObject(this);
    social->RequestPortrait(playerId,
                            [held, target](const std::string& answeredId, bool ok)
                            {
                                auto* panel = screens::HeldObject<NextScoreTarget>(held);
                                if (panel != nullptr && panel->m_Target == target)
                                    panel->OnPortraitRequested(answeredId, ok);
                            });
}

void NextScoreTarget::LoadCached(const std::string& playerId, uint32_t target)
{
    std::shared_ptr<uint32_t> held = screens::HoldObject(this);
    scripthost::ManagedObject* routine =
        SocialManager::LoadCachedPortrait(playerId,
                                          [held, target](ZorvaEngine::Texture2D* texture)
                                          {
                                              auto* panel = screens::HeldObject<NextScoreTarget>(held);
                                              if (panel != nullptr && panel->m_Target == target)
                                                  panel->OnPortraitLoaded(texture);
                                          });
    // Only a local variable holds the routine until StartCoroutine takes it, so it is rooted for
    // that time.
    scripthost::RootScope keep(&routine);
    StartCoroutine(routine);
}

void NextScoreTarget::OnPortraitRequested(const std::string& playerId, bool ok)
{
    // The callback in ShowTarget has just checked m_Target, so it is still this request's own
    // number.
    if (ok)
        LoadCached(playerId, m_Target);
    else
        OnPortraitLoaded(nullptr);
}

void NextScoreTarget::OnPortraitLoaded(ZorvaEngine::Texture* texture)
{
    SetPortrait(texture, false, false);
}

void NextScoreTarget::SetPortrait(ZorvaEngine::Texture* texture, bool hideFrame, bool hidePlaceholder)
{
    // An online target shows either the portrait with its frame or the placeholder. A local one
    // hides frame and placeholder, so without a picture none of the three shows.
    const bool has = IsLive(texture);
    if (IsLive(noPortrait))
        noPortrait->set_enabled(!has && !hidePlaceholder);
    if (IsLive(portraitFrame))
        portraitFrame->set_enabled(has && !hideFrame);
    if (IsLive(portrait))
    {
        portrait->set_enabled(has);
        portrait->SetMainTexture(has ? texture : nullptr);
    }
}

void NextScoreTarget::Start()
{
    if (SocialManager::Live() != nullptr && ThemeItem::Live() != nullptr)
        Refresh();
}

void NextScoreTarget::Update()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    // The comparison is strict: a target of 700 stays at a score of 700 and is replaced above it.
    if (manager != nullptr && targetScore > 0 && static_cast<float>(targetScore) < manager->score)
        Refresh();
}

void NextScoreTarget::DeclareScriptMembers(scripthost::ClassBuilder<NextScoreTarget>& c)
{
    c.Field<&NextScoreTarget::scoreLabel>("scoreLabel")
        .Field<&NextScoreTarget::pictures>("pictures")
        .Field<&NextScoreTarget::portrait>("portrait")
        .Field<&NextScoreTarget::portraitFrame>("portraitFrame")
        .Field<&NextScoreTarget::noPortrait>("noPortrait")
        .Field<&NextScoreTarget::targetScore>("targetScore", scripthost::kFieldPrivate)
        .Field<&NextScoreTarget::mode>("mode", scripthost::kFieldPrivate)
        .Method<&NextScoreTarget::Refresh>("Refresh")
        .Method<&NextScoreTarget::ShowTarget>("ShowTarget")
        .Method<&NextScoreTarget::Start>("Start")
        .Method<&NextScoreTarget::Update>("Update");
}

// ---- SignOutButton

void SignOutButton::OnClick()
{
    if (SocialManager* social = SocialManager::Live())
        social->SignOut();
    if (IsLive(group))
        group->Hide();
}

void SignOutButton::OnSignInResult(bool ok)
{
    if (!IsLive(group))
        return;
    if (ok)
        group->Show();
    else
        group->Hide();
}

void SignOutButton::OnEnable()
{
    // Hidden before subscribing, so the group waits for a SignInCompleted that reports success.
    OnSignInResult(false);
    SocialManager* social = SocialManager::Live();
    if (social == nullptr || m_Source != nullptr)
        return;
    m_Source = social;
    m_Token = social->SignInCompleted.Add([this](bool ok) { OnSignInResult(ok); });
}

void SignOutButton::OnDisable()
{
    if (IsLive(m_Source))
        m_Source->SignInCompleted.Remove(m_Token);
    // Cleared even when the manager is gone, so the next OnEnable can subscribe again.
    m_Source = nullptr;
    m_Token = 0;
}

void SignOutButton::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    tracer.Mark(m_Source);
}

void SignOutButton::DeclareScriptMembers(scripthost::ClassBuilder<SignOutButton>& c)
{
    c.Field<&SignOutButton::group>("group")
        .Method<&SignOutButton::OnClick>("OnClick")
        .Method<&SignOutButton::OnActivated>("OnActivated")
        .Method<&SignOutButton::OnSignInResult>("OnSignInResult")
        .Method<&SignOutButton::OnEnable>("OnEnable")
        .Method<&SignOutButton::OnDisable>("OnDisable");
}

void DeclareNextScoreTargetScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<NextScoreTarget>();
    m.Class<SignOutButton>();
}
