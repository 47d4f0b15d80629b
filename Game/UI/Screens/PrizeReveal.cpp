/*
 * Turns taps into box openings and plays the animations around them as lists of small steps that a
 * coroutine runs in order. Play collects the groups that still hold boxes and enters the boxes
 * view; a tap subscribes to the front group and then uses it, and the award comes back through
 * OnBoxUsed, which updates the list and starts the reveal. The view field changes at once while
 * the animation follows, which is why a switch keeps the collider off until it has finished.
 * StartClose turns the collider off and does not turn it on again; Play does that for the next
 * run.
 */
#include "Game/UI/Screens/PrizeReveal.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Progress/CurrencyKind.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/Progress/ItemStore.h"
#include "Game/Tween/GoPath.h"
#include "Game/Tween/GoTweenCollections.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/PrizeContentsPopup.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Tweens/UITweenBase.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Game/UI/Widgets/CurrencyCounter.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Game/World/Consumables.h"
#include "Game/World/PrizeItems.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <algorithm>
#include <memory>
#include <string>

using screens::Present;

namespace
{
// The body of every coroutine of the reveal: its steps in order (see PrizeReveal::RoutineStep).
class PrizeRevealRoutine : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(PrizeRevealRoutine, GameEnumerator, "", "PrizeReveal/<Routine>c__Iterator0")
  public:
    PrizeReveal* owner = nullptr;
    std::vector<PrizeReveal::RoutineStep> steps;
    // Index of the step to run. It stays put while a step answers kAgain, which is what repeats
    // that step.
    size_t next = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrizeRevealRoutine>& c)
    {
        c.Field<&PrizeRevealRoutine::owner>("<>f__this", scripthost::kFieldPrivate);
    }

  protected:
    // Runs steps back to back until one asks for a wait, so several kGoOn steps share one call.
    // The owner is checked before each step because the steps use it through a raw pointer; once
    // it is gone, the routine ends without running the rest.
    int32_t Step(int32_t) override
    {
        // The kAgain return sets no wait object, so one left over from an earlier call would be
        // yielded a second time without this.
        current = nullptr;
        while (next < steps.size() && Present(owner))
        {
            const float wait = steps[next]();
            if (wait == PrizeReveal::kAgain)
                return 1;
            // Advanced before the wait is yielded, so the call after the wait takes the following
            // step and not the same one again.
            ++next;
            if (wait >= 0.0f)
            {
                current = ZorvaEngine::WaitForSeconds::Create(wait);
                return 1;
            }
        }
        return kFinished;
    }
};

void PlayOneOf(scripthost::ArrayOf<Sound*>* sounds)
{
    if (SoundManager* sound = SoundManager::Live())
        sound->PlayRandom(sounds);
}

// A missing object gives the word null, so the log lines can name a group or a prize without
// checking it first.
std::string NameOfObject(ZorvaEngine::Object* object)
{
    return Present(object) ? flowtext::Utf8(object->get_name()) : std::string("null");
}

// The stored coins less those earned in the current run: the coins held before this run's prizes.
int32_t CoinsBeforeRun()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    // With 500 coins stored and 40 of them earned in this run the result is 460. Without a live
    // manager nothing is taken off.
    return GameStateStore::GetCurrency(0) - (manager != nullptr ? manager->coinsThisRun : 0);
}

void SetLabelText(Toolkit::UITextWidget* label, const std::string& text)
{
    if (Present(label))
        label->SetText(flowtext::Str(text));
}
} // namespace

PrizeRevealEntry* PrizeRevealEntry::Create(ZorvaEngine::Transform* target, float delay)
{
    auto* entry = scripthost::Heap::New<PrizeRevealEntry>(&scripthost::ClassOf<PrizeRevealEntry>());
    entry->target = target;
    entry->delay = delay;
    return entry;
}

