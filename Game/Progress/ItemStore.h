#pragma once
// ItemStore: every item of the game in its item groups, and the list of consumables. A group is a set of
// alternatives of which at most one is active at a time (the character, the slope, the theme). Selecting an
// item remembers the choice in the player preferences, makes a live copy of the item under the store's object
// and lets that copy do its work (Item.Activate). The store answers the shop's questions (anything affordable,
// anything new), re-reads choices and prices after the saved data changed, and resets the consumables'
// per-run counters as the game state moves on. Main thread only; asset-load completions arrive there too.

#include "Game/Progress/Item.h"
#include "Game/World/Terrain/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tumblecrest
{
class Profile;
}
class ItemStore;

// A plain record configured with the store.
class ItemGroup : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ItemGroup, scripthost::ManagedObject, "", "ItemGroup")
  public:
    // Also forms the group's preference key.
    scripthost::ManagedString* Id = nullptr;
    // String-table key of the group's title (the shop list's section header).
    scripthost::ManagedString* TitleKey = nullptr;
    // The alternatives, in display order.
    scripthost::ArrayOf<Item*>* Items = nullptr;
    Item* Selected = nullptr;
    // The live clone of the current choice.
    Item* ActiveCopy = nullptr;
    // The choice when nothing valid is remembered; -1 is none.
    int32_t DefaultIndex = 0;
    // False: selecting only announces the item and changes nothing.
    bool RemembersChoice = true;
    // The index of the current choice; -1 is none.
    int32_t Current = 0;
    // The last selection asked for announcement (log line and sound).
    bool Announce = false;
    // The index for which the live copy was last set up.
    int32_t Applied = -1;

    static ItemGroup* Create(const std::string& id);

    int32_t Count() const { return Items != nullptr ? Items->GetLength() : 0; }
    // The item at the index, or null outside the list.
    Item* At(int32_t index) const;
    std::string GetPreferenceKey() const;

    void Select(int32_t index, bool announce);
    void SelectItem(Item* item, bool announce);
    // From the index after the current one, round the list, the first owned item that can be selected; false
    // when the search comes back to the current index.
    bool SelectNext(bool announce);
    // Selects, without announcement, the first item whose prerequisite is the target.
    void SelectLinked(Item* target);
    // Re-reads the remembered choice and re-prices the items.
    void Refresh();
    void RefreshPrices();
    // Every item not owned, then the default index set up as by Refresh.
    void Reset();
    int32_t CountOwned();
    int32_t CountUnacknowledged();
    bool HasAffordable();
    bool HasNewsAvailable();
    bool HasOwnedNews();
    // Moves every item's old preference ints (its shown count and its name) into the profile and lets its
    // goals move theirs.
    void ImportOldPreferences(Tumblecrest::Profile& profile);

    // The store whose groups hold this one (its transform takes the live copies).
    ItemStore* GetStore() const { return store; }
    void SetStore(ItemStore* value) { store = value; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemGroup>& c);

  private:
    // Sets up the live copy of the current choice unless that is done already.
    void Apply();
    void OnAssetsLoaded(int32_t index, Item* chosen, bool success, const std::string& text);
    void DestroyActiveCopy();
    Item* Clamped(int32_t& index) const;

    ItemStore* store = nullptr;
    // The items whose assets failed in the current chain of fallbacks, which SelectNext passes over (so a
    // group whose every item fails ends instead of going round for ever).
    std::vector<Item*> failedLoads;
    bool inFailure = false;
};

class ItemStore : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ItemStore, ZorvaEngine::MonoBehaviour, "", "ItemStore")
  public:
    // The store; set by its own awake step.
    static ItemStore* Instance;
    // Raised with the item (null allowed) a selection chose.
    static GameEvent<Item*> SelectionChanged;
    // Raised with the item whose assets did not load and the failure's text.
    static GameEvent<Item*, std::string> ActiveCopyFailed;
    // The live store, or null.
    static ItemStore* Live();

    // ---- Settings (serialized, in order) ----
    scripthost::ArrayOf<ItemGroup*>* Groups = nullptr;
    scripthost::ArrayOf<ConsumableRef*>* Consumables = nullptr;

    // The first group of the id, or null after an error naming the id.
    ItemGroup* FindGroup(const std::string& id);
    ItemGroup* FindGroup(scripthost::ManagedString* id);
    // The first group holding the item, or null after an error naming the item.
    ItemGroup* FindGroupOf(Item* item);
    // The selected item of the group of that id, or null (FindGroup's error when there is no such group).
    Item* SelectedOf(const std::string& id);
    bool IsActiveAnywhere(Item* item);
    bool AnyAffordable();
    bool AnyNewsAvailable();
    // Owned items with a current price above 0, over all groups.
    int32_t CountBoughtItems();
    void AcknowledgeSelected();
    void ResetSelections();
    // Every group's Refresh, then the owned-item total into the game-state store.
    void RefreshAll();
    void RefreshPrices();
    void SelectLinked(Item* target);
    // The summed quantity of the consumables of that class (or a class derived from it).
    int32_t CountConsumables(const scripthost::HostClass* consumableClass);
    // State 2: every consumable's per-run use counter to 0; state 6: every consumable's run-end hook.
    void OnGameStateChanged(int32_t state);

    // Groups by their own record; the groups' store link is set when the store wakes.
    ItemGroup* AddGroup(ItemGroup* group);

    void Awake();
    void Start();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemStore>& c);

  private:
    void LinkGroups();
    std::function<void()> stopListening;
};

void DeclareItemStoreScriptClasses(scripthost::ModuleBuilder& m);
