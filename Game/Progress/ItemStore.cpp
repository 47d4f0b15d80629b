/*
 * Keeps one choice and at most one live copy of the chosen item per group, and answers questions
 * about ownership, news and affordability. Select, Refresh and Reset set Current and Selected,
 * then call Apply, which starts an asset load when Current differs from Applied. OnAssetsLoaded
 * then swaps the live copy and raises SelectionChanged, or after a failure moves on to another
 * item. The store walks its groups to answer for all of them, and links itself to them because
 * live copies are parented to it.
 */
#include "Game/Progress/ItemStore.h"

#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ProgressLog.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/Progress/SerializableClass.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>

using terraintext::IsLive;
using terraintext::Str;
using terraintext::Utf8;
namespace texts = Tumblecrest::ProgressTexts;

namespace
{
std::string NameOf(ZorvaEngine::Object* object)
{
    return IsLive(object) ? Utf8(object->get_name()) : std::string();
}
} // namespace

// ---- ItemGroup ----

ItemGroup* ItemGroup::Create(const std::string& id)
{
    auto* group = scripthost::Heap::New<ItemGroup>(&scripthost::ClassOf<ItemGroup>());
    group->Id = Str(id);
    return group;
}

Item* ItemGroup::At(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    Item* item = (*Items)[index];
    return IsLive(item) ? item : nullptr;
}

std::string ItemGroup::GetPreferenceKey() const
{
    return std::string(texts::kItemGroupPreferencePrefix) + Utf8(Id);
}

// Corrects the caller's index as well as fetching the item. With 3 items, 9 becomes 2 and -5
// becomes -1, which means no choice; an empty group turns every index into -1.
Item* ItemGroup::Clamped(int32_t& index) const
{
    index = std::clamp(index, -1, Count() - 1);
    return At(index);
}

void ItemGroup::Select(int32_t index, bool announce)
{
    if (index == Current)
        return;
    // A fresh choice gives failed items another chance. During a failure the list must last, or
    // SelectNext could go round the same failing items without end.
    if (!inFailure)
        failedLoads.clear();
    Item* item = Clamped(index);
    // Such a group just reports the pick: Current, the preference and the live copy stay as they
    // are, so picking the entry again raises the event again.
    if (!RemembersChoice)
    {
        if (ItemStore::SelectionChanged.HasHandlers())
            ItemStore::SelectionChanged.Raise(item);
        return;
    }
    Current = index;
    Selected = item;
    scripthost::ManagedString* key = Str(GetPreferenceKey());
    if (item != nullptr)
    {
        item->MarkNewsShown(false);
        // Saves the name, not the index, so the choice survives a reordered list; Refresh looks it
        // up by name.
        ZorvaEngine::PlayerPrefs::SetString(key, item->get_name());
    }
    else
    {
        // Without an item there is no load to wait for, so the event goes out here; for an item,
        // OnAssetsLoaded raises it once the live copy is ready.
        ZorvaEngine::PlayerPrefs::DeleteKey(key);
        if (ItemStore::SelectionChanged.HasHandlers())
            ItemStore::SelectionChanged.Raise(nullptr);
    }
    // Set before Apply, because a load that completes inside that call already reads it.
    Announce = announce;
    Apply();
}

void ItemGroup::SelectItem(Item* item, bool announce)
{
    for (int32_t i = 0; i < Count(); ++i)
        if ((*Items)[i] == item)
            Select(i, announce);
}

// Tries the entries after Current in turn: with 4 items and Current 2 it tests 3, 0 and 1, then
// stops at 2 and answers false. Destroyed, failed, unowned and unselectable items are passed over.
// True means that a selection was made; its assets may still fail to load.
bool ItemGroup::SelectNext(bool announce)
{
    const int32_t count = Count();
    for (int32_t step = 1; step <= count; ++step)
    {
        // Round the list from the entry after the current one (from the first without a current choice).
        const int32_t index = ((Current + step) % count + count) % count;
        if (index == Current)
            return false;
        Item* item = At(index);
        const bool failed = std::find(failedLoads.begin(), failedLoads.end(), item) != failedLoads.end();
        if (item != nullptr && !failed && item->IsOwned() && item->CanSelect())
        {
            Select(index, announce);
            return true;
        }
    }
    return false;
}

