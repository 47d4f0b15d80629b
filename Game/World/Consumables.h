#pragma once
// Consumables: the items the player owns in counted quantities and uses during a run. Each is a behaviour on
// an object of the item data; the quantity lives in the game-state store under the object's name, so buying,
// awarding and using all change one stored number. Use lowers the quantity, counts the use for the run,
// performs the effect, notifies the listeners and saves the store; at the end of a run each consumable
// reports its uses to the analytics service.
// - PowerBoostConsumable: raises the current player to a power level.
// - FormSwapConsumable: turns the current player into another form, with at least a minimum speed.
// - MultiplierConsumable: once per run, a live copy that raises the stunt tracker's multiplier step until
//   the run's report.
// - MysteryContainer: draws one of its MysteryItem prizes by weights that rise for every prize not drawn.
// - MagnetConsumable: a live copy that follows the player for its duration and pulls collectables to it.
// - ItemConsumable: once per run, puts a copy of an item object under the item store.
//
// Live copies (booster and magnet) are clones of the consumable's object; only a clone acts as one, so an
// item object that is itself active in a scene never boosts or pulls.

#include "Game/Player/GameEvent.h"
#include "Game/World/Terrain/ArgumentlessEventSource.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <cstdint>
#include <string>
#include <vector>

class Collectable;
class Item;
class Player;
class Sound;

// A consumable offers its use as an event without arguments, so a counting social reporter can count uses.
class Consumable : public ZorvaEngine::MonoBehaviour, public ArgumentlessEventSource
{
    ZORVA_SCRIPT_CLASS(Consumable, ZorvaEngine::MonoBehaviour, "", "Consumable")
  public:
    // Called after every successful use.
    GameEvent<> used;
    // Uses since the last report.
    int32_t useCount = 0;
    // A quantity stored through SetQuantity never goes below 0.
    bool clampAtZero = true;

    // ---- Virtual operations, in slot order ----
    // Reports the run's uses (when there were any) and clears the count.
    virtual void ReportUses();
    // 1 when usable, else 0.
    virtual float GetReadiness();
    // The effect; answers the live copy it made, or null.
    virtual Consumable* Apply() = 0;
    virtual bool CanUse() = 0;

    int32_t GetQuantity();
    void SetQuantity(int32_t quantity);
    // The live copy the use made, or null (not usable, or an effect without a copy).
    Consumable* Use();
    void ResetUseCount() { useCount = 0; }
    GameEvent<>& GetUsed() { return used; }
    GameEvent<>& ArgumentlessEvent() override { return used; }

    // The store key: the object's name.
    std::string QuantityKey();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Consumable>& c);

  protected:
    // A clone of this consumable's object, marked as a live copy while it wakes.
    template <class T> T* MakeLiveCopy();
    // Set on a clone made by MakeLiveCopy, from its Awake on.
    bool IsLiveCopy() const { return m_LiveCopy; }
    // Subclasses that wake call this first.
    void MarkIfLiveCopy() { m_LiveCopy = s_MakingLiveCopy; }

  private:
    static inline bool s_MakingLiveCopy = false;
    bool m_LiveCopy = false;
};

class PowerBoostConsumable : public Consumable
{
    ZORVA_SCRIPT_CLASS(PowerBoostConsumable, Consumable, "", "PowerBoostConsumable")
  public:
    // Player prefabs whose forms cannot be boosted.
    scripthost::ArrayOf<Player*>* excludedForms = nullptr;
    int32_t targetLevel = 4;

    Consumable* Apply() override;
    bool CanUse() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PowerBoostConsumable>& c);
};

class FormSwapConsumable : public Consumable
{
    ZORVA_SCRIPT_CLASS(FormSwapConsumable, Consumable, "", "FormSwapConsumable")
  public:
    ZorvaEngine::GameObject* formPrefab = nullptr;
    scripthost::ArrayOf<scripthost::ManagedString*>* excludedFormKeys = nullptr;
    // The new form goes on at least this speed along its facing (0: the old velocity).
    float minSpeed = 10.0f;
    bool grantPower = false;
    // The new form's tilt is kept within these degrees about the view axis.
    float minTilt = -60.0f;
    float maxTilt = 60.0f;

    Consumable* Apply() override;
    bool CanUse() override;
    // The tilt the new form takes for a player tilted by `degrees` (0 to 360).
    float ClampTilt(float degrees) const;
    static void DeclareScriptMembers(scripthost::ClassBuilder<FormSwapConsumable>& c);
};

