// The main menu's two sub-screens on level 0 as built, through the real player loop on the manual clock: the
// content grid (its layout, owned and not-owned items and their dialog, the choice tiles it follows) and the
// theme picker (the large tile and the row, owned themes, themes not owned and those lacking a prerequisite,
// a row too short, the level's own screen with its live preview).

#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/ItemChoiceTiles.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/MenuSubScreens.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/ShopItemPanel.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/ShopTab.h"
#include "Game/UI/Screens/ShopText.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/PreviewRenderCamera.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tests/Game/UI/Screens/LevelShop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using flowtext::Str;
using flowtext::Utf8;
using Toolkit::UIToolkitTools;

namespace
{
// Reads the object's own switch and not that of its parents, so a marker's state can be checked
// whether or not the screen above it is on.
bool SubScreenObjectOn(ZorvaEngine::Component* component)
{
    return component->get_gameObject()->get_activeSelf();
}

// Common ground for both sub-screens: the level's shop and store, and the main menu as the current
// screen. The helpers put test items into the level's own groups, so the real screens find them
// under their usual ids.
class SubScreenTest : public LevelShopTest
{
  protected:
    void SetUp() override
    {
        LevelShopTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Main = MainMenuScreen::Live();
        ASSERT_NE(m_Main, nullptr);
        ASSERT_EQ(Menu()->GetCurrentScreen(), m_Main);
        // The cast gives null both for a missing screen and for one of another type, so the single
        // assertion below covers both cases.
        m_Content = dynamic_cast<ContentCollectionScreen*>(m_Main->firstScreen);
        m_Picker = dynamic_cast<ThemePickerScreen*>(m_Main->secondScreen);
        ASSERT_TRUE(m_Content != nullptr && m_Picker != nullptr) << "the main menu opens the two sub-screens";
        // ShopLists writes to the first tab without a check of its own, so the tab has to be
        // proved here.
        ASSERT_TRUE(m_Shop->tabs != nullptr && m_Shop->tabs->GetLength() > 0);
        m_Sounds = SoundManager::Live();
        ASSERT_NE(m_Sounds, nullptr);
        // Sound is switched on so that the equip sounds reach the effects source, where
        // EffectShots looks for them.
        m_Sounds->SetSoundOn(true);
    }

    // The shop's first tab lists these groups, so that it can show their items.
    void ShopLists(std::vector<const char*> ids)
    {
        // Replaces the tab's list of groups, it does not add to it. A test that expects the shop
        // to open on an item must name that item's group here first.
        ShopTab* gear = (*m_Shop->tabs)[0];
        gear->slotIds = scripthost::NewArrayOf<scripthost::ManagedString*>(
            &scripthost::ClassOf<scripthost::ManagedString>(), static_cast<int32_t>(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i)
            (*gear->slotIds)[static_cast<int32_t>(i)] = Str(ids[i]);
    }

    // Makes an attachment by default, a kind the grid shows; NewItem<Item> gives a plain item,
    // which the grid leaves blank. An owned item costs 0 and one not owned costs 100. The icon
    // name is derived from the name, so "Hat" gets "Hat Icon".
    template <class T = AttachmentItem> T* NewItem(const char* name, bool owned)
    {
        auto* item = NewBehaviour<T>(name);
        item->NameKey = Str(name);
        item->ShortNameKey = Str(name);
        item->IconName = Str(std::string(name) + " Icon");
        item->BasePrice = owned ? 0 : 100;
        item->CurrentPrice = item->BasePrice;
        item->SetOwned(owned);
        return item;
    }

    // Swaps the group's items for the test's and then selects one by its index. Current is put to
    // -1 first, so an index left over from the level's own items cannot pass for the new choice.
    ItemGroup* Slot(const char* id, const std::vector<Item*>& items, int32_t selected)
    {
        ItemGroup* group = SetGroupItems(id, items);
        group->DefaultIndex = 0;
        group->Current = -1;
        group->Select(selected, false);
        return group;
    }

    // Searches the loaded objects and not the overlay's stack, so it also finds a dialog that was
    // created but never taken by the menu.
    std::vector<MessageDialog*> DialogsNamed(const char* name)
    {
        std::vector<MessageDialog*> found;
        for (MessageDialog* dialog : UIToolkitTools::CollectLoaded<MessageDialog>())
            if (IsLive(dialog) && NameOf(dialog->get_gameObject()) == name)
                found.push_back(dialog);
        return found;
    }

    // A label that is not live gives no text, so the comparison fails and the label is not
    // touched.
    static std::string TextOf(Toolkit::UITextWidget* label) { return IsLive(label) ? Utf8(label->GetText()) : ""; }

    // The format's text from the current table, which the string tables hold (no "[KEY]" fallback).
    static std::string Localised(const char* key, std::initializer_list<std::string> arguments)
    {
        const std::string format = LanguageManager::Text(key);
        // A non-fatal check, because a fatal assertion cannot be used in a function that returns a
        // value. It keeps a missing key from passing unnoticed when the screen and the test both
        // fall back to the same "[KEY]" text.
        EXPECT_EQ(format.find('['), std::string::npos) << key << " is in the string table";
        return shoptext::Format(format, arguments);
    }

    // The shop is the current screen with the item on its panel and nothing in its history.
    void ExpectShopShows(Item* item)
    {
        // Leaves ample time for the dialog to go and for the shop to come in, which happen one
        // after the other.
        RunFor(3.0);
        EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);
        // Fatal, since the panel checks below make sense only when the shop is the current screen.
        ASSERT_EQ(Menu()->GetCurrentScreen(), m_Shop) << TopScreen();
        EXPECT_EQ(m_Shop->HistoryCount(), 0);
        ASSERT_TRUE(IsLive(m_Shop->panel) && IsLive(m_Shop->panel->CurrentEntry()));
        EXPECT_EQ(m_Shop->panel->CurrentEntry()->GetItem(), item) << NameOf(item);
    }