void ItemGroup::SelectLinked(Item* target)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Item* item = At(i); item != nullptr && item->Prerequisite == target)
        {
            Select(i, false);
            return;
        }
}

// Applied is the index last asked for, not one known to be loaded. Setting it before the load
// makes a repeated call for the same index do nothing, so a Refresh that changes no choice keeps
// the live copy.
void ItemGroup::Apply()
{
    if (Current == Applied)
        return;
    Applied = Current;
    Item* chosen = Current >= 0 ? Selected : nullptr;
    if (!IsLive(chosen))
    {
        DestroyActiveCopy();
        return;
    }
    const int32_t index = Current;
    // The group stays reachable until the completion has run (it may come in a later frame).
    const scripthost::GCHandle handle = scripthost::Heap::NewHandle(this);
    // The completion must run exactly once, as it frees the handle it reads. chosen is captured as
    // a plain pointer, so OnAssetsLoaded checks it against Selected and IsLive before using it.
    chosen->LoadAssetsAsync(
        [handle, index, chosen](bool success, const std::string& text)
        {
            auto* group = dynamic_cast<ItemGroup*>(scripthost::Heap::GetHandleTarget(handle));
            scripthost::Heap::FreeHandle(handle);
            if (group != nullptr)
                group->OnAssetsLoaded(index, chosen, success, text);
        });
}

// Finishes what Apply began. If item 2 is chosen and then item 3 before the first load ends,
// Applied is 3 and the completion for 2 is dropped.
void ItemGroup::OnAssetsLoaded(int32_t index, Item* chosen, bool success, const std::string& text)
{
    // A completion that arrives after another choice was made belongs to nothing any more.
    if (index != Applied || chosen != Selected || !IsLive(chosen))
        return;
    if (!success)
    {
        Tumblecrest::LogProgressError(Tumblecrest::FillText(texts::kItemAssetsFailed, {NameOf(chosen), text}));
        // The failed choice keeps no live copy of an earlier one.
        DestroyActiveCopy();
        // The item is noted before the search, and inFailure keeps Select from clearing the note.
        // If items 0 and 1 of 3 owned, selectable ones fail, 0 leads to 1 and 1 to 2; if 2 fails
        // as well, the search comes back to Current and ends without a live copy. A fallback also
        // becomes the remembered choice, since Select stores its name.
        failedLoads.push_back(chosen);
        const bool wasInFailure = inFailure;
        inFailure = true;
        SelectNext(Announce);
        // Restored rather than set to false, since a load that fails at once runs this block again
        // inside SelectNext.
        inFailure = wasInFailure;
        if (ItemStore::ActiveCopyFailed.HasHandlers())
            ItemStore::ActiveCopyFailed.Raise(chosen, text);
        return;
    }
    failedLoads.clear();
    // The old copy is deactivated and unloaded before the new item loads and activates, so its
    // clean-up cannot undo what the two items share.
    DestroyActiveCopy();
    chosen->LoadAssets();
    auto* copy = dynamic_cast<Item*>(ZorvaEngine::Object::Instantiate(chosen));
    if (copy == nullptr)
        return;
    copy->set_name(chosen->get_name());
    ZorvaEngine::GameObject* owner = nullptr;
    if (IsLive(store))
    {
        copy->get_transform()->set_parent(store->get_transform());
        owner = store->get_gameObject();
    }
    ActiveCopy = copy;
    copy->Activate(owner);
    if (Announce)
    {
        Tumblecrest::LogProgressLine(Tumblecrest::FillText(texts::kItemSelectedLine, {NameOf(chosen)}));
        ItemLinks& links = GetItemLinks();
        if (links.playSound && chosen->SelectSound != nullptr)
            links.playSound(chosen->SelectSound);
    }
    // Handlers get the list's item, not the live copy, and run when the copy is already active.
    if (ItemStore::SelectionChanged.HasHandlers())
        ItemStore::SelectionChanged.Raise(chosen);
}

