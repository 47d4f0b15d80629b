// The inventory demonstration through the real player loop: the catalogs' lookups and the scene query behind
// them, the stats an instance computes, the loadout's swaps with its mount points, and the slots' clicks
// through the input camera (scripted touches) with the sounds they play on the listener's source.

#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Examples/ExampleLiterals.h"
#include "Game/UI/Toolkit/Examples/InvInterface.h"
#include "Game/UI/Toolkit/Examples/InvItems.h"
#include "Game/UI/Toolkit/Examples/InvLoadout.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Tests/Game/UI/Toolkit/Support/InputSceneFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using namespace Toolkit;
using Slot = InvItemDefinition::SlotKind;
using Kind = InvStat::StatKind;
using Mode = InvStat::ApplyMode;
using api::Vector3;

// Builds catalogs and items in code and keeps them alive for one test. Catalogs are components in
// the scene and hold their definitions, while item instances and clips are referenced only from
// C++ locals and so go through Keep. Tests add their objects, run a Frame so that the components
// start, and then call the loadout or the lookups directly.
class ToolkitInventoryDemoTest : public InputSceneFixture
{
  protected:
    void SetUp() override
    {
        InputSceneFixture::SetUp();
        // heldItem is static and shared by all slots, so an item still held at the end of one test
        // would be in hand at the start of the next.
        UIInvSlot::heldItem = nullptr;
    }
    void TearDown() override
    {
        UIInvSlot::heldItem = nullptr;
        // Every handle taken by Keep is given back here; one left over would hold its object in
        // the heap beyond the test.
        for (scripthost::GCHandle h : m_Kept)
            scripthost::Heap::FreeHandle(h);
        InputSceneFixture::TearDown();
    }
    // The handle keeps the garbage collector from reclaiming an object that only a C++ pointer
    // knows about while frames run. The same pointer is returned, so the call can wrap a Create
    // expression.
    template <class T> T* Keep(T* object)
    {
        m_Kept.push_back(scripthost::Heap::NewHandle(object));
        return object;
    }
    // A catalog object with one definition per (item id, slot kind).
    InvItemCatalog* MakeCatalog(int32_t id, std::vector<std::pair<int32_t, Slot>> items)
    {
        api::GameObject* object = api::GameObject::Create(InputText("Catalog " + std::to_string(id)));
        auto* catalog = object->AddComponent<InvItemCatalog>();
        catalog->catalogId = id;
        for (auto [itemId, slot] : items)
        {
            InvItemDefinition* d = InvItemDefinition::Create();
            d->itemId = itemId;
            d->slot = slot;
            d->name = InputText("Item " + std::to_string(itemId));
            // Definitions keep the order of the given pairs, and the tests rely on that:
            // DefinitionAt(catalog, 0) is the first pair. Being in the catalog's list, they need
            // no handle of their own.
            HostLists::Append(catalog->Definitions(), d);
        }
        return catalog;
    }
    // The index is the position in the list, not the item id.
    static InvItemDefinition* DefinitionAt(InvItemCatalog* catalog, int32_t index)
    {
        return static_cast<InvItemDefinition*>(HostLists::At(catalog->definitions, index));
    }
    // Composes the full id from the catalog and the definition, as a real item would carry it.
    // Index 0 of catalog 1 with item id 1 gives 65536 + 1 = 65537.
    InvItemInstance* Item(InvItemCatalog* catalog, int32_t index)
    {
        InvItemDefinition* d = DefinitionAt(catalog, index);
        return Keep(InvItemInstance::Create(InvItemCatalog::FullId(catalog->catalogId, d->itemId), d));
    }
    api::AudioClip* Clip(const char* name)
    {
        // 441 samples at 44100 per second make a mono clip of 10 milliseconds.
        return Keep(api::AudioClip::Create(InputText(name), 441, 1, 44100, false, false));
    }
    // The clips played on the listener's source since the test began, by name.
    static std::vector<std::string> Played()
    {
        // The list stays empty when nothing was played, and also when there is no listener or no
        // source on it yet.
        std::vector<std::string> names;
        api::AudioListener* listener = UIToolkitTools::cachedListener;
        if (!UIToolkitTools::IsPresent(listener))
            return names;
        auto* source = dynamic_cast<api::AudioSource*>(listener->get_audio());
        if (!UIToolkitTools::IsPresent(source))
            return names;
        // Goes from the script object to the engine's own source, which records its one-shots.
        // They are read in list order, so a test can check the sequence of sounds as well as their
        // number.
        for (const ::AudioSource::OneShot* shot : ScriptingObjectToObject<::AudioSource>(source)->GetOneShots())
            names.push_back(shot->clip != nullptr ? shot->clip->GetName() : "?");
        return names;
    }