    // The names of the sounds played on the effects source, in order, so a test can compare the
    // exact list and catch a sound played twice.
    std::vector<std::string> EffectShots() { return OneShots(m_Sounds->effectsSource); }

    MainMenuScreen* m_Main = nullptr;
    ContentCollectionScreen* m_Content = nullptr;
    ThemePickerScreen* m_Picker = nullptr;
    SoundManager* m_Sounds = nullptr;
};

// ---- The content grid

class ContentGridTest : public SubScreenTest
{
  protected:
    // The gift slot holds the items, the first chosen; the grid is built at its first show.
    ItemGroup* Gifts(const std::vector<Item*>& items)
    {
        return m_Gifts = Slot(ContentCollectionScreen::kSlotId, items, 0);
    }

    // Needs the main menu on top with mode 0. ToggleFirst opens the grid only from that mode; in
    // mode 1 the same call closes it.
    void OpenGrid()
    {
        m_Main->ToggleFirst();
        Frame();
        ASSERT_EQ(Menu()->GetCurrentScreen(), m_Content) << TopScreen();
        ASSERT_EQ(m_Main->openMode, 1);
    }

    // Finds a tile by the item it shows, not by its place. An item of a kind the grid does not
    // show therefore has no tile here, and the result is null, as it is before the grid is built.
    PricedItemTile* TileOf(Item* item)
    {
        for (PricedItemTile* tile : m_Content->tiles)
            if (IsLive(tile) && tile->GetItem() == item)
                return tile;
        return nullptr;
    }

    ItemGroup* m_Gifts = nullptr;
};

TEST_F(ContentGridTest, ThirteenItemsMakeRowsOfSixSixAndOneScatteredAndTiltedAndASecondShowBuildsNothing)
{
    // Thirteen is two full rows of six and one more, so the test covers both the wrap to a new row
    // and a row that is not full.
    std::vector<Item*> items;
    for (int i = 0; i < 13; ++i)
    {
        const std::string name = "Gift " + std::to_string(i);
        if (i == 5)
            items.push_back(NewItem<Item>(name.c_str(), true)); // not a content kind
        else if (i == 12)
            items.push_back(NewItem<BundleContentItem>(name.c_str(), true));
        else
            items.push_back(NewItem(name.c_str(), true));
    }
    Gifts(items);
    // Shows that the build waits for the first show; the items above could not reach the grid
    // otherwise.
    ASSERT_FALSE(m_Content->built);
    OpenGrid();
    ASSERT_EQ(m_Content->tiles.size(), 13u);
    ASSERT_EQ(m_Content->gridParent->get_childCount(), 13);
    std::vector<int> perRow(3, 0);
    for (int i = 0; i < 13; ++i)
    {
        SCOPED_TRACE(i);
        PricedItemTile* tile = m_Content->tiles[static_cast<size_t>(i)];
        // The tiles fill row by row: item 7 gives column 1 and row 1, and item 12 gives column 0
        // and row 2.
        const int column = i % 6;
        const int row = i / 6;
        // The exact place of the cell before the scatter. The tile may lie away from it by no more
        // than the scatter distance, in any direction, which is why the length of the offset is
        // measured and not each axis.
        const ZorvaEngine::Vector3 cell = m_Content->origin + m_Content->columnStep * static_cast<float>(column) +
                                          m_Content->rowStep * static_cast<float>(row);
        const ZorvaEngine::Vector3 at = tile->get_transform()->get_localPosition();
        const ZorvaEngine::Vector3 off = at - cell;
        EXPECT_LE(std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z),
                  ContentCollectionScreen::kScatterDistance + 1e-3f);
        float tilt = tile->get_transform()->get_localEulerAngles().z;
        // Euler angles come back between 0 and 360, so a small tilt to the other side reads as
        // nearly a full turn: 355 becomes -5, and its size can then be compared with the limit.
        tilt = tilt > 180.0f ? tilt - 360.0f : tilt;
        EXPECT_LE(std::fabs(tilt), ContentCollectionScreen::kTiltDegrees + 1e-3f);
        EXPECT_EQ(tile->get_transform()->get_parent(), m_Content->gridParent);
        // A tile shows its item when the item is of a content kind, and nothing otherwise.
        EXPECT_EQ(tile->GetItem(), i == 5 ? nullptr : items[static_cast<size_t>(i)]);
        ++perRow[static_cast<size_t>(row)];
    }
    EXPECT_EQ(perRow, (std::vector<int>{6, 6, 1}));