void ItemGroup::DestroyActiveCopy()
{
    Item* copy = ActiveCopy;
    // Cleared first, so a nested call from Deactivate or UnloadAssets finds no copy to destroy a
    // second time.
    ActiveCopy = nullptr;
    if (!IsLive(copy))
        return;
    copy->Deactivate(IsLive(store) ? store->get_gameObject() : nullptr);
    copy->UnloadAssets();
    ZorvaEngine::Object::Destroy(copy->get_gameObject());
}

void ItemGroup::Refresh()
{
    // The prices first: ownership of a priced item depends on its current price.
    RefreshPrices();
    if (!RemembersChoice)
        return;
    // The remembered item wins over DefaultIndex if it is owned and selectable: default 0 and a
    // remembered item at 3 give 3, or 0 while that item is not owned. The preference is not
    // rewritten here, so the choice can return at a later refresh.
    const std::string remembered = Utf8(ZorvaEngine::PlayerPrefs::GetString(Str(GetPreferenceKey())));
    int32_t index = DefaultIndex;
    Clamped(index);
    for (int32_t i = 0; i < Count(); ++i)
        if (Item* item = At(i); item != nullptr && NameOf(item) == remembered)
        {
            if (item->IsOwned() && item->CanSelect())
                index = i;
            break;
        }
    Current = index;
    Selected = At(index);
    Apply();
}

void ItemGroup::RefreshPrices()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Item* item = At(i))
        {
            item->ResetPrice();
            item->RefreshPrice();
        }
}

void ItemGroup::Reset()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Item* item = At(i))
            item->SetOwned(false);
    int32_t index = DefaultIndex;
    Clamped(index);
    Current = index;
    Selected = At(index);
    Apply();
}

int32_t ItemGroup::CountOwned()
{
    int32_t owned = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (Item* item = At(i); item != nullptr && item->IsOwned())
            ++owned;
    return owned;
}

int32_t ItemGroup::CountUnacknowledged()
{
    int32_t count = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (Item* item = At(i); item != nullptr && item->IsOwned() && !item->IsAcknowledged())
            ++count;
    return count;
}

namespace
{
bool IsAffordable(Item* item)
{
    // Uses CurrentPrice, so prices must have been refreshed before. A balance equal to the price
    // is enough; a price above 0 in kNoGameCurrency fails, as that balance reads 0.
    return GameStateStore::GetCurrency(item->CurrencyKind) >= item->CurrentPrice;
}
} // namespace

// Free items do not count. A kind that is never owned, such as a currency pack, counts whenever
// the balance covers its price.
bool ItemGroup::HasAffordable()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Item* item = At(i); item != nullptr && item->CurrentPrice > 0 && !item->IsOwned() && IsAffordable(item))
            return true;
    return false;
}

bool ItemGroup::HasNewsAvailable()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Item* item = At(i); item != nullptr && item->CurrentPrice > 0 && (item->IsOwned() || IsAffordable(item)) &&
                                item->HasUnshownNews())
            return true;
    return false;
}

bool ItemGroup::HasOwnedNews()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Item* item = At(i); item != nullptr && item->IsOwned() && item->HasUnshownNews())
            return true;
    return false;
}

void ItemGroup::ImportOldPreferences(Tumblecrest::Profile& profile)
{
    ItemLinks& links = GetItemLinks();
    for (int32_t i = 0; i < Count(); ++i)
    {
        Item* item = At(i);
        if (item == nullptr)
            continue;
        profile.ImportIntPref(item->NewsShownKey());
        profile.ImportIntPref(item->OwnershipKey());
        for (int32_t g = 0; g < item->NewsCount() && links.importGoalPreferences; ++g)
            if (GoalRef* goal = (*item->News)[g]; IsLive(goal))
                links.importGoalPreferences(goal, profile);
    }
}

