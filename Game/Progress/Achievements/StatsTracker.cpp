/*
 * Turns game events and per-frame player state into named statistics in GameStateStore. Static
 * player, stunt and door events feed small handlers, while the game manager's events mark where a
 * run starts, where a player appears or is lost, and where the run is left. Distances come from
 * two separate measurements: legs between form changes, kept by SwitchPlayer, and flights, kept by
 * Update with BeginAir and EndAir. Both share the Starting state as their reset point. StatWatch
 * objects take a snapshot at that moment and are compared with the store when the run is left.
 */
#include "Game/Progress/Achievements/StatsTracker.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerTrapped.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/SerializableClass.h"
#include "Game/Progress/Stunts/StuntEventDetectors.h"
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/Hazard.h"
#include "Game/World/Pickups.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <string>

using flowtext::IsLive;
using flowtext::Str;
using flowtext::Utf8;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;

namespace
{
// A door counts only this far into a run.
constexpr float kDoorRunDistance = 10.0f;
constexpr const char* kReportOpening = "Run statistics:";

// Gives an empty string for a null or destroyed player, so callers can compare and record names
// without checking first. SwitchPlayer relies on this when there is no current player.
std::string FormName(Player* player)
{
    return IsLive(player) ? Utf8(player->GetFormKey()) : std::string();
}

bool IsFrozen(Player* player)
{
    return IsLive(player) && dynamic_cast<PlayerSkierFrozen*>(player) != nullptr;
}

// A player without a live motor counts as off the ground, so Update treats it as flying.
bool IsOnGround(Player* player)
{
    CircleCollider* motor = IsLive(player) ? player->GetMotor() : nullptr;
    return IsLive(motor) && motor->IsGrounded();
}

Vector3 PlayerPosition(Player* player)
{
    return player->get_transform()->get_position();
}

void Record(const char* name, const std::string& subKey, int32_t value)
{
    GameStateStore::RecordStat(name, subKey, value);
}

// Rounds down, not towards zero: 7.9 gives 7 and -0.5 gives -1.
int32_t WholeMetres(float difference)
{
    return Mathf::FloorToInt(difference);
}

std::string LabelOf(scripthost::ManagedString* text)
{
    return Utf8(text);
}
} // namespace

// The statistic is named by the trapped form's own key, so the two strings cannot drift apart. It
// is a function rather than a constant in StatKey because the value lives in PlayerConstants.
const char* StatKey::PiledriveForm()
{
    return PlayerConstants::kTrappedFormKey;
}

// ---- StatWatch ----

int32_t StatWatch::GetValue()
{
    // The store works with native strings, so both managed keys are converted on each call.
    // bestRun then selects which of the store's two figures is read; the snapshot and the final
    // report both go through here and so compare like with like.
    const std::string name = Utf8(statName);
    const std::string key = Utf8(subKey);
    return bestRun ? GameStateStore::GetStatBestRun(name, key) : GameStateStore::GetStatLargest(name, key);
}

// Allocates the watch on the script heap and converts the texts to managed strings. The snapshot
// is not filled in here; that happens when a run enters Starting.
StatWatch* StatWatch::Create(const char* statName, const char* subKey, const char* label, bool bestRun)
{
    auto* watch = scripthost::Heap::New<StatWatch>(&scripthost::ClassOf<StatWatch>());
    watch->statName = Str(statName);
    watch->subKey = Str(subKey);
    watch->label = Str(label);
    watch->bestRun = bestRun;
    return watch;
}

void StatWatch::DeclareScriptMembers(scripthost::ClassBuilder<StatWatch>& c)
{
    using W = StatWatch;
    c.Flags(kSerializableClassFlag)
        .Field<&W::statName>("statName")
        .Field<&W::subKey>("subKey")
        .Field<&W::label>("label")
        .Field<&W::bestRun>("bestRun")
        .Field<&W::snapshot>("snapshot")
        .Method<&W::GetValue>("GetValue")
        .Method<&W::TakeSnapshot>("TakeSnapshot");
}

// ---- StatsTracker ----

StatsTracker* StatsTracker::Instance = nullptr;

// Instance can still point at a destroyed tracker, so callers get null in that case instead of the
// stale pointer.
StatsTracker* StatsTracker::Live()
{
    return IsLive(Instance) ? Instance : nullptr;
}

void StatsTracker::Awake()
{
    Instance = this;
}

void StatsTracker::OnEnable()
{
    Subscribe();
}

void StatsTracker::Start()
{
    // The game manager may have come to be after this tracker was first enabled.
    SubscribeToManager();
}

// The handlers capture this, so they must be gone before the tracker is. Instance is cleared only
// if it is still this one, because a later tracker's Awake may already have taken it over.
void StatsTracker::OnDestroy()
{
    Unsubscribe();
    if (Instance == this)
        Instance = nullptr;
}

