// The Done-when scenario of the start-up screens: level 0 as built, through the real player loop on the
// manual clock, with the game run live. With no stored preferences the menu manager pushes the first-run
// tutorial one frame after start; its controls (clicked as a released touch clicks them: the toolkit's click
// notification to the button objects, whose scene wiring names the tutorial's handlers) page through it, and
// finishing starts the first run with the main menu below the run's screen. With the completion flag stored
// the main menu comes instead; the back key (Escape) opens the quit dialog, whose second button closes it and
// on which the back key quits.

#include "Game/UI/Screens/FirstRunScreen.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;

class StartScenarioTest : public GameRunTest
{
  protected:
    static int32_t Pref(const char* key) { return api::PlayerPrefs::GetInt(flowtext::Str(key), -1); }
    static api::GameObject* Find(const char* name) { return api::GameObject::Find(flowtext::Str(name)); }
    // The toolkit's click notification to the object, as a released touch on it sends it.
    static void Click(api::GameObject* object)
    {
        ASSERT_NE(object, nullptr);
        object->SendMessage(flowtext::Str("OnActivated"), nullptr, api::DontRequireReceiver);
    }
    void PressBackKey()
    {
        GetInputManager().SetKeyState(27, true);
        Frame();
        GetInputManager().SetKeyState(27, false);
        Frame();
    }
    static std::vector<std::string> Stack(ScreenStack* layer)
    {
        std::vector<std::string> names;
        for (MenuScreen* screen : layer->screens)
            names.push_back(IsLive(screen) ? NameOf(screen->get_gameObject()) : std::string("<gone>"));
        return names;
    }
    // The selected dot, "-" for none, "?" for more than one.
    static std::string SelectedDot(FirstRunScreen* tutorial)
    {
        std::string selected = "-";
        for (int32_t i = 0; tutorial->dots != nullptr && i < tutorial->dots->GetLength(); ++i)
            if (PageDot* dot = (*tutorial->dots)[i]; dot->selectedLook->get_gameObject()->get_activeSelf())
                selected = selected == "-" ? std::to_string(i) : "?";
        return selected;
    }
    static bool Clickable(api::MonoBehaviour* control)
    {
        auto* button = dynamic_cast<Toolkit::UIClickButton*>(control);
        return button != nullptr && button->get_isClickable();
    }
};

class FirstStartTest : public StartScenarioTest
{
  protected:
    void SetUp() override
    {
        StartScenarioTest::SetUp();
        if (HasFatalFailure())
            return;
        // No stored preferences: the fixture's completion flag goes again.
        api::PlayerPrefs::DeleteAll();
    }
};
} // namespace

