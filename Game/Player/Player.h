#pragma once
// Player: the behaviour at the root of every player character. The character the user steers is one Player
// object at a time, but the game swaps forms by despawning one object and spawning another, so the active
// one is a static (Player.current) that PlayerManager keeps. The base holds what all forms share: the motor
// it drives, the reaction to contacts and hazards, the protection timers, the trail of recent positions that
// carried layers follow, the attach points, the power-up, the upgrade item and the static events through
// which the rest of the game follows the player. Forms are subclasses that override its virtual operations.
//
// Index of the implementation:
//   Player.cpp             hooks, trail, contacts and hazards, the events
//   PlayerAttachments.cpp  attachments, carried layers, power-up, upgrade and interaction
//   PlayerForms.cpp        change of form, mounting and the loss of a carried layer
//
// The player family sits below the game flow and the slope world, which both call it; what it calls of them
// (the player manager, the game camera, sounds, attach points, the power-up, hazards and interaction
// triggers) goes through PlayerLinks, which those areas fill when their classes are registered.

#include "Game/Player/GameEvent.h"
#include "Game/World/Terrain/GeometryUtils.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>
#include <vector>

class CarriedLayer;
class CircleCollider;

// The classes of the areas above, known to the player by their script objects (PlayerLinks reaches them).
// Attach points and attachments, sound definitions and emitters, the power-up, hazards, interaction
// triggers, upgrade items and their level tables are all script behaviours or assets; the player holds them
// as such.
using AttachNodeRef = ZorvaEngine::MonoBehaviour;
using AttachmentRef = ZorvaEngine::MonoBehaviour;
using SoundRef = ZorvaEngine::Object;
using SoundEmitterRef = ZorvaEngine::MonoBehaviour;
using PowerUpRef = ZorvaEngine::MonoBehaviour;
using HazardRef = ZorvaEngine::MonoBehaviour;
using InteractionTriggerRef = ZorvaEngine::MonoBehaviour;
using UpgradeTableRef = ZorvaEngine::MonoBehaviour;
using UpgradeItemRef = ZorvaEngine::MonoBehaviour;
// The slope world's animated sprites, surface effects and speed effects that the skiing forms drive.
using SpriteRef = ZorvaEngine::MonoBehaviour;
using SurfaceEffectRef = ZorvaEngine::MonoBehaviour;
using SpeedEffectRef = ZorvaEngine::MonoBehaviour;
// The slope world's flexible body meshes (a growing mount's body).
using FlexibleBodyRef = ZorvaEngine::MonoBehaviour;
// The slope world's trail lines (the snowball's widens with the ball).
using TrailLineRef = ZorvaEngine::MonoBehaviour;