    // Closed and opened again: the same tiles.
    const std::vector<PricedItemTile*> first = m_Content->tiles;
    // In mode 1 the same toggle closes the grid, which puts the mode back to 0 so that OpenGrid
    // can be used again.
    m_Main->ToggleFirst();
    Frame();
    ASSERT_EQ(Menu()->GetCurrentScreen(), m_Main);
    OpenGrid();
    // Compares pointers, so tiles that were destroyed and built anew would fail even if they
    // showed the same items.
    EXPECT_EQ(m_Content->tiles, first);
    EXPECT_EQ(m_Content->gridParent->get_childCount(), 13);
}

TEST_F(ContentGridTest, TappingAnOwnedItemEquipsItWithItsSoundAndRefreshesTheGridAndASecondTapKeepsIt)
{
    Item* none = NewItem("No Gift", true);
    Item* scarf = NewItem("Scarf", true);
    // Only the scarf has a sound, so the single name expected below can come from nothing but the
    // tap on it.
    scarf->SelectSound = NewSound("Scarf Sound");
    Gifts({none, scarf});
    OpenGrid();
    PricedItemTile* scarfTile = TileOf(scarf);
    PricedItemTile* noneTile = TileOf(none);
    ASSERT_TRUE(scarfTile != nullptr && noneTile != nullptr);
    // Gifts selects index 0, so the marker starts on the first item.
    EXPECT_TRUE(SubScreenObjectOn(noneTile->selectedMarker));
    EXPECT_FALSE(SubScreenObjectOn(scarfTile->selectedMarker));

    PressActivated(scarfTile);
    EXPECT_EQ(m_Gifts->Selected, scarf);
    EXPECT_TRUE(SubScreenObjectOn(scarfTile->selectedMarker)) << "the grid refreshed";
    EXPECT_FALSE(SubScreenObjectOn(noneTile->selectedMarker));
    EXPECT_EQ(EffectShots(), (std::vector<std::string>{"Scarf Sound"}));
    EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);

    // A tap on the item already equipped must not take it off again.
    PressActivated(scarfTile);
    EXPECT_EQ(m_Gifts->Selected, scarf);
    EXPECT_TRUE(SubScreenObjectOn(scarfTile->selectedMarker));
    EXPECT_EQ(Menu()->GetCurrentScreen(), m_Content);
}

