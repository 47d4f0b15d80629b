// The item choice tiles on level 0 as built, through the real player loop on the manual clock: choosing an
// owned item, the shop offer for one not owned, the registry, the priced tile's looks and the preview tile's
// live picture.

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/UI/Screens/ItemChoiceTiles.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/OfferScreens.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/World/MenuWidgets.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tests/Game/Flow/TexturedMaterial.h"
#include "Tests/Game/UI/Screens/LevelShop.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using flowtext::IsLive;
using flowtext::Str;
using Toolkit::UIToolkitTools;

namespace
{
// The tests build their tiles by hand from bare objects and widgets, but use the shop, store and
// menu that the base fixture provides. A tile is set up in the order items, group selection,
// fields, then activation or `SetItem`, because its looks come from the selection that exists when
// it refreshes.
class ChoiceTileTest : public LevelShopTest
{
  protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before its results are used.
        LevelShopTest::SetUp();
        if (HasFatalFailure())
            return;
        // A picture shader with the shade and the mask.
        m_Template = m_Materials.NewMaterial(
            "Shader \"ChoicePicture\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} _MaskTex (\"m\", 2D) = "
            "\"white\" {} _Shade (\"s\", Float) = 0 _Color (\"c\", Color) = (1,1,1,1) } SubShader { Pass { } } }");
        // A failed assert in `SetUp` makes the test framework skip the test body, so the tests can
        // use the template without checking it again.
        ASSERT_TRUE(IsLive(m_Template));
    }

    // Makes an item whose texts, icon and prices all follow from the arguments. Both price fields
    // get the same value, so it makes no difference which of them a tile reads. `kind` also serves
    // as an index in the priced tile test, where 3 has to match `kCurrencySprites[3]`.
    Item* NewItem(const char* name, int32_t price, int32_t kind, bool owned)
    {
        auto* item = NewBehaviour<Item>(name);
        item->NameKey = Str(name);
        item->ShortNameKey = Str(name);
        item->IconName = Str(std::string(name) + " Icon");
        item->BasePrice = price;
        item->CurrentPrice = price;
        item->CurrencyKind = kind;
        item->SetOwned(owned);
        return item;
    }

    // A group of the store with these items, the item at `selected` chosen.
    ItemGroup* Slot(const char* id, std::vector<Item*> items, int32_t selected, int32_t defaultIndex = 0)
    {
        ItemGroup* group = SetGroupItems(id, items);
        group->DefaultIndex = defaultIndex;
        // Minus one matches no item, so the group starts with nothing chosen and the `Select`
        // below sets the index even when `selected` is 0.
        group->Current = -1;
        group->Select(selected, false);
        return group;
    }

    // A texture of that name in the asset cache, so a tile's load finds it.
    static ZorvaEngine::Texture* CachedTexture(const std::string& name)
    {
        auto* texture = ZorvaEngine::Texture2D::Create(4, 4);
        // The name is set before registering because `Register` is given no separate name to file
        // the texture under.
        texture->set_name(Str(name));
        AssetManager::Register(texture, nullptr, 1);
        return texture;
    }

    // Reads the shade from the native material behind the widget's script material. Without a
    // native material it gives -1, which equals none of the shades the tests expect (0, 0.7 and
    // 0.9), so a missing material fails the comparison.
    static float Shade(Toolkit::UITextureWidget* picture)
    {
        auto* native = ScriptingObjectToObject<::Material>(picture->GetMaterial());
        Lumaquill::FastPropertyName name;
        Lumaquill::FastPropertyName::Init(name, choicetiles::kShadeProperty);
        return native != nullptr ? native->GetFloat(name) : -1.0f;
    }

