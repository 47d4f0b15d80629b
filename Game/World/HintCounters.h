/*
 * Declares one TipTrigger subclass per game situation, nearly all built to the same pattern.
 * Public fields hold the conditions a designer can set, a public handler applies them, and the
 * private part holds what is needed to unsubscribe. Three kinds of source are used: static events,
 * undone by token; StuntLink hooks, undone by calling the remover they return; and the game
 * manager's own event, which needs both the token and the manager.
 */
#pragma once
// The hint counters: tip triggers that each wait, during a run, for one game situation (a freeze, a belly
// slide, a jelly cube, a hazard hit, a landed flip ...) and then show their hints once and re-arm for a
// random number of runs (TipTrigger, whose Show is the fire step). Each listens to its event while enabled
// and applies its own test before firing. Firing destroys the counter (at the end of the frame); a counter
// fires at most once, and a fire refused while a scripted stretch runs leaves it armed and listening.

#include "Game/Flow/StuntLink.h"
#include "Game/Flow/Tips.h"
#include "Game/Player/GameEvent.h"

#include <cstdint>

// Pointers are all this header needs of these classes, so their own headers stay out of it.
class Item;
class Player;
class PlayerSkierMounted;
class PlayerSnowball;

// Fires when the player carries enough listed attachments, checked on each listed addition and on
// each transformation.
class AttachmentHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(AttachmentHintCounter, TipTrigger, "", "AttachmentHintCounter")
  public:
    scripthost::ArrayOf<scripthost::ManagedString*>* attachmentIds = nullptr;
    // Left null, the hint applies to any form.
    scripthost::ManagedString* formKey = nullptr;
    // Counts attachments, so two of the same name make 2.
    int32_t minAttachments = 1;

    void OnEnable();
    void OnDisable();
    void Check(Player* player);
    static void DeclareScriptMembers(scripthost::ClassBuilder<AttachmentHintCounter>& c);

  private:
    bool IsListed(scripthost::ManagedString* id);
    // Two subscriptions need two tokens; each goes back to the event that issued it.
    uint64_t m_Added = 0;
    uint64_t m_Transformed = 0;
};

class FlipLandingHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(FlipLandingHintCounter, TipTrigger, "", "FlipLandingHintCounter")
  public:
    int32_t minFlips = 1;

    void OnEnable();
    void OnDisable();
    void OnFlipsLanded(Player* player, int32_t flips);
    static void DeclareScriptMembers(scripthost::ClassBuilder<FlipLandingHintCounter>& c);

  private:
    // Empty while not listening; calling it ends the subscription.
    StuntLink::Remover m_StopListening;
};

// Fires on mounting in the form formKey with a layer count from minLayers to maxLayers, both
// included.
class CarriedLayerHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(CarriedLayerHintCounter, TipTrigger, "", "CarriedLayerHintCounter")
  public:
    // The constructor puts this text into formKey, so the key is not null even before data is
    // loaded.
    static constexpr const char* kDefaultFormKey = "Snowman";

    scripthost::ManagedString* formKey = nullptr;
    int32_t minLayers = 0;
    int32_t maxLayers = 1;

    CarriedLayerHintCounter();
    void OnEnable();
    void OnDisable();
    void OnMounted(Player* player);
    static void DeclareScriptMembers(scripthost::ClassBuilder<CarriedLayerHintCounter>& c);

  private:
    uint64_t m_Token = 0;
};

class FreezeHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(FreezeHintCounter, TipTrigger, "", "FreezeHintCounter")
  public:
    void OnEnable();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<FreezeHintCounter>& c);

  private:
    uint64_t m_Token = 0;
};

class PowerStageHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(PowerStageHintCounter, TipTrigger, "", "PowerStageHintCounter")
  public:
    // Lowest stage that fires the hint, itself included.
    int32_t minStage = 0;

    void OnEnable();
    void OnDisable();
    void OnStageReached(int32_t stage);
    static void DeclareScriptMembers(scripthost::ClassBuilder<PowerStageHintCounter>& c);

  private:
    StuntLink::Remover m_StopListening;
};

class HazardHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(HazardHintCounter, TipTrigger, "", "HazardHintCounter")
  public:
    static constexpr const char* kDefaultHazardKey = "Rock";

    scripthost::ManagedString* hazardKey = nullptr;
    // Share of qualifying hits passed over by a random draw: 0.25 skips about one in four.
    float skipChance = 0.25f;
    // When set, hits taken while belly sliding, mounted or in a timed emote are not counted.
    bool ignoreSpecialForms = true;
    // Number of hits that must come before the one that can show: with 1, the second hit.
    int32_t minHits = 1;
    int32_t hits = 0;

    HazardHintCounter();
    void OnEnable();
    void OnDisable();
    void OnHazardHit(Player* player, Player* hitForm, ZorvaEngine::MonoBehaviour* hazard);
    static void DeclareScriptMembers(scripthost::ClassBuilder<HazardHintCounter>& c);

  private:
    uint64_t m_Token = 0;
};

// Fires a set delay after the run enters its Starting state, unless the run reaches Leaving first.
class RunStartHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(RunStartHintCounter, TipTrigger, "", "RunStartHintCounter")
  public:
    // The method the run's start schedules by name.
    static constexpr const char* kFireMethod = "FireScheduled";

    // Null means no item is needed.
    Item* requiredItem = nullptr;
    float delay = 2.0f;
    // Needs both sound and music off at the moment the run starts.
    bool onlyWhenMuted = false;

    void OnEnable();
    void OnDisable();
    void OnStateChanged(int32_t state);
    void FireScheduled();
    static void DeclareScriptMembers(scripthost::ClassBuilder<RunStartHintCounter>& c);

  private:
    // The game-state manager the handler was added to (its event is the instance's own).
    ZorvaEngine::MonoBehaviour* m_Manager = nullptr;
    // Valid only for the manager held in m_Manager.
    uint64_t m_Token = 0;
};

class JellyCubeHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(JellyCubeHintCounter, TipTrigger, "", "JellyCubeHintCounter")
  public:
    void OnEnable();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<JellyCubeHintCounter>& c);

  private:
    uint64_t m_Token = 0;
};

// Fires when the player transforms into the form formKey, optionally limited by ground contact and
// upgrade level.
class FormReplacedHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(FormReplacedHintCounter, TipTrigger, "", "FormReplacedHintCounter")
  public:
    static constexpr const char* kDefaultFormKey = "Yeti";

    scripthost::ManagedString* formKey = nullptr;
    // Set at most one of this and requireAirborne: together they reject every transformation.
    bool requireGrounded = false;
    bool requireAirborne = false;
    // At 0 the player needs no upgrade at all; from 1 on it must have a live one of at least this
    // level.
    int32_t minUpgradeLevel = 0;

    FormReplacedHintCounter();
    void OnEnable();
    void OnDisable();
    void OnTransformed(Player* oldPlayer, Player* newPlayer);
    static void DeclareScriptMembers(scripthost::ClassBuilder<FormReplacedHintCounter>& c);

  private:
    uint64_t m_Token = 0;
};

class SnowballHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(SnowballHintCounter, TipTrigger, "", "SnowballHintCounter")
  public:
    static constexpr const char* kDefaultFormKey = "Snowball";

    scripthost::ManagedString* formKey = nullptr;

    SnowballHintCounter();
    void OnEnable();
    void OnDisable();
    // Tests the snowball's form key and leaves the player unused.
    void OnSpunOut(PlayerSnowball* snowball, Player* player);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SnowballHintCounter>& c);

  private:
    uint64_t m_Token = 0;
};

// Tells the slide by the new form's class, so it has no form key to set.
class BellyslideHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(BellyslideHintCounter, TipTrigger, "", "BellyslideHintCounter")
  public:
    void OnEnable();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<BellyslideHintCounter>& c);

  private:
    uint64_t m_Token = 0;
};

// Takes its default key from FormReplacedHintCounter, so changing that constant changes both
// counters.
class MountSpentHintCounter : public TipTrigger
{
    ZORVA_SCRIPT_CLASS(MountSpentHintCounter, TipTrigger, "", "MountSpentHintCounter")
  public:
    scripthost::ManagedString* formKey = nullptr;

    MountSpentHintCounter();
    void OnEnable();
    void OnDisable();
    void OnMountSpent(PlayerSkierMounted* mounted);
    static void DeclareScriptMembers(scripthost::ClassBuilder<MountSpentHintCounter>& c);

  private:
    uint64_t m_Token = 0;
};

void DeclareHintCounterScriptClasses(scripthost::ModuleBuilder& m);