void ItemGroup::DeclareScriptMembers(scripthost::ClassBuilder<ItemGroup>& c)
{
    // The store link, failedLoads and inFailure are not registered as fields, so the link has to
    // be set in code, which LinkGroups does.
    c.Flags(kSerializableClassFlag)
        .Field<&ItemGroup::Id>("Id")
        .Field<&ItemGroup::TitleKey>("TitleKey")
        .Field<&ItemGroup::Items>("Items")
        .Field<&ItemGroup::Selected>("Selected")
        .Field<&ItemGroup::ActiveCopy>("ActiveCopy")
        .Field<&ItemGroup::DefaultIndex>("DefaultIndex")
        .Field<&ItemGroup::RemembersChoice>("RemembersChoice")
        .Field<&ItemGroup::Current>("Current")
        .Field<&ItemGroup::Announce>("Announce")
        .Field<&ItemGroup::Applied>("Applied")
        .Method<&ItemGroup::Select>("Select")
        .Method<&ItemGroup::SelectItem>("SelectItem")
        .Method<&ItemGroup::SelectNext>("SelectNext")
        .Method<&ItemGroup::SelectLinked>("SelectLinked")
        .Method<&ItemGroup::Refresh>("Refresh")
        .Method<&ItemGroup::RefreshPrices>("RefreshPrices")
        .Method<&ItemGroup::Reset>("Reset")
        .Method<&ItemGroup::CountOwned>("CountOwned")
        .Method<&ItemGroup::CountUnacknowledged>("CountUnacknowledged")
        .Method<&ItemGroup::HasAffordable>("HasAffordable")
        .Method<&ItemGroup::HasNewsAvailable>("HasNewsAvailable")
        .Method<&ItemGroup::HasOwnedNews>("HasOwnedNews");
}

// ---- ItemStore ----

ItemStore* ItemStore::Instance = nullptr;
GameEvent<Item*> ItemStore::SelectionChanged;
GameEvent<Item*, std::string> ItemStore::ActiveCopyFailed;

ItemStore* ItemStore::Live()
{
    return IsLive(Instance) ? Instance : nullptr;
}

namespace
{
// Passes over a missing array and null entries. It holds on to the array it was given, so a group
// that AddGroup appends during the walk is not visited.
template <class F> void ForEachGroup(scripthost::ArrayOf<ItemGroup*>* groups, F&& f)
{
    for (int32_t i = 0; groups != nullptr && i < groups->GetLength(); ++i)
        if (ItemGroup* group = (*groups)[i])
            f(*group);
}
} // namespace

// The walk cannot stop early, so the test on found keeps the first match. A group without a store
// link gets one here, ready to parent its live copy.
ItemGroup* ItemStore::FindGroup(const std::string& id)
{
    ItemGroup* found = nullptr;
    ForEachGroup(Groups,
                 [&](ItemGroup& group)
                 {
                     if (found == nullptr && Utf8(group.Id) == id)
                         found = &group;
                 });
    if (found == nullptr)
        Tumblecrest::LogProgressError(Tumblecrest::FillText(texts::kNoItemGroupWithId, {id}));
    else if (found->GetStore() == nullptr)
        found->SetStore(this);
    return found;
}

ItemGroup* ItemStore::FindGroup(scripthost::ManagedString* id)
{
    return FindGroup(Utf8(id));
}

ItemGroup* ItemStore::FindGroupOf(Item* item)
{
    ItemGroup* found = nullptr;
    ForEachGroup(Groups,
                 [&](ItemGroup& group)
                 {
                     for (int32_t i = 0; found == nullptr && i < group.Count(); ++i)
                         if (item != nullptr && (*group.Items)[i] == item)
                             found = &group;
                 });
    if (found == nullptr)
        Tumblecrest::LogProgressError(Tumblecrest::FillText(texts::kNoItemGroupHolds, {NameOf(item)}));
    return found;
}