    // A choice tile with its picture, a marker (a widget with a material tint), a news badge and a not-owned
    // marker, asleep until `Wake`.
    struct ChoiceParts
    {
        ItemChoiceTile* tile;
        Toolkit::UITextureWidget* picture;
        Toolkit::UISpriteWidget* marker;
    };
    // Builds the tile without an item. The caller sets the item and any callback, then activates
    // the object, and the tile starts up with all its fields in place.
    ChoiceParts NewChoiceTile(const char* name)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        // The object must be inactive before the component is added. On an active object the tile
        // would wake inside `AddComponent`, while its widgets, shop and item are still null.
        object->SetActive(false);
        auto* tile = object->AddComponent<ItemChoiceTile>();
        auto* picture = Child(object, "Picture")->AddComponent<Toolkit::UITextureWidget>();
        ZorvaEngine::GameObject* markerObject = Child(object, "Marker");
        auto* marker = markerObject->AddComponent<Toolkit::UISpriteWidget>();
        markerObject->AddComponent<TintedModel>();
        tile->picture = picture;
        tile->selectedMarker = marker;
        tile->newBadge = Child(object, "News")->AddComponent<Toolkit::UISpriteWidget>();
        tile->notOwnedMarker = Child(object, "Not Owned");
        tile->shop = m_Shop;
        tile->pictureMaterial = m_Template;
        return {tile, picture, marker};
    }
    // Creates an object under the parent, so that it follows the parent's transform and active
    // state. Activating or destroying a tile therefore covers its picture, marker and badge too.
    static ZorvaEngine::GameObject* Child(ZorvaEngine::GameObject* parent, const char* name)
    {
        ZorvaEngine::GameObject* child = NewObject(name);
        child->get_transform()->set_parent(parent->get_transform());
        return child;
    }

    // Kept as a member rather than a local of `SetUp`, so the maker lives as long as the test that
    // uses its material.
    TexturedMaterialMaker m_Materials;
    ZorvaEngine::Material* m_Template = nullptr;
};
} // namespace

TEST_F(ChoiceTileTest, ChoosingAnOwnedItemMovesTheMarkerAndShadeAndRunsTheCallbackOnce)
{
    // Both items are owned, so a press chooses directly and the shop offer stays out of this test.
    Item* red = NewItem("Red Skier", 0, 0, true);
    Item* blue = NewItem("Blue Skier", 0, 0, true);
    ItemGroup* slot = Slot(choicetiles::kChoiceSlotId, {red, blue}, 0);
    ChoiceParts a = NewChoiceTile("Tile A");
    ChoiceParts b = NewChoiceTile("Tile B");
    a.tile->item = red;
    b.tile->item = blue;
    std::vector<Item*> chosen;
    b.tile->onChosen = [&](Item* item) { chosen.push_back(item); };
    // Both tiles are activated before the frame runs, so the registry holds the two of them when
    // the first looks are checked.
    a.tile->get_gameObject()->SetActive(true);
    b.tile->get_gameObject()->SetActive(true);
    Frame();
    ASSERT_EQ(ItemChoiceTile::Registry().size(), 2u);
    EXPECT_TRUE(a.marker->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(b.marker->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(Shade(b.picture), 0.9f);

    // Only B is pressed, yet the checks below cover A as well. Its marker must go off and its
    // shade rise from 0 to 0.9, which happens only if a choice also refreshes the tiles that were
    // not pressed.
    PressActivated(b.tile);
    EXPECT_EQ(slot->Selected, blue);
    EXPECT_FALSE(a.marker->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(Shade(a.picture), 0.9f);
    EXPECT_TRUE(b.marker->get_gameObject()->get_activeSelf());
    // The selected tile draws its picture at 2 and its marker at 1, so the picture lies over the
    // marker.
    EXPECT_EQ(b.picture->GetDrawOrder(), 2);
    EXPECT_EQ(b.marker->GetDrawOrder(), 1);
    EXPECT_FLOAT_EQ(Shade(b.picture), 0.0f);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], blue);
    EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);

    // A destroyed tile leaves the registry, and a later choice refreshes only the live ones.
    ZorvaEngine::Object::DestroyImmediate(a.tile->get_gameObject());
    ASSERT_EQ(ItemChoiceTile::Registry().size(), 1u);
    EXPECT_EQ(ItemChoiceTile::Registry()[0], b.tile);
    // B's item is already the selected one. The count going from 1 to 2 shows that pressing it
    // again still runs the callback.
    PressActivated(b.tile);
    EXPECT_EQ(chosen.size(), 2u);
}