    std::vector<scripthost::GCHandle> m_Kept;
};

TEST_F(ToolkitInventoryDemoTest, AFullIdIsTheCatalogInTheHighBitsAndTheItemInTheLow)
{
    // Both catalogs contain item 7, so the lookups below can tell them apart only by the high
    // bits.
    InvItemCatalog* other = MakeCatalog(1, {{7, Slot::Weapon}});
    InvItemCatalog* catalog = MakeCatalog(2, {{3, Slot::Body}, {7, Slot::Weapon}});
    Frame();
    // 2 × 65536 + 7 = 131079, and item 7 of catalog 1 is 65536 + 7 = 65543.
    EXPECT_EQ(InvItemCatalog::FullId(2, 7), 131079);
    EXPECT_EQ(InvItemCatalog::FindById(131079), DefinitionAt(catalog, 1));
    EXPECT_EQ(InvItemCatalog::FindById(65543), DefinitionAt(other, 0));
    EXPECT_EQ(InvItemCatalog::FindById((5 << 16) | 7), nullptr) << "no catalog 5";
    // Catalog 2 exists but has no item 9, so a matching catalog alone is not enough.
    EXPECT_EQ(InvItemCatalog::FindById((2 << 16) | 9), nullptr);
    EXPECT_EQ(InvItemCatalog::ComposeId(DefinitionAt(catalog, 1)), 131079);
    // This definition was never added to a catalog, so there is no catalog id to compose and the
    // answer is -1.
    EXPECT_EQ(InvItemCatalog::ComposeId(InvItemDefinition::Create()), -1);
    EXPECT_EQ(InvItemCatalog::FindByName(InputText("Item 3")), DefinitionAt(catalog, 0));
}

TEST_F(ToolkitInventoryDemoTest, EnablingOrDisablingACatalogMakesTheNextLookupSearchTheSceneAgain)
{
    InvItemCatalog* catalog = MakeCatalog(4, {{1, Slot::Weapon}});
    Frame();
    // The first lookup runs the scene query and clears the stale flag; later lookups can use its
    // result until a catalog is enabled or disabled.
    ASSERT_NE(InvItemCatalog::FindById(InvItemCatalog::FullId(4, 1)), nullptr);
    EXPECT_FALSE(InvItemCatalog::catalogsStale) << "the lookup used the scene query";

    catalog->set_enabled(false);
    EXPECT_TRUE(InvItemCatalog::catalogsStale);
    // The scene query finds enabled behaviours of active objects only.
    catalog->get_gameObject()->SetActive(false);
    EXPECT_EQ(InvItemCatalog::FindById(InvItemCatalog::FullId(4, 1)), nullptr);
    catalog->get_gameObject()->SetActive(true);
    catalog->set_enabled(true);
    EXPECT_TRUE(InvItemCatalog::catalogsStale);
    // The same id is found again, so the miss above was not remembered.
    EXPECT_NE(InvItemCatalog::FindById(InvItemCatalog::FullId(4, 1)), nullptr);
}

