// The main menu screen of level 0 as built, through the real player loop on the manual clock: the intro of
// its first show and the camera's framing, its two sub-screen toggles (clicked through their buttons' scene
// wiring), the three pictures of the item store's selections, its ads request at start and the version
// notice of its show.

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/VersionNotice.h"
#include "Game/Progress/ItemStore.h"
#include "Game/Progress/Profile.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;

// The ads plugin's content requests: "<placement> <overlay> <animate> <dimensions>".
std::vector<std::string> g_ContentRequests;

// Writes each call as one line, so a test can compare the whole list at once. A null dimensions
// pointer becomes the word "null", because a std::string must not be built from a null pointer.
// The signature has to stay in step with the caller, as SetUp registers the function through a
// cast that hides a mismatch from the compiler.
void RecordContentRequest(const char* placement, bool overlay, bool animate, const char* dimensions)
{
    g_ContentRequests.push_back(std::string(placement) + (overlay ? " true" : " false") +
                                (animate ? " true " : " false ") + (dimensions != nullptr ? dimensions : "null"));
}

// SetUp stops before any frame has run, so a test can still change fields, add a profile or create
// a notice ahead of the first show. The test then calls Start itself.
class MainMenuTest : public ScreenTest
{
  protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the lines below would go on to use a menu that may not be there.
        if (HasFatalFailure())
            return;
        // The list is a global that outlives each test, so it must be emptied before the screen of
        // this test can add to it.
        g_ContentRequests.clear();
        // Registered before Start runs the first frames, because the screen sends its request as
        // it starts.
        scripthost::AddInternalCall("_brlSendContentRequest",
                                    reinterpret_cast<scripthost::InternalCallFunction>(&RecordContentRequest));
        m_Main = dynamic_cast<MainMenuScreen*>(m_Menu->startScreen);
        ASSERT_NE(m_Main, nullptr) << "level 0's start screen is the main menu";
        ASSERT_EQ(MainMenuScreen::Live(), m_Main);
        m_Camera = FollowCamera::Live();
        ASSERT_NE(m_Camera, nullptr);
    }
    // The start screen comes one frame after the level starts: the first frame runs the starts,
    // the second shows the screen.
    void Start()
    {
        Frame();
        Frame();
        ASSERT_EQ(m_Menu->GetCurrentScreen(), m_Main);
    }
    // Sends the activation message to the scene object, so the call passes through the button's
    // own wiring and not straight to the screen. A button that nobody listens to raises no error
    // here; the test notices it because the mode does not change.
    static void Click(const char* objectName)
    {
        api::GameObject* object = api::GameObject::Find(flowtext::Str(objectName));
        ASSERT_NE(object, nullptr) << objectName;
        object->SendMessage(flowtext::Str("OnActivated"), nullptr, api::DontRequireReceiver);
    }
    static void ExpectVector(const api::Vector3& expected, const api::Vector3& actual)
    {
        EXPECT_FLOAT_EQ(expected.x, actual.x);
        EXPECT_FLOAT_EQ(expected.y, actual.y);
        EXPECT_FLOAT_EQ(expected.z, actual.z);
    }
    // Checks the group's state and the object's own switch together, since a group can count as
    // shown while its object is off, and the reverse.
    bool IntroShown() const
    {
        return m_Main->introGroup->IsShown() && m_Main->introGroup->get_gameObject()->get_activeSelf();
    }

    MainMenuScreen* m_Main = nullptr;
    FollowCamera* m_Camera = nullptr;
};

