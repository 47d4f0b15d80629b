#pragma once
// PlayerSkierMounted: the skiing form of a rider on a mount. One prefab shows both, the mount with a sprite of
// its own. A mount may be limited in time and in jumps; it ends when its time runs out, when the pursuing
// hazard gets too far ahead, when it is pushed backwards too fast or when a hit knocks the rider off. The
// dismount replaces this form by the rider alone (the rider prefab, launched forward and unrotated), leaves the
// mount's remains or plays a dismount sound, hands the attachments to the rider and raises Player.Dismounted.
// A spent mount (its last allowed jump) plays its expiry warning and ends when the warning has played.

#include "Game/Player/PlayerSkier.h"
#include "Game/World/Terrain/GameEvent.h"

#include <cstdint>

class PlayerSkierMounted : public PlayerSkier
{
    ZORVA_SCRIPT_CLASS(PlayerSkierMounted, PlayerSkier, "", "PlayerSkierMounted")
  public:
    // Raised with the form when its last allowed jump is used.
    static inline GameEvent<PlayerSkierMounted*> MountSpent;

    // ---- Settings (serialized, in order after the PlayerSkier's) ----
    scripthost::ManagedString* formKey = nullptr;
    // The form of the rider alone, spawned at the dismount.
    ZorvaEngine::GameObject* riderPrefab = nullptr;
    // What is left of the mount (at the dismount, after a jelly change, when cargo is left over).
    ZorvaEngine::GameObject* mountRemainsPrefab = nullptr;
    SpriteRef* mountSprite = nullptr;
    // Played once when the remaining time is no longer than its clip.
    SoundRef* expiryWarningSound = nullptr;
    SoundRef* dismountSound = nullptr;
    // One plays on each counted jump, chosen by the share of jumps used.
    scripthost::ArrayOf<SoundRef*>* jumpSounds = nullptr;
    ZorvaEngine::GameObject* dismountEffectPrefab = nullptr;
    // Handed to the next form when this form turns into another.
    scripthost::ArrayOf<AttachmentRef*>* cargo = nullptr;
    int32_t riderPowerLevel = 0;    // given to the rider at the dismount; 0 or less: none
    float mountDuration = -1.0f;    // seconds; 0 or less: unlimited
    int32_t maxJumps = -1;          // less than 1: unlimited
    float maxBackwardSpeed = -1.0f; // dismount when velocity x < -this; negative: never
    bool dismountSoundInsteadOfRemains = false;
    float dismountForwardSpeed = 0.0f;   // along the body's right axis, added to the rider's velocity
    float hazardDismountDistance = 0.0f; // dismount when the pursuing hazard is this far ahead in x; 0: off
    // ---- State ----
    float mountTimeLeft = 0.0f;
    int32_t jumpsLeft = 0;
    bool warningPlayed = false;
    // Set once the refusal of a dismount without a rider has been logged.
    bool missingRiderLogged = false;

    // Replaces this form by the rider alone and answers the rider. Without a rider prefab the dismount is
    // refused (logged once) and this form is answered.
    virtual Player* Dismount(bool keepAttachmentsAsMount, bool keepBetterLevel);

    float GetMountTimeLeft() { return mountTimeLeft; }
    // Hit mode 2's hits left.
    float GetHitsLeft() { return static_cast<float>(maxHits - hitsTaken); }
    float GetJumpsLeft() { return static_cast<float>(jumpsLeft); }

    // ---- Overrides ----
    void ResetFormState() override;
    void OnEnabled() override;
    void FixedStep() override;
    void OnJump() override;
    void SlowDown(float speedLoss) override;
    void OnHardLanding() override;
    bool PlayAnimation(scripthost::ManagedString* clip, bool restart) override;
    bool BecomeJellyCube(HazardRef* hazard) override;
    scripthost::ManagedString* GetFormKey() override;
    Player* ResolveReplacement(Player* replacement) override;
    void OnRestoredFromLayer() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierMounted>& c);

  protected:
    // The remains at this form's place and rotation; their motor (when they have one) gets the velocity.
    void SpawnRemains(ZorvaEngine::Vector3 position, ZorvaEngine::Quaternion rotation, ZorvaEngine::Vector3 velocity);

  private:
    void CountJump();
    void PlayWarning();
};

// The mounted forms' classes and their upgrade stat readers.
void DeclareMountedScriptClasses(scripthost::ModuleBuilder& m);