TEST_F(ToolkitInventoryDemoTest, StatsScaleByQualityAndLevelMergeByKindAndModeAndDropZeros)
{
    struct Case
    {
        int32_t quality;
        int32_t level;
        std::vector<std::tuple<Kind, Mode, int32_t>> expected; // in the primary sort order
    };
    // Rounding before the merge changes the result. At level 25 the flat damages give 4 + 8 = 12,
    // whereas rounding their sum, 30 × 0.375 = 11.25, would give 11.
    const Case cases[] = {
        // Factor 1: the two flat damages merge; the percentage stays apart (after, by its key); armour first.
        {4,
         50,
         {{Kind::Armor, Mode::Flat, 4},
          {Kind::Damage, Mode::Flat, 30},
          {Kind::Damage, Mode::Percentage, 10},
          {Kind::Strength, Mode::Flat, 1}}},
        // Level 25: factor 0.375, each base amount rounded before the merge (3.75 -> 4 and 7.5 -> 8, ties to
        // even); 0.375 × 1 rounds to 0 and leaves no entry, 0.375 × 4 = 1.5 rounds to 2.
        {4, 25, {{Kind::Armor, Mode::Flat, 2}, {Kind::Damage, Mode::Flat, 12}, {Kind::Damage, Mode::Percentage, 4}}},
        // Quality 0 has factor 0: nothing at all.
        {0, 50, {}},
        // Quality 1 negates: negative amounts sort behind the positive ones of their kind (here all negative).
        {1,
         50,
         {{Kind::Armor, Mode::Flat, -4},
          {Kind::Damage, Mode::Flat, -30},
          {Kind::Damage, Mode::Percentage, -10},
          {Kind::Strength, Mode::Flat, -1}}},
    };
    InvItemDefinition* d = Keep(InvItemDefinition::Create());
    // The stats go in with strength first and armour last, while the expected lists begin with
    // armour, so the input order cannot pass for the sorted one.
    HostLists::Append(d->stats, InvStat::Create(Kind::Strength, Mode::Flat, 1));
    HostLists::Append(d->stats, InvStat::Create(Kind::Damage, Mode::Flat, 10));
    HostLists::Append(d->stats, InvStat::Create(Kind::Damage, Mode::Percentage, 10));
    HostLists::Append(d->stats, InvStat::Create(Kind::Damage, Mode::Flat, 20));
    HostLists::Append(d->stats, InvStat::Create(Kind::Armor, Mode::Flat, 4));
    for (const Case& c : cases)
    {
        // The definition is handed over directly, so id 0 never has to be found in a catalog and
        // the test needs none.
        InvItemInstance* item = InvItemInstance::Create(0, d);
        item->quality = c.quality;
        item->level = c.level;
        scripthost::ManagedList* stats = item->ComputeStats();
        // Must be fatal: the loop below indexes c.expected by the count of the computed list.
        ASSERT_EQ(HostLists::Count(stats), static_cast<int32_t>(c.expected.size())) << c.quality << " " << c.level;
        for (int32_t i = 0; i < HostLists::Count(stats); ++i)
        {
            auto* s = static_cast<InvStat*>(HostLists::At(stats, i));
            EXPECT_EQ(s->kind, std::get<0>(c.expected[i])) << c.quality << " " << c.level << " #" << i;
            EXPECT_EQ(s->mode, std::get<1>(c.expected[i])) << c.quality << " " << c.level << " #" << i;
            EXPECT_EQ(s->amount, std::get<2>(c.expected[i])) << c.quality << " " << c.level << " #" << i;
        }
    }
    // Quality is not set here, yet the factor equals that of quality 4 at level 25, so a new
    // instance starts with a quality whose own factor is 1.
    InvItemInstance* item = InvItemInstance::Create(0, d);
    item->level = 25;
    EXPECT_FLOAT_EQ(item->GetStatFactor(), 0.375f);
    item->quality = 6;
    const api::Color c = item->GetQualityColor();
    EXPECT_FLOAT_EQ(c.g, 215.0f / 255.0f);
    // A quality beyond the table gives factor 0, the same as quality 0, so such an item computes
    // no stats.
    item->quality = 12;
    EXPECT_EQ(item->GetStatFactor(), 0.0f) << "a level outside the table has no factor";
}