TEST_F(ContentGridTest, AnItemNotOwnedAsksFirstTheFirstButtonAndTheBackKeyOpenTheShopOnItTheSecondOnlyCloses)
{
    enum class Answer
    {
        FirstButton,
        BackKey,
        SecondButton,
    };
    Item* none = NewItem("No Gift", true);
    Item* hat = NewItem("Hat", false);
    Gifts({none, hat});
    // The shop has to list the gift slot, or it could not show the hat after the dialog is
    // accepted.
    ShopLists({ContentCollectionScreen::kSlotId});
    // The refusal comes first and ends on the grid; the other two answers end in the shop. The
    // second pass therefore starts from the grid and the third from the shop, and both go back to
    // the main menu before the grid is opened again.
    for (Answer answer : {Answer::SecondButton, Answer::FirstButton, Answer::BackKey})
    {
        SCOPED_TRACE(static_cast<int>(answer));
        if (Menu()->GetCurrentScreen() != m_Main)
        {
            // Back from the shop: the menu still takes the grid as open, as it was left for the shop.
            ASSERT_TRUE(Menu()->BackTo(m_Main));
            RunFor(1.0);
            EXPECT_EQ(m_Main->openMode, 1);
            // BackTo does not go through the toggle, so the mode is still 1. Without this reset
            // the ToggleFirst in OpenGrid would take the grid as open and try to close it.
            m_Main->openMode = 0;
        }
        if (Menu()->GetCurrentScreen() != m_Content)
            OpenGrid();
        PricedItemTile* hatTile = TileOf(hat);
        ASSERT_NE(hatTile, nullptr);
        EXPECT_TRUE(hatTile->priceBadge->get_activeSelf());
        PressActivated(hatTile);
        // Lets the dialog finish coming in before it is answered.
        RunFor(0.5);
        MessageDialog* dialog = Menu()->GetOpenDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(NameOf(dialog->get_gameObject()), ContentCollectionScreen::kDialogName);
        // Hanging under the dialog root puts it with the menu's other dialogs and not inside the
        // grid.
        EXPECT_EQ(dialog->get_transform()->get_parent(), Menu()->DialogRoot());
        EXPECT_EQ(TextOf(dialog->titleLabel), Localised(ContentCollectionScreen::kTitleKey, {hat->GetDisplayName()}));
        EXPECT_EQ(TextOf(dialog->messageLabel),
                  Localised(ContentCollectionScreen::kMessageKey, {hat->GetDisplayName()}));
        switch (answer)
        {
        case Answer::FirstButton:
            dialog->OnFirstButton();
            ExpectShopShows(hat);
            break;
        case Answer::BackKey:
            // On this dialog the back key counts as the first button and leads to the shop. The
            // theme picker's dialogs do the opposite: there the back key cancels.
            PressBackKey();
            ExpectShopShows(hat);
            break;
        case Answer::SecondButton:
            dialog->OnSecondButton();
            RunFor(1.0);
            EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);
            EXPECT_EQ(Menu()->GetCurrentScreen(), m_Content);
            break;
        }
        EXPECT_EQ(m_Gifts->Selected, none) << "nothing was equipped";
    }
}

TEST_F(ContentGridTest, WithoutTheShopATapDoesNothingAndASecondDialogThatIsRefusedIsDestroyed)
{
    Item* none = NewItem("No Gift", true);
    Item* hat = NewItem("Hat", false);
    Gifts({none, hat});
    OpenGrid();
    // Kept so that the second half of the test can put it back.
    ShopScreen* shop = m_Content->shop;
    m_Content->shop = nullptr;
    PressActivated(TileOf(hat));
    // The owned item is tapped as well, because the missing shop has to stop the equip path and
    // not just the offer to buy.
    PressActivated(TileOf(none));
    RunFor(0.5);
    EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);
    EXPECT_EQ(m_Gifts->Selected, none) << "an owned item is not equipped either";

    // Two taps in one frame: the overlay is still bringing the first dialog in and refuses the second.
    m_Content->shop = shop;
    PressActivated(TileOf(hat));
    PressActivated(TileOf(hat));
    // The frame lets a destroy that waits for the end of the frame take effect before the dialogs
    // are counted.
    Frame();
    // The count covers loaded objects, so it would be 2 if the refused dialog were merely left out
    // of the overlay and not destroyed.
    EXPECT_EQ(DialogsNamed(ContentCollectionScreen::kDialogName).size(), 1u);
}

