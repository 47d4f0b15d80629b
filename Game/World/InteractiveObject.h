#pragma once
// InteractiveObject: the base of the world objects that react when a player character comes close (doors,
// interaction triggers, power-up and effect triggers). It uses no engine physics: every frame it measures the
// planar distance from its centre to each watched player and tells its subclass once when a player enters
// its circle; it re-arms only after every player has left. Each enable re-arms it, so a pooled trigger that
// is spawned again starts unfired.
//
// PowerUpTrigger raises the entering player's power level; EffectTrigger shows an effect one frame after
// the entry and then deactivates itself.

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class Player;

class InteractiveObject : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(InteractiveObject, ZorvaEngine::MonoBehaviour, "", "InteractiveObject")
  public:
    // Serialized, in order. Without a centre the object's own transform is the centre.
    ZorvaEngine::Transform* center = nullptr;
    float radius = 1.0f;
    // radius x radius, from the start on (subclasses compare squared distances with it).
    float radiusSquared = 0.0f;
    // A watched player has been within reach since the last notification.
    bool playerInside = false;

    // ---- Virtual operations, in slot order ----
    // The per-frame test.
    virtual void CheckPlayers();
    // On enable: re-arms the trigger.
    virtual void ResetTrigger();
    // Once, at start.
    virtual void Initialise();
    virtual void OnPlayerEnter(Player* player) = 0;
    // False: only the players of the active type are watched.
    virtual bool WatchesAllPlayers() { return false; }

    ZorvaEngine::Vector3 GetCenter();

    void Update() { CheckPlayers(); }
    void OnEnable() { ResetTrigger(); }
    void Start() { Initialise(); }
    void OnDrawGizmos();
    static void DeclareScriptMembers(scripthost::ClassBuilder<InteractiveObject>& c);
};

class PowerUpTrigger : public InteractiveObject
{
    ZORVA_SCRIPT_CLASS(PowerUpTrigger, InteractiveObject, "", "PowerUpTrigger")
  public:
    // Raised with the entering player after its power-up was asked (whatever it answered), for the active
    // player only.
    static inline GameEvent<Player*> Triggered;

    int32_t powerLevel = 1;

    void OnPlayerEnter(Player* player) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PowerUpTrigger>& c);
};

class EffectTrigger : public InteractiveObject
{
    ZORVA_SCRIPT_CLASS(EffectTrigger, InteractiveObject, "", "EffectTrigger")
  public:
    // Raised with the current player (not necessarily the one that entered) when the effect shows.
    static inline GameEvent<Player*, EffectTrigger*> Triggered;

    // Serialized, in order. Listeners may read the label.
    scripthost::ManagedString* label = nullptr;
    ZorvaEngine::GameObject* effectPrefab = nullptr;
    bool pending = false;

    void OnPlayerEnter(Player* player) override;
    void ResetTrigger() override;
    void CheckPlayers() override;
    void Awake();
    static void DeclareScriptMembers(scripthost::ClassBuilder<EffectTrigger>& c);
};

void DeclareInteractiveObjectScriptClasses(scripthost::ModuleBuilder& m);
