#pragma once
// The goals with run state: counting goals that follow a situation over several events or frames (a flip
// combo after jumping off a named object, a landing on an object's top, a chain of form changes, a mount in a
// full outfit, a set of attachments, a combo after an effect trigger, the viewport spawner's flag turning off,
// a stay in a region of the terrain). The state lives in the live entry only: a new copy starts empty and a
// reload at a run's start restarts only the count. Configuration is data: a divisor below 1 divides by 1, and a
// form sequence that has run past its names ignores the event.

#include "Game/Progress/Achievements/EventGoals.h"

#include <cstdint>

class EffectTrigger;
class TerrainWorld;

#define ZORVA_RUN_STATE_GOAL(ClassName)                                                                                \
    ZORVA_SCRIPT_CLASS(ClassName, CountingGoal, "", #ClassName)                                                        \
  public:                                                                                                              \
    void OnEnable() override;                                                                                          \
    void OnDisable() override                                                                                          \
    {                                                                                                                  \
        m_Listen.RemoveAll();                                                                                          \
    }                                                                                                                  \
    static void DeclareScriptMembers(scripthost::ClassBuilder<ClassName>& c);                                          \
                                                                                                                       \
  protected:                                                                                                           \
    GoalListeners m_Listen;                                                                                            \
                                                                                                                       \
  public:

class FlipComboGoal : public CountingGoal
{
    ZORVA_RUN_STATE_GOAL(FlipComboGoal)
    // A kind or a variant name.
    scripthost::ManagedString* name = nullptr;
    scripthost::ManagedString* objectName = nullptr;
    // State: the object the player last took off from, and the one it touches now.
    scripthost::ManagedString* leftObjectName = nullptr;
    scripthost::ManagedString* contactObjectName = nullptr;
    int32_t divisor = 1;
    bool belowSecondSurface = false;

    // The divisor the goal divides by: at least 1.
    int32_t EffectiveDivisor() const { return divisor < 1 ? 1 : divisor; }
    void OnContact(Player* player, ContactInfo contact);
    void OnTookOff(Player* player);
    void OnScored(Player* player, int32_t flips);
};

class ObjectLandingGoal : public CountingGoal
{
    ZORVA_RUN_STATE_GOAL(ObjectLandingGoal)
    scripthost::ManagedString* objectName = nullptr;
    scripthost::ManagedString* kind = nullptr;
    // State: the object the player landed on.
    LineCollider* landedObject = nullptr;
    bool countOnTakeOff = true;
    bool resetOnMiss = false;
    int32_t minimumPower = 0;

    void OnContact(Player* player, ContactInfo contact);
    void OnTookOff(Player* player);
};

class FormChangeGoal : public CountingGoal
{
    ZORVA_RUN_STATE_GOAL(FormChangeGoal)
    // A kind for forms, an attachment name for attachments.
    scripthost::ManagedString* name = nullptr;
    int32_t minimumPower = 0;
    bool airborneOnly = false;
    bool consecutive = false;

    void OnPlayerSpawned(Player* player);
    void OnFormReplaced(Player* oldPlayer, Player* newPlayer);
    void OnAttachmentAdded(Player* player, AttachmentRef* attachment);
};

class FormSequenceGoal : public CountingGoal
{
    ZORVA_RUN_STATE_GOAL(FormSequenceGoal)
    scripthost::ArrayOf<scripthost::ManagedString*>* formNames = nullptr;
    bool groundedOnly = false;

    void OnPlayerSpawned(Player* player);
    void OnFormReplaced(Player* oldPlayer, Player* newPlayer);
    void OnDismounted(Player* mounted, Player* player);
};

class MountOutfitGoal : public CountingGoal
{
    ZORVA_RUN_STATE_GOAL(MountOutfitGoal)
    scripthost::ManagedString* mountName = nullptr;

    // The outfit: three fixed attachment names.
    static const char* const kOutfit[3];
    void Check(Player* player);
    void OnFormReplaced(Player* oldPlayer, Player* newPlayer);
    void OnAttachmentAdded(Player* player, AttachmentRef* attachment);
};

class AttachmentSetGoal : public CountingGoal
{
    ZORVA_RUN_STATE_GOAL(AttachmentSetGoal)
    // AttachmentSetGoal/Mode.
    enum class Mode : int32_t
    {
        AllPresent = 0,
        Count = 1,
    };
    scripthost::ManagedString* kind = nullptr;
    scripthost::ArrayOf<scripthost::ManagedString*>* attachmentNames = nullptr;
    int32_t mode = 0;

    // Some entry of the attachment names equals the name, ignoring letter case.
    bool IsListed(scripthost::ManagedString* name);
    void Evaluate(Player* player);
    void OnFormReplaced(Player* oldPlayer, Player* newPlayer);
    void OnAttachmentAdded(Player* player, AttachmentRef* attachment);
};

class TriggerComboGoal : public CountingGoal
{
    ZORVA_RUN_STATE_GOAL(TriggerComboGoal)
    scripthost::ManagedString* kind = nullptr;
    scripthost::ManagedString* triggerName = nullptr;
    bool armed = false;

    void OnTriggered(Player* player, EffectTrigger* trigger);
    void OnScored(Player* player, int32_t flips);
};

class SpawnerFlagGoal : public CountingGoal
{
    ZORVA_RUN_STATE_GOAL(SpawnerFlagGoal)
    scripthost::ManagedString* kind = nullptr;
    bool armed = false;

    void OnPlayerSpawned(Player* player);
    void Update();
    bool IsAvailable() override;
};

// A stay in a region of the first terrain world, entered and left as the same kind.
class AboveSurfaceGoal : public CountingGoal
{
    ZORVA_RUN_STATE_GOAL(AboveSurfaceGoal)
    scripthost::ManagedString* kind = nullptr;
    bool inside = false;
    bool kindAtEntry = false;

    void Update();
    virtual bool InRegion(TerrainWorld* world, ZorvaEngine::Vector3 position);
};

class BelowSecondSurfaceGoal : public AboveSurfaceGoal
{
    ZORVA_SCRIPT_CLASS(BelowSecondSurfaceGoal, AboveSurfaceGoal, "", "BelowSecondSurfaceGoal")
  public:
    bool InRegion(TerrainWorld* world, ZorvaEngine::Vector3 position) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<BelowSecondSurfaceGoal>& c);
};

#undef ZORVA_RUN_STATE_GOAL

void DeclareRunStateGoalClasses(scripthost::ModuleBuilder& m);