TEST_F(ContentGridTest, ChoiceTilesAwakeAtTheBuildRefreshTheGridAndLoseTheHandlerWhenTheGridIsDestroyed)
{
    Item* red = NewItem<Item>("Red Skier", true);
    Item* blue = NewItem<Item>("Blue Skier", true);
    Slot(choicetiles::kChoiceSlotId, {red, blue}, 0);
    // Sets the shop and the item right after creating the tile; both must be there before the tile
    // is pressed.
    auto choiceTile = [&](const char* name, Item* item)
    {
        auto* tile = NewBehaviour<ItemChoiceTile>(name);
        tile->shop = m_Shop;
        tile->item = item;
        return tile;
    };
    // Both tiles exist before OpenGrid, because the grid looks for choice tiles only once, when it
    // is built.
    ItemChoiceTile* kept = choiceTile("Kept Choice", blue);
    ItemChoiceTile* gone = choiceTile("Gone Choice", red);
    Item* none = NewItem("No Gift", true);
    Item* scarf = NewItem("Scarf", true);
    Gifts({none, scarf});
    OpenGrid();
    EXPECT_EQ(kept->AddedChosenHandlerCount(), 1u);
    EXPECT_EQ(gone->AddedChosenHandlerCount(), 1u);
    // The grid's own count agrees with the handlers on the tiles: one for each of the two.
    EXPECT_EQ(m_Content->FollowedChoiceTileCount(), 2u);
    ItemChoiceTile* later = choiceTile("Later Choice", red);
    EXPECT_EQ(later->AddedChosenHandlerCount(), 0u) << "a tile that wakes after the build is not followed";

    // The selection changes behind the grid's back; a choice with a followed tile refreshes the grid.
    m_Gifts->Select(1, false);
    // The selection has moved to the scarf, but Select does not reach the grid, so its marker is
    // still off. That stale marker is what makes the refresh after the next press visible.
    PricedItemTile* scarfTile = TileOf(scarf);
    ASSERT_NE(scarfTile, nullptr);
    EXPECT_FALSE(SubScreenObjectOn(scarfTile->selectedMarker));
    PressActivated(kept);
    EXPECT_EQ(m_Store->FindGroup(std::string(choicetiles::kChoiceSlotId))->Selected, blue);
    EXPECT_TRUE(SubScreenObjectOn(scarfTile->selectedMarker));

    // A followed tile destroyed first, then the grid: the live tile keeps no handler of it.
    ZorvaEngine::Object::DestroyImmediate(gone->get_gameObject());
    // The destroyed tile drops out of the count, so the grid will not reach for a dead tile when
    // it is destroyed itself.
    EXPECT_EQ(m_Content->FollowedChoiceTileCount(), 1u);
    // Closes the grid first, so that the screen destroyed below is not the menu's current one.
    m_Main->ToggleFirst();
    Frame();
    ASSERT_EQ(Menu()->GetCurrentScreen(), m_Main);
    // Destroyed at once and not at the end of the frame, so the next line can already see that the
    // handler is gone.
    ZorvaEngine::Object::DestroyImmediate(m_Content->get_gameObject());
    EXPECT_EQ(kept->AddedChosenHandlerCount(), 0u);
    // onChosen is the tile's own callback, separate from the added handlers. A press must still
    // work and call it exactly once after the grid has gone.
    int chosen = 0;
    kept->onChosen = [&](Item*) { ++chosen; };
    PressActivated(kept);
    EXPECT_EQ(chosen, 1);
}

// ---- The theme picker

class ThemePickerTest : public SubScreenTest
{
  protected:
    // A picker of the test's own with a large tile and `rowTiles` tiles in its row, started (its Start gives
    // the row its callback and assigns the themes).
    ThemePickerScreen* NewPicker(int rowTiles)
    {
        ZorvaEngine::GameObject* object = NewObject("Test Picker");
        // Switched off while it is put together. Adding a component to an active object wakes it
        // at once, before it has its shop and tiles.
        object->SetActive(false);
        auto* picker = object->AddComponent<ThemePickerScreen>();
        picker->shop = m_Shop;
        picker->selectedTile = NewTile(object, "Large");
        std::vector<PreviewItemTile*> row;
        for (int i = 0; i < rowTiles; ++i)
            row.push_back(NewTile(object, ("Row " + std::to_string(i)).c_str()));
        picker->tiles = scripthost::NewArrayOf<PreviewItemTile*>(&scripthost::ClassOf<PreviewItemTile>(),
                                                                 static_cast<int32_t>(row.size()));
        for (size_t i = 0; i < row.size(); ++i)
            (*picker->tiles)[static_cast<int32_t>(i)] = row[i];
        // Everything is assigned by now, so the screen can wake; the frame after it runs Start,
        // which fills the tiles.
        object->SetActive(true);
        Frame();
        return picker;
    }
    // Builds a bare tile with nothing but a picture. The preview object, camera and markers stay
    // unset; the test of the level's own screen covers those.
    static PreviewItemTile* NewTile(ZorvaEngine::GameObject* parent, const char* name)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        object->get_transform()->set_parent(parent->get_transform());
        auto* tile = object->AddComponent<PreviewItemTile>();
        ZorvaEngine::GameObject* picture = NewObject("Picture");
        picture->get_transform()->set_parent(object->get_transform());
        tile->picture = picture->AddComponent<Toolkit::UITextureWidget>();
        return tile;
    }
    // The items in row order, with null for a tile that shows none, so one comparison checks both
    // the content and the order.
    static std::vector<Item*> RowItems(ThemePickerScreen* picker)
    {
        std::vector<Item*> items;
        for (int32_t i = 0; i < picker->tiles->GetLength(); ++i)
            items.push_back((*picker->tiles)[i]->GetItem());
        return items;
    }
    // Four themes, the first three owned, the second chosen.
    void FourThemes()
    {
        // Themes 0 to 2 are owned and Theme 3 is not, which gives each test one locked theme to
        // tap.
        for (int i = 0; i < 4; ++i)
            m_Themes.push_back(NewItem<ThemeItem>(("Theme " + std::to_string(i)).c_str(), i < 3));
        m_ThemeSlot = Slot(ThemePickerScreen::kSlotId, m_Themes, 1);
    }
    // Pushes the picker straight onto the menu and not through the main menu's toggle, since this
    // picker is not the one the toggle opens.
    void Show(ThemePickerScreen* picker)
    {
        ASSERT_TRUE(Menu()->Push(picker));
        Frame();
        ASSERT_EQ(Menu()->GetCurrentScreen(), picker);
    }

    std::vector<Item*> m_Themes;
    ItemGroup* m_ThemeSlot = nullptr;
};