class Player : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Player, ZorvaEngine::MonoBehaviour, "", "Player")
  public:
    // The active player (role 0 of PlayerManager); null when none. A destroyed player compares equal to null
    // under the engine's object equality.
    static Player* current;
    // Every enabled player, in the order in which they were enabled.
    static std::vector<Player*> all;

    // ---- Static events (raised by the player and its forms only) ----
    static inline GameEvent<Player*, ContactInfo> GroundContact;
    static inline GameEvent<Player*, ContactInfo> BrokeThrough;
    static inline GameEvent<Player*, Player*, HazardRef*> HazardHit;
    static inline GameEvent<Player*, Player*> Transformed;
    static inline GameEvent<Player*> Mounted;
    static inline GameEvent<Player*, AttachmentRef*> AttachmentAdded;
    static inline GameEvent<Player*> AttachmentLost;
    static inline GameEvent<Player*, int32_t> PowerLevelChanged;
    static inline GameEvent<Player*> Landed;
    static inline GameEvent<Player*> CrashLanded;
    // Raised by the player forms with the player when it leaves the ground.
    static inline GameEvent<Player*> TookOff;
    static inline GameEvent<Player*> FlipCompleted;
    static inline GameEvent<Player*, Player*> FormChanged;
    static inline GameEvent<Player*, Player*> Frozen;
    static inline GameEvent<Player*> FreezeResisted;
    static inline GameEvent<Player*, Player*> BecameSnowball;
    static inline GameEvent<Player*, Player*> BecameJellyCube;
    static inline GameEvent<Player*, Player*> Dismounted;
    static inline GameEvent<Player*, float> TimedFormStarted;

    // The two class-level multipliers a multiplier item sets while it is active (1 otherwise).
    static inline float firstMultiplier = 1.0f;
    static inline float secondMultiplier = 1.0f;

    // The live values the upgrade stat reads of the current form, in the order of the stat keys; each form
    // fills its own reader (an empty one gives 0).
    static inline std::function<float(Player*)> upgradeStatReaders[5];

    // ---- Settings (serialized; prefab data supplies the references) ----
    scripthost::ManagedString* identifier = nullptr;
    scripthost::ManagedString* upgradeGroup = nullptr;
    scripthost::ArrayOf<scripthost::ManagedString*>* immuneHazardKinds = nullptr;
    ZorvaEngine::GameObject* powerUpPrefab = nullptr;
    scripthost::ArrayOf<SoundRef*>* powerUpSounds = nullptr;
    scripthost::ArrayOf<AttachNodeRef*>* attachNodes = nullptr;
    scripthost::ArrayOf<SoundRef*>* attachSounds = nullptr;
    scripthost::ArrayOf<scripthost::ManagedString*>* interactionTags = nullptr;
    scripthost::ArrayOf<Player*>* mountableForms = nullptr;
    scripthost::ArrayOf<CarriedLayer*>* startingLayers = nullptr;
    CarriedLayer* layerPrefab = nullptr;
    scripthost::ManagedString* badgeTexture = nullptr;
    CircleCollider* motor = nullptr;
    PowerUpRef* powerUp = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* trail = nullptr;
    std::vector<CarriedLayer*> carriedLayers;
    std::vector<ZorvaEngine::Object*> upgradeVisuals;
    UpgradeItemRef* upgradeItem = nullptr;
    float spawnProtectionTime = 1.0f;
    bool alwaysProtected = false;
    bool uncatchable = false;
    float powerUpSoundChance = 0.25f;
    bool refusePickupAttachments = false;
    bool interactWhileProtected = false;
    int32_t defaultPowerLevel = 0;
    float knockOffBounce = 10.0f;
    float recoveryTime = 1.0f;
    int32_t maxCarriedLayers = 1;
    float trailSpacing = 0.5f;
    float trailLength = 0.0f;
    bool discardLayersOnRestore = false;
    // Added by the game camera to its follow offset while this player is current.
    ZorvaEngine::Vector3 cameraOffset{0.0f, 0.0f, 0.0f};
    // While set the game camera uses fixedCameraOffset instead of the offset it computes.
    bool useFixedCameraOffset = false;
    ZorvaEngine::Vector3 fixedCameraOffset{0.0f, 0.0f, 0.0f};

    // ---- Runtime state ----
    float trailSpacingSquared = 0.0f;
    float protectionTimer = 0.0f;
    float cooldownTimer = 0.0f;
    bool interacting = false;
    int32_t trailHead = 0;
    int32_t trailCount = 0;
    bool caught = false;
    bool suspended = false;

    // ---- Virtual operations, in slot order ----
    virtual void DrawTrailGizmo();
    virtual void UpdateTrail();
    virtual void FixedStep();
    virtual void OnStart() {}
    virtual void OnDespawned();
    virtual void OnDisabled();
    virtual void OnEnabled();
    virtual void Initialise();
    virtual Player* ResolveReplacement(Player* replacement) { return replacement; }
    virtual bool CanInteract(InteractionTriggerRef* trigger, bool force);
    virtual void OnRestoredFromLayer() {}
    virtual AttachmentRef* TryAttach(AttachmentRef* prefab, bool fromPickup);
    virtual bool CanBeCaught();
    virtual bool ReactToHazard(HazardRef* hazard);
    virtual void OnGroundContact(ContactInfo contact);
    virtual bool FilterContact(ContactInfo contact);
    virtual bool BecomeSnowball(HazardRef* hazard) { return false; }
    virtual bool BecomeJellyCube(HazardRef* hazard) { return false; }
    virtual bool Freeze() { return false; }
    virtual void TakeHit(float speedLoss, int32_t flags) {}
    virtual void HoldPowerUp();
    virtual bool RaisePowerUp(int32_t level);
    virtual void SetPowerUpCharge(float charge);
    // The input hook: 1.0 while the screen is held, 0.0 when released (a test controller passes -1.0 for the
    // right half). Empty in the base.
    virtual void SetInput(float value) {}
    virtual float GetInput() { return 0.0f; }
    virtual bool CanReachPowerLevel(int32_t level);
    virtual int32_t GetPowerLevel();
    virtual bool IsProtected();
    virtual bool IsFast() { return false; }
    virtual SoundEmitterRef* GetSoundEmitter() { return nullptr; }
    // The camera's focus point: the last carried layer's position, else the player's own.
    virtual ZorvaEngine::Vector3 GetAnchorPosition();
    virtual CircleCollider* GetMotor() { return motor; }
    virtual scripthost::ManagedString* GetFormKey();
    // Whether a charge is being built up; false in the base (the skiing forms answer their skier's flag).
    virtual bool IsCharging() { return false; }
    // The gift hook (a gift object and whether it is taken); empty in the base.
    virtual void ReceiveGift(scripthost::ManagedObject* gift, bool taken) {}

    // ---- Guards and reactions ----
    void RequestFreeze();
    void RequestJellyCube(HazardRef* hazard);
    bool RequestSnowball(HazardRef* hazard);
    bool IsImmuneTo(HazardRef* hazard);
    void HitByHazard(HazardRef* hazard);

    // ---- Attachments ----
    AttachmentRef* AttachToNodes(AttachmentRef* prefab, bool fromPickup, scripthost::ArrayOf<AttachNodeRef*>* nodes);
    void RelocateAttachment(AttachNodeRef* node);
    bool LoseTopAttachment();
    void DropAllAttachments();
    std::vector<AttachmentRef*> CollectAttachments();
    // The attachments on the player's own attach points that count as carried: of a kind other than 1, on an
    // object active in the hierarchy.
    int32_t CountLiveAttachments();
    void ReceiveAttachments(const std::vector<AttachmentRef*>& prefabs);
    bool HasAttachmentNamed(scripthost::ManagedString* name);
    // Whether one of the player's attach points has the object's name.
    bool HasAttachNodeNamed(ZorvaEngine::Object* object);

    // ---- Carried layers ----
    std::vector<CarriedLayer*> TakeCarriedLayers();
    void AddCarriedLayers(const std::vector<CarriedLayer*>& layers);
    void DropCarriedLayers();

    // ---- Forms ----
    Player* ChangeForm(ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position, ZorvaEngine::Quaternion rotation,
                       bool grantPower, ZorvaEngine::Vector3 velocityOverride, CircleCollider* referenceMotor,
                       bool alignToGround, bool announce);
    Player* TryMount(AttachmentRef* offer, ZorvaEngine::Transform* spawnPoint);
    Player* Mount(Player* prefab, ZorvaEngine::Transform* spawnPoint);
    Player* LoseCarriedLayer();
    // Records a trail point under the recording rule (the spacing test against the newest point).
    void AddTrailPoint(ZorvaEngine::Vector3 point);

    // ---- Interaction ----
    Player* Interact(InteractionTriggerRef* trigger, bool announce);
    Player* InteractWithFirst(std::vector<AttachmentRef*>& prefabs, bool announce);

    // ---- Power-up and upgrade ----
    bool PowerUp() { return RaisePowerUp(1); }
    bool GetUpgradeFlag();
    UpgradeTableRef* GetUpgradeTable();
    float GetUpgradeValue();
    float GetUpgradeStat();
    void BindUpgrade(UpgradeItemRef* item);
    void RemoveUpgradeVisuals(UpgradeItemRef* item);

    // ---- Getters and setters ----
    static Player* get_current() { return current; }
    static void set_current(Player* value) { current = value; }
    UpgradeItemRef* get_upgradeItem() { return upgradeItem; }
    void set_upgradeItem(UpgradeItemRef* value) { upgradeItem = value; }
    PowerUpRef* get_powerUp() { return powerUp; }
    bool get_suspended() { return suspended; }
    void set_suspended(bool value) { suspended = value; }
    float get_protectionTimer() { return protectionTimer; }
    void set_protectionTimer(float value) { protectionTimer = value; }

    // ---- Engine callbacks that carry the hooks ----
    void Awake() { Initialise(); }
    void Start() { OnStart(); }
    void OnEnable() { OnEnabled(); }
    void OnDisable() { OnDisabled(); }
    void FixedUpdate() { FixedStep(); }
    void Update() { UpdateTrail(); }
    void OnDrawGizmos() { DrawTrailGizmo(); }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Player>& c);

  protected:
    bool IsActive() const;
    // Raises a gated event: only with handlers, and only for the active player.
    template <class... Args> void Announce(Player* about, GameEvent<Args...>& event, Args... args)
    {
        if (event.HasHandlers() && IsActivePlayerLinked(about))
            event.Raise(args...);
    }
    static bool IsActivePlayerLinked(Player* player);

  private:
    void CreateStartingLayers();
    void LookUpUpgradeItem();
    void LayOutCarriedLayers();
    void PlayPowerUpVoice();
    void StepNewMotor(Player* replacement);
    void ShiftCameraFrom(Player* replacement, ZorvaEngine::Vector3 anchor0);
    int32_t TrailSlots() const { return trail != nullptr ? trail->GetLength() : 0; }
};

// The player classes of the game's module.
void DeclarePlayerScriptClasses(scripthost::ModuleBuilder& m);