TEST_F(ToolkitInventoryDemoTest, TheLoadoutSwapsPerSlotKindAndItsMountPointsShowTheEquippedPrefab)
{
    InvItemCatalog* catalog = MakeCatalog(1, {{1, Slot::Weapon}, {2, Slot::Weapon}, {3, Slot::Body}, {4, Slot::None}});
    api::GameObject* prefab = api::GameObject::Create(InputText("Sword Prefab"));
    // Both weapons share one prefab, which lets the test see below that changing from one to the
    // other does not build a new clone.
    DefinitionAt(catalog, 0)->mountPrefab = prefab;
    DefinitionAt(catalog, 1)->mountPrefab = prefab;
    api::GameObject* hero = api::GameObject::Create(InputText("Hero"));
    auto* loadout = hero->AddComponent<InvLoadout>();
    // The mount point sits on a child of the hero, so the loadout on the parent has to reach down
    // the hierarchy to update it.
    api::GameObject* hand = UIToolkitTools::CreateChildObject(hero);
    auto* mount = hand->AddComponent<InvMountPoint>();
    mount->slot = Slot::Weapon;
    Frame();

    InvItemInstance* sword = Item(catalog, 0);
    InvItemInstance* axe = Item(catalog, 1);
    InvItemInstance* armour = Item(catalog, 2);
    EXPECT_EQ(loadout->GetEquipped(), nullptr);
    EXPECT_FALSE(loadout->IsEquipped(sword));

    // An item of another slot kind comes back untouched and equips nothing.
    EXPECT_EQ(loadout->Swap(Slot::Weapon, armour), armour);
    EXPECT_EQ(loadout->GetInSlot(Slot::Weapon), nullptr);
    EXPECT_EQ(mount->shownObject, nullptr);

    // Null here means success into an empty slot; a refusal would have returned the sword.
    EXPECT_EQ(loadout->Equip(sword), nullptr);
    EXPECT_EQ(loadout->GetInSlot(Slot::Weapon), sword);
    api::GameObject* clone = mount->shownObject;
    ASSERT_TRUE(UIToolkitTools::IsPresent(clone));
    EXPECT_EQ(clone->get_transform()->get_parent(), hand->get_transform());
    // The same prefab again keeps its clone; the occupied slot answers its previous item.
    EXPECT_EQ(loadout->Equip(axe), sword);
    EXPECT_EQ(mount->shownObject, clone);
    EXPECT_TRUE(loadout->IsSlotEquipped(Slot::Weapon));
    EXPECT_FALSE(loadout->IsSlotEquipped(Slot::Body));

    // Equipping none empties the slot and the mount point lets its clone go.
    EXPECT_EQ(loadout->Swap(Slot::Weapon, nullptr), axe);
    EXPECT_EQ(loadout->GetInSlot(Slot::Weapon), nullptr);
    EXPECT_EQ(mount->shownObject, nullptr);
    // The mount point forgets its clone at once, but the object itself is gone only after a frame,
    // so its presence is checked after this one.
    Frame();
    EXPECT_FALSE(UIToolkitTools::IsPresent(clone)) << "the clone was destroyed";
}

TEST_F(ToolkitInventoryDemoTest, SlotKindsOutsideOneToEightAndItemsWithoutOneAreRefusedWithAWarning)
{
    // Item 4 has no slot kind at all and item 5 has one past the last valid kind; the two lead to
    // different warnings.
    InvItemCatalog* catalog = MakeCatalog(1, {{4, Slot::None}, {5, static_cast<Slot>(9)}});
    auto* loadout = api::GameObject::Create(InputText("Hero"))->AddComponent<InvLoadout>();
    Frame();
    InvItemInstance* plain = Item(catalog, 0);
    InvItemInstance* strange = Item(catalog, 1);
    ClearReports();
    // A refused item is handed back, so the caller never loses it.
    EXPECT_EQ(loadout->Equip(plain), plain);
    EXPECT_EQ(CountReports(kLogTypeWarning, NoSlotWarningEndText), 1) << ReportText();
    EXPECT_EQ(loadout->Equip(strange), strange);
    // With no item to place, null is the answer whether or not the call was refused; only the
    // warning counted below shows the refusal.
    EXPECT_EQ(loadout->Swap(static_cast<Slot>(-1), nullptr), nullptr);
    // One warning comes from equipping the item of kind 9 and one from the swap with kind -1.
    EXPECT_EQ(CountReports(kLogTypeWarning, UnknownSlotWarningText), 2) << ReportText();
    EXPECT_EQ(loadout->GetInSlot(static_cast<Slot>(9)), nullptr);
    // An id that no catalog knows is reported and never equipped.
    InvItemInstance* unknown = Keep(InvItemInstance::Create(InvItemCatalog::FullId(7, 7)));
    EXPECT_EQ(loadout->Equip(unknown), unknown);
    EXPECT_EQ(CountReports(kLogTypeWarning, UnresolvedItemIdText), 1) << ReportText();
}

// ---- The interface through scripted touches ----------------------------------------------------------------