class MultiplierConsumable : public Consumable
{
    ZORVA_SCRIPT_CLASS(MultiplierConsumable, Consumable, "", "MultiplierConsumable")
  public:
    // The live copy of this run's use.
    MultiplierConsumable* copy = nullptr;
    // Added to the stunt tracker's multiplier step while the copy is enabled.
    int32_t amount = 0;

    Consumable* Apply() override;
    bool CanUse() override;
    // Reports, then destroys the copy's object, which ends the bonus.
    void ReportUses() override;

    void Awake() { MarkIfLiveCopy(); }
    void OnEnable();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<MultiplierConsumable>& c);

  private:
    bool m_Applied = false;
};

// PrizeTier: the tiers of the mystery prizes (the prize list gives tiers 0 to 2 a title each; the prize
// contents pop-up shows the featured tier's prize large instead of in a section).
enum PrizeTier : int32_t
{
    PrizeTierLow = 0,
    PrizeTierMiddle = 1,
    PrizeTierTop = 2,
    PrizeTierFeatured = 3,
};
// Every tier, in declaration order.
inline constexpr PrizeTier kPrizeTiers[] = {PrizeTierLow, PrizeTierMiddle, PrizeTierTop, PrizeTierFeatured};

class MysteryContainer;

class MysteryItem : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MysteryItem, ZorvaEngine::MonoBehaviour, "", "MysteryItem")
  public:
    // Serialized, in order.
    Item* reward = nullptr;
    // When set: the prize is only on offer while the player cannot yet afford this item and does not own it.
    Item* costItem = nullptr;
    PrizeTier tier = PrizeTierLow;
    int32_t baseWeight = 0;
    // Added to the stored weight every draw that does not pick this prize.
    int32_t weightIncrement = 0;

    bool IsAvailable();
    int32_t GetWeight(const std::string& containerName);
    void SetWeight(const std::string& containerName, int32_t weight);
    std::string WeightKey(const std::string& containerName);
    static void DeclareScriptMembers(scripthost::ClassBuilder<MysteryItem>& c);
};

class MysteryContainer : public Consumable
{
    ZORVA_SCRIPT_CLASS(MysteryContainer, Consumable, "", "MysteryContainer")
  public:
    scripthost::ArrayOf<MysteryItem*>* items = nullptr;
    // Called between a prize's preparation and its award with (container, prize).
    GameEvent<MysteryContainer*, MysteryItem*> prizeAwarded;

    std::vector<MysteryItem*> GetAvailableItems();
    // The sum of the positive weights of the available items.
    int32_t TotalWeight();
    // Null when nothing is available.
    MysteryItem* Draw();
    void Open();
    GameEvent<MysteryContainer*, MysteryItem*>& GetPrizeAwarded() { return prizeAwarded; }

    Consumable* Apply() override;
    bool CanUse() override { return true; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<MysteryContainer>& c);

  private:
    std::string ContainerName();
};

class MagnetConsumable : public Consumable
{
    ZORVA_SCRIPT_CLASS(MagnetConsumable, Consumable, "", "MagnetConsumable")
  public:
    // The running magnet (a live copy), or null.
    static MagnetConsumable* active;

    Sound* endSound = nullptr;
    // Placed at the player each frame while the magnet runs.
    ZorvaEngine::Transform* follower = nullptr;
    std::vector<Collectable*> attracted;
    float duration = 0.0f; // seconds of real time
    // Units per second added to the player's closing speed.
    float pullSpeed = 20.0f;
    float endTime = 0.0f;
    float startTime = 0.0f;

    static MagnetConsumable* Live();
    void Attract(Collectable* collectable);
    void Release(Collectable* collectable);
    // Stops every attracted body and empties the list.
    void ReleaseAll();

    Consumable* Apply() override;
    bool CanUse() override;
    // 1 while no magnet runs, else the share of the running one's duration that has passed.
    float GetReadiness() override;

    void Awake();
    void Update();
    void OnTriggerEnter2D(ZorvaEngine::Collider2D* other);
    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void ResetForTests() { active = nullptr; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<MagnetConsumable>& c);
};

class ItemConsumable : public Consumable
{
    ZORVA_SCRIPT_CLASS(ItemConsumable, Consumable, "", "ItemConsumable")
  public:
    // An item object; its copy is named as the prefab and hangs under the item store.
    Item* itemPrefab = nullptr;

    Consumable* Apply() override;
    bool CanUse() override;
    // Reports, then refreshes the price of the item the activator stands for (the selected item of its group).
    void ReportUses() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemConsumable>& c);
};

void DeclareConsumableScriptClasses(scripthost::ModuleBuilder& m);