TEST_F(ChoiceTileTest, AnItemNotOwnedOffersTheShopWhoseFirstButtonOpensItOnTheItemAndSecondChangesNothing)
{
    Item* owned = NewItem("Red Skier", 0, 0, true);
    Item* locked = NewItem("Gold Skier", 500, 0, false);
    // The owned item at index 0 is selected, so a wrong choice of the locked one would show up in
    // `slot->Selected`.
    ItemGroup* slot = Slot(choicetiles::kChoiceSlotId, {owned, locked}, 0);
    ChoiceParts tile = NewChoiceTile("Locked Tile");
    tile.tile->item = locked;
    int calls = 0;
    tile.tile->onChosen = [&](Item*) { ++calls; };
    tile.tile->get_gameObject()->SetActive(true);
    Frame();
    EXPECT_TRUE(tile.tile->notOwnedMarker->get_activeSelf());

    // The second button closes the dialog and changes nothing.
    PressActivated(tile.tile);
    // Half a second of frames lets the dialog come up before it is looked for, and the same wait
    // after a button lets it close.
    RunFor(0.5);
    MessageDialog* dialog = Menu()->GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(NameOf(dialog->get_gameObject()), ItemChoiceTile::kDialogName);
    dialog->OnSecondButton();
    RunFor(0.5);
    EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);
    EXPECT_EQ(slot->Selected, owned);
    EXPECT_NE(Menu()->GetCurrentScreen(), m_Shop);
    EXPECT_EQ(calls, 0);

    // The first opens the shop on the item.
    PressActivated(tile.tile);
    RunFor(0.5);
    // The dialog is asked for again, since `GetOpenDialog` returned null after the first one
    // closed.
    dialog = Menu()->GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->OnFirstButton();
    RunFor(0.5);
    EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);
    EXPECT_EQ(Menu()->GetCurrentScreen(), m_Shop);
    // Going to the shop is not a choice: the selection stays on the owned item and the callback
    // count stays 0.
    EXPECT_EQ(slot->Selected, owned);
    EXPECT_EQ(calls, 0);
}

TEST_F(ChoiceTileTest, APricedTileScalesBySelectionShowsTheDefaultsPictureAndTheCurrencySprite)
{
    Item* none = NewItem("No Gift", 0, 0, true);
    Item* bow = NewItem("Bow", 40, 3, false);
    Slot(choicetiles::kPricedSlotId, {none, bow}, 0, 0);
    // Both textures are in the cache before any tile exists, because the pictures are checked
    // straight after `SetItem`, with no frame for a later load.
    ZorvaEngine::Texture* fixed = CachedTexture(PricedItemTile::kDefaultItemPicture);
    ZorvaEngine::Texture* bowPicture = CachedTexture(bow->GetPicturePath());

    struct Parts
    {
        PricedItemTile* tile;
        Toolkit::UITextureWidget* picture;
        Toolkit::UISpriteWidget* marker;
        Toolkit::UISpriteWidget* currency;
        ZorvaEngine::GameObject* badge;
    };
    // These tiles are built on an active object, so `SetItem` comes last: it brings the looks up
    // to date and needs the widgets and the template already assigned.
    auto make = [&](const char* name, Item* item)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        auto* tile = object->AddComponent<PricedItemTile>();
        tile->picture = Child(object, "Picture")->AddComponent<Toolkit::UITextureWidget>();
        tile->selectedMarker = Child(object, "Marker")->AddComponent<Toolkit::UISpriteWidget>();
        tile->currencyIcon = Child(object, "Currency")->AddComponent<Toolkit::UISpriteWidget>();
        tile->priceBadge = Child(object, "Price");
        tile->pictureMaterial = m_Template;
        tile->SetItem(item);
        // The tile holds its marker under a more general type, so it is cast back to the sprite
        // widget to read its draw order.
        return Parts{tile, tile->picture, dynamic_cast<Toolkit::UISpriteWidget*>(tile->selectedMarker),
                     tile->currencyIcon, tile->priceBadge};
    };
    Parts selected = make("Default Tile", none);
    Parts other = make("Bow Tile", bow);
    EXPECT_EQ(selected.picture->GetMainTexture(), fixed) << "the slot's default shows the fixed picture";
    EXPECT_EQ(other.picture->GetMainTexture(), bowPicture);
    EXPECT_TRUE(selected.marker->get_gameObject()->get_activeSelf());
    // Selected tiles draw at 5 and 4, others at 1 and 0. In both the picture is one above its
    // marker, and the whole selected pair lies over an unselected neighbour.
    EXPECT_EQ(selected.picture->GetDrawOrder(), 5);
    EXPECT_EQ(selected.marker->GetDrawOrder(), 4);
    EXPECT_FLOAT_EQ(Shade(selected.picture), 0.0f);
    EXPECT_FALSE(other.marker->get_gameObject()->get_activeSelf());
    EXPECT_EQ(other.picture->GetDrawOrder(), 1);
    EXPECT_EQ(other.marker->GetDrawOrder(), 0);
    EXPECT_FLOAT_EQ(Shade(other.picture), 0.7f);

    // Currency kind 3 shows the fourth sprite; the price badge shows while the item is not owned.
    EXPECT_EQ(flowtext::Utf8(other.currency->GetSpriteName()), PricedItemTile::kCurrencySprites[3]);
    EXPECT_TRUE(other.badge->get_activeSelf());
    EXPECT_FALSE(selected.badge->get_activeSelf());

    // The unselected tile shrinks to 0.8 in 0.1 s.
    auto* tween = other.tile->GetComponent<Toolkit::UIScaleTween>();
    ASSERT_NE(tween, nullptr);
    EXPECT_FLOAT_EQ(tween->lengthSeconds, 0.1f);
    EXPECT_FLOAT_EQ(tween->endValue.x, 0.8f);
    // The 0.3 s is three times the tween's length, so the scale has reached its end value when it
    // is read.
    RunFor(0.3);
    EXPECT_NEAR(other.tile->get_transform()->get_localScale().x, 0.8f, 1e-4f);
    EXPECT_NEAR(selected.tile->get_transform()->get_localScale().x, 1.0f, 1e-4f);

    // A refresh with the picture already shown neither reloads nor gives it back.
    ZorvaEngine::Texture* before = other.tile->GetLoadedPicture();
    other.tile->Refresh();
    EXPECT_EQ(other.tile->GetLoadedPicture(), before);
    EXPECT_EQ(other.picture->GetMainTexture(), bowPicture);

    // Owned: the badge goes. Selected: the tile grows back to 1.
    bow->SetOwned(true);
    // Ownership and selection are both changed before the one `Refresh`, which then has to pick up
    // the two together. The badge goes at once, while the scale needs the frames below to grow
    // from 0.8 to 1.
    m_Store->FindGroup(std::string(choicetiles::kPricedSlotId))->SelectItem(bow, false);
    other.tile->Refresh();
    EXPECT_FALSE(other.badge->get_activeSelf());
    RunFor(0.3);
    EXPECT_NEAR(other.tile->get_transform()->get_localScale().x, 1.0f, 1e-4f);

    // A press marks the news seen and runs the callback.
    std::vector<Item*> chosen;
    other.tile->onChosen = [&](Item* item) { chosen.push_back(item); };
    PressActivated(other.tile);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], bow);
}

