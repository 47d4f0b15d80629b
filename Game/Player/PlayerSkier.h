#pragma once
// PlayerSkier: the base of every player form that rides the slope on skis (the plain skier, the belly slide,
// the frozen skier, the mounted skier and the timed-emote skier). Its Skier component takes the touch as jump
// input; on top of it the form plays the body's clips, turns bad landings into crashes, counts flips, pushes a
// slow skier along, absorbs hits (with attachments, carried layers or a hit counter) and changes into other
// forms: frozen, jelly cube, snowball, wipeout, knocked, flip reward, air trick and a timed change. A change
// despawns this object through the object pool and spawns the next form's prefab in its place, handing over
// velocity and attachments explicitly.
//
// Index of the implementation:
//   PlayerSkier.cpp       hooks, the fixed step, landing rules, hits, the hit tint, clips
//   PlayerSkierForms.cpp  the changes into other forms

#include "Game/Player/Player.h"

#include <cstdint>
#include <string>
#include <vector>

class Skier;
class SpawnSetSwap;

// PlayerSkier/MotionState: the skiing state of one enable, handed on to an air-trick form.
class PlayerSkierMotionState : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(PlayerSkierMotionState, scripthost::ManagedObject, "", "PlayerSkier/MotionState")
  public:
    // Made empty with the record; the skiing forms keep nothing in it.
    scripthost::ArrayOf<scripthost::ManagedObject*>* entries = nullptr;
    float airTime = 0.0f;    // seconds since take-off
    float groundTime = 0.0f; // seconds since landing
    float speedBlend = 0.0f; // 0 to speedEffectRampTime
    bool grounded = true;    // the previous step's state
    bool flipArmed = false;  // the body passed upside down during this jump

    static PlayerSkierMotionState* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierMotionState>& c);
};

class PlayerSkier : public Player
{
    ZORVA_SCRIPT_CLASS(PlayerSkier, Player, "", "PlayerSkier")
  public:
    // How a hit with the absorbable flag is absorbed.
    enum class HitMode : int32_t
    {
        LoseLayer = 0,
        LoseAllAttachments = 1,
        CountHits = 2,
        None = 3,
    };
    // TakeHit's flags.
    static constexpr int32_t kHitAbsorbable = 1;
    static constexpr int32_t kHitIgnoresProtection = 2;
    static constexpr int32_t kHitMayWipeOut = 4;

    // Scales of every skier that uses form multipliers: the ground stick and the righting rate. 1 unless a
    // slope component changes them for a while.
    static inline float skiTuningScale = 1.0f;
    static inline float skiFrictionScale = 1.0f;

    // ---- Settings (serialized, in order after the Player's) ----
    SpriteRef* bodySprite = nullptr;
    // Whose renderers' material alpha shows the counted hits.
    scripthost::ArrayOf<ZorvaEngine::Component*>* tintRenderers = nullptr;
    ZorvaEngine::GameObject* speedEffectPrefab = nullptr;
    // A bar whose local x scale follows the jump charge (its prefab's scale at full charge).
    ZorvaEngine::GameObject* chargeMeterPrefab = nullptr;
    ZorvaEngine::GameObject* graceSparklePrefab = nullptr;
    ZorvaEngine::GameObject* knockedFormPrefab = nullptr;
    ZorvaEngine::GameObject* knockEffectPrefab = nullptr;
    scripthost::ArrayOf<SoundRef*>* hitSounds = nullptr;
    ZorvaEngine::GameObject* crashEffectPrefab = nullptr;
    ZorvaEngine::GameObject* wipeoutFormPrefab = nullptr;
    scripthost::ArrayOf<SoundRef*>* wipeoutSounds = nullptr;
    ZorvaEngine::GameObject* flipFormPrefab = nullptr;
    ZorvaEngine::GameObject* timedFormPrefab = nullptr;
    ZorvaEngine::GameObject* frozenFormPrefab = nullptr;
    ZorvaEngine::GameObject* jellyCubePrefab = nullptr;
    ZorvaEngine::GameObject* jellyDebrisPrefab = nullptr;
    ZorvaEngine::GameObject* airTrickFormPrefab = nullptr;
    ZorvaEngine::GameObject* snowballFormPrefab = nullptr;
    scripthost::ArrayOf<SpawnSetSwap*>* spawnSetSwaps = nullptr;
    // ---- State ----
    Skier* skier = nullptr;
    SoundEmitterRef* soundEmitter = nullptr;
    SpeedEffectRef* speedEffect = nullptr;
    ZorvaEngine::GameObject* chargeMeter = nullptr;
    ZorvaEngine::ParticleEmitter* graceSparkle = nullptr;
    PlayerSkierMotionState* motionState = nullptr;
    // ---- Settings ----
    HitMode hitMode = HitMode::LoseLayer;
    bool preferLosingAttachment = false;
    int32_t maxHits = 0;               // CountHits: the counted hit with this number is no longer absorbed
    float hitChance = 1.0f;            // CountHits: chance that a hit counts
    int32_t hitsTaken = 0;             // state
    float speedEffectRampTime = 0.25f; // seconds
    float sparkleGraceThreshold = 0.5f;
    float groundPushSpeedLimit = 20.0f;
    float groundPush = 0.0f; // m/s added per fixed step on the ground; 0: off
    float airPushSpeedLimit = 20.0f;
    float airPush = 0.0f;
    bool announceKnockedForm = true;
    float knockSpeedBonus = 0.0f;
    float knockDeflectionAngle = 30.0f; // degrees about the view axis
    float crashAngle = 135.0f;          // degrees between the contact normal and the body's up
    float crashImpactSpeed = 20.0f;     // m/s into the surface
    float crashSpeedLoss = 20.0f;
    bool knockOnlyWhenAbsorbable = false;
    float headFirstAngle = 150.0f;
    float headFirstImpactSpeed = 20.0f;
    float airTrickMinAngle = 160.0f;
    float timedFormDelay = 0.0f; // seconds after enable; 0: never
    bool dropAttachmentsWhenFrozen = false;
    float hardLandingSpeed = 10.0f;
    int32_t flipCount = 0;                                   // state
    float timedFormRemaining = 0.0f;                         // state
    ZorvaEngine::Vector3 chargeMeterScale{1.0f, 1.0f, 1.0f}; // state: the meter's scale at full charge