void PrizeRevealEntry::DeclareScriptMembers(scripthost::ClassBuilder<PrizeRevealEntry>& c)
{
    c.Flags(kSerializableClassFlag).Field<&PrizeRevealEntry::target>("target").Field<&PrizeRevealEntry::delay>("delay");
}

// ---- Play and reset

void PrizeReveal::Play()
{
    // The default picture goes through the asset cache like every picture; the release of Reset gives it back.
    if (Present(picture))
        picture->SetMainTexture(AssetManager::LoadAsset<ZorvaEngine::Texture>(flowtext::Str(kDefaultPicture)));
    // Both sets start at scale 0, the value PopEntry grows from, so nothing of either view shows
    // before its turn. Empty slots and missing targets are passed over.
    for (auto* set : {boxEntries, prizeEntries})
        for (int32_t i = 0; set != nullptr && i < set->GetLength(); ++i)
            if (PrizeRevealEntry* entry = (*set)[i]; entry != nullptr && Present(entry->target))
                entry->target->set_localScale(ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f));
    // StartClose leaves the collider off, and so does a switch that was cut short, so every run
    // has to turn it on again.
    SetColliderEnabled(true);
    // Set directly and not through SetView. With None as the old view, the SetView call at the end
    // cannot return early as already on Boxes, and it does not shrink prize entries that are not
    // up.
    view = PrizeRevealView::None;
    // Has to come before SetView, whose coroutine runs on this object and stops when the object is
    // off.
    get_gameObject()->SetActive(true);
    if (Present(idleTween))
        idleTween->Run(true);
    SetEmission(false);

    // The list is a snapshot of the store: groups gained while the panel is up are not picked up
    // before the next Play.
    boxes.clear();
    if (ItemStore* store = ItemStore::Live(); store != nullptr && store->Consumables != nullptr)
        for (int32_t i = 0; i < store->Consumables->GetLength(); ++i)
        {
            auto* group = dynamic_cast<MysteryContainer*>((*store->Consumables)[i]);
            if (Present(group) && group->GetQuantity() > 0)
                boxes.push_back(group);
        }
    UpdateBoxCount();

    // A counter that follows the store is left alone. Any other is set by hand, here to the sum
    // before the prizes and in StartReveal to the sum including the prize.
    if (Present(coinCounter) && !coinCounter->FollowsStore())
        coinCounter->SetValue(CoinsBeforeRun(), true);
    SetView(PrizeRevealView::Boxes);
}

// Switching the object off also stops a switch or reveal still under way. The event comes last, so
// its handlers find the panel off and the picture already released.
void PrizeReveal::Reset()
{
    get_gameObject()->SetActive(false);
    if (Present(picture))
        AssetManager::ReleaseMaterialTexture(picture->GetMaterial());
    if (finished.HasHandlers())
        finished.Raise();
}

// ---- Taps and the contents pop-up

void PrizeReveal::OnActivated()
{
    if (view == PrizeRevealView::Boxes)
    {
        // With no box left a tap closes the panel (there is nothing to open).
        if (boxes.empty())
        {
            StartClose();
            return;
        }
        // The view changes before the box is used, so the award event already finds the panel on
        // its way to the prize.
        SetView(PrizeRevealView::Prize);
        MysteryContainer* box = boxes.front();
        // The subscription has to exist before Use, because Use leads to the event that delivers
        // the pick.
        Listen(box);
        box->Use();
    }
    else if (view == PrizeRevealView::Prize)
    {
        // A tap can come while the coin counter is still running, so the particles are stopped
        // here and do not wait for the end of the count.
        SetEmission(false);
        if (boxes.empty())
            StartClose();
        else
            SetView(PrizeRevealView::Boxes);
    }
}

// Shows what is in the front group, the one the next tap would use, and swaps the boxes group for
// the contents group. HideContents swaps them back.
void PrizeReveal::ShowContents()
{
    if (boxes.empty())
        return;
    if (Present(contentsPopup))
        contentsPopup->Show(boxes.front());
    if (Present(contentsGroup))
        contentsGroup->Show();
    if (Present(boxesGroup))
        boxesGroup->Hide();
}