TEST_F(ChoiceTileTest, ThePreviewTileShowsItsCamerasRenderWhenSelectedAndItsPictureOtherwise)
{
    // This group is the store's own and not one made by the test, so its size is checked before
    // items 0 and 1 are used.
    ItemGroup* themes = m_Store->FindGroup(std::string(choicetiles::kPreviewSlotId));
    ASSERT_NE(themes, nullptr);
    ASSERT_GE(themes->Count(), 2);
    themes->Select(0, false);
    Item* first = themes->At(0);
    Item* second = themes->At(1);
    ZorvaEngine::GameObject* cameraObject = NewObject("Theme Preview Camera");
    auto* camera = cameraObject->AddComponent<ZorvaEngine::Camera>();
    ZorvaEngine::RenderTexture* live = ZorvaEngine::RenderTexture::Create(32, 32, 16, 6);
    camera->set_targetTexture(live);

    auto make = [&](const char* name, Item* item)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        auto* tile = object->AddComponent<PreviewItemTile>();
        tile->picture = Child(object, "Picture")->AddComponent<Toolkit::UITextureWidget>();
        tile->previewObject = Child(object, "Preview");
        tile->notOwnedMarker = Child(object, "Not Owned");
        // Both tiles share one camera, so the selection alone decides which of them shows its
        // render texture.
        tile->previewCamera = camera;
        // Both states use the same template, so the shade can be read whichever material the tile
        // has picked.
        tile->normalMaterial = m_Template;
        tile->selectedMaterial = m_Template;
        tile->SetItem(item);
        return tile;
    };
    PreviewItemTile* selected = make("First Theme", first);
    PreviewItemTile* other = make("Second Theme", second);
    EXPECT_EQ(selected->picture->GetMainTexture(), live);
    EXPECT_TRUE(selected->previewObject->get_activeSelf());
    EXPECT_NE(other->picture->GetMainTexture(), live);
    EXPECT_FALSE(other->previewObject->get_activeSelf());
    EXPECT_FLOAT_EQ(Shade(other->picture), 0.7f);
    int calls = 0;
    // Adds 1 for the right item and 100 for a wrong one, so a total of exactly 1 proves a single
    // call with the second item. Two right calls would give 2, and one wrong call 100.
    other->onChosen = [&](Item* item) { calls += item == second ? 1 : 100; };
    PressActivated(other);
    EXPECT_EQ(calls, 1);
}