class MainMenuPictureTest : public MainMenuTest
{
  protected:
    // No frame is run here and the tests do not call Start. They call Refresh on the screen
    // directly, so the pictures come from the selections set up below.
    void SetUp() override
    {
        MainMenuTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AssetManager::IsAvailable());
        // A store of the test's own (the level's waits for its start): three selection slots whose choice the
        // test sets as the store keeps it.
        m_Store = NewBehaviour<ItemStore>("Items");
        // The new store must be the live one before any slot is added, or the choices made below
        // would land in a store that is not the current one.
        ASSERT_EQ(ItemStore::Live(), m_Store);
        m_Day = Item("Day Theme", "Snow Day");
        m_Night = Item("Night Theme", "Snow Night");
        m_NoGift = Item("No Gift", "");
        m_Scarf = Item("Scarf", "Snow Ground");
        m_Theme = Slot(GameConstants::kThemeGroupId, {m_Day, m_Night});
        Choose(m_Theme, 0);
        Choose(Slot(GameConstants::kCharacterGroupId, {Item("Skier", "Trees")}), 0);
        m_Gift = Slot(GameConstants::kAttachmentGroupId, {m_NoGift, m_Scarf});
        Choose(m_Gift, 1);
    }
    static ::Item* Item(const char* name, const char* picture)
    {
        auto* item = NewBehaviour<::Item>(name);
        item->IconName = flowtext::Str(picture);
        return item;
    }
    // Adds a group to the test's store and fills its item array in the given order. The default
    // index is 0, so the first item passed is the slot's default; for the gift slot that is
    // m_NoGift.
    ItemGroup* Slot(const char* id, const std::vector<::Item*>& items)
    {
        ItemGroup* slot = m_Store->AddGroup(ItemGroup::Create(id));
        slot->Items =
            scripthost::NewArrayOf<::Item*>(&scripthost::ClassOf<::Item>(), static_cast<int32_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            (*slot->Items)[static_cast<int32_t>(i)] = items[i];
        slot->DefaultIndex = 0;
        return slot;
    }
    // Writes the index and the item together so that they agree, without going through Select.
    // Nothing tells the screen about it, so a test has to call Refresh afterwards. The items must
    // be in the slot already, because At looks the index up there.
    static void Choose(ItemGroup* slot, int32_t index)
    {
        slot->Current = index;
        slot->Selected = slot->At(index);
    }
    // Gives "-" when the widget has no live texture, so a missing picture fails the comparison and
    // its name is never asked for.
    static std::string Picture(Toolkit::UITextureWidget* widget)
    {
        api::Texture* texture = widget->GetMainTexture();
        return IsLive(texture) ? NameOf(texture) : std::string("-");
    }
    // Reads the reference count of a cached asset. An asset without an entry counts as 0, so one
    // that was never loaded and one that was released and dropped look the same.
    static int32_t Users(const char* name)
    {
        ReferencedAsset* entry = AssetManager::Instance->FindEntry(name);
        return entry != nullptr ? entry->count : 0;
    }

    ItemStore* m_Store = nullptr;
    ::Item* m_Day = nullptr;
    ::Item* m_Night = nullptr;
    ::Item* m_NoGift = nullptr;
    ::Item* m_Scarf = nullptr;
    ItemGroup* m_Theme = nullptr;
    ItemGroup* m_Gift = nullptr;
};
} // namespace

TEST_F(MainMenuTest, TheFirstShowPlaysTheIntroForTwoSecondsAndOnlyThenFramesTheCameraLaterShowsFrameItAtOnce)
{
    // Taken before the first show, as the framing that must stay in place for as long as the intro
    // runs.
    const api::Vector3 before = m_Camera->menuOffset;
    m_Main->cameraVector = api::Vector3(3.0f, 4.0f, -20.0f);
    Start();
    EXPECT_TRUE(IntroShown());
    ExpectVector(before, m_Camera->menuOffset);
    // The two checks close in on the two-second limit: 1.9 s is still inside the intro, and 0.2 s
    // more makes 2.1 s, just past it.
    RunFor(1.9);
    EXPECT_TRUE(IntroShown());
    ExpectVector(before, m_Camera->menuOffset);
    RunFor(0.2);
    EXPECT_FALSE(IntroShown());
    ExpectVector(api::Vector3(3.0f, 4.0f, -20.0f), m_Camera->menuOffset);

    // A fade of 0 leaves no transition to wait for, so the Back below is accepted in the same
    // frame as the push.
    PlainScreen* other = FadingScreen("Other", 0.0f);
    ASSERT_TRUE(m_Menu->Push(other));
    // Changed while the menu is covered, so finding the new vector on the camera proves that the
    // return itself framed it.
    m_Main->cameraVector = api::Vector3(-1.0f, 2.0f, -5.0f);
    ASSERT_TRUE(m_Menu->Back());
    EXPECT_FALSE(IntroShown());
    // No frame runs between Back and this check, so the framing has to happen within the Back
    // call.
    ExpectVector(api::Vector3(-1.0f, 2.0f, -5.0f), m_Camera->menuOffset);
}

TEST_F(MainMenuTest, AScreenThatLeavesDuringTheIntroComesBackWithoutIt)
{
    Start();
    ASSERT_TRUE(IntroShown());
    PlainScreen* other = FadingScreen("Other", 0.0f);
    ASSERT_TRUE(m_Menu->Push(other));
    // Longer than the whole intro, so an intro timer that survived the leave would have run out by
    // now.
    RunFor(3.0);
    ASSERT_TRUE(m_Menu->Back());
    EXPECT_FALSE(IntroShown());
    // The intro was cut short before it framed the camera, so the return has to do that too.
    ExpectVector(m_Main->cameraVector, m_Camera->menuOffset);
}