void PrizeReveal::HideContents()
{
    if (Present(contentsPopup))
        contentsPopup->Hide();
    if (Present(contentsGroup))
        contentsGroup->Hide();
    if (Present(boxesGroup))
        boxesGroup->Show();
}

// ---- A box is used

void PrizeReveal::Listen(MysteryContainer* group)
{
    // The handler holds a raw this, so every subscription must be undone before the reveal goes
    // away. The token kept in m_Listening is what Remove needs for that.
    const uint64_t token =
        group->prizeAwarded.Add([this](MysteryContainer* used, MysteryItem* pick) { OnBoxUsed(used, pick); });
    m_Listening.emplace_back(group, token);
}

// Drops one subscription, the first found for the group; a group listened to twice needs two
// calls. The entry is erased even when the group no longer exists, which also lets the loop in
// OnDestroy come to an end.
void PrizeReveal::StopListening(MysteryContainer* group)
{
    for (auto it = m_Listening.begin(); it != m_Listening.end(); ++it)
        if (it->first == group)
        {
            if (Present(group))
                group->prizeAwarded.Remove(it->second);
            m_Listening.erase(it);
            return;
        }
}

bool PrizeReveal::IsListeningTo(MysteryContainer* group) const
{
    return std::any_of(m_Listening.begin(), m_Listening.end(), [&](const auto& entry) { return entry.first == group; });
}

// Takes one award, either from a group the player opened or from the nested group of a bundle. For
// a bundle it runs twice: the first call only subscribes to the nested group, the second brings
// the prize to show.
void PrizeReveal::OnBoxUsed(MysteryContainer* group, MysteryItem* pick)
{
    // One Listen serves one award. If the handler stayed, the next tap on the same group would add
    // a second one and its prize would be handled twice.
    StopListening(group);
    // A group leaves the list only when its quantity is 0: one that still has a box stays in front
    // and serves the next tap. An empty list therefore means that no box is left. For a nested
    // group that is not in the list this changes nothing.
    if (Present(group) && group->GetQuantity() == 0)
        boxes.erase(std::remove(boxes.begin(), boxes.end(), group), boxes.end());
    if (Present(boxesGroup))
    {
        if (boxes.empty())
            boxesGroup->Hide();
        else
            boxesGroup->Show();
    }
    // Null when there is no pick or its reward is gone. The checks below then fail and no reveal
    // starts.
    Item* prize = pick != nullptr && Present(pick->reward) ? pick->reward : nullptr;
    ZorvaEngine::Debug::Log("Opened " + NameOfObject(group) + ": won " + NameOfObject(prize) + ", " +
                            std::to_string(Present(group) ? group->GetQuantity() : 0) + " left.");
    bool bundle = false;
    if (auto* nested = dynamic_cast<PrizeBundleItem*>(prize))
    {
        // The outer group awards the bundle right after this event, which uses the nested group once; what
        // that use gives arrives here. Awarding it here too would use the nested group twice.
        bundle = true;
        if (Present(nested->prizes))
            Listen(nested->prizes);
    }
    else if (prize != nullptr && prize->RewardIcon != nullptr && Present(prize->RewardIcon->widgetPrefab))
    {
        PlayOneOf(revealSounds);
        ZorvaEngine::Debug::Log("Revealing " + NameOfObject(prize));
        StartReveal(prize);
    }
    UpdateBoxCount();
    // A bundle's own prize is still to come.
    if (!bundle && !Present(prizeDisplay) && boxes.empty())
        StartClose();
}

// Adds up quantities, not groups: 2 boxes in one group and 1 in another read x3. A total of 1 or 0
// hides the label.
void PrizeReveal::UpdateBoxCount()
{
    int32_t total = 0;
    for (MysteryContainer* group : boxes)
        if (Present(group))
            total += group->GetQuantity();
    if (!Present(countLabel))
        return;
    if (total > 1)
    {
        countLabel->set_enabled(true);
        countLabel->SetText(flowtext::Str(kCountPrefix + std::to_string(total)));
    }
    else
        countLabel->set_enabled(false);
}

