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
#include <string>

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

// What a skier reads of a surface effect prefab.
struct SurfaceEffectData
{
    int32_t surfaceType = 0;
    // 1: instantiated at the prefab's own local offset, otherwise at the owner's origin.
    int32_t attachMode = 0;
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
    // A random entry of the array on the emitter; unless forced, nothing while the emitter's source plays.
    std::function<void(SoundEmitterRef*, scripthost::ManagedArray*, bool force)> emitterPlay;
    std::function<void(SoundEmitterRef*, SoundRef*, bool allowOverlap)> emitterPlayClip;
    // The clip once over what the emitter's source plays.
    std::function<void(SoundEmitterRef*, SoundRef*, bool allowOverlap)> emitterPlayOneShot;
    std::function<SoundEmitterRef*(GameObject*)> findSoundEmitter;
    // A random entry of the array through the sound manager.
    std::function<void(scripthost::ManagedArray*)> playRandomSound;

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
    // The object whose jump speeds the levels raise (a skier).
    std::function<void(PowerUpRef*, ZorvaEngine::MonoBehaviour*)> powerUpSetConfig;

    // ---- Animated sprites (the skiing forms' bodies, carried layers and attachments) ----
    // The object's own sprite, else the first in its children.
    std::function<SpriteRef*(GameObject*)> findSprite;
    // Whether the sprite has the clip; without restart a running clip goes on.
    std::function<bool(SpriteRef*, scripthost::ManagedString*, bool restart)> spritePlay;
    // The running clip's name, or the empty text.
    std::function<scripthost::ManagedString*(SpriteRef*)> spriteClip;
    // The clip that follows when the running one ends.
    std::function<void(SpriteRef*, scripthost::ManagedString*)> spriteQueue;
    // The clip the sprite plays by itself.
    std::function<void(SpriteRef*, scripthost::ManagedString*)> spriteSetDefault;

    // ---- Flexible bodies (the growing mount's) ----
    std::function<void(FlexibleBodyRef*, float)> bodySetLength;
    std::function<void(FlexibleBodyRef*)> bodyGroundedUpdate;
    std::function<void(FlexibleBodyRef*)> bodyAirborneUpdate;

    // ---- Themes: the engine object name of the selected theme item (empty without the game-state manager or
    // without a selected theme) ----
    std::function<std::string()> currentThemeName;

    // ---- Surface effects ----
    std::function<SurfaceEffectRef*(GameObject*)> findSurfaceEffect;
    std::function<SurfaceEffectData(SurfaceEffectRef*)> surfaceEffectData;
    std::function<bool(SurfaceEffectRef*)> effectIsEmitting;
    std::function<void(SurfaceEffectRef*, bool)> effectSetEmitting;
    std::function<void(SurfaceEffectRef*, Vector3)> effectSetPosition;
    // 0 to 1.
    std::function<void(SurfaceEffectRef*, float)> effectSetIntensity;
    std::function<void(SurfaceEffectRef*)> effectPlayLanding;
    std::function<void(SurfaceEffectRef*, float impactSpeed)> effectPlayImpact;

    // ---- Speed effect ----
    std::function<SpeedEffectRef*(GameObject*)> findSpeedEffect;
    // 0 to 1; 0 or less hides it.
    std::function<void(SpeedEffectRef*, float)> speedEffectSetStrength;
    std::function<void(SpeedEffectRef*)> speedEffectBurst;

    // ---- Trail lines: the start width ----
    std::function<float(TrailLineRef*)> trailWidth;
    std::function<void(TrailLineRef*, float)> trailSetWidth;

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