class ToolkitInventorySlotTest : public ToolkitInventoryDemoTest
{
  protected:
    void SetUp() override
    {
        // The base runs first because it sets up the scene and empties the hand before any slot
        // exists.
        ToolkitInventoryDemoTest::SetUp();
        m_Camera = MakeCamera("UI Camera");
        m_Catalog = MakeCatalog(1, {{1, Slot::Weapon}, {2, Slot::Weapon}, {3, Slot::Body}});
        m_Loadout = api::GameObject::Create(InputText("Hero"))->AddComponent<InvLoadout>();
        m_Pick = Clip("pick");
        m_Place = Clip("place");
        m_Refuse = Clip("refuse");
    }
    // Makes a touchable slot of either kind with all three sounds set. The caller must still
    // connect it to its loadout or storage, and does so before the next Frame.
    template <class T> T* MakeSlot(const char* name, float x, float y)
    {
        api::GameObject* object = MakeTarget(name, x, y);
        auto* slot = object->AddComponent<T>();
        slot->pickSound = m_Pick;
        slot->placeSound = m_Place;
        slot->refuseSound = m_Refuse;
        return slot;
    }
    UIInvLoadoutSlot* LoadoutSlot(const char* name, float x, Slot kind)
    {
        auto* slot = MakeSlot<UIInvLoadoutSlot>(name, x, 0.0f);
        slot->loadout = m_Loadout;
        slot->slot = kind;
        return slot;
    }
    // Touches a point in the scene, not a given slot, so the coordinates must match those passed
    // to MakeSlot. The additional frame after the release means that checks see the state one full
    // frame after the click.
    void Tap(float x, float y)
    {
        TouchAt(0, kTouchBegan, Screen(m_Camera, x, y));
        Frame();
        TouchAt(0, kTouchEnded, Screen(m_Camera, x, y));
        Frame();
        Frame();
    }

    UICamera* m_Camera = nullptr;
    InvItemCatalog* m_Catalog = nullptr;
    InvLoadout* m_Loadout = nullptr;
    api::AudioClip* m_Pick = nullptr;
    api::AudioClip* m_Place = nullptr;
    api::AudioClip* m_Refuse = nullptr;
};

TEST_F(ToolkitInventorySlotTest, ClicksPickUpSwapAndRefuseWithTheirSounds)
{
    // The two slots stand 60 units apart, so a tap on the centre of one cannot reach the other.
    LoadoutSlot("Weapon Slot", -30.0f, Slot::Weapon);
    LoadoutSlot("Body Slot", 30.0f, Slot::Body);
    Frame();
    InvItemInstance* sword = Item(m_Catalog, 0);
    InvItemInstance* axe = Item(m_Catalog, 1);

    // An empty slot with nothing held: nothing happens, nothing plays.
    Tap(-30.0f, 0.0f);
    EXPECT_EQ(UIInvSlot::heldItem, nullptr);
    EXPECT_EQ(Played(), std::vector<std::string>{});

    m_Loadout->Equip(sword);
    Frame();
    // With an empty hand, a click on a filled slot moves its item to heldItem and leaves the slot
    // empty.
    Tap(-30.0f, 0.0f);
    EXPECT_EQ(UIInvSlot::heldItem, sword) << "the click picked the sword up";
    EXPECT_EQ(m_Loadout->GetInSlot(Slot::Weapon), nullptr);

    // The body slot refuses a weapon: the refuse sound, and the sword stays held.
    Tap(30.0f, 0.0f);
    EXPECT_EQ(UIInvSlot::heldItem, sword);
    EXPECT_EQ(m_Loadout->GetInSlot(Slot::Body), nullptr);

    // Onto an occupied weapon slot: the swap hands its axe over, with the pick sound.
    m_Loadout->Equip(axe);
    Frame();
    Tap(-30.0f, 0.0f);
    EXPECT_EQ(m_Loadout->GetInSlot(Slot::Weapon), sword);
    EXPECT_EQ(UIInvSlot::heldItem, axe);
    // The swap plays the pick sound and not the place sound, because the click ends with an item
    // in hand.
    EXPECT_EQ(Played(), (std::vector<std::string>{"pick", "refuse", "pick"})) << ReportText();
}

