/*
 * Collects what a rank brings and plays it back, entry by entry, on a single reused card.
 * BuildRewards fills the `rewards` list, and Show starts a coroutine that walks that same list by
 * index, so the list has to be built before Show. Control then moves through the resume points of
 * Step, which wait, fill the card, punch it and count coins up. Each entry's `credited` flag is
 * shared by the routine and CreditPending, so its coins are added by whichever gets there first.
 * OnDisable settles an interrupted run, and `finished` tells a poller that either ending was
 * reached.
 */
#include "Game/UI/Screens/RankUpPopup.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemStore.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <cmath>
#include <string>

using screens::Present;

namespace rankup
{
// The presentation (RankUpPopup::PresentRewards): its resume points are the steps below.
class PresentRewardsRoutine : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(PresentRewardsRoutine, GameEnumerator, "", "RankUpPopup/<PresentRewards>c__Iterator0")
  public:
    // Step takes one of these and returns the one to resume at. kNextEntry, kSetUp and kPunched
    // repeat for every entry, kCounting resumes at itself until the count-up time is used up, and
    // kEnd is reached when the list runs out.
    enum Point : int32_t
    {
        kBegin = 0,
        kNextEntry = 1,
        kSetUp = 2,
        kPunched = 3,
        kCounting = 4,
        kEnd = 5,
    };

    RankUpPopup* owner = nullptr;
    size_t entry = 0;
    // Passed to the card as the step index. It rises at each set-up, also for a null entry, and
    // restarts at 0 with each presentation.
    int32_t counter = 0;
    // The coin balance before the entry's amount is added; the count-up runs from here.
    int32_t start = 0;
    float elapsed = 0.0f;

    static void DeclareScriptMembers(scripthost::ClassBuilder<PresentRewardsRoutine>& c)
    {
        c.Field<&PresentRewardsRoutine::owner>("<>f__this", scripthost::kFieldPrivate);
    }

  protected:
    int32_t Wait(float seconds, int32_t next)
    {
        // Stores what the coroutine waits on and hands back the resume point, so a case can do
        // both in one return.
        current = ZorvaEngine::WaitForSeconds::Create(seconds);
        return next;
    }

    int32_t Step(int32_t from) override
    {
        // Clears the previous wait. A case that returns without calling Wait, as kCounting does,
        // leaves it null and so asks for no timed delay.
        current = nullptr;
        // The pop-up may have been destroyed during a wait; the routine then ends before touching
        // any of its members.
        if (!Present(owner))
            return kFinished;
        // A reference to the owner's list, not a copy. The index is checked against the size in
        // kNextEntry only, and kSetUp, kPunched and kCounting rely on that check.
        std::vector<RankReward*>& rewards = owner->rewards;
        switch (from)
        {
        case kBegin:
            owner->finished = false;
            // From here until kEnd, OnDisable treats the pop-up as interrupted and settles the
            // coins itself.
            owner->SetPresenting(true);
            entry = 0;
            counter = 0;
            return Wait(RankUpPopup::kStartWait, kNextEntry);
        case kNextEntry:
            // An empty list comes here with index 0 and goes straight to the closing wait.
            if (entry >= rewards.size())
                return Wait(owner->endWait, kEnd);
            return Wait(RankUpPopup::kEntryWait, kSetUp);
        case kSetUp:
            if (RankReward* e = rewards[entry]; e != nullptr && Present(owner->card))
            {
                owner->card->Show();
                owner->card->Setup(e->icon, e->caption, e->captionOffset, counter);
                e->card = owner->card;
            }
            // Counted outside the check above, so a skipped entry still uses up a step index.
            ++counter;
            return Wait(RankUpPopup::kPunchWait, kPunched);
        case kPunched:
        {
            RankReward* e = rewards[entry];
            RewardCard* card = owner->card;
            if (Present(card))
            {
                owner->Punch(card->iconParent);
                if (Present(card->captionLabel))
                    owner->Punch(card->captionLabel->get_transform());
            }
            // Only an uncredited entry with a positive amount gets a count-up; items and the badge
            // carry 0 and move on. The direct call to Step goes to the next entry without an extra
            // resume, and it goes no deeper because kNextEntry returns after setting its wait.
            if (e == nullptr || e->amount <= 0 || e->credited)
            {
                ++entry;
                return Step(kNextEntry);
            }
            // Read before the amount is credited, so the label climbs from the old balance to the
            // new one.
            start = GameStateStore::GetCurrency(0);
            elapsed = 0.0f;
            if (Present(card) && Present(card->amountRow))
                card->amountRow->SetActive(true);
            return Step(kCounting);
        }
        case kCounting:
        {
            // Used without a null check because kPunched lets only non-null entries through to
            // here.
            RankReward* e = rewards[entry];
            RewardCard* card = owner->card;
            if (elapsed < RankUpPopup::kCountTime)
            {
                // The clamp makes the last pass land exactly on the full time, so a long frame
                // cannot show more than start plus amount. The following resume then finds the
                // time used up and goes on to the credit.
                elapsed = std::min(RankUpPopup::kCountTime, elapsed + ZorvaEngine::Time::get_deltaTime());
                const double shown =
                    static_cast<double>(start) + static_cast<double>(e->amount) * (elapsed / RankUpPopup::kCountTime);
                // Rounds up to whole coins: with start 120, amount 50 and 0.25 s elapsed, 132.5
                // shows as 133. At the full second the sum is exactly 170.
                const auto value = static_cast<int64_t>(std::ceil(shown));
                if (Present(card) && Present(card->amountLabel))
                    card->amountLabel->SetText(flowtext::Str(widgets::FormatCount(value)));
                return kCounting;
            }
            if (Present(card) && Present(card->amountRow))
                owner->Punch(card->amountRow->get_transform());
            if (!e->credited)
            {
                // Marked before the coins are added, so a CreditPending call reached from within
                // AddCurrency would pass this entry over.
                e->credited = true;
                GameStateStore::AddCurrency(0, e->amount);
            }
            ++entry;
            return Step(kNextEntry);
        }
        case kEnd:
        // An unknown resume point closes the pop-up like a normal end instead of leaving it open.
        default:
            // Cleared before hiding: if the hide switches the object off, OnDisable returns early
            // and does not handle a completed run as an interrupted one.
            owner->SetPresenting(false);
            owner->Hide();
            if (Present(owner->card))
                owner->card->Hide();
            // Raised last, so whoever polls it finds the hide already requested on the group and
            // the card.
            owner->finished = true;
            return kFinished;
        }
    }
};
} // namespace rankup