// ---- Views and their animations

void PrizeReveal::SetView(PrizeRevealView v)
{
    // Asking for the current view does nothing. StartReveal relies on this: it requests the prize
    // view again after a tap has already started that switch.
    if (v == view)
        return;
    const PrizeRevealView old = view;
    if (v == PrizeRevealView::Boxes)
    {
        PlayOneOf(boxesSounds);
        // Coming from None there is nothing on show to shrink, so only the pop-in is played.
        StartSwitch(boxEntries, old == PrizeRevealView::Prize ? prizeEntries : nullptr);
    }
    else if (v == PrizeRevealView::Prize)
    {
        PlayOneOf(prizeSounds);
        if (old == PrizeRevealView::Boxes)
            StartSwitch(prizeEntries, boxEntries);
        else
        {
            std::vector<RoutineStep> steps;
            AppendAnimation(steps, prizeEntries, true, false);
            StartRoutine(std::move(steps));
        }
    }
    // Changed at once, while the animation may still be playing, so a close requested from now on
    // shrinks the entries of the new view.
    view = v;
}

void PrizeReveal::StartRoutine(std::vector<RoutineStep> steps)
{
    auto* body = scripthost::Heap::New<PrizeRevealRoutine>(&scripthost::ClassOf<PrizeRevealRoutine>());
    // Until StartCoroutine takes the new body, only this local refers to it, so it is rooted
    // against a collection in between.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
    body->owner = this;
    body->steps = std::move(steps);
    StartCoroutine(body);
}

// Shrinks one set and then pops the other, with the collider off from the first step to the last.
// Either set may be null and is then left out.
void PrizeReveal::StartSwitch(scripthost::ArrayOf<PrizeRevealEntry*>* show,
                              scripthost::ArrayOf<PrizeRevealEntry*>* hide)
{
    std::vector<RoutineStep> steps;
    steps.push_back(
        [this]
        {
            SetColliderEnabled(false);
            return kGoOn;
        });
    if (hide != nullptr)
        AppendAnimation(steps, hide, false, false);
    if (show != nullptr)
        AppendAnimation(steps, show, true, false);
    steps.push_back(
        [this]
        {
            SetColliderEnabled(true);
            return kGoOn;
        });
    StartRoutine(std::move(steps));
}

// Adds two steps for each entry, a wait and then the start of its tween, and a last step that
// waits for the final tween. Popping goes from first to last with each entry's own delay,
// shrinking from last to first with shrinkStagger. With the default times, three entries start to
// shrink after about 0.1, 0.2 and 0.3 seconds and the whole takes about 0.4.
void PrizeReveal::AppendAnimation(std::vector<RoutineStep>& steps, scripthost::ArrayOf<PrizeRevealEntry*>* set,
                                  bool show, bool instant)
{
    const int32_t n = set != nullptr ? set->GetLength() : 0;
    // The length of the last pop (or shrink) started, waited for after the set.
    auto last = std::make_shared<float>(0.0f);
    for (int32_t k = 0; k < n; ++k)
    {
        const int32_t i = show ? k : n - 1 - k;
        PrizeRevealEntry* entry = (*set)[i];
        ZorvaEngine::Transform* target = entry != nullptr ? entry->target : nullptr;
        // The wait is fixed while the list is built, whereas the target is checked when its step
        // runs. An instant animation still takes a frame for each entry, because a wait of 0
        // yields.
        const float wait = instant ? 0.0f : (show ? (entry != nullptr ? entry->delay : 0.0f) : shrinkStagger);
        steps.push_back([wait] { return wait; });
        steps.push_back(
            [this, target, show, instant, last]
            {
                if (Present(target))
                {
                    // Shrinking leaves the object on at scale 0, so only popping has to make sure
                    // that it is on.
                    if (show)
                        target->get_gameObject()->SetActive(true);
                    *last = show ? PopEntry(target, instant) : ShrinkEntry(target, instant);
                }
                return kGoOn;
            });
    }
    // Reads the length through the shared pointer when the step runs. Copied here it would still
    // be 0, as no tween has started yet.
    if (n > 0)
        steps.push_back([last] { return *last; });
}