TEST_F(ToolkitInventorySlotTest, AStorageSlotPastTheCapacityRefusesEveryItem)
{
    api::GameObject* storageObject = api::GameObject::Create(InputText("Storage"));
    auto* storage = storageObject->AddComponent<UIInvStorage>();
    auto* inside = MakeSlot<UIInvStorageSlot>("Inside", -30.0f, 0.0f);
    inside->storage = storage;
    // The storage has eight places, so 7 is the last valid index and 8 the first one past the end.
    inside->index = 7;
    auto* outside = MakeSlot<UIInvStorageSlot>("Outside", 30.0f, 0.0f);
    outside->storage = storage;
    outside->index = 8;
    Frame();
    InvItemInstance* sword = Item(m_Catalog, 0);
    // Put in hand directly, without a click, so no pick sound comes before the two expected ones.
    UIInvSlot::heldItem = sword;

    // The refused slot is tapped first, while there is still something to refuse; after the other
    // tap the hand is empty.
    Tap(30.0f, 0.0f);
    EXPECT_EQ(UIInvSlot::heldItem, sword);
    EXPECT_EQ(storage->GetAt(8), nullptr);
    Tap(-30.0f, 0.0f);
    EXPECT_EQ(UIInvSlot::heldItem, nullptr);
    EXPECT_EQ(storage->GetAt(7), sword);
    // The list is filled up to the full capacity even though only its last place holds an item.
    EXPECT_EQ(HostLists::Count(storage->GetItems()), 8);
    // Placing into an empty slot leaves the hand empty, and that plays the place sound.
    EXPECT_EQ(Played(), (std::vector<std::string>{"refuse", "place"}));
}

TEST_F(ToolkitInventorySlotTest, ASlotWhoseItemHasNoIconAtlasHidesTheIconButShowsTheNameInTheQualityColour)
{
    UIInvLoadoutSlot* slot = LoadoutSlot("Weapon Slot", 0.0f, Slot::Weapon);
    api::GameObject* object = slot->get_gameObject();
    slot->icon = UIToolkitTools::CreateChildWidget<UISpriteWidget>(object);
    slot->background = UIToolkitTools::CreateChildWidget<TestQuadWidget>(object);
    slot->label = UIToolkitTools::CreateChildWidget<UITextWidget>(object);
    // Must be set before the first frame, since the slot goes back to this text whenever it has no
    // item.
    slot->label->SetText(InputText("Empty"));
    Frame();
    InvItemInstance* sword = Item(m_Catalog, 0);
    sword->quality = 8;
    m_Loadout->Equip(sword);
    Frame();
    EXPECT_FALSE(slot->icon->get_enabled());
    // The shown name is the quality's name followed by the definition's name, here for quality 8.
    EXPECT_EQ(scripthost::StringToUtf8(slot->label->GetText()), "Superior Item 1");
    const api::Color c = slot->background->GetColor();
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 186.0f / 255.0f);

    // Without an item the label falls back to its first text and the background to white.
    m_Loadout->Swap(Slot::Weapon, nullptr);
    Frame();
    EXPECT_EQ(scripthost::StringToUtf8(slot->label->GetText()), "Empty");
    // Green rises from 186/255 back to 1, which shows that the quality colour was taken off again.
    EXPECT_FLOAT_EQ(slot->background->GetColor().g, 1.0f);
}

TEST_F(ToolkitInventorySlotTest, TheTooltipColoursTheNameAndListsTheComputedStats)
{
    InvItemDefinition* d = DefinitionAt(m_Catalog, 0);
    // One gain and one loss cover both colours: a positive amount is listed in green with a plus
    // sign, a negative one in red.
    HostLists::Append(d->stats, InvStat::Create(Kind::Damage, Mode::Flat, 10));
    HostLists::Append(d->stats, InvStat::Create(Kind::Crit, Mode::Percentage, -5));
    d->description = InputText("Sharp.");
    InvItemInstance* sword = Item(m_Catalog, 0);
    // Level 50 with the starting quality has factor 1, so the tooltip shows the amounts 10 and -5
    // unchanged.
    sword->level = 50;
    EXPECT_EQ(
        scripthost::StringToUtf8(UIInvSlot::TooltipText(sword)),
        "[FFFFFF]Sturdy Item 1[-]\nLevel 50 Weapon\n[00FF00]+10 Damage[-]\n[FF0000]-5% Crit[-]\n\n[FFFFFF]Sharp.");
    // Without an item the result is null and not an empty text, so a caller can tell that there is
    // nothing to show.
    EXPECT_EQ(UIInvSlot::TooltipText(nullptr), nullptr);
}
} // namespace