// Adds the handler and queues the matching removal, so Unsubscribe needs no list of events. The
// remover keeps a reference to the event, which must therefore outlive it; the events passed in
// here are static members.
template <class... Args, class Handler> void StatsTracker::Listen(GameEvent<Args...>& event, Handler handler)
{
    const auto token = event.Add(std::move(handler));
    m_Removers.push_back([&event, token] { event.Remove(token); });
}

void StatsTracker::Subscribe()
{
    // Runs ahead of the guard below, so a repeated Subscribe can still pick up a manager that was
    // absent before, while the static events are added only once.
    SubscribeToManager();
    if (m_Subscribed)
        return;
    m_Subscribed = true;
    Listen(Player::Transformed, [this](Player* oldPlayer, Player* newPlayer) { OnFormReplaced(oldPlayer, newPlayer); });
    Listen(Player::Dismounted, [this](Player*, Player*) { chainStreak = 0; });
    Listen(Player::AttachmentAdded,
           [](Player*, AttachmentRef* attachment)
           {
               auto* a = dynamic_cast<Attachment*>(attachment);
               Record(StatKey::AttachmentAdded, IsLive(a) ? Utf8(a->attachmentName) : std::string(), 1);
           });
    Listen(Player::FormChanged,
           [this](Player* oldPlayer, Player* newPlayer)
           {
               // A change into the same object is only a slow-down, not a form change.
               if (oldPlayer == newPlayer)
                   return;
               SwitchPlayer(newPlayer);
               if (IsLive(newPlayer) && dynamic_cast<PlayerPiledrive*>(newPlayer) != nullptr)
                   Record(StatKey::PiledriveForm(), "", 1);
           });
    Listen(Player::BrokeThrough,
           [](Player*, ContactInfo contact)
           {
               LineCollider* hit = contact.collider;
               Record(StatKey::ObjectHit, IsLive(hit) ? Utf8(hit->label) : std::string(), 1);
           });
    Listen(Player::HazardHit,
           [](Player*, Player*, HazardRef* hazardRef)
           {
               auto* hazard = dynamic_cast<Hazard*>(hazardRef);
               Record(StatKey::HazardHit, IsLive(hazard) ? Utf8(hazard->kind) : std::string(), 1);
           });
    Listen(Player::Frozen, [](Player*, Player* frozen) { Record(StatKey::Frozen, FormName(frozen), 1); });
    Listen(PlayerSkierBellyslide::SlideEnded, [this](PlayerSkierBellyslide*, Player* next) { SwitchPlayer(next); });
    Listen(PlayerPiledrive::BrokeFree, [this](PlayerPiledrive*, Player* next) { SwitchPlayer(next); });
    Listen(PlayerSkierFrozen::BrokenFree, [this](Player* next) { SwitchPlayer(next); });
    // The amount recorded here is the number of flips, unlike the neighbouring handlers, which
    // record 1 per event.
    Listen(Stunt_FlipCombo::Scored,
           [](Player* player, int32_t flips) { Record(StatKey::FlipCombo, FormName(player), flips); });
    Listen(Stunt_CollectChain::Completed, [](Player*, Collectable* collectable)
           { Record(StatKey::CollectChain, IsLive(collectable) ? Utf8(collectable->label) : std::string(), 1); });
    Listen(Stunt_ChargePower::LevelReached,
           [](Player* player, int32_t) { Record(StatKey::ChargeLevel, FormName(player), 1); });
    Listen(Stunt_ObjectLeap::Left, [](Player*, LineCollider* object)
           { Record(StatKey::ObjectLeap, IsLive(object) ? Utf8(object->label) : std::string(), 1); });
    Listen(Stunt_NearMiss::Escaped, [](Player* player) { Record(StatKey::NearMiss, FormName(player), 1); });
    Listen(DoorTrigger::Entered,
           [](Player* player, DoorTrigger*)
           {
               SlopeGameManager* manager = SlopeGameManager::Live();
               // Without a live manager the door is not counted. A distance of 9.9 is ignored,
               // 10.0 counts.
               if (manager != nullptr && manager->distance >= kDoorRunDistance)
                   Record(StatKey::DoorPassed, FormName(player), 1);
           });
}

// Does nothing if there is no manager or it is the one already listened to, so OnEnable and Start
// can both call it without doubling the handlers.
void StatsTracker::SubscribeToManager()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    if (manager == nullptr || manager == m_Manager)
        return;
    m_Manager = manager;
    const auto state =
        manager->StateChanged.Add([this](SlopeGameManager::State s) { OnStateChanged(static_cast<int32_t>(s)); });
    const auto spawned = manager->PlayerSpawned.Add([this](Player* player) { OnPlayerSpawned(player); });
    const auto removed = manager->PlayerLost.Add([this](Player* player) { OnPlayerRemoved(player); });
    m_Removers.push_back(
        [manager, state, spawned, removed]
        {
            // The manager may be destroyed before the tracker, and then there is nothing left to
            // remove from.
            if (!IsLive(manager))
                return;
            manager->StateChanged.Remove(state);
            manager->PlayerSpawned.Remove(spawned);
            manager->PlayerLost.Remove(removed);
        });
}

