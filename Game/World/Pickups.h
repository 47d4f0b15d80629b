#pragma once
// The two families of objects the player picks up on the slope. Both carry a 2D circle collider set as a
// trigger, so the engine's 2D physics reports the overlap (OnTriggerEnter2D).
// - Pickup: a sprite-animated pickup that announces an action code when taken; it may be restricted to
//   certain collectors (by object name) or to players wearing certain attachments. CoinPickup adds coins.
//   All pickups share one sound flag, so at most one pickup sound starts per second.
// - Collectable: taken by objects of the collector layers, one frame after the overlap, with the current
//   player; it may raise the player's power level and leaves through the object pool (or is only
//   deactivated). CoinCollectable adds coins, ChecklistCollectable reports to the collection checklist,
//   ReceiverCollectable notifies a receiver behaviour of the scene.

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <cstdint>

class AnimatedQuadSprite;
class Attachment;
class Player;
class Sound;

class Pickup : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Pickup, ZorvaEngine::MonoBehaviour, "", "Pickup")
  public:
    // Whether a pickup sound may start; shared by every pickup, re-armed a second after each sound.
    static inline bool soundReady = true;
    // Raised with (player, action) when a pickup is taken (the active-player test is not made).
    static inline GameEvent<Player*, int32_t> Collected;

    // Serialized, in order.
    AnimatedQuadSprite* sprite = nullptr;
    ZorvaEngine::GameObject* collectEffect = nullptr;
    Sound* collectSound = nullptr;
    // When not empty: only an entering object named as one of these (copy marker removed) takes it.
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* collectors = nullptr;
    // When not empty: a current player wearing one of these takes it.
    scripthost::ArrayOf<Attachment*>* requiredAttachments = nullptr;
    int32_t action = 0;
    float triggerRadius = 0.0f;
    bool disableColliderOnCollect = true;

    // ---- Virtual operations, in slot order ----
    virtual void Collect(Player* player);

    // Whether the entering object takes the pickup under the two filter lists.
    bool IsTakenBy(ZorvaEngine::GameObject* entering);

    void Start();
    void OnTriggerEnter2D(ZorvaEngine::Collider2D* other);
    static void ResetForTests()
    {
        soundReady = true;
        Collected.Clear();
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Pickup>& c);

  private:
    // The effect and the shared sound.
    void Celebrate();
};

class CoinPickup : public Pickup
{
    ZORVA_SCRIPT_CLASS(CoinPickup, Pickup, "", "CoinPickup")
  public:
    int32_t coinValue = 10;

    void Collect(Player* player) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CoinPickup>& c);
};

class Collectable : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Collectable, ZorvaEngine::MonoBehaviour, "", "Collectable")
  public:
    // Raised with (player, collectable) when the active player collects it.
    static inline GameEvent<Player*, Collectable*> Collected;

    // Serialized, in order. The collection checklist and the goals identify the collectable by its label.
    scripthost::ManagedString* label = nullptr;
    ZorvaEngine::GameObject* collectEffect = nullptr;
    ZorvaEngine::CircleCollider2D* circleCollider = nullptr; // found at start
    int32_t value = 1;                                       // coins, for a coin collectable
    float radius = 1.0f;
    // It belongs to a chain of collectables (the collect-chain stunt reads it).
    bool partOfChain = true;
    // Back to the pool when collected; false: only deactivated.
    bool despawnOnCollect = true;
    // A running magnet may pull it.
    bool attractable = true;
    bool powerUpOnCollect = false;
    // The layers whose objects collect it (bit n: layer n).
    int32_t collectorLayers = 0;

    // ---- Virtual operations, in slot order ----
    // Once, at start.
    virtual void Initialise();
    // Collects it for the player (which may be missing: the player's steps are skipped then).
    virtual void Collect(Player* player);

    void Awake();
    void Start() { Initialise(); }
    void OnEnable() { m_CollectPending = false; }
    void OnTriggerEnter2D(ZorvaEngine::Collider2D* other);
    void OnDrawGizmos();
    static void ResetForTests() { Collected.Clear(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Collectable>& c);

  private:
    // A collection is waiting for its frame: a second overlap in that frame does not collect again.
    bool m_CollectPending = false;
    friend class CollectableDelayedCollect;
};

class CoinCollectable : public Collectable
{
    ZORVA_SCRIPT_CLASS(CoinCollectable, Collectable, "", "CoinCollectable")
  public:
    void Initialise() override;
    void Collect(Player* player) override;
};

class ChecklistCollectable : public Collectable
{
    ZORVA_SCRIPT_CLASS(ChecklistCollectable, Collectable, "", "ChecklistCollectable")
  public:
    // Carried by the data for the checklist's screens; nothing here reads them.
    scripthost::ManagedString* description = nullptr;
    int32_t order = 0;

    void Collect(Player* player) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ChecklistCollectable>& c);
};

class ReceiverCollectable : public Collectable
{
    ZORVA_SCRIPT_CLASS(ReceiverCollectable, Collectable, "", "ReceiverCollectable")
  public:
    // A behaviour of the scene whose OnCollected runs on collection.
    ZorvaEngine::MonoBehaviour* collectReceiver = nullptr;

    void Collect(Player* player) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ReceiverCollectable>& c);
};

void DeclarePickupScriptClasses(scripthost::ModuleBuilder& m);