Item* ItemStore::SelectedOf(const std::string& id)
{
    ItemGroup* group = FindGroup(id);
    return group != nullptr && IsLive(group->Selected) ? group->Selected : nullptr;
}

// Looks at Selected, not at ActiveCopy, so the answer is already true while the item's assets are
// loading.
bool ItemStore::IsActiveAnywhere(Item* item)
{
    bool active = false;
    ForEachGroup(Groups, [&](ItemGroup& group) { active = active || (item != nullptr && group.Selected == item); });
    return active;
}

bool ItemStore::AnyAffordable()
{
    bool any = false;
    ForEachGroup(Groups, [&](ItemGroup& group) { any = any || group.HasAffordable(); });
    return any;
}

bool ItemStore::AnyNewsAvailable()
{
    bool any = false;
    ForEachGroup(Groups, [&](ItemGroup& group) { any = any || group.HasNewsAvailable(); });
    return any;
}

int32_t ItemStore::CountBoughtItems()
{
    int32_t count = 0;
    ForEachGroup(Groups,
                 [&](ItemGroup& group)
                 {
                     for (int32_t i = 0; i < group.Count(); ++i)
                         if (Item* item = group.At(i); item != nullptr && item->CurrentPrice > 0 && item->IsOwned())
                             ++count;
                 });
    return count;
}

void ItemStore::AcknowledgeSelected()
{
    ForEachGroup(Groups,
                 [](ItemGroup& group)
                 {
                     if (IsLive(group.Selected))
                     {
                         group.Selected->MarkNewsShown(false);
                         group.Selected->SetAcknowledged(true);
                     }
                 });
}

void ItemStore::ResetSelections()
{
    // The links must be in place before Select, whose load may finish inside the call and parents
    // the live copy to the store.
    LinkGroups();
    ForEachGroup(Groups, [](ItemGroup& group) { group.Select(group.DefaultIndex, false); });
}

void ItemStore::RefreshAll()
{
    LinkGroups();
    ForEachGroup(Groups, [](ItemGroup& group) { group.Refresh(); });
    // Counted in a second pass, because ownership depends on the prices that Refresh puts in
    // effect.
    int32_t owned = 0;
    ForEachGroup(Groups, [&](ItemGroup& group) { owned += group.CountOwned(); });
    GameStateStore::SetInt(texts::kOwnedItemCountKey, owned);
}

void ItemStore::RefreshPrices()
{
    ForEachGroup(Groups, [](ItemGroup& group) { group.RefreshPrices(); });
}

void ItemStore::SelectLinked(Item* target)
{
    LinkGroups();
    ForEachGroup(Groups, [&](ItemGroup& group) { group.SelectLinked(target); });
}

int32_t ItemStore::CountConsumables(const scripthost::HostClass* consumableClass)
{
    ItemLinks& links = GetItemLinks();
    int32_t total = 0;
    for (int32_t i = 0; Consumables != nullptr && i < Consumables->GetLength() && links.consumableQuantity; ++i)
    {
        ConsumableRef* consumable = (*Consumables)[i];
        if (!IsLive(consumable) || consumableClass == nullptr)
            continue;
        const scripthost::HostClass* klass = consumable->GetClass();
        if (klass == consumableClass || klass->IsSubclassOf(consumableClass, false))
            total += links.consumableQuantity(consumable);
    }
    return total;
}

