#pragma once
// The stunt detectors that decide on one event each: an action pickup taken, an attachment gained, a timed form
// started, a line object broken through, a change of form, a door passed on a mount, a flip of the acrobat
// variant, a hazard shrugged off, a snowball that lets the player go, an effect trigger and an interaction
// trigger. Each scores the matching record of its configuration (records are searched in array order: "first"
// stops at the first match, "every" scores each). Records are the detectors' nested types; their Create sets
// the defaults.
//
// Mount descriptor resolution (contacts here, rides, leaps and charges in the sequence detectors): an entry's
// default descriptor, replaced for a mounted skier by the first descriptor naming its mount.

#include "Game/Progress/Stunts/StuntTracker.h"
#include "Game/World/Terrain/GeometryUtils.h"

#include <cstdint>

class DoorTrigger;
class EffectTrigger;
class PlayerInteractionTrigger;
class PlayerSnowball;

// ---- Records ----

// Stunt_Action/Entry.
class StuntActionEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntActionEntry, scripthost::ManagedObject, "", "Stunt_Action/Entry")
  public:
    scripthost::ManagedString* nameKey = nullptr;
    // Absent or empty: any player; else a skier's variant name or a mounted skier's mount name.
    scripthost::ManagedString* requiredName = nullptr;
    // The pickup's action code.
    int32_t action = 0;
    float points = 100.0f;
    static StuntActionEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntActionEntry>& c);
};

// Stunt_Attachment/Entry.
class StuntAttachmentEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntAttachmentEntry, scripthost::ManagedObject, "", "Stunt_Attachment/Entry")
  public:
    scripthost::ManagedString* attachmentName = nullptr;
    scripthost::ManagedString* nameKey = nullptr;
    float points = 100.0f;
    static StuntAttachmentEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntAttachmentEntry>& c);
};

// Stunt_Contact/MountDescriptor.
class StuntContactMountDescriptor : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntContactMountDescriptor, scripthost::ManagedObject, "", "Stunt_Contact/MountDescriptor")
  public:
    scripthost::ManagedString* mountName = nullptr;
    scripthost::ManagedString* nameKey = nullptr;
    float points = 50.0f;
    static StuntContactMountDescriptor* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntContactMountDescriptor>& c);
};

// Stunt_Contact/Entry.
class StuntContactEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntContactEntry, scripthost::ManagedObject, "", "Stunt_Contact/Entry")
  public:
    scripthost::ManagedString* objectName = nullptr;
    scripthost::ArrayOf<StuntContactMountDescriptor*>* mountDescriptors = nullptr;
    StuntContactMountDescriptor* defaultDescriptor = nullptr;
    static StuntContactEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntContactEntry>& c);
};

// Stunt_FormChange/Variant.
class StuntFormChangeVariant : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntFormChangeVariant, scripthost::ManagedObject, "", "Stunt_FormChange/Variant")
  public:
    scripthost::ManagedString* nameKey = nullptr;
    float points = 100.0f;
    static StuntFormChangeVariant* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntFormChangeVariant>& c);
};

// Stunt_FormChange/Entry: the variants by where the change happened and whether the old form was mounted.
class StuntFormChangeEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntFormChangeEntry, scripthost::ManagedObject, "", "Stunt_FormChange/Entry")
  public:
    scripthost::ManagedString* formName = nullptr;
    StuntFormChangeVariant* ground = nullptr;
    StuntFormChangeVariant* mountedGround = nullptr;
    StuntFormChangeVariant* air = nullptr;
    StuntFormChangeVariant* mountedAir = nullptr;
    static StuntFormChangeEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntFormChangeEntry>& c);
};

// Stunt_PassThroughDoor/MountDescriptor.
class StuntDoorMountDescriptor : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntDoorMountDescriptor, scripthost::ManagedObject, "", "Stunt_PassThroughDoor/MountDescriptor")
  public:
    scripthost::ManagedString* mountName = nullptr;
    scripthost::ManagedString* nameKey = nullptr;
    float points = 100.0f;
    static StuntDoorMountDescriptor* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntDoorMountDescriptor>& c);
};

