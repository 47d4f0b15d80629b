#pragma once
// PlayerLinks: what the player family calls of the areas above it. The game flow (player manager, game-state
// manager, game camera, sounds, attach points, the item store), the slope world (the power-up, hazards and
// interaction triggers) and the front end's widgets (upgrade level tables) sit above the player and call it,
// so the player reaches them through this table, which each area fills when its classes are registered with
// the game's module (production start-up and every test that registers the module alike). An entry left
// empty answers as if its service were absent: no registration, no camera, no sound, no attach point, no
// power-up, no upgrade item or table.

#include "Game/Player/Player.h"
#include "Runtime/ScriptInterface/AudioAPI.h"

#include <cstdint>
#include <functional>

// What the player reads of an attachment.
struct AttachmentData
{
    scripthost::ManagedString* name = nullptr;
    int32_t kind = 0;
    SoundRef* pickupSound = nullptr;
    SoundRef* voiceSound = nullptr;
    SoundRef* knockOffSound = nullptr;
    ZorvaEngine::GameObject* knockOffEffect = nullptr;
    ZorvaEngine::GameObject* detachEffect = nullptr;
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* mountForms = nullptr;
    SoundRef* mountSound = nullptr;
};

// What the player reads of a hazard.
struct HazardData
{
    scripthost::ManagedString* kind = nullptr;
    float speedLoss = 0.0f;
};

// What the player reads of an upgrade level table.
struct UpgradeTableData
{
    // The form the table is made for.
    Player* forPlayer = nullptr;
    bool flag = false;
    int32_t columnIndex = 0;
    float defaultValue = 0.0f;
    int32_t levelCount = 0;
};

// An entry of a level row: a component name, a field path and a value.
struct UpgradeTableEntry
{
    scripthost::ManagedString* componentName = nullptr;
    scripthost::ManagedString* fieldPath = nullptr;
    float value = 0.0f;
};

struct PlayerLinks
{
    using GameObject = ZorvaEngine::GameObject;
    using Transform = ZorvaEngine::Transform;
    using Vector3 = ZorvaEngine::Vector3;
    using Quaternion = ZorvaEngine::Quaternion;

    // ---- Player manager (role 0 is the active player; 2 means not registered) ----
    std::function<int32_t(Player*)> getPlayerType;
    std::function<Player*(int32_t)> getPlayer;
    // Logs an error for an unregistered player; whether it is Player.current.
    std::function<bool(Player*)> isActivePlayer;
    // Spawns the prefab through the object pool and moves the old player's registration to the new one.
    std::function<Player*(Player*, GameObject*, Vector3, Quaternion)> spawnReplacement;

    // ---- Game-state manager and camera ----
    std::function<void(Player*)> playerCaught;
    // Subtracts the vector from the game camera's follow offset.
    std::function<void(Vector3)> shiftCamera;
    // The flow's attached instantiation (mode 1: at the prefab's local offset in the parent's frame).
    std::function<GameObject*(GameObject*, Transform*, bool parentIt, bool pooled, int32_t mode)> instantiateAttached;

    // ---- Sounds ----
    std::function<void(SoundRef*)> playSound;
    std::function<bool()> isSoundOn;
    std::function<ZorvaEngine::AudioClip*(SoundRef*)> clipOf;
    // A random entry of the array on the emitter (unless it plays).
    std::function<void(SoundEmitterRef*, scripthost::ManagedArray*)> emitterPlay;
    std::function<void(SoundEmitterRef*, SoundRef*, bool allowOverlap)> emitterPlayClip;

    // ---- Attach points and attachments ----
    std::function<bool(AttachNodeRef*, AttachmentRef*)> nodeCanAttach;
    std::function<void(AttachNodeRef*, AttachmentRef*)> nodeAttach;
    std::function<void(AttachNodeRef*)> nodeDetach;
    // Back to the pool without effect; answers the prefab.
    std::function<AttachmentRef*(AttachNodeRef*)> nodeTakeOff;
    std::function<AttachmentRef*(AttachNodeRef*)> nodeAttached;
    std::function<AttachmentRef*(AttachNodeRef*)> nodePrefab;
    std::function<AttachmentData(AttachmentRef*)> attachmentData;
    std::function<void(AttachmentRef*, Transform*)> spawnDetachEffect;

    // ---- Item store: the sub-items of the upgrade category (none without a store) ----
    std::function<scripthost::ManagedArray*()> upgradeCandidates;
    // ---- Upgrade items ----
    // Binds the upgrade to the player when it is made for the player's upgrade group; whether it did.
    std::function<bool(UpgradeItemRef*, Player*)> upgradeItemApply;
    std::function<UpgradeTableRef*(UpgradeItemRef*)> upgradeItemTable;
    // The purchased level (0 before any purchase).
    std::function<int32_t(UpgradeItemRef*)> upgradeItemLevel;
    // ---- Upgrade level tables ----
    std::function<UpgradeTableData(UpgradeTableRef*)> upgradeTableData;
    // False outside the table.
    std::function<bool(UpgradeTableRef*, int32_t row, int32_t column, UpgradeTableEntry&)> upgradeTableEntry;
    // Makes the item the table's owner and applies the table to the game object.
    std::function<void(UpgradeTableRef*, ZorvaEngine::MonoBehaviour* item, GameObject*)> upgradeTableApply;

    // ---- Power-up ----
    std::function<PowerUpRef*(GameObject*)> findPowerUp;
    std::function<void(PowerUpRef*, CircleCollider*)> powerUpSetMotor;
    std::function<bool(PowerUpRef*)> powerUpIsActive;
    std::function<int32_t(PowerUpRef*)> powerUpLevel;
    std::function<bool(PowerUpRef*, int32_t)> powerUpCanReach;
    std::function<void(PowerUpRef*, float)> powerUpSetCharge;
    std::function<void(PowerUpRef*)> powerUpMarkCountdown;
    std::function<bool(PowerUpRef*, int32_t)> powerUpRequestLevel;

    // ---- Hazards and interaction triggers ----
    std::function<HazardRef*(GameObject*)> findHazard;
    std::function<HazardData(HazardRef*)> hazardData;
    std::function<void(HazardRef*, Player*)> hazardHit;
    std::function<InteractionTriggerRef*(GameObject*)> findTrigger;
    std::function<bool(InteractionTriggerRef*, Player*)> triggerAccepts;
    std::function<bool(InteractionTriggerRef*)> triggerAvailableWhileProtected;
    std::function<scripthost::ManagedString*(InteractionTriggerRef*)> triggerLabel;
    std::function<Player*(InteractionTriggerRef*, Player*, bool announce)> triggerBegin;
};

PlayerLinks& GetPlayerLinks();