TEST_F(ThemePickerTest, TheSelectedThemeSitsInTheLargeTileTheOthersInTheRowAndChoosingAnOwnedOneMovesIt)
{
    FourThemes();
    m_Themes[2]->SelectSound = NewSound("Theme Sound");
    ThemePickerScreen* picker = NewPicker(3);
    EXPECT_EQ(picker->selectedTile->GetItem(), m_Themes[1]);
    // The row keeps the slot's order and leaves out the selected theme: with Theme 1 chosen it
    // holds 0, 2 and 3.
    EXPECT_EQ(RowItems(picker), (std::vector<Item*>{m_Themes[0], m_Themes[2], m_Themes[3]}));
    EXPECT_FALSE(static_cast<bool>(picker->selectedTile->onChosen)) << "the large tile gets no callback";
    Show(picker);

    // Row tile 1 holds Theme 2, because the selected Theme 1 is skipped. After the press Theme 1
    // returns to its place in the order, and the row reads 0, 1, 3.
    PressActivated((*picker->tiles)[1]);
    EXPECT_EQ(m_ThemeSlot->Selected, m_Themes[2]);
    EXPECT_EQ(picker->selectedTile->GetItem(), m_Themes[2]);
    EXPECT_EQ(RowItems(picker), (std::vector<Item*>{m_Themes[0], m_Themes[1], m_Themes[3]}));
    EXPECT_EQ(EffectShots(), (std::vector<std::string>{"Theme Sound"}));
    EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);

    // An item that is not a theme is ignored, and so is any tap without the shop.
    Item* plain = NewItem<Item>("Plain", true);
    // Called directly, because no tile of the row would hold an item that is not a theme.
    picker->OnTileChosen(plain);
    picker->shop = nullptr;
    // The first tile holds Theme 0, which is owned, so only the missing shop can keep it from
    // being chosen.
    PressActivated((*picker->tiles)[0]);
    EXPECT_EQ(m_ThemeSlot->Selected, m_Themes[2]);
    EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);
}