void ItemStore::OnGameStateChanged(int32_t state)
{
    ItemLinks& links = GetItemLinks();
    // The pick is provisional: state 4, for instance, gets endConsumableRun here and is turned
    // away by the next test, which lets only 2 and 6 through.
    const auto& hook = state == 2 ? links.resetConsumableUses : links.endConsumableRun;
    if ((state != 2 && state != 6) || !hook)
        return;
    for (int32_t i = 0; Consumables != nullptr && i < Consumables->GetLength(); ++i)
        if (ConsumableRef* consumable = (*Consumables)[i]; IsLive(consumable))
            hook(consumable);
}

ItemGroup* ItemStore::AddGroup(ItemGroup* group)
{
    const int32_t count = Groups != nullptr ? Groups->GetLength() : 0;
    // The groups move to an array longer by 1: 2 groups become 3, with the new one at index 2. The
    // group must not be null, as its store link is set at once.
    auto* grown = scripthost::NewArrayOf<ItemGroup*>(&scripthost::ClassOf<ItemGroup>(), count + 1);
    for (int32_t i = 0; i < count; ++i)
        (*grown)[i] = (*Groups)[i];
    (*grown)[count] = group;
    Groups = grown;
    group->SetStore(this);
    return group;
}

void ItemStore::LinkGroups()
{
    ForEachGroup(Groups, [this](ItemGroup& group) { group.SetStore(this); });
}

void ItemStore::Awake()
{
    Instance = this;
    LinkGroups();
}

void ItemStore::Start()
{
    ItemLinks& links = GetItemLinks();
    if (links.listenToGameState)
    {
        ItemStore* self = this;
        // Kept so that OnDestroy can remove the handler. The IsLive test covers a state change
        // that reaches the handler when the store is already destroyed.
        stopListening = links.listenToGameState(
            [self](int32_t state)
            {
                if (IsLive(self))
                    self->OnGameStateChanged(state);
            });
    }
    for (int32_t i = 0; Consumables != nullptr && i < Consumables->GetLength(); ++i)
        if (ConsumableRef* consumable = (*Consumables)[i];
            IsLive(consumable) && links.isRandomPrize && links.setConsumableQuantity && links.isRandomPrize(consumable))
            links.setConsumableQuantity(consumable, 0);
}

void ItemStore::OnDestroy()
{
    // Another store may have taken Instance in its own Awake, and that one must stay.
    if (Instance == this)
        Instance = nullptr;
    if (stopListening)
        stopListening();
    stopListening = nullptr;
}

void ItemStore::DeclareScriptMembers(scripthost::ClassBuilder<ItemStore>& c)
{
    // FindGroup is overloaded, so the cast picks the form that takes a managed string.
    c.Field<&ItemStore::Groups>("Groups")
        .Field<&ItemStore::Consumables>("Consumables")
        .Field<&ItemStore::Instance>("Instance", scripthost::kFieldPrivate)
        .Method<static_cast<ItemGroup* (ItemStore::*)(scripthost::ManagedString*)>(&ItemStore::FindGroup)>("FindGroup")
        .Method<&ItemStore::FindGroupOf>("FindGroupOf")
        .Method<&ItemStore::IsActiveAnywhere>("IsActiveAnywhere")
        .Method<&ItemStore::AnyAffordable>("AnyAffordable")
        .Method<&ItemStore::AnyNewsAvailable>("AnyNewsAvailable")
        .Method<&ItemStore::CountBoughtItems>("CountBoughtItems")
        .Method<&ItemStore::AcknowledgeSelected>("AcknowledgeSelected")
        .Method<&ItemStore::ResetSelections>("ResetSelections")
        .Method<&ItemStore::RefreshAll>("RefreshAll")
        .Method<&ItemStore::RefreshPrices>("RefreshPrices")
        .Method<&ItemStore::SelectLinked>("SelectLinked")
        .Method<&ItemStore::OnGameStateChanged>("OnGameStateChanged")
        .Method<&ItemStore::Awake>("Awake")
        .Method<&ItemStore::Start>("Start")
        .Method<&ItemStore::OnDestroy>("OnDestroy");
}

void DeclareItemStoreScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ItemGroup>();
    m.Class<ItemStore>();
}
