#pragma once
// The stunt detectors that follow a sequence of events or frames: flips counted until the landing, an object
// ridden and left at speed, an object leapt from, pickups collected close together, a charge held long enough
// and a close escape from the pursuing hazard. Their records and rules for entries and mount descriptors are
// those of the single-event detectors.

#include "Game/Progress/Stunts/StuntTracker.h"
#include "Game/World/Terrain/GeometryUtils.h"

#include <cstdint>

class Collectable;
class LineCollider;
class Skier;

// ---- Records ----

// Stunt_FlipCombo/Entry.
class StuntFlipComboEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntFlipComboEntry, scripthost::ManagedObject, "", "Stunt_FlipCombo/Entry")
  public:
    scripthost::ManagedString* mountName = nullptr;
    // Key i names a combo of i + 1 flips; longer combos use the format with the fallback key's text.
    scripthost::ArrayOf<scripthost::ManagedString*>* countNameKeys = nullptr;
    scripthost::ManagedString* fallbackNameKey = nullptr;
    float pointsPerFlip = 50.0f;
    static StuntFlipComboEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntFlipComboEntry>& c);
};

// Stunt_ObjectRide/MountDescriptor and Stunt_ObjectLeap/MountDescriptor.
class StuntRideMountDescriptor : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntRideMountDescriptor, scripthost::ManagedObject, "", "Stunt_ObjectRide/MountDescriptor")
  public:
    scripthost::ManagedString* mountName = nullptr;
    scripthost::ManagedString* nameKey = nullptr;
    float points = 50.0f;
    static StuntRideMountDescriptor* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntRideMountDescriptor>& c);
};

class StuntRideEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntRideEntry, scripthost::ManagedObject, "", "Stunt_ObjectRide/Entry")
  public:
    scripthost::ManagedString* objectName = nullptr;
    scripthost::ArrayOf<StuntRideMountDescriptor*>* mountDescriptors = nullptr;
    StuntRideMountDescriptor* defaultDescriptor = nullptr;
    float minimumSpeed = 20.0f;
    static StuntRideEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntRideEntry>& c);
};

class StuntLeapMountDescriptor : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntLeapMountDescriptor, scripthost::ManagedObject, "", "Stunt_ObjectLeap/MountDescriptor")
  public:
    // A mount name, or a skier's variant name.
    scripthost::ManagedString* matchName = nullptr;
    scripthost::ManagedString* nameKey = nullptr;
    float points = 50.0f;
    static StuntLeapMountDescriptor* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntLeapMountDescriptor>& c);
};

class StuntLeapEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntLeapEntry, scripthost::ManagedObject, "", "Stunt_ObjectLeap/Entry")
  public:
    scripthost::ManagedString* objectName = nullptr;
    scripthost::ArrayOf<StuntLeapMountDescriptor*>* descriptors = nullptr;
    StuntLeapMountDescriptor* defaultDescriptor = nullptr;
    float minimumSpeed = 20.0f;
    // Whether leaving the object by a take-off counts (touching another object always does).
    bool countsOnTakeOff = true;
    static StuntLeapEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntLeapEntry>& c);
};

// Stunt_CollectChain/Entry.
class StuntCollectChainEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntCollectChainEntry, scripthost::ManagedObject, "", "Stunt_CollectChain/Entry")
  public:
    scripthost::ManagedString* collectableName = nullptr;
    scripthost::ManagedString* nameKey = nullptr;
    float points = 50.0f;
    static StuntCollectChainEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntCollectChainEntry>& c);
};

// Stunt_ChargePower/Level and Stunt_ChargePower/Entry (levels indexed by the player's power level).
class StuntChargeLevel : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntChargeLevel, scripthost::ManagedObject, "", "Stunt_ChargePower/Level")
  public:
    scripthost::ManagedString* nameKey = nullptr;
    float duration = 3.0f; // seconds of charging
    float points = 200.0f;
    static StuntChargeLevel* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntChargeLevel>& c);
};

class StuntChargeEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntChargeEntry, scripthost::ManagedObject, "", "Stunt_ChargePower/Entry")
  public:
    scripthost::ManagedString* mountName = nullptr;
    scripthost::ArrayOf<StuntChargeLevel*>* levels = nullptr;
    static StuntChargeEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntChargeEntry>& c);
};

// ---- Detectors ----

// Flips counted until the landing (or a change of form), scored as one stunt that raises the multiplier by a
// step per flip and asks for power level 1, 2 or 3.
class Stunt_FlipCombo : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_FlipCombo, StuntDetector, "", "Stunt_FlipCombo")
  public:
    // (player, flips) after the combo scored.
    static inline GameEvent<Player*, int32_t> Scored;
    // A landing without flips, or a skier knocked into another form.
    static inline GameEvent<Player*> Broken;

    scripthost::ArrayOf<StuntFlipComboEntry*>* entries = nullptr;
    StuntFlipComboEntry* defaultEntry = nullptr;
    int32_t flipCount = 0;

    void Count(Player* player);
    void Complete(Player* player);
    void Break(Player* player);
    void ResetState() override { flipCount = 0; }
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_FlipCombo>& c);

  private:
    GameEvent<Player*>::Token m_Flip = 0;
    GameEvent<Player*>::Token m_Landed = 0;
    GameEvent<Player*, Player*>::Token m_Transformed = 0;
    GameEvent<Player*, Player*>::Token m_FormChanged = 0;
};

