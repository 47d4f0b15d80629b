/*
 * Runs a swinging door and the breakable piece that doors can carry. A door moves from closed
 * through opening to open: Open starts the swing, CheckPlayers advances it and ResetTrigger shuts
 * the leaf again. Open is reached from a player's entry in any state, but from a nearby skier only
 * while the door is closed. The old state decides which sound plays and whether the opening prefab
 * appears, so Open changes it after both. A breakable piece works alone, swapping itself through
 * the object pool when the door or the pursuing hazard calls for it.
 */
#include "Game/World/DoorTrigger.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Player/Player.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/Skier.h"
#include "Game/World/EffectSupport.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/ViewCheck.h"
#include "Game/World/WorldConstants.h"
#include "Game/World/WorldObjectSupport.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <string>
#include <vector>

using flowtext::IsLive;
using ZorvaEngine::Vector3;

// ---- BreakablePiece -----------------------------------------------------------------------------------------

void BreakablePiece::Replace()
{
    // The pose is read and the replacement spawned before the piece goes back to the pool, while
    // its transform still stands where it broke.
    ZorvaEngine::Transform* own = get_transform();
    if (IsLive(replacementPrefab))
        ObjectPool::Spawn(replacementPrefab, own->TransformPoint(localOffset), own->get_rotation());
    ObjectPool::Despawn(get_gameObject());
}

void BreakablePiece::Update()
{
    // The hazard is tested at the very point where the replacement would appear, not at the
    // piece's origin.
    const Vector3 p = get_transform()->TransformPoint(localOffset);
    PursuingHazard* hazard = PursuingHazard::Live();
    if (hazard != nullptr && ViewCheck::IsWithinViewRange(p) && hazard->Contains(p))
        Replace();
}

void BreakablePiece::OnDrawGizmos()
{
    worldobjects::DrawWireCircle(get_transform()->TransformPoint(localOffset), 0.5f, ZorvaEngine::Color::get_cyan());
}

void BreakablePiece::DeclareScriptMembers(scripthost::ClassBuilder<BreakablePiece>& c)
{
    c.Field<&BreakablePiece::replacementPrefab>("replacementPrefab")
        .Field<&BreakablePiece::localOffset>("localOffset")
        .Method<&BreakablePiece::Replace>("Replace")
        .Method<&BreakablePiece::Update>("Update")
        .Method<&BreakablePiece::OnDrawGizmos>("OnDrawGizmos");
}

// ---- DoorTrigger --------------------------------------------------------------------------------------------

void DoorTrigger::Awake()
{
    // A label already set in the data is kept; the default only fills a null one.
    if (label == nullptr)
        label = flowtext::Str(WorldConstants::kDoorLabel);
}

void DoorTrigger::Initialise()
{
    InteractiveObject::Initialise();
    if (IsLive(audioSettings))
        audioSource = audioSettings->CreateSource(get_gameObject());
    const int32_t count = extraSounds != nullptr ? extraSounds->GetLength() : 0;
    // Only the starting extra sound is random. From there Open steps through the list in order,
    // one place for each extra sound played.
    extraSoundIndex = ZorvaEngine::Random::Range(0, count);
}

void DoorTrigger::ResetTrigger()
{
    playerInside = false;
    state = kClosed;
    openTimer = 0.0f;
    // The shut pose is a fixed yaw of 180 degrees and does not depend on startAngle, from which
    // Swing turns the leaf.
    if (IsLive(door))
        door->set_localEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
}

// Sounds that are unset or have no clip are skipped here, so callers pass their fields unchecked.
void DoorTrigger::PlayOneShot(Sound* sound)
{
    if (IsLive(audioSource) && worldfx::HasClip(sound))
        audioSource->PlayOneShot(sound->clip);
}

// May be called in any state. On an opening or open door it restarts the swing from startAngle;
// while opening, neither the open nor the re-open sound plays, though an extra one still may. With
// sound off the extra index does not move either.
void DoorTrigger::Open()
{
    if (worldfx::SoundIsOn())
    {
        if (IsLive(audioSource))
            audioSource->set_loop(false);
        if (state == kClosed)
            PlayOneShot(openSound);
        else if (state == kOpen)
            PlayOneShot(reopenSound);
        const int32_t count = extraSounds != nullptr ? extraSounds->GetLength() : 0;
        // The index is wrapped twice because % keeps the sign of its left side: with 3 sounds, 7
        // becomes 1, and -1 becomes -1, then 2.
        if (ZorvaEngine::Random::get_value() <= extraSoundChance && count > 0)
        {
            // The index may come from data beyond the array; it is taken modulo the length before use.
            extraSoundIndex = ((extraSoundIndex % count) + count) % count;
            PlayOneShot((*extraSounds)[extraSoundIndex]);
            extraSoundIndex = (extraSoundIndex + 1) % count;
        }
    }
    // The prefab belongs to the first opening only, so this test has to run before the state
    // changes below.
    if (state == kClosed)
        HierarchyUtils::InstantiateAttached(openPrefab, get_transform(), false, true);
    state = kOpening;
    openTimer = 0.0f;
}

