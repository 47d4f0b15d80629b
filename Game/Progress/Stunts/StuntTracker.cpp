/*
 * A detector's match runs through here on its way to the score: Score turns the record's key into
 * display text, the tracker raises the shared multiplier, and the game-state manager receives
 * points, multiplier and name. CreateDetectors must run first, since it publishes the instance and
 * gives each copy the tracker it scores through. Activate then prepares each run by resetting the
 * multiplier, refreshing its cap and clearing the detectors. Between stunts, a change of form can
 * drop the multiplier back to 1. The text helpers serve the detectors when they match records and
 * name stunts.
 */
#include "Game/Progress/Stunts/StuntTracker.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <algorithm>

using flowtext::IsLive;

namespace
{
// The run is over (5) or left (6): stunts no longer count.
constexpr SlopeGameManager::State kLastScoringState = SlopeGameManager::State::Paused;
} // namespace

// ---- Texts ------------------------------------------------------------------------------------------------

namespace stunttext
{
bool Same(const scripthost::ManagedString* a, const scripthost::ManagedString* b)
{
    // At least one side is null here, so comparing the pointers gives true only when both are, and
    // the text comparison below never dereferences null.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->text == b->text;
}

scripthost::ManagedString* NameOf(scripthost::ManagedString* key)
{
    if (flowtext::IsNullOrEmpty(key))
        return flowtext::Str("");
    return flowtext::Str(LanguageManager::Text(flowtext::Utf8(key)));
}

scripthost::ManagedString* MountNameOf(Player* player)
{
    // The cast of a null player is null too, so callers may pass one. Same treats two nulls as
    // equal, so a record without a mount name would match a player who has no mount.
    auto* mounted = dynamic_cast<PlayerSkierMounted*>(player);
    return mounted != nullptr ? mounted->GetFormKey() : nullptr;
}

scripthost::ManagedString* SkierVariantOf(Player* player)
{
    auto* skier = dynamic_cast<PlayerSkier*>(player);
    return skier != nullptr ? skier->identifier : nullptr;
}
} // namespace stunttext

// ---- StuntDetector ----------------------------------------------------------------------------------------

void StuntDetector::Score(float points, scripthost::ManagedString* nameKey)
{
    if (IsLive(m_Tracker))
        m_Tracker->AddStunt(points, stunttext::NameOf(nameKey));
}

void StuntDetector::DeclareScriptMembers(scripthost::ClassBuilder<StuntDetector>& c)
{
    using D = StuntDetector;
    c.Field<&D::m_Tracker>("<Tracker>k__BackingField", scripthost::kFieldPrivate)
        .Method<&D::ResetState>("ResetState")
        .Method<&D::OnDisable>("OnDisable")
        .Method<&D::OnEnable>("OnEnable")
        .Method<&D::get_Tracker>("get_Tracker")
        .Method<&D::set_Tracker>("set_Tracker");
}

// ---- StuntTracker -----------------------------------------------------------------------------------------

StuntTracker* StuntTracker::Instance = nullptr;

StuntTracker* StuntTracker::Live()
{
    // The liveness test goes beyond a null check, because the static pointer may still be set when
    // its object is no longer live.
    return IsLive(Instance) ? Instance : nullptr;
}

void StuntTracker::CreateDetectors()
{
    Instance = this;
    const int32_t count = detectorPrefabs != nullptr ? detectorPrefabs->GetLength() : 0;
    detectors.clear();
    detectors.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        StuntDetector* prefab = (*detectorPrefabs)[i];
        // Empty slots are skipped, so an index into detectors need not equal the index into
        // detectorPrefabs.
        if (!IsLive(prefab))
            continue;
        auto* detector = dynamic_cast<StuntDetector*>(ZorvaEngine::Object::Instantiate(prefab));
        // Only detector prefabs belong in the list; anything else cannot be parented or registered.
        if (!IsLive(detector))
            continue;
        detector->get_transform()->set_parent(get_transform());
        // Until this is set, Score on the new copy does nothing.
        detector->set_Tracker(this);
        detectors.push_back(detector);
    }
}

void StuntTracker::AddStunt(float points, scripthost::ManagedString* name)
{
    AddStuntSteps(points, name, 1);
}

void StuntTracker::AddStuntSteps(float points, scripthost::ManagedString* name, int32_t steps)
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    // The comparison is strict, so stunts still count in the Paused state itself. Leaving here
    // keeps the multiplier unchanged as well as the score.
    if (manager != nullptr && manager->state > kLastScoringState)
        return;
    if (Multiplier < MaxMultiplier)
    {
        // With Multiplier 2, MaxMultiplier 4 and MultiplierStep 1, a stunt of 3 steps gives min(4,
        // 5) = 4. At the cap the whole block is skipped: no event is raised, but the points are
        // still added.
        Multiplier = std::min(MaxMultiplier, Multiplier + steps * MultiplierStep);
        if (MultiplierChanged.HasHandlers())
            MultiplierChanged.Raise(Multiplier);
    }
    // Without a manager the multiplier has already risen; only the points are dropped.
    if (manager != nullptr)
        manager->AddScore(points, Multiplier, name);
}