// Stunt_HazardHit/Entry.
class StuntHazardHitEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntHazardHitEntry, scripthost::ManagedObject, "", "Stunt_HazardHit/Entry")
  public:
    scripthost::ManagedString* hazardName = nullptr;
    scripthost::ManagedString* nameKey = nullptr;
    float points = 100.0f;
    // Set: the hit counts when one of the player's attach points is named as the hazard; else when the
    // player is protected.
    bool useAttachment = false;
    static StuntHazardHitEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntHazardHitEntry>& c);
};

// Stunt_Snowball/Entry, Stunt_EffectTrigger/Entry and Stunt_InteractionTrigger/Entry: a name to match, a key
// and points.
class StuntSnowballEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntSnowballEntry, scripthost::ManagedObject, "", "Stunt_Snowball/Entry")
  public:
    scripthost::ManagedString* snowballName = nullptr;
    scripthost::ManagedString* nameKey = nullptr;
    float points = 200.0f;
    static StuntSnowballEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntSnowballEntry>& c);
};

class StuntEffectTriggerEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntEffectTriggerEntry, scripthost::ManagedObject, "", "Stunt_EffectTrigger/Entry")
  public:
    scripthost::ManagedString* triggerName = nullptr;
    scripthost::ManagedString* nameKey = nullptr;
    float points = 200.0f;
    static StuntEffectTriggerEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntEffectTriggerEntry>& c);
};

class StuntInteractionTriggerEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StuntInteractionTriggerEntry, scripthost::ManagedObject, "", "Stunt_InteractionTrigger/Entry")
  public:
    scripthost::ManagedString* triggerName = nullptr;
    scripthost::ManagedString* nameKey = nullptr;
    float points = 200.0f;
    static StuntInteractionTriggerEntry* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StuntInteractionTriggerEntry>& c);
};

// ---- Detectors ----

// An action pickup taken (Pickup.Collected).
class Stunt_Action : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_Action, StuntDetector, "", "Stunt_Action")
  public:
    // (player, action) after the stunt scored.
    static inline GameEvent<Player*, int32_t> Performed;

    scripthost::ArrayOf<StuntActionEntry*>* entries = nullptr;

    void OnCollected(Player* player, int32_t action);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_Action>& c);

  private:
    GameEvent<Player*, int32_t>::Token m_Collected = 0;
};

// An attachment added to the player (Player.AttachmentAdded).
class Stunt_Attachment : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_Attachment, StuntDetector, "", "Stunt_Attachment")
  public:
    scripthost::ArrayOf<StuntAttachmentEntry*>* entries = nullptr;

    void OnAttachmentAdded(Player* player, AttachmentRef* attachment);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_Attachment>& c);

  private:
    GameEvent<Player*, AttachmentRef*>::Token m_Added = 0;
};

// A timed form started (Player.TimedFormStarted with the form's delay): value x points per unit.
class Stunt_Transform : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_Transform, StuntDetector, "", "Stunt_Transform")
  public:
    static inline GameEvent<> Scored;

    scripthost::ManagedString* nameKey = nullptr;
    float pointsPerUnit = 100.0f;

    void OnTransformValue(Player* player, float value);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_Transform>& c);

  private:
    GameEvent<Player*, float>::Token m_Started = 0;
};

// A line object broken through (Player.BrokeThrough), by the object's label.
class Stunt_Contact : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_Contact, StuntDetector, "", "Stunt_Contact")
  public:
    scripthost::ArrayOf<StuntContactEntry*>* entries = nullptr;

    void OnObjectHit(Player* player, ContactInfo contact);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_Contact>& c);

  private:
    GameEvent<Player*, ContactInfo>::Token m_Hit = 0;
};