TEST_F(ThemePickerTest, AThemeNotOwnedLeadsToTheShopOnItOrItsMissingPrerequisiteAndCancellingOnlyCloses)
{
    FourThemes();
    Item* pass = NewItem<Item>("Night Pass", false);
    // The pass goes into the character group so that the shop has a place to show it. The level's
    // own character stays at the front of the group.
    SetGroupItems(GameConstants::kCharacterGroupId, {m_Character, pass});
    ShopLists({GameConstants::kCharacterGroupId, ThemePickerScreen::kSlotId});
    ThemePickerScreen* picker = NewPicker(3);
    Show(picker);
    // With Theme 1 selected the row holds 0, 2 and 3, so its last tile is the locked one. The
    // selection never changes in this test, so the tile can be reused for all cases.
    PreviewItemTile* lockedTile = (*picker->tiles)[2];
    ASSERT_EQ(lockedTile->GetItem(), m_Themes[3]);
    const std::string theme = m_Themes[3]->GetDisplayName();

    struct Case
    {
        const char* what;
        bool needsPass;
        bool accept;
        bool backKey;
    };
    // The cancelled cases come first and leave the picker open. The accepted ones end in the shop,
    // and the loop goes back from there before the next case.
    const Case cases[] = {
        {"cancel the shop offer", false, false, false},  {"the back key cancels", false, false, true},
        {"cancel the prerequisite", true, false, false}, {"accept the prerequisite", true, true, false},
        {"accept the shop offer", false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (Menu()->GetCurrentScreen() != picker)
        {
            ASSERT_TRUE(Menu()->BackTo(picker));
            RunFor(1.0);
        }
        // Set anew for each case and read at the tap, so the same tile leads to either dialog.
        m_Themes[3]->Prerequisite = c.needsPass ? pass : nullptr;
        PressActivated(lockedTile);
        RunFor(0.5);
        MessageDialog* dialog = Menu()->GetOpenDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->get_transform()->get_parent(), Menu()->DialogRoot());
        EXPECT_EQ(TextOf(dialog->titleLabel), Localised(ThemePickerScreen::kTitleKey, {theme}));
        if (c.needsPass)
        {
            EXPECT_EQ(NameOf(dialog->get_gameObject()), ThemePickerScreen::kPrerequisiteDialogName);
            // The text names the missing item first and the theme second; the order of the
            // arguments matters to the format.
            EXPECT_EQ(TextOf(dialog->messageLabel),
                      Localised(ThemePickerScreen::kPrerequisiteMessageKey, {pass->GetDisplayName(), theme}));
        }
        else
        {
            EXPECT_EQ(NameOf(dialog->get_gameObject()), ThemePickerScreen::kShopDialogName);
            EXPECT_EQ(TextOf(dialog->messageLabel), Localised(ThemePickerScreen::kMessageKey, {theme}));
        }
        if (c.accept)
        {
            dialog->OnFirstButton();
            // With a prerequisite missing, the shop opens on that item and not on the theme, since
            // the theme needs it first.
            ExpectShopShows(c.needsPass ? pass : m_Themes[3]);
        }
        else
        {
            if (c.backKey)
                PressBackKey();
            else
                dialog->OnSecondButton();
            RunFor(1.0);
            EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);
            EXPECT_EQ(Menu()->GetCurrentScreen(), picker);
        }
        // Neither answer may equip the theme: accepting leads to the shop and buys nothing by
        // itself.
        EXPECT_EQ(m_ThemeSlot->Selected, m_Themes[1]);
    }
    // An owned prerequisite no longer stands in the way.
    pass->SetOwned(true);
    // Owned now, so the tap must go on to the ordinary shop offer although the theme still has a
    // prerequisite.
    m_Themes[3]->Prerequisite = pass;
    // The last case ended in the shop, so the picker has to be brought back before its tile is
    // pressed.
    ASSERT_TRUE(Menu()->BackTo(picker));
    RunFor(1.0);
    PressActivated(lockedTile);
    RunFor(0.5);
    ASSERT_NE(Menu()->GetOpenDialog(), nullptr);
    EXPECT_EQ(NameOf(Menu()->GetOpenDialog()->get_gameObject()), ThemePickerScreen::kShopDialogName);
}

TEST_F(ThemePickerTest, ARowShorterThanTheThemesFillsTheTilesItHasAndLogs)
{
    FourThemes();
    // The checks compare with this count, so lines logged earlier do not matter.
    const size_t before = ConsoleCount(ThemePickerScreen::kTooFewTilesMessage);
    // Three themes are left for one tile: Theme 0 gets it, and Themes 2 and 3 are left out. The
    // picker fills its row as it starts, which gives the first line.
    ThemePickerScreen* picker = NewPicker(1);
    EXPECT_EQ(picker->selectedTile->GetItem(), m_Themes[1]);
    EXPECT_EQ(RowItems(picker), (std::vector<Item*>{m_Themes[0]}));
    EXPECT_EQ(ConsoleCount(ThemePickerScreen::kTooFewTilesMessage), before + 1);
    Show(picker);
    EXPECT_EQ(ConsoleCount(ThemePickerScreen::kTooFewTilesMessage), before + 2) << "each refresh logs";
    PressActivated((*picker->tiles)[0]);
    EXPECT_EQ(m_ThemeSlot->Selected, m_Themes[0]);
    EXPECT_EQ(picker->selectedTile->GetItem(), m_Themes[0]);
    // Theme 0 has moved to the large tile, so the first theme left for the row is now Theme 1.
    EXPECT_EQ(RowItems(picker), (std::vector<Item*>{m_Themes[1]}));

    // Enough tiles: no line. Before the slot has chosen, a row of one tile fewer than the themes leaves the
    // last out without a line.
    const size_t after = ConsoleCount(ThemePickerScreen::kTooFewTilesMessage);
    NewPicker(3);
    // Selecting -1 clears the choice, so no theme is taken out of the row.
    m_ThemeSlot->Select(-1, false);
    ASSERT_EQ(m_ThemeSlot->Selected, nullptr);
    ThemePickerScreen* unchosen = NewPicker(3);
    // All four themes now compete for three tiles and Theme 3 is dropped. No line is logged,
    // because the row is measured against the themes less one, here 3, whether or not one is
    // selected.
    EXPECT_EQ(RowItems(unchosen), (std::vector<Item*>{m_Themes[0], m_Themes[1], m_Themes[2]}));
    EXPECT_EQ(ConsoleCount(ThemePickerScreen::kTooFewTilesMessage), after);
}