// The list is swapped out before the removers run, so a nested call finds it empty and removes
// nothing twice. Clearing the flag and the manager lets a later Subscribe start over.
void StatsTracker::Unsubscribe()
{
    std::vector<std::function<void()>> removers;
    removers.swap(m_Removers);
    for (const auto& remove : removers)
        remove();
    m_Subscribed = false;
    m_Manager = nullptr;
}

void StatsTracker::OnStateChanged(int32_t state)
{
    if (state == static_cast<int32_t>(SlopeGameManager::State::Starting))
    {
        // The store closes its previous stat runs before the watches take their snapshots, so the
        // snapshots are the baseline for the run that now begins.
        GameStateStore::EndStatRuns();
        for (int32_t i = 0; watches != nullptr && i < watches->GetLength(); ++i)
            if (StatWatch* watch = (*watches)[i])
                watch->TakeSnapshot();
        currentPlayer = nullptr;
        SlopeGameManager* manager = SlopeGameManager::Live();
        // A provisional start for the first leg; OnPlayerSpawned replaces it with the player's
        // real position.
        legStart = manager != nullptr ? manager->startPosition : Vector3(0.0f, 0.0f, 0.0f);
        frozenStart = legStart;
        chainStreak = 0;
        airPlayer = nullptr;
        airborne = false;
        takeOffPosition = lastAirPosition = Vector3(0.0f, 0.0f, 0.0f);
        return;
    }
    if (state != static_cast<int32_t>(SlopeGameManager::State::Leaving))
        return;
    // Switching the player to itself records the distance of the leg still open. If the player was
    // lost earlier, currentPlayer is null and nothing is added.
    if (IsLive(currentPlayer))
        SwitchPlayer(currentPlayer);
    ZorvaEngine::Debug::Log(Str(kReportOpening));
    for (int32_t i = 0; watches != nullptr && i < watches->GetLength(); ++i)
    {
        StatWatch* watch = (*watches)[i];
        if (watch == nullptr)
            continue;
        const int32_t value = watch->GetValue();
        // Only figures that grew during the run are reported: a snapshot of 12 and a value of 15
        // print "15 (was 12)", while equal values print nothing.
        if (watch->snapshot < value)
            ZorvaEngine::Debug::Log(Str("  " + LabelOf(watch->label) + ": " + std::to_string(value) + " (was " +
                                        std::to_string(watch->snapshot) + ")"));
    }
}

void StatsTracker::OnPlayerSpawned(Player* player)
{
    if (!IsLive(player))
        return;
    // A mounted player can appear directly at spawn, without the Transformed event that otherwise
    // records the form as used.
    if (auto* mounted = dynamic_cast<PlayerSkierMounted*>(player))
        Record(StatKey::FormUsed, Utf8(mounted->GetFormKey()), 1);
    currentPlayer = player;
    legStart = PlayerPosition(player);
}

void StatsTracker::OnPlayerRemoved(Player*)
{
    if (!IsLive(currentPlayer))
        return;
    // The run distance counts from the start position; the legs begin at positions in the world.
    SlopeGameManager* manager = SlopeGameManager::Live();
    // Adding the start position turns the run distance into a world x. With a start of 5, a
    // distance of 120 and a leg begun at 65, x is 125 and 60 is recorded. Without a manager the
    // form distance comes out as 0.
    const float x = manager != nullptr ? manager->distance + manager->startPosition.x : legStart.x;
    Record(StatKey::FormDistance, FormName(currentPlayer), WholeMetres(x - legStart.x));
    if (IsFrozen(currentPlayer))
        Record(StatKey::FrozenDistance, FormName(currentPlayer), WholeMetres(x - frozenStart.x));
    // Its last leg is recorded: the run's end does not record it again.
    currentPlayer = nullptr;
}