float PrizeReveal::PopEntry(ZorvaEngine::Transform* target, bool instant)
{
    // An older tween on the same target would go on writing its scale against the new chain.
    TweenRunner::StopAllForTarget(target);
    const float pop = instant ? 0.0f : popTime;
    const float punch = instant ? 0.0f : punchTime;
    TweenConfig* grow = TweenConfig::Create()->AddScalePathProperty(
        std::make_shared<GoPath>(std::vector<ZorvaEngine::Vector3>{ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f),
                                                                   ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f)},
                                 true));
    grow->ease = GoEase::Linear;
    TweenConfig* kick = TweenConfig::Create()->AddScaleProperty(ZorvaEngine::Vector3(0.2f, 0.2f, 0.2f), true);
    kick->ease = GoEase::Punch;
    GoTweenChain* chain = GoTweenChain::Create();
    chain->Append(GoTween::Create(target, pop, grow));
    chain->Append(GoTween::Create(target, punch, kick));
    chain->Play();
    return pop;
}

// The reverse of PopEntry without a punch. The path begins at full scale whatever the current
// scale is, and ends at 0, where the next pop begins. Stopping the older tweens first also ends a
// punch that is still playing.
float PrizeReveal::ShrinkEntry(ZorvaEngine::Transform* target, bool instant)
{
    TweenRunner::StopAllForTarget(target);
    const float shrink = instant ? 0.0f : shrinkTime;
    TweenConfig* config = TweenConfig::Create()->AddScalePathProperty(
        std::make_shared<GoPath>(std::vector<ZorvaEngine::Vector3>{ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f),
                                                                   ZorvaEngine::Vector3(0.0f, 0.0f, 0.0f)},
                                 true));
    config->ease = GoEase::Linear;
    TweenRunner::StartTween(target, shrink, config);
    return shrink;
}

// ---- The prize