TEST_F(FirstStartTest, TheTutorialComesOneFrameAfterStartAndFinishingItStartsTheFirstRun)
{
    MenuManager* menu = Menu();
    auto* tutorial = dynamic_cast<FirstRunScreen*>(menu->firstRunScreen);
    ASSERT_NE(tutorial, nullptr) << "level 0's menu manager has the tutorial as its first-run screen";
    ASSERT_EQ(menu->startScreen, m_Manager->mainScreen);
    Frame();
    EXPECT_EQ(menu->GetCurrentScreen(), nullptr);
    Frame();
    ASSERT_EQ(menu->GetCurrentScreen(), tutorial);
    EXPECT_EQ(tutorial->GetPageIndex(), 0);
    ASSERT_EQ(tutorial->GetPageCount(), 3);
    EXPECT_EQ(SelectedDot(tutorial), "0");
    EXPECT_FALSE(Clickable(tutorial->previousButton));
    EXPECT_TRUE(Clickable(tutorial->nextButton));
    EXPECT_FALSE(tutorial->finishGroup->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(tutorial->closeGroup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(NameOf(tutorial->currentPageObject), "Tutorial Page 1(Clone)");

    Click(Find("Next Button"));
    Frame();
    EXPECT_EQ(tutorial->GetPageIndex(), 1);
    EXPECT_EQ(SelectedDot(tutorial), "1");
    EXPECT_TRUE(Clickable(tutorial->previousButton));
    Click(Find("Next Button"));
    Frame();
    EXPECT_EQ(tutorial->GetPageIndex(), 2);
    EXPECT_EQ(NameOf(tutorial->currentPageObject), "Tutorial Page 3(Clone)");
    EXPECT_FALSE(Clickable(tutorial->nextButton));
    EXPECT_TRUE(tutorial->finishGroup->get_gameObject()->get_activeSelf()) << "the last page of a first run";
    Click(Find("Previous Button"));
    Frame();
    EXPECT_EQ(tutorial->GetPageIndex(), 1);
    EXPECT_TRUE(tutorial->finishGroup->get_gameObject()->get_activeSelf()) << "paging back keeps it";
    EXPECT_EQ(m_Manager->state, State::Menu);

    Click(Find("Finish Button"));
    EXPECT_EQ(Pref(GameConstants::kFirstRunSeenKey), 1);
    EXPECT_EQ(Pref(GameConstants::kFirstRunDoneKey), 1);
    EXPECT_EQ(Stack(menu->screenLayer), (std::vector<std::string>{"Main Screen", "HUD Screen"}));
    EXPECT_EQ(m_Manager->state, State::Starting);
    for (int i = 0; i < 10 && m_Manager->state != State::Playing; ++i)
        Frame();
    EXPECT_EQ(m_Manager->state, State::Playing);
    EXPECT_TRUE(IsLive(Player::current)) << "the first run's skier";
    EXPECT_FALSE(tutorial->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(FirstRunScreen::HasBeenSeen());
}

TEST_F(FirstStartTest, TheBackKeyOnAFirstRunOffersToQuit)
{
    Frame();
    Frame();
    ASSERT_EQ(Menu()->GetCurrentScreen(), Menu()->firstRunScreen);
    PressBackKey();
    MessageDialog* dialog = Menu()->GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(NameOf(dialog->get_gameObject()), GameConstants::kQuitDialogName);
    EXPECT_EQ(Menu()->GetCurrentScreen(), Menu()->firstRunScreen);
}

TEST_F(StartScenarioTest, WithTheSeenFlagTheMainMenuComesAndEscapeOpensTheQuitDialogWhichQuitsOnEscape)
{
    ASSERT_TRUE(FirstRunScreen::HasBeenSeen());
    Frame();
    Frame();
    MenuManager* menu = Menu();
    ASSERT_EQ(menu->GetCurrentScreen(), m_Manager->mainScreen);
    ASSERT_NE(dynamic_cast<MainMenuScreen*>(menu->GetCurrentScreen()), nullptr);
    EXPECT_FALSE(menu->firstRunScreen->get_gameObject()->get_activeSelf());

    PressBackKey();
    MessageDialog* dialog = menu->GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(NameOf(dialog->get_gameObject()), GameConstants::kQuitDialogName);
    EXPECT_EQ(flowtext::Utf8(dialog->titleLabel->GetText()), "Leave the slope?");
    EXPECT_EQ(flowtext::Utf8(dialog->secondCaption->GetText()), "Cancel");
    // Its second button closes it and leaves the game running.
    RunFor(0.5);
    Click(dialog->secondButton->get_gameObject());
    RunFor(0.5);
    EXPECT_EQ(menu->GetOpenDialog(), nullptr);
    EXPECT_FALSE(IsLive(dialog)) << "the transient dialog goes once it has left";
    EXPECT_FALSE(GetInputManager().ShouldQuit());
    EXPECT_EQ(menu->GetCurrentScreen(), m_Manager->mainScreen);

    // Open again: the back key on the dialog quits.
    PressBackKey();
    ASSERT_NE(menu->GetOpenDialog(), nullptr);
    RunFor(0.5);
    PressBackKey();
    EXPECT_TRUE(GetInputManager().ShouldQuit());
    GetInputManager().SetShouldQuit(false);
}