// ---- RankReward

RankReward* RankReward::Create(ItemDisplay* icon, scripthost::ManagedString* caption, int32_t amount,
                               float captionOffset)
{
    // The new entry lives on the script heap. Its `card` stays null and `credited` false until the
    // presentation or CreditPending sets them.
    auto* reward = scripthost::Heap::New<RankReward>(&scripthost::ClassOf<RankReward>());
    reward->icon = icon;
    reward->caption = caption;
    reward->amount = amount;
    reward->captionOffset = captionOffset;
    return reward;
}

void RankReward::DeclareScriptMembers(scripthost::ClassBuilder<RankReward>& c)
{
    c.Field<&RankReward::icon>("icon")
        .Field<&RankReward::caption>("caption")
        .Field<&RankReward::card>("card")
        .Field<&RankReward::amount>("amount")
        .Field<&RankReward::captionOffset>("captionOffset")
        .Field<&RankReward::credited>("credited", scripthost::kFieldPrivate);
}

// ---- RewardCard

void RewardCard::Show()
{
    // SetActive is called only when the state really changes, so repeated calls do nothing.
    if (!get_gameObject()->get_activeSelf())
        get_gameObject()->SetActive(true);
}

void RewardCard::Hide()
{
    if (get_gameObject()->get_activeSelf())
        get_gameObject()->SetActive(false);
}

// The first call only records the places, and later calls restore them. It must therefore run
// before the first Setup, whose relative moves would otherwise be recorded as the rest places;
// RankUpPopup::Show calls it before starting the routine.
void RewardCard::ReturnToRest()
{
    if (!m_HasRest)
    {
        m_BodyRest = Present(body) ? body->get_localPosition() : ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f);
        m_CaptionRest = Present(captionLabel) ? captionLabel->get_transform()->get_localPosition()
                                              : ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f);
        m_HasRest = true;
        return;
    }
    if (Present(body))
        body->set_localPosition(m_BodyRest);
    if (Present(captionLabel))
        captionLabel->get_transform()->set_localPosition(m_CaptionRest);
}