void PrizeReveal::StartReveal(Item* prize)
{
    // Three steps: show the prize, send the particles and set the counter, then wait for the count
    // to end. Prizes other than coins (kind 0) pass through the last two at once.
    std::vector<RoutineStep> steps;
    steps.push_back(
        [this, prize]
        {
            SetEmission(false);
            auto* currency = dynamic_cast<CurrencyPackItem*>(prize);
            // A prize that is no currency gets -1, which lies outside 1 to 4, so it keeps the
            // highlight just as kinds 0 and 5 do.
            const int32_t kind = currency != nullptr ? currency->currencyKind : -1;
            if (Present(highlight))
                highlight->SetActive(!(kind >= 1 && kind <= 4));
            // The display of the previous prize stays up until this point and is removed here so
            // that two never pile up under displayParent.
            if (Present(prizeDisplay))
                ZorvaEngine::Object::Destroy(prizeDisplay->get_gameObject());
            prizeDisplay = Present(prize) ? ItemDisplayWidget::Create(prize->RewardIcon, displayParent) : nullptr;
            SetLabelText(nameLabel,
                         LanguageManager::Text(Present(prize) ? flowtext::Utf8(prize->NameKey) : std::string()));
            SetView(PrizeRevealView::Prize);
            if (currency == nullptr)
            {
                SetLabelText(amountLabel, LanguageManager::Text(kUnlockedAmountKey));
                return kGoOn;
            }
            const int32_t amount = currency->amount;
            // Only kinds 0 and 5 show a number, followed by a label picked for the kind and the
            // amount. The other kinds share the text used for prizes that are no currency.
            if (kind == 0 || kind == 5)
                SetLabelText(amountLabel, widgets::FormatCount(amount) + kAmountSeparator +
                                              LanguageManager::Text(Tumblecrest::CurrencyLabels::LabelKey(
                                                  static_cast<Tumblecrest::CurrencyKind>(kind), amount)));
            else
                SetLabelText(amountLabel, LanguageManager::Text(kUnlockedAmountKey));
            // Going on without a wait keeps this step and the next in one call, before the stored
            // coins have a frame in which to change.
            return kGoOn;
        });
    steps.push_back(
        [this, prize]
        {
            auto* currency = dynamic_cast<CurrencyPackItem*>(prize);
            if (currency == nullptr || currency->currencyKind != 0 || !Present(coinCounter))
                return kGoOn;
            // The group raises its event before it awards the pick: the stored coins do not hold this prize yet.
            if (!coinCounter->FollowsStore())
                coinCounter->SetValue(CoinsBeforeRun() + currency->amount, false);
            // The delay is the flight time just worked out, or 0 when the particles or one of
            // their end points is missing.
            coinCounter->AddDelay(AimParticles());
            SetEmission(true);
            // The counter takes its new target in its own next step: wait a frame before asking whether it counts.
            return 0.0f;
        });
    steps.push_back(
        [this, prize]
        {
            auto* currency = dynamic_cast<CurrencyPackItem*>(prize);
            if (currency == nullptr || currency->currencyKind != 0 || !Present(coinCounter))
                return kGoOn;
            // A target that is set but not yet being counted keeps the particles going as well;
            // asking for IsCounting alone could end them before the count begins.
            if (coinCounter->IsCounting() || coinCounter->HasPendingTarget())
            {
                // Aimed anew on every frame, so the particles still reach the counter if either
                // end moves.
                AimParticles();
                return kAgain;
            }
            SetEmission(false);
            return kGoOn;
        });
    StartRoutine(std::move(steps));
}

// Sets the lifetime to distance over speed, so a particle flying straight ends at the target: 6
// units at speed 3 give 2 seconds. A speed of 0 or below gives a lifetime of 0 and avoids the
// division. Returns the lifetime for use as the counter's delay.
float PrizeReveal::AimParticles()
{
    if (!Present(particles) || !Present(particleOrigin) || !Present(particleTarget))
        return 0.0f;
    particleOrigin->LookAt(particleTarget, ZorvaEngine::Vector3(0.0f, 1.0f, 0.0f));
    const ZorvaEngine::Vector3 offset = particleTarget->get_position() - particleOrigin->get_position();
    const float speed = particles->get_startSpeed();
    particles->set_startLifetime(speed > 0.0f ? offset.get_magnitude() / speed : 0.0f);
    return particles->get_startLifetime();
}

// ---- Close

void PrizeReveal::StartClose()
{
    std::vector<RoutineStep> steps;
    steps.push_back(
        [this]
        {
            SetColliderEnabled(false);
            SetEmission(false);
            return kGoOn;
        });
    // The set to shrink is chosen now, from the view at the time of the call, and not when the
    // steps run. In None there is nothing to shrink.
    if (view == PrizeRevealView::Boxes)
        AppendAnimation(steps, boxEntries, false, false);
    else if (view == PrizeRevealView::Prize)
        AppendAnimation(steps, prizeEntries, false, false);
    steps.push_back([] { return 0.1f; });
    steps.push_back(
        [this]
        {
            if (Present(idleTween))
                idleTween->Run(false);
            return 0.1f;
        });
    steps.push_back(
        [this]
        {
            // Has to stay the last step: Reset switches the object off, which stops this very
            // coroutine. The other exit leaves the panel's object on and pushes the end screen
            // only when both managers are live.
            if (exit == PrizeRevealExit::Reset)
                Reset();
            else if (MenuManager* menu = MenuManager::Live())
                if (SlopeGameManager* manager = SlopeGameManager::Live())
                    menu->Push(dynamic_cast<MenuScreen*>(manager->ChooseEndScreen()));
            return kGoOn;
        });
    StartRoutine(std::move(steps));
}