void DoorTrigger::OnPlayerEnter(Player* player)
{
    Open();
    // The power-up comes before the mount check, so a mounted player gets it even when the door is
    // about to break.
    if (powerUpOnEntry && dynamic_cast<PlayerSkierBellyslide*>(player) == nullptr)
        player->RaisePowerUp(2);
    // Asked before a breaking hit, which may put another form in the player's place.
    const bool announce = Entered.HasHandlers() && PlayerManager::IsActivePlayer(player);
    if (dynamic_cast<PlayerSkierMounted*>(player) != nullptr && breakingMounts != nullptr)
    {
        // Form keys are compared as UTF-8 text, because equal keys may be different string
        // objects.
        const std::string key = flowtext::Utf8(player->GetFormKey());
        for (int32_t i = 0; i < breakingMounts->GetLength(); ++i)
            if ((*breakingMounts)[i] != nullptr && flowtext::Utf8((*breakingMounts)[i]) == key)
            {
                player->TakeHit(0.0f, 0);
                if (IsLive(breakablePiece))
                    breakablePiece->Replace();
                // One match is enough; a key listed twice must not cause a second hit.
                break;
            }
    }
    // Handlers are checked again because the hit may have removed the last one since the first
    // check.
    if (announce && Entered.HasHandlers())
        Entered.Raise(player, this);
}

void DoorTrigger::CheckPlayers()
{
    // The base check goes first, so the state tested below already includes any change it made.
    InteractiveObject::CheckPlayers();
    if (state == kClosed)
        OpenForNearbySkier();
    else if (state == kOpening)
        Swing();
}

void DoorTrigger::Swing()
{
    openTimer += ZorvaEngine::Time::get_deltaTime();
    // With the default -45 to 0 degrees over 0.5 seconds, the leaf stands at -22.5 after 0.25
    // seconds.
    if (openTimer <= openDuration)
    {
        if (IsLive(door))
            door->set_localEulerAngles(
                Vector3(0.0f, ZorvaEngine::Mathf::Lerp(startAngle, openAngle, openTimer / openDuration), 0.0f));
        return;
    }
    // The last step inside the duration usually falls short of the end, so the final angle is set
    // exactly.
    if (IsLive(door))
        door->set_localEulerAngles(Vector3(0.0f, openAngle, 0.0f));
    state = kOpen;
}

void DoorTrigger::OpenForNearbySkier()
{
    const Vector3 at = get_transform()->get_position();
    // A copy: opening the door may enable or disable skiers.
    for (Skier* skier : std::vector<Skier*>(Skier::GetAll()))
    {
        // Skiers without a live motor, or whose motor has a worldIndex other than 0, cannot open
        // the door.
        CircleCollider* motor = IsLive(skier) ? skier->GetMotor() : nullptr;
        if (!IsLive(motor) || motor->worldIndex != 0)
            continue;
        const Vector3 p = worldobjects::PositionOf(motor);
        const float dx = at.x - p.x;
        const float dy = at.y - p.y;
        // Compares squared distance in the x-y plane with the sum of the two squared radii: with 9
        // and 16 the door opens at less than 5 units. The skier must also be near the view.
        if (dx * dx + dy * dy < radiusSquared + motor->radiusSquared && ViewCheck::IsWithinViewRange(p))
        {
            Open();
            // One skier is enough; after Open the door is no longer closed.
            return;
        }
    }
}

void DoorTrigger::DeclareScriptMembers(scripthost::ClassBuilder<DoorTrigger>& c)
{
    using T = DoorTrigger;
    // The fields marked private hold run-time state that the door sets for itself.
    c.Field<&T::label>("label")
        .Field<&T::door>("door")
        .Field<&T::audioSettings>("audioSettings")
        .Field<&T::openSound>("openSound")
        .Field<&T::reopenSound>("reopenSound")
        .Field<&T::extraSounds>("extraSounds")
        .Field<&T::openPrefab>("openPrefab")
        .Field<&T::breakingMounts>("breakingMounts")
        .Field<&T::breakablePiece>("breakablePiece")
        .Field<&T::audioSource>("audioSource", scripthost::kFieldPrivate)
        .Field<&T::startAngle>("startAngle")
        .Field<&T::openAngle>("openAngle")
        .Field<&T::openDuration>("openDuration")
        .Field<&T::extraSoundChance>("extraSoundChance")
        .Field<&T::powerUpOnEntry>("powerUpOnEntry")
        .Field<&T::state>("state", scripthost::kFieldPrivate)
        .Field<&T::openTimer>("openTimer", scripthost::kFieldPrivate)
        .Field<&T::extraSoundIndex>("extraSoundIndex", scripthost::kFieldPrivate)
        .Method<&T::Open>("Open")
        .Method<&T::Awake>("Awake");
}

void DeclareDoorTriggerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<BreakablePiece>();
    m.Class<DoorTrigger>();
}