void RewardCard::Setup(ItemDisplay* display, scripthost::ManagedString* caption, float captionOffset, int32_t index)
{
    // Destroys the whole game object of the previous icon, not just its widget component.
    if (Present(currentIcon))
        ZorvaEngine::Object::Destroy(currentIcon->get_gameObject());
    // Cleared separately because the new display may yield no icon, which would leave a reference
    // to the destroyed one.
    currentIcon = nullptr;
    // Relative to the current place, so moves accumulate. With the default step of -3 in y,
    // indexes 0, 1 and 2 move the body by 0, -3 and -6, which leaves it 9 below its rest place.
    if (Present(body))
        body->set_localPosition(body->get_localPosition() + step * static_cast<float>(index));
    if (display != nullptr && Present(display->widgetPrefab) && Present(iconParent))
        currentIcon = ItemDisplayWidget::Create(display, iconParent);
    if (Present(captionLabel))
    {
        captionLabel->SetText(caption != nullptr ? caption : scripthost::NewEmptyString());
        ZorvaEngine::Transform* transform = captionLabel->get_transform();
        // Also added to the current place: the badge's 2.5 stays in effect for entries after it
        // until ReturnToRest.
        transform->set_localPosition(transform->get_localPosition() + ZorvaEngine::Vector3(captionOffset, 0.0f, 0.0f));
    }
    // Every entry starts without the amount row; kPunched turns it on for those that count coins.
    if (Present(amountRow))
        amountRow->SetActive(false);
}

void RewardCard::DeclareScriptMembers(scripthost::ClassBuilder<RewardCard>& c)
{
    c.Field<&RewardCard::body>("body")
        .Field<&RewardCard::iconParent>("iconParent")
        .Field<&RewardCard::captionLabel>("captionLabel")
        .Field<&RewardCard::amountLabel>("amountLabel")
        .Field<&RewardCard::amountRow>("amountRow")
        .Field<&RewardCard::currentIcon>("currentIcon", scripthost::kFieldPrivate)
        .Field<&RewardCard::step>("step")
        .Method<&RewardCard::Show>("Show")
        .Method<&RewardCard::Hide>("Hide")
        .Method<&RewardCard::Start>("Start")
        .Method<&RewardCard::Setup>("Setup");
}

// ---- RankUpPopup

RankUpPopup::RankUpPopup()
    : punchConfig(TweenConfig::Create()->AddScaleProperty(ZorvaEngine::Vector3(0.2f, 0.2f, 0.2f), true))
{
    // Punch takes only the ease from this configuration and repeats the 0.2 scale itself, so a
    // change of the punch size has to be made in both places.
    punchConfig->ease = GoEase::Punch;
}

void RankUpPopup::Punch(ZorvaEngine::Transform* target)
{
    if (!Present(target))
        return;
    // A tween keeps its configuration's properties, so each tween gets a configuration of its own.
    TweenConfig* config = TweenConfig::Create()->AddScaleProperty(ZorvaEngine::Vector3(0.2f, 0.2f, 0.2f), true);
    config->ease = punchConfig != nullptr ? punchConfig->ease : GoEase::Punch;
    TweenRunner::StartTween(target, kPunchTime, config);
}

// Entries are added in the order they are shown: items, badge, coins. Earlier entries are settled
// and dropped first.
bool RankUpPopup::BuildRewards()
{
    // Coins of entries that were never counted are not lost with them.
    CreditPending();
    rewards.clear();
    RankTracker* ranks = RankTracker::Instance;
    // Without a live tracker the rank counts as 1, so items of rank 1 can still be listed, while
    // the badge icon and the coins are left out.
    const int32_t r = flowtext::IsLive(ranks) ? ranks->Level : 1;

    ItemStore* store = ItemStore::Live();
    for (int32_t g = 0; store != nullptr && store->Groups != nullptr && g < store->Groups->GetLength(); ++g)
    {
        ItemGroup* slot = (*store->Groups)[g];
        for (int32_t i = 0; slot != nullptr && slot->Items != nullptr && i < slot->Items->GetLength(); ++i)
        {
            Item* item = (*slot->Items)[i];
            // The item must belong to exactly this rank, be visible and have an icon that can be
            // built.
            if (!Present(item) || item->RequiredRank != r || item->RewardIcon == nullptr ||
                !Present(item->RewardIcon->widgetPrefab) || item->Hidden)
                continue;
            ItemCost* cost = item->GetCost();
            // Only items with a cost record of amount 0 pass; an item without a cost record is
            // skipped, not taken as free.
            if (cost == nullptr || cost->Amount != 0)
                continue;
            std::string caption;
            // The caption is the name key plus a suffix chosen by item type. An item of neither
            // type keeps an empty caption.
            if (dynamic_cast<ThemeItem*>(item) != nullptr)
                caption = flowtext::Utf8(item->NameKey) + kThemeCaptionSuffix;
            else if (dynamic_cast<BundleContentItem*>(item) != nullptr)
                caption = flowtext::Utf8(item->NameKey) + kBundleCaptionSuffix;
            rewards.push_back(RankReward::Create(item->RewardIcon, flowtext::Str(caption), 0, 0.0f));
            // Stops at the first match, so a group adds at most one entry even if several of its
            // items qualify.
            break;
        }
    }

    ItemDisplay* badge = flowtext::IsLive(ranks) ? ranks->rankBadge : nullptr;
    // Writes into the tracker's own display object, not a copy, so the count remains set
    // afterwards. At level 4 it becomes 5.
    if (badge != nullptr)
        badge->count = r + 1;
    // Added unconditionally, even with a null badge, for which the card shows just the message.
    // The list is therefore never empty when the function returns.
    rewards.push_back(
        RankReward::Create(badge, flowtext::Str(LanguageManager::Text(kRankUpMessageKey)), 0, kBadgeCaptionOffset));

    for (int32_t i = 0; flowtext::IsLive(ranks) && ranks->rankRewards != nullptr && i < ranks->rankRewards->GetLength();
         ++i)
    {
        RankRewardRecord* reward = (*ranks->rankRewards)[i];
        // Takes the first record of this rank; the break below ignores further ones.
        if (reward == nullptr || reward->rank != r)
            continue;
        const std::string caption =
            flowtext::FormatOne(LanguageManager::Text(kCurrencyRewardKey), std::to_string(reward->amount));
        rewards.push_back(RankReward::Create(reward->display, flowtext::Str(caption), reward->amount, 0.0f));
        break;
    }
    return !rewards.empty();
}