void StuntTracker::ResetMultiplier()
{
    // At 1 there is nothing to lose, so repeated resets stay silent: no sound, no notice, no
    // event.
    if (Multiplier <= 1)
        return;
    if (SoundManager* sound = SoundManager::Live())
        sound->Play(lossSound);
    if (SlopeGameManager* manager = SlopeGameManager::Live())
        manager->RaiseNotice();
    // Assigned before the event, so a handler that reads Multiplier sees the same value it is
    // passed.
    Multiplier = 1;
    if (MultiplierChanged.HasHandlers())
        MultiplierChanged.Raise(1);
}

void StuntTracker::Activate()
{
    Multiplier = 1;
    // Level 3 gives a cap of 4. Without a live rank tracker the previous cap stays; at its initial
    // 1, AddStuntSteps never raises the multiplier.
    if (IsLive(RankTracker::Instance))
        MaxMultiplier = RankTracker::Instance->Level + 1;
    if (MultiplierChanged.HasHandlers())
        MultiplierChanged.Raise(1);
    for (StuntDetector* detector : detectors)
        if (IsLive(detector))
            detector->ResetState();
}

void StuntTracker::ActivateInstance()
{
    if (StuntTracker* tracker = Live())
        tracker->Activate();
}

void StuntTracker::AddMultiplierStep(int32_t amount)
{
    // Affects later stunts only and lasts across runs, as Activate leaves the step alone. With a
    // step of 2, a stunt of 3 steps adds 6 before the cap.
    MultiplierStep += amount;
}

void StuntTracker::OnFormReplaced(Player* oldPlayer, Player* newPlayer)
{
    // A change into the same object is a mere slow-down of the skier, not a loss of form.
    if (oldPlayer == newPlayer)
        return;
    ResetMultiplier();
}

void StuntTracker::OnEnable()
{
    // The handler captures this, so the token is kept for OnDisable to remove exactly this
    // registration.
    m_FormReplaced =
        Player::FormChanged.Add([this](Player* oldPlayer, Player* newPlayer) { OnFormReplaced(oldPlayer, newPlayer); });
    Multiplier = 1;
}

void StuntTracker::OnDisable()
{
    Player::FormChanged.Remove(m_FormReplaced);
    m_FormReplaced = 0;
}

void StuntTracker::OnDestroy()
{
    // A tracker that started later may have taken over Instance; the comparison keeps the older
    // one's destruction from clearing it.
    if (Instance == this)
        Instance = nullptr;
}

void StuntTracker::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    // The detectors sit in a plain std::vector that is not among the declared script fields, so
    // they are marked by hand for the collector.
    for (StuntDetector* detector : detectors)
        tracer.Mark(detector);
}

void StuntTracker::DeclareScriptMembers(scripthost::ClassBuilder<StuntTracker>& c)
{
    using T = StuntTracker;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&T::Instance>("<Instance>k__BackingField", kPrivate)
        .Field<&T::detectorPrefabs>("detectorPrefabs")
        .Field<&T::lossSound>("lossSound")
        .Field<&T::Multiplier>("<Multiplier>k__BackingField", kPrivate)
        .Field<&T::MaxMultiplier>("<MaxMultiplier>k__BackingField", kPrivate)
        .Field<&T::MultiplierStep>("multiplierStep", kPrivate)
        .Method<&T::AddStunt>("AddStunt")
        .Method<&T::AddStuntSteps>("AddStuntSteps")
        .Method<&T::ResetMultiplier>("ResetMultiplier")
        .Method<&T::Activate>("Activate")
        .Method<&T::ActivateInstance>("ActivateInstance")
        .Method<&T::AddMultiplierStep>("AddMultiplierStep")
        .Method<&T::get_Multiplier>("get_Multiplier")
        .Method<&T::get_MaxMultiplier>("get_MaxMultiplier")
        .Method<&T::get_Instance>("get_Instance")
        .Method<&T::set_Instance>("set_Instance")
        .Method<&T::CreateDetectors>("CreateDetectors")
        .Method<&T::OnFormReplaced>("OnFormReplaced")
        .Method<&T::Start>("Start")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnDisable>("OnDisable")
        .Method<&T::OnDestroy>("OnDestroy");
}
