#pragma once
// The rank-up reward pop-up. When the player reaches a new rank, RankUpPopup collects what the rank brings
// (one free item per item slot that unlocks at the rank, the rank badge with the rank-up message, the rank's
// coins) and presents the entries one after another on its single RewardCard: each waits a second, is set up
// on the card, and half a second later its icon and caption punch; a coin entry then counts its amount up on
// the card over one second before the player's coins rise by that amount. Two seconds after the last entry the
// pop-up hides and raises its finished flag, which the goal progress sequencer polls.
//
// Each entry's coins are credited exactly once: when its count-up ends, or, when the pop-up is switched off
// or replaces its entries before that, at once (the interrupted presentation then counts as finished). Every
// showing starts with the card's body and caption at their rest places; within one showing the card's moves
// add up. A display without a widget prefab is never handed to ItemDisplayWidget.Create: the card shows no
// icon for it. Main thread only.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class ItemDisplay;
class ItemDisplayWidget;
class RewardCard;
class TransitionGroup;
class TweenConfig;

namespace Toolkit
{
class UITextWidget;
}

// One entry the pop-up presents.
class RankReward : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(RankReward, scripthost::ManagedObject, "", "RankReward")
  public:
    ItemDisplay* icon = nullptr;
    scripthost::ManagedString* caption = nullptr;
    // The card that presented it; set by the presentation.
    RewardCard* card = nullptr;
    int32_t amount = 0;
    float captionOffset = 0.0f;
    // Its amount has been added to the coins.
    bool credited = false;

    static RankReward* Create(ItemDisplay* icon, scripthost::ManagedString* caption, int32_t amount,
                              float captionOffset);
    static void DeclareScriptMembers(scripthost::ClassBuilder<RankReward>& c);
};

class RewardCard : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(RewardCard, ZorvaEngine::MonoBehaviour, "", "RewardCard")
  public:
    // ---- Serialized, in order ----
    ZorvaEngine::Transform* body = nullptr;
    ZorvaEngine::Transform* iconParent = nullptr;
    Toolkit::UITextWidget* captionLabel = nullptr;
    Toolkit::UITextWidget* amountLabel = nullptr;
    ZorvaEngine::GameObject* amountRow = nullptr;
    ItemDisplayWidget* currentIcon = nullptr;
    ZorvaEngine::Vector3 step{0.0f, -3.0f, 0.0f};

    void Show();
    void Hide();
    void Start() { Hide(); }
    // Replaces the icon, moves the body by `step` × index and the caption by the offset, shows the caption
    // and switches the amount row off.
    void Setup(ItemDisplay* display, scripthost::ManagedString* caption, float captionOffset, int32_t index);
    // The body and the caption go back to where they were before the first set-up (which records them).
    void ReturnToRest();

    static void DeclareScriptMembers(scripthost::ClassBuilder<RewardCard>& c);

  private:
    bool m_HasRest = false;
    ZorvaEngine::Vector3 m_BodyRest{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 m_CaptionRest{0.0f, 0.0f, 0.0f};
};

class RankUpPopup : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(RankUpPopup, ZorvaEngine::MonoBehaviour, "", "RankUpPopup")
  public:
    // String-table keys and caption suffixes of the program's data.
    static constexpr const char* kRankUpMessageKey = "RANK_UP_MESSAGE";
    static constexpr const char* kCurrencyRewardKey = "RANK_UP_COINS";
    static constexpr const char* kThemeCaptionSuffix = "_UNLOCKED_THEME";
    static constexpr const char* kBundleCaptionSuffix = "_UNLOCKED_CONTENT";
    static constexpr float kBadgeCaptionOffset = 2.5f;
    // The waits and tween lengths of a presentation, in seconds.
    static constexpr float kStartWait = 0.5f;
    static constexpr float kEntryWait = 1.0f;
    static constexpr float kPunchWait = 0.5f;
    static constexpr float kPunchTime = 0.5f;
    static constexpr float kCountTime = 1.0f;

    // ---- Serialized, in order ----
    TransitionGroup* group = nullptr;
    RewardCard* card = nullptr;
    TweenConfig* punchConfig = nullptr;
    std::vector<RankReward*> rewards;
    float endWait = 2.0f;
    bool finished = false;

    RankUpPopup();
    // Rebuilds the entries for the current rank; true when there is at least one.
    bool BuildRewards();
    void Show();
    void Hide();
    bool IsFinished() const { return finished; }
    // The presentation's enumerator (a new one per call).
    scripthost::ManagedObject* PresentRewards();
    // Credits every entry's coins not credited yet.
    void CreditPending();
    void OnDisable();

    // A presentation is running (between its first step and its end).
    bool IsPresenting() const { return m_Presenting; }
    void SetPresenting(bool on) { m_Presenting = on; }
    // Starts the punch tween on the transform (a fresh copy of the punch configuration per tween).
    void Punch(ZorvaEngine::Transform* target);

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<RankUpPopup>& c);

  private:
    bool m_Presenting = false;
};

void DeclareRankUpPopupScriptClasses(scripthost::ModuleBuilder& m);