// ---- Helpers

void PrizeReveal::SetColliderEnabled(bool on)
{
    if (auto* collider = dynamic_cast<ZorvaEngine::Collider*>(get_collider()); Present(collider))
        collider->set_enabled(on);
}

void PrizeReveal::SetEmission(bool on)
{
    if (Present(particles))
        particles->set_enableEmission(on);
}

// StopListening takes the first match, so each pass removes the front entry itself. The loop ends
// with no handler left that points at this reveal.
void PrizeReveal::OnDestroy()
{
    while (!m_Listening.empty())
        StopListening(m_Listening.front().first);
}

void PrizeReveal::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    // The list is a plain vector and not one of the fields registered below, so its groups have to
    // be marked by hand to stay alive.
    for (MysteryContainer* group : boxes)
        tracer.Mark(group);
}

// The strings are the names given to the script host, so renaming a C++ member leaves them as they
// are. The box list, the finished event and the subscriptions are not registered.
void PrizeReveal::DeclareScriptMembers(scripthost::ClassBuilder<PrizeReveal>& c)
{
    c.Field<&PrizeReveal::countLabel>("countLabel")
        .Field<&PrizeReveal::nameLabel>("nameLabel")
        .Field<&PrizeReveal::amountLabel>("amountLabel")
        .Field<&PrizeReveal::picture>("picture")
        .Field<&PrizeReveal::displayParent>("displayParent")
        .Field<&PrizeReveal::idleTween>("idleTween")
        .Field<&PrizeReveal::contentsPopup>("contentsPopup")
        .Field<&PrizeReveal::contentsGroup>("contentsGroup")
        .Field<&PrizeReveal::boxesGroup>("boxesGroup")
        .Field<&PrizeReveal::highlight>("highlight")
        .Field<&PrizeReveal::particleOrigin>("particleOrigin")
        .Field<&PrizeReveal::particles>("particles")
        .Field<&PrizeReveal::particleTarget>("particleTarget")
        .Field<&PrizeReveal::coinCounter>("coinCounter")
        .Field<&PrizeReveal::boxesSounds>("boxesSounds")
        .Field<&PrizeReveal::revealSounds>("revealSounds")
        .Field<&PrizeReveal::prizeSounds>("prizeSounds")
        .Field<&PrizeReveal::boxEntries>("boxEntries")
        .Field<&PrizeReveal::prizeEntries>("prizeEntries")
        .Field<&PrizeReveal::prizeDisplay>("prizeDisplay", scripthost::kFieldPrivate)
        .Field<&PrizeReveal::popTime>("popTime")
        .Field<&PrizeReveal::punchTime>("punchTime")
        .Field<&PrizeReveal::shrinkTime>("shrinkTime")
        .Field<&PrizeReveal::shrinkStagger>("shrinkStagger")
        .Field<&PrizeReveal::exit>("exit")
        .Field<&PrizeReveal::view>("view", scripthost::kFieldPrivate)
        .Method<&PrizeReveal::Play>("Play")
        .Method<&PrizeReveal::Reset>("Reset")
        .Method<&PrizeReveal::OnActivated>("OnActivated")
        .Method<&PrizeReveal::ShowContents>("ShowContents")
        .Method<&PrizeReveal::HideContents>("HideContents")
        .Method<&PrizeReveal::OnDestroy>("OnDestroy");
}

void DeclarePrizeRevealScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PrizeRevealEntry>();
    m.Enum<PrizeRevealView>("", "PrizeRevealView", scripthost::GetEnumClass());
    m.Enum<PrizeRevealExit>("", "PrizeRevealExit", scripthost::GetEnumClass());
    // The routine class is private to this source but needs registering too, because StartRoutine
    // allocates it on the script heap through its class.
    m.Class<PrizeRevealRoutine>();
    m.Class<PrizeReveal>();
}