namespace
{
TEST_F(ToolkitInventoryDemoTest, TheStartingLoadoutEquipsItsIdsOnceAndTheRandomButtonDrawsFromTheFirstCatalog)
{
    InvItemCatalog* catalog = MakeCatalog(3, {{1, Slot::Weapon}, {2, Slot::Body}});
    // With equal minimum and maximum the drawn level can only be 7, which makes it possible to
    // check it exactly.
    DefinitionAt(catalog, 1)->minLevel = 7;
    DefinitionAt(catalog, 1)->maxLevel = 7;
    api::GameObject* hero = api::GameObject::Create(InputText("Hero"));
    // The hero has no InvLoadout at this point; the starting component has to add one before it
    // can equip its list.
    auto* starting = hero->AddComponent<InvStartingLoadout>();
    starting->itemIds = scripthost::NewArrayOf<int32_t>(&scripthost::ClassOf<int32_t>(), 2);
    (*starting->itemIds)[0] = InvItemCatalog::FullId(3, 2);
    (*starting->itemIds)[1] = InvItemCatalog::FullId(9, 9);
    ClearReports();
    Frames(2);
    auto* loadout = hero->GetComponent<InvLoadout>();
    ASSERT_TRUE(UIToolkitTools::IsPresent(loadout)) << "added for the list";
    InvItemInstance* armour = loadout->GetInSlot(Slot::Body);
    ASSERT_NE(armour, nullptr);
    EXPECT_EQ(armour->level, 7);
    // The quality is drawn at random, so only its range can be checked.
    EXPECT_GE(armour->quality, 0);
    EXPECT_LT(armour->quality, InvItemInstance::kQualityCount);
    // One bad id is reported once and does not stop the valid id from being equipped.
    EXPECT_EQ(CountReports(kLogTypeWarning, UnresolvedItemIdText), 1) << "the unknown id";
    EXPECT_FALSE(UIToolkitTools::IsPresent(starting)) << "it removes itself";

    auto* button = api::GameObject::Create(InputText("Random"))->AddComponent<InvRandomEquipButton>();
    button->OnActivated(); // no loadout: nothing
    button->loadout = loadout;
    // Each press draws one of the catalog's two items, and only one of them is a weapon. If both
    // are equally likely, twenty misses in a row have a chance of 1 in 2^20, about one in a
    // million.
    for (int i = 0; i < 20 && loadout->GetInSlot(Slot::Weapon) == nullptr; ++i)
        button->OnActivated();
    EXPECT_NE(loadout->GetInSlot(Slot::Weapon), nullptr);
}

TEST_F(ToolkitInventoryDemoTest, TheStorageLaysOutTwoRowsOfFourCellsAndScalesItsBackground)
{
    api::GameObject* storageObject = api::GameObject::Create(InputText("Storage"));
    // The template stands outside the storage object, so the search among the storage's children
    // below counts only the cells the storage made.
    api::GameObject* cell = api::GameObject::Create(InputText("Cell"));
    cell->AddComponent<UIInvStorageSlot>();
    auto* storage = storageObject->AddComponent<UIInvStorage>();
    storage->slotTemplate = cell;
    storage->background = UIToolkitTools::CreateChildWidget<TestQuadWidget>(storageObject);
    Frame();
    scripthost::ManagedArray* slots = storageObject->GetComponentsInChildren<UIInvStorageSlot>(false);
    // Fatal because the loop reads eight elements.
    ASSERT_EQ(slots->GetLength(), 8);
    for (int32_t i = 0; i < 8; ++i)
    {
        auto* slot = UIToolkitTools::ElementOf<UIInvStorageSlot>(slots, i);
        EXPECT_EQ(slot->storage, storage);
        EXPECT_EQ(slot->index, i);
        const Vector3 p = slot->get_transform()->get_localPosition();
        // Cells are 128 wide with a margin of 10, and a cell's position is its centre. For i = 5,
        // column 1 and row 1, x is 10 + 1.5 × 128 = 202 and y is -10 - 1.5 × 128 = -202; rows go
        // downwards.
        EXPECT_FLOAT_EQ(p.x, 10.0f + (static_cast<float>(i % 4) + 0.5f) * 128.0f) << i;
        EXPECT_FLOAT_EQ(p.y, -10.0f - (static_cast<float>(i / 4) + 0.5f) * 128.0f) << i;
    }
    const Vector3 scale = storage->background->get_transform()->get_localScale();
    // The background covers the cells plus the margin on both sides: 4 × 128 + 2 × 10 = 532 wide
    // and 2 × 128 + 2 × 10 = 276 high.
    EXPECT_FLOAT_EQ(scale.x, 532.0f);
    EXPECT_FLOAT_EQ(scale.y, 276.0f);
    EXPECT_FLOAT_EQ(scale.z, 0.0f);
}
} // namespace