    // ---- Virtual operations, in slot order after the Player's ----
    // Also what the game's upgrade and respawn code calls to re-arm a form (hits, tint, physics, timed form).
    virtual void ResetFormState();
    virtual void GroundedStep();
    virtual void AirborneStep();
    virtual void OnTimedFormElapsed();
    virtual void BecomeFlipForm();
    virtual bool BecomeWipeoutForm();
    virtual bool BecomeKnockedForm(float speedLoss, int32_t flags);
    virtual void OnHardLanding() {}
    virtual void SlowDown(float speedLoss);
    virtual bool PlayAnimation(scripthost::ManagedString* clip, bool restart);
    virtual void OnJump();

    // ---- Player overrides ----
    void FixedStep() override;
    void OnStart() override;
    void OnDespawned() override;
    void OnEnabled() override;
    void Initialise() override;
    void OnGroundContact(ContactInfo contact) override;
    bool BecomeSnowball(HazardRef* hazard) override;
    bool BecomeJellyCube(HazardRef* hazard) override;
    bool Freeze() override;
    void TakeHit(float speedLoss, int32_t flags) override;
    void SetInput(float value) override;
    float GetInput() override;
    bool IsFast() override;
    bool IsCharging() override;
    SoundEmitterRef* GetSoundEmitter() override { return soundEmitter; }
    scripthost::ManagedString* GetFormKey() override;

    // ---- Accessors ----
    Skier* GetSkier() { return skier; }
    SpeedEffectRef* GetSpeedEffect() { return speedEffect; }
    float GetTimedFormRemaining() { return timedFormRemaining; }
    // The body sprite's running clip (empty without a sprite).
    std::string CurrentClip();
    // PlayAnimation with a fixed clip name.
    bool PlayClip(const char* clip, bool restart);

    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkier>& c);

  protected:
    // The shared steps of a change of form: despawns this object, spawns the prefab in its place through the
    // player manager, gives the new form's motor the velocity and hands over the attachments (when given).
    Player* ReplaceWith(ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                        ZorvaEngine::Quaternion rotation, ZorvaEngine::Vector3 velocity,
                        const std::vector<AttachmentRef*>* attachments);
    // The rotation about the view axis that stands on the motor's ground-contact normal.
    ZorvaEngine::Quaternion ContactRotation();
    // Looks along the view axis with up at right angles to the direction: (-d.y, d.x, 0).
    static ZorvaEngine::Quaternion RotationForDirection(ZorvaEngine::Vector3 direction);
    ZorvaEngine::Vector3 Velocity();
    void RefreshHitTint();
    // Whether the component is enabled on an active object (a form only changes while it is).
    bool IsLiveForm();
    // Whether the prefab can replace this form: set, and not this very object.
    bool CanChangeInto(ZorvaEngine::GameObject* prefab);
    // The clips of the forms that drive their sprite directly.
    void PlayBodyClip(const char* clip, bool restart);
    void QueueBodyClip(const char* clip);

  private:
    bool AbsorbHit();
    void SpawnCrashEffect(ZorvaEngine::Vector3 normal);
    void UpdateDisplays();
};

// The player classes of the skiing forms, and their statics emptied for tests.
void DeclareSkiingScriptClasses(scripthost::ModuleBuilder& m);
void ResetSkiingStaticsForTests();