// Riding on top of an object and leaving it (by a take-off or another contact) at the entry's speed.
class Stunt_ObjectRide : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_ObjectRide, StuntDetector, "", "Stunt_ObjectRide")
  public:
    scripthost::ArrayOf<StuntRideEntry*>* entries = nullptr;
    LineCollider* rememberedObject = nullptr;

    void OnContact(Player* player, ContactInfo contact);
    void OnTakeOff(Player* player);
    void Finish(Player* player);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_ObjectRide>& c);

  private:
    GameEvent<Player*, ContactInfo>::Token m_Contact = 0;
    GameEvent<Player*>::Token m_TookOff = 0;
};

// Like the ride, but the object is always forgotten when left, a take-off counts only where the entry says
// so, and the descriptor may also be chosen by the skier's variant.
class Stunt_ObjectLeap : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_ObjectLeap, StuntDetector, "", "Stunt_ObjectLeap")
  public:
    // (player, the object left), when the leap counted.
    static inline GameEvent<Player*, LineCollider*> Left;

    scripthost::ArrayOf<StuntLeapEntry*>* entries = nullptr;
    LineCollider* rememberedObject = nullptr;

    void OnContact(Player* player, ContactInfo contact);
    void OnTakeOff(Player* player);
    void Finish(Player* player, bool fromTakeOff);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_ObjectLeap>& c);

  private:
    GameEvent<Player*, ContactInfo>::Token m_Contact = 0;
    GameEvent<Player*>::Token m_TookOff = 0;
};

// Chain collectables taken less than the maximum gap apart along x; the chain-length-th completes the chain.
class Stunt_CollectChain : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_CollectChain, StuntDetector, "", "Stunt_CollectChain")
  public:
    // (player, the chain's last collectable).
    static inline GameEvent<Player*, Collectable*> Completed;

    scripthost::ArrayOf<StuntCollectChainEntry*>* entries = nullptr;
    // Spawned (pooled) at each chain pickup, and at the player at a chain's end or a pickup outside chains.
    ZorvaEngine::GameObject* chainPrefab = nullptr;
    ZorvaEngine::GameObject* endPrefab = nullptr;
    int32_t chainLength = 6;
    float maximumGap = 2.0f;
    int32_t chainCount = 0;
    float lastX = 0.0f;

    void OnCollected(Player* player, Collectable* collectable);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_CollectChain>& c);

  private:
    GameEvent<Player*, Collectable*>::Token m_Collected = 0;
};

// A charge held while skiing: each level's duration of charging scores the level and powers the player up.
class Stunt_ChargePower : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_ChargePower, StuntDetector, "", "Stunt_ChargePower")
  public:
    // (player, the level the charge started from) after the power-up rose.
    static inline GameEvent<Player*, int32_t> LevelReached;

    scripthost::ArrayOf<StuntChargeEntry*>* entries = nullptr;
    StuntChargeEntry* defaultEntry = nullptr;
    StuntChargeEntry* currentEntry = nullptr;
    Player* cachedPlayer = nullptr;
    // Seconds a charge may pause before it is lost.
    float graceTime = 0.25f;
    float chargeTime = 0.0f;
    float idleTime = 0.0f;

    void Update();
    void ResetCharge(Player* player);
    void Interrupt(Skier* skier);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_ChargePower>& c);

  private:
    GameEvent<Player*>::Token m_Landed = 0;
    GameEvent<Player*, Player*>::Token m_FormChanged = 0;
    GameEvent<Player*, Player*>::Token m_Transformed = 0;
    GameEvent<Player*, Player*>::Token m_Dismounted = 0;
    GameEvent<Skier*>::Token m_Interrupted = 0;
    GameEvent<Player*>::Token m_FreezeResisted = 0;
};

// Time spent close to the pursuing hazard, scored when the player gets away again.
class Stunt_NearMiss : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_NearMiss, StuntDetector, "", "Stunt_NearMiss")
  public:
    static inline GameEvent<Player*> Escaped;

    scripthost::ManagedString* nameKey = nullptr;
    float nearDistance = 10.0f;
    float farDistance = 10.0f;
    float minimumTime = 0.5f; // seconds
    float points = 400.0f;
    float nearTime = 0.0f;

    void Update();
    // It listens to no event: it follows the player and the hazard every frame.
    void OnEnable() override {}
    void OnDisable() override {}
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_NearMiss>& c);
};

void DeclareStuntSequenceDetectorClasses(scripthost::ModuleBuilder& m);