TEST_F(ThemePickerTest, TheLevelsThemeScreenShowsTheLivePreviewAndOffersTheThemeNotOwnedAndTheBackKeyCloses)
{
    ItemGroup* themes = m_Store->FindGroup(std::string(ThemePickerScreen::kSlotId));
    ASSERT_NE(themes, nullptr);
    ASSERT_EQ(themes->Count(), 2);
    ASSERT_EQ(m_Picker->tiles->GetLength(), 1) << "one row tile for each theme but the selected";
    // Fixes the starting choice, so the owned theme is in the large tile whatever the level had
    // selected.
    themes->Select(0, false);
    Item* alpine = themes->At(0);
    Item* night = themes->At(1);
    ASSERT_TRUE(alpine->IsOwned());
    ASSERT_FALSE(night->IsOwned());

    m_Main->ToggleSecond();
    RunFor(0.3);
    ASSERT_EQ(Menu()->GetCurrentScreen(), m_Picker);
    ASSERT_EQ(m_Main->openMode, 2);
    PreviewItemTile* large = m_Picker->selectedTile;
    PreviewItemTile* other = (*m_Picker->tiles)[0];
    EXPECT_EQ(large->GetItem(), alpine);
    EXPECT_EQ(other->GetItem(), night);
    // The preview camera made its texture before the large tile first showed it.
    ZorvaEngine::Camera* camera = large->previewCamera;
    ASSERT_TRUE(IsLive(camera));
    ASSERT_NE(camera->GetComponent<PreviewRenderCamera>(), nullptr);
    // The cast proves that the camera draws into a render texture and not to the screen.
    auto* preview = dynamic_cast<ZorvaEngine::RenderTexture*>(camera->get_targetTexture());
    ASSERT_TRUE(IsLive(preview));
    EXPECT_EQ(NameOf(preview), PreviewRenderCamera::kTextureName);
    // Compares pointers: the tile shows the very texture the camera draws into, so the picture
    // follows the scene.
    EXPECT_EQ(large->picture->GetMainTexture(), preview);
    EXPECT_TRUE(large->previewObject->get_activeSelf());
    // Only the large tile has its preview on; the row tile shows that its theme is not owned.
    EXPECT_FALSE(other->previewObject->get_activeSelf());
    EXPECT_TRUE(other->notOwnedMarker->get_activeSelf());
    EXPECT_FALSE(large->notOwnedMarker->get_activeSelf());

    PressActivated(other);
    RunFor(0.5);
    MessageDialog* dialog = Menu()->GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(NameOf(dialog->get_gameObject()), ThemePickerScreen::kShopDialogName);
    dialog->OnFirstButton();
    ExpectShopShows(night);

    // Back to the picker: an owned theme moves to the large tile, with the live preview.
    ASSERT_TRUE(Menu()->BackTo(m_Picker));
    // The picker stayed in the stack beneath the shop, so BackTo can reach it; this waits for the
    // transition to end before the next tap.
    RunFor(1.0);
    // Changed without a refresh. The tap must read the ownership at that moment, so the same tile
    // now equips the theme and offers no dialog.
    night->SetOwned(true);
    PressActivated(other);
    EXPECT_EQ(themes->Selected, night);
    EXPECT_EQ(large->GetItem(), night);
    EXPECT_EQ(other->GetItem(), alpine);
    // The texture stays on the large tile and does not move to the row with the old theme.
    EXPECT_EQ(large->picture->GetMainTexture(), preview);

    // The back key closes the picker and the menu takes no sub-screen as open.
    PressBackKey();
    RunFor(0.5);
    EXPECT_EQ(Menu()->GetCurrentScreen(), m_Main);
    // The back key has to clear the mode as the toggle does, or the next press of the toggle would
    // try to close a screen that is no longer open.
    EXPECT_EQ(m_Main->openMode, 0);
}
} // namespace
