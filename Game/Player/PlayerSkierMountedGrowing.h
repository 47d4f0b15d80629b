#pragma once
// PlayerSkierMountedGrowing: a mounted form whose mount has a flexible body that grows with the attachments
// the player carries. Whenever the number of live attachments changes the body's length is tweened to the
// length of that count and the motor's speed bonus is set from the bonus steps; the form takes no more
// attachments than maxAttachments. The body follows the grounded and airborne steps; on one course theme the
// form idles with an alternative clip. Despawned, it restarts the chasing creatures' shared speed ramp.

#include "Game/Player/PlayerSkierMounted.h"

#include <cstdint>

class AbstractGoTween;

class PlayerSkierMountedGrowing : public PlayerSkierMounted
{
    ZORVA_SCRIPT_CLASS(PlayerSkierMountedGrowing, PlayerSkierMounted, "", "PlayerSkierMountedGrowing")
  public:
    // The tween's length over which the body reaches a new length, in seconds.
    static constexpr float kLengthTweenTime = 0.5f;

    // ---- Settings (serialized, in order after the PlayerSkierMounted's) ----
    FlexibleBodyRef* body = nullptr;
    // Summed into the motor's speed bonus: the first n + 1 steps for n live attachments.
    scripthost::ArrayOf<float>* speedBonusSteps = nullptr;
    // The body's length for each number of live attachments.
    scripthost::ArrayOf<float>* bodyLengths = nullptr;
    scripthost::ManagedString* idleClip = nullptr;
    // ---- State ----
    AbstractGoTween* lengthTween = nullptr;
    // ---- Settings ----
    int32_t maxAttachments = 1;

    // The body's length and the speed bonus for the live attachments (only while enabled and not suspended).
    void Refresh();

    // ---- Overrides ----
    void Initialise() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDespawned() override;
    AttachmentRef* TryAttach(AttachmentRef* prefab, bool fromPickup) override;
    bool PlayAnimation(scripthost::ManagedString* clip, bool restart) override;
    void GroundedStep() override;
    void AirborneStep() override;
    void FixedStep() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerSkierMountedGrowing>& c);

  private:
    void StopLengthTween();
    float BonusOfSteps(int32_t count);
    void AddRefreshHandlers();
    void RemoveRefreshHandlers();

    uint64_t m_TransformedToken = 0;
    uint64_t m_FormChangedToken = 0;
    uint64_t m_AttachmentAddedToken = 0;
    uint64_t m_AttachmentLostToken = 0;
};