TEST_F(MainMenuTest, TheToggleButtonsOpenAndCloseTheirSubScreensAndTheOthersModeOnlyRefreshes)
{
    Start();
    MenuScreen* first = m_Main->firstScreen;
    MenuScreen* second = m_Main->secondScreen;
    // The two screens must differ, or the checks on the current screen could not tell which toggle
    // had opened one.
    ASSERT_TRUE(first != nullptr && second != nullptr && first != second);
    Click("First Toggle");
    EXPECT_EQ(m_Main->openMode, 1);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), first);
    Click("Second Toggle");
    EXPECT_EQ(m_Main->openMode, 1) << "the second toggle in mode 1 only refreshes";
    EXPECT_EQ(m_Menu->GetCurrentScreen(), first);
    Click("First Toggle");
    EXPECT_EQ(m_Main->openMode, 0);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), m_Main) << "the sub-screen's back hook went back";
    Click("Second Toggle");
    EXPECT_EQ(m_Main->openMode, 2);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), second);
    m_Main->ToggleSecond();
    EXPECT_EQ(m_Main->openMode, 0);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), m_Main);

    // A refused push keeps the mode.
    ASSERT_NE(OpenDialog(m_Menu->ConfirmDialogPrefab(), "Blocking", nullptr, nullptr), nullptr);
    // The open dialog makes the screen layer refuse the push. The mode may change only after a
    // push is accepted; otherwise the menu would take a sub-screen as open that never came.
    m_Main->ToggleFirst();
    EXPECT_EQ(m_Main->openMode, 0);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), m_Main);
}

TEST_F(MainMenuTest, OpenWhenIdleWaitsForTheManagerAndTriesUntilThePushIsTakenThenTakesTheMode)
{
    Start();
    MessageDialog* dialog = OpenDialog(m_Menu->ConfirmDialogPrefab(), "Blocking", nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // Makes sure that the request below begins during a transition, so that both obstacles are met
    // in turn: first the running transition, then the open dialog.
    ASSERT_TRUE(m_Menu->IsTransitioning());
    m_Main->OpenWhenIdle(m_Main->firstScreen, 1, false);
    // Idle from here, but the dialog refuses the push frame after frame.
    RunFor(1.0);
    EXPECT_EQ(m_Main->openMode, 0);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), m_Main);
    // Closes the dialog. The second that follows covers its fade-out and the next try, which now
    // succeeds.
    dialog->OnSecondButton();
    RunFor(1.0);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), m_Main->firstScreen);
    EXPECT_EQ(m_Main->openMode, 1);
}

TEST_F(MainMenuTest, ItAsksForItsAdsContentWhenItStartsAndTheVersionNoticeShowsOnItsShow)
{
    // The profile is in place before the first show, because the version 3 that the notice records
    // is read back at the end of the test.
    GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("MenuTest"));
    auto* notice = NewBehaviour<VersionNotice>("Notice");
    notice->config = scripthost::Heap::New<VersionNoticeConfig>(&scripthost::ClassOf<VersionNoticeConfig>());
    notice->config->contentVersion = 3;
    Start();
    // Compares the whole list, so a second request would fail the test as well as a wrong one.
    EXPECT_EQ(g_ContentRequests, std::vector<std::string>{"main_menu true true null"});
    MessageDialog* shown = m_Menu->GetOpenDialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(NameOf(shown->get_gameObject()), GameConstants::kVersionNoticeObjectName);
    EXPECT_EQ(GameStateStore::GetInt(GameConstants::kContentVersionKey), 3);
}

TEST_F(MainMenuPictureTest, ThePicturesFollowTheSelectionsAndTheGiftSlotsDefaultHidesItsPicture)
{
    m_Main->Refresh();
    EXPECT_EQ(Picture(m_Main->themePicture), "Snow Day");
    EXPECT_EQ(Picture(m_Main->backdropPicture), "Trees");
    EXPECT_TRUE(m_Main->slotPicture->get_gameObject()->get_activeSelf());
    EXPECT_EQ(m_Main->lastSlotItem, m_Scarf);

    // Index 0 is the slot's default index, and that is what hides the picture.
    Choose(m_Gift, 0);
    m_Main->Refresh();
    EXPECT_FALSE(m_Main->slotPicture->get_gameObject()->get_activeSelf()) << "the slot's default item";
    Choose(m_Gift, 1);
    m_Main->Refresh();
    EXPECT_TRUE(m_Main->slotPicture->get_gameObject()->get_activeSelf());

    // A new theme loads its picture once; an unchanged one off its default index loads nothing.
    Choose(m_Theme, 1);
    m_Main->Refresh();
    EXPECT_EQ(Picture(m_Main->themePicture), "Snow Night");
    EXPECT_EQ(m_Main->lastThemeItem, m_Night);
    // Taken after the new theme has loaded. Another load of the same picture in the two refreshes
    // below would raise the count above this number.
    const int32_t users = Users("Snow Night");
    m_Main->Refresh();
    m_Main->Refresh();
    EXPECT_EQ(Users("Snow Night"), users);
    EXPECT_EQ(Users("Snow Day"), 0) << "the earlier picture went back to the cache";
}