// Closes the old player's leg at the new player's position and makes the new one current. A leg
// begun at x 10 and closed at 25.7 records 15. The old name is read before currentPlayer changes,
// since the distance belongs to the form being left.
void StatsTracker::SwitchPlayer(Player* newPlayer)
{
    if (!IsLive(newPlayer))
        return;
    const Vector3 p = PlayerPosition(newPlayer);
    if (!IsLive(currentPlayer))
        currentPlayer = nullptr;
    const std::string oldName = FormName(currentPlayer);
    // Without a current player there is no leg to record.
    if (currentPlayer != nullptr)
        Record(StatKey::FormDistance, oldName, WholeMetres(p.x - legStart.x));
    // The leg start moves only when the form name changes; a new object of the same form goes on
    // measuring from the old start. With no current player the old name is empty, so any named
    // form starts a fresh leg.
    if (FormName(newPlayer) != oldName)
        legStart = p;
    if (IsFrozen(newPlayer))
    {
        // Going from one frozen player to another keeps the first start, so the whole frozen
        // stretch is measured as one when it ends.
        if (!IsFrozen(currentPlayer))
            frozenStart = p;
    }
    else if (IsFrozen(currentPlayer))
        Record(StatKey::FrozenDistance, oldName, WholeMetres(p.x - frozenStart.x));
    currentPlayer = newPlayer;
}

void StatsTracker::OnFormReplaced(Player* oldPlayer, Player* newPlayer)
{
    const std::string oldName = FormName(oldPlayer);
    const std::string newName = FormName(newPlayer);
    Record(StatKey::FormUsed, newName, 1);
    if (oldName != PlayerConstants::kSkierFormKey)
    {
        // Leaving the skier form resets the streak to 0. After that, A to A gives 1, A to A again
        // gives 2, and A to B falls back to 1. A dismount also resets it.
        chainStreak = oldName == newName ? chainStreak + 1 : 1;
        Record(StatKey::FormChain, oldName + StatKey::ChainSeparator + newName, chainStreak);
    }
    else
        chainStreak = 0;
    SwitchPlayer(newPlayer);
}

void StatsTracker::Update()
{
    Player* p = Player::current;
    if (!IsLive(p))
    {
        // The player is gone, so the flight is closed with the last position seen in the air.
        if (airborne)
            EndAir();
        return;
    }
    if (!IsLive(airPlayer))
    {
        airPlayer = nullptr;
        if (!IsOnGround(p))
            BeginAir(p);
        return;
    }
    // A change of form splits a flight: the metres so far go to the old form, and a new flight
    // begins here if the new player is still off the ground.
    if (FormName(airPlayer) != FormName(p))
    {
        if (airborne)
            EndAir();
        if (!IsOnGround(p))
            BeginAir(p);
        return;
    }
    if (airborne)
    {
        if (IsOnGround(p))
            EndAir();
        else
            lastAirPosition = PlayerPosition(p);
    }
    else if (!IsOnGround(p))
        BeginAir(p);
}

void StatsTracker::BeginAir(Player* player)
{
    airborne = true;
    takeOffPosition = lastAirPosition = PlayerPosition(player);
    airPlayer = player;
}

// Measures to the last airborne frame, not the landing frame: take-off at 40.0 and a last position
// of 52.6 record 12. Flights under one whole metre, or backwards, are dropped. The form name must
// be read before airPlayer is cleared.
void StatsTracker::EndAir()
{
    airborne = false;
    const int32_t a = WholeMetres(lastAirPosition.x - takeOffPosition.x);
    if (a > 0)
        Record(StatKey::AirDistance, FormName(airPlayer), a);
    airPlayer = nullptr;
}

void StatsTracker::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    // m_Manager is not among the fields declared to the script host, so the collector learns of
    // this reference only here.
    tracer.Mark(m_Manager);
}

void StatsTracker::DeclareScriptMembers(scripthost::ClassBuilder<StatsTracker>& c)
{
    using T = StatsTracker;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&T::Instance>("<Instance>k__BackingField", kPrivate)
        .Field<&T::watches>("watches")
        .Field<&T::currentPlayer>("currentPlayer", kPrivate)
        .Field<&T::airPlayer>("airPlayer", kPrivate)
        .Field<&T::legStart>("legStart", kPrivate)
        .Field<&T::frozenStart>("frozenStart", kPrivate)
        .Field<&T::chainStreak>("chainStreak", kPrivate)
        .Field<&T::airborne>("airborne", kPrivate)
        .Field<&T::takeOffPosition>("takeOffPosition", kPrivate)
        .Field<&T::lastAirPosition>("lastAirPosition", kPrivate)
        .Method<&T::Awake>("Awake")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::Start>("Start")
        .Method<&T::Update>("Update")
        .Method<&T::OnDestroy>("OnDestroy")
        .Method<&T::Subscribe>("Subscribe")
        .Method<&T::OnStateChanged>("OnStateChanged")
        .Method<&T::OnPlayerSpawned>("OnPlayerSpawned")
        .Method<&T::OnPlayerRemoved>("OnPlayerRemoved")
        .Method<&T::SwitchPlayer>("SwitchPlayer")
        .Method<&T::BeginAir>("BeginAir")
        .Method<&T::EndAir>("EndAir");
}

void DeclareStatsTrackerClasses(scripthost::ModuleBuilder& m)
{
    m.Class<StatWatch>();
    m.Class<StatsTracker>();
}