void RankUpPopup::Show()
{
    if (Present(group))
        group->Show();
    // Undoes the moves the previous showing added up, before the routine's first Setup adds new
    // ones.
    if (Present(card))
        card->ReturnToRest();
    scripthost::ManagedObject* body = PresentRewards();
    // Nothing else refers to the new enumerator yet, so it is rooted to survive a collection while
    // StartCoroutine takes it over.
    scripthost::RootScope keep(&body);
    StartCoroutine(body);
}

// Hides the group only. It neither stops the routine nor credits coins; an interruption is handled
// in OnDisable.
void RankUpPopup::Hide()
{
    if (Present(group))
        group->Hide();
}

scripthost::ManagedObject* RankUpPopup::PresentRewards()
{
    auto* body =
        scripthost::Heap::New<rankup::PresentRewardsRoutine>(&scripthost::ClassOf<rankup::PresentRewardsRoutine>());
    // Must be set before the first step, since Step ends at once without a present owner.
    body->owner = this;
    return body;
}

// Can be called repeatedly: the flag makes a second pass add nothing. With entries of 0, 0 and 50
// coins, the first call adds 50 and marks only the last.
void RankUpPopup::CreditPending()
{
    for (RankReward* reward : rewards)
        if (reward != nullptr && !reward->credited && reward->amount > 0)
        {
            reward->credited = true;
            GameStateStore::AddCurrency(0, reward->amount);
        }
}

void RankUpPopup::OnDisable()
{
    if (!m_Presenting)
        return;
    // Lowered first, so a nested or repeated call returns at the check above.
    m_Presenting = false;
    CreditPending();
    StopAllCoroutines();
    if (Present(card))
        card->Hide();
    // The stopped routine will never reach kEnd, so the flag is raised here to keep a poller from
    // waiting forever.
    finished = true;
}

void RankUpPopup::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    // The vector is not among the declared fields, so its entries are marked by hand; otherwise a
    // collection could free them while the routine still needs them.
    for (RankReward* reward : rewards)
        tracer.Mark(reward);
}

void RankUpPopup::DeclareScriptMembers(scripthost::ClassBuilder<RankUpPopup>& c)
{
    c.Field<&RankUpPopup::group>("group")
        .Field<&RankUpPopup::card>("card")
        .Field<&RankUpPopup::punchConfig>("punchConfig", scripthost::kFieldPrivate)
        .Field<&RankUpPopup::endWait>("endWait")
        .Field<&RankUpPopup::finished>("finished", scripthost::kFieldPrivate)
        .Method<&RankUpPopup::BuildRewards>("BuildRewards")
        .Method<&RankUpPopup::Show>("Show")
        .Method<&RankUpPopup::Hide>("Hide")
        .Method<&RankUpPopup::IsFinished>("IsFinished")
        .Method<&RankUpPopup::PresentRewards>("PresentRewards")
        .Method<&RankUpPopup::OnDisable>("OnDisable");
}

void DeclareRankUpPopupScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<RankReward>();
    m.Class<RewardCard>();
    m.Class<RankUpPopup>();
    // The routine is registered too, because PresentRewards allocates it through its script class.
    m.Class<rankup::PresentRewardsRoutine>();
}