// The player replaced by a new form (Player.Transformed), by the new form's key.
class Stunt_FormChange : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_FormChange, StuntDetector, "", "Stunt_FormChange")
  public:
    scripthost::ArrayOf<StuntFormChangeEntry*>* entries = nullptr;

    void OnFormReplaced(Player* oldPlayer, Player* newPlayer);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_FormChange>& c);

  private:
    GameEvent<Player*, Player*>::Token m_Replaced = 0;
};

// A door passed on a listed mount (DoorTrigger.Entered), from run distance 10 on.
class Stunt_PassThroughDoor : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_PassThroughDoor, StuntDetector, "", "Stunt_PassThroughDoor")
  public:
    // (player, descriptor), before the stunt scores.
    static inline GameEvent<Player*, StuntDoorMountDescriptor*> Passed;

    scripthost::ArrayOf<StuntDoorMountDescriptor*>* descriptors = nullptr;

    void OnDoorPassed(Player* player, DoorTrigger* door);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_PassThroughDoor>& c);

  private:
    GameEvent<Player*, DoorTrigger*>::Token m_Entered = 0;
};

// Flips of the acrobat variant: each raises the power level (1, 2, then 3) and scores; a dismount starts the
// count again.
class Stunt_CharacterFlip : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_CharacterFlip, StuntDetector, "", "Stunt_CharacterFlip")
  public:
    scripthost::ManagedString* nameKey = nullptr;
    float points = 1000.0f;
    int32_t count = 0;

    void OnFlipCompleted(Player* player);
    void OnDismounted(Player* mounted, Player* newPlayer);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_CharacterFlip>& c);

  private:
    GameEvent<Player*>::Token m_Flip = 0;
    GameEvent<Player*, Player*>::Token m_Dismounted = 0;
};

// A hazard hit that the player shrugs off (Player.HazardHit), by the hazard's kind.
class Stunt_HazardHit : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_HazardHit, StuntDetector, "", "Stunt_HazardHit")
  public:
    scripthost::ArrayOf<StuntHazardHitEntry*>* entries = nullptr;

    void OnHazardHit(Player* player, Player* after, HazardRef* hazard);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_HazardHit>& c);

  private:
    GameEvent<Player*, Player*, HazardRef*>::Token m_Hit = 0;
};

// A snowball letting the player go (PlayerSnowball.SpunOut or Broke), by the snowball's form key.
class Stunt_Snowball : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_Snowball, StuntDetector, "", "Stunt_Snowball")
  public:
    scripthost::ArrayOf<StuntSnowballEntry*>* entries = nullptr;

    void OnReleased(PlayerSnowball* snowball, Player* player);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_Snowball>& c);

  private:
    GameEvent<PlayerSnowball*, Player*>::Token m_SpunOut = 0;
    GameEvent<PlayerSnowball*, Player*>::Token m_Broke = 0;
};

// An effect trigger firing (EffectTrigger.Triggered), by the trigger's label.
class Stunt_EffectTrigger : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_EffectTrigger, StuntDetector, "", "Stunt_EffectTrigger")
  public:
    scripthost::ArrayOf<StuntEffectTriggerEntry*>* entries = nullptr;

    void OnTriggered(Player* player, EffectTrigger* trigger);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_EffectTrigger>& c);

  private:
    GameEvent<Player*, EffectTrigger*>::Token m_Triggered = 0;
};

// An interaction with a trigger (PlayerInteractionTrigger.Interacted), by the trigger's label.
class Stunt_InteractionTrigger : public StuntDetector
{
    ZORVA_SCRIPT_CLASS(Stunt_InteractionTrigger, StuntDetector, "", "Stunt_InteractionTrigger")
  public:
    scripthost::ArrayOf<StuntInteractionTriggerEntry*>* entries = nullptr;

    void OnInteracted(PlayerInteractionTrigger* trigger, Player* player);
    void OnEnable() override;
    void OnDisable() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stunt_InteractionTrigger>& c);

  private:
    GameEvent<PlayerInteractionTrigger*, Player*>::Token m_Interacted = 0;
};

void DeclareStuntEventDetectorClasses(scripthost::ModuleBuilder& m);
