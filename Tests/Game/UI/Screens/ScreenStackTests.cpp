// The layers' rules on level 0's menu manager: refusals while transitioning, pushes of the top and of lower
// screens, pops to empty, replaces, back-to with transient screens between, inserts at clamped indexes; the
// overlay layer's blocking and its backdrop; the idle replace; the theme flash and its handler.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Progress/ItemStore.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <vector>

class ScreenStackTest : public ScreenTest::Started
{
  protected:
    std::vector<std::string> Names(ScreenStack* layer)
    {
        std::vector<std::string> names;
        for (MenuScreen* screen : layer->screens)
            names.push_back(ScreenName(screen));
        return names;
    }
    // Frames until the layer is idle again (at most two seconds).
    void Settle()
    {
        for (int i = 0; i < 20 && m_Menu->IsTransitioning(); ++i)
            Frame();
    }
};

TEST_F(ScreenStackTest, ZeroTimeChangesFinishInsideTheCallAndPushingTheTopPlaysNothing)
{
    ScreenStack* layer = ScreenStack::Create();
    PlainScreen* a = FadingScreen("A", 0.0f);
    PlainScreen* b = FadingScreen("B", 0.0f);
    EXPECT_TRUE(layer->Push(a));
    EXPECT_EQ(a, layer->Top());
    EXPECT_EQ(a, layer->incoming);
    EXPECT_EQ(nullptr, layer->outgoing);
    EXPECT_EQ(0.0f, layer->transitionTimer);
    int shows = 0;
    a->OnShown().Add([&] { ++shows; });
    EXPECT_TRUE(layer->Push(a));
    EXPECT_EQ(0, shows);
    EXPECT_EQ(1, layer->Count());
    // A screen lower in the layer is appended again.
    EXPECT_TRUE(layer->Push(b));
    EXPECT_TRUE(layer->Push(a));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "A"}), Names(layer));
    // The left screen was switched off when the change finished.
    EXPECT_FALSE(b->get_gameObject()->get_activeSelf());
    // Popping to empty, then an empty pop.
    EXPECT_TRUE(layer->Pop());
    EXPECT_TRUE(layer->Pop());
    EXPECT_TRUE(layer->Pop());
    EXPECT_EQ(nullptr, layer->Top());
    EXPECT_FALSE(layer->Pop());
    // A replace on an empty layer is a push; a screen already in the layer is refused.
    EXPECT_TRUE(layer->Replace(a));
    EXPECT_FALSE(layer->Replace(a));
    EXPECT_TRUE(layer->Replace(b));
    EXPECT_EQ((std::vector<std::string>{"B"}), Names(layer));
}

TEST_F(ScreenStackTest, EveryChangeIsRefusedWhileTheLayerTransitionsAndInsertNever)
{
    PlainScreen* a = FadingScreen("A", 0.5f);
    PlainScreen* b = FadingScreen("B", 0.0f);
    MenuScreen* start = m_Menu->startScreen;
    ASSERT_TRUE(m_Menu->Push(a));
    EXPECT_TRUE(m_Menu->IsTransitioning());
    EXPECT_FALSE(m_Menu->Push(b));
    EXPECT_FALSE(m_Menu->Back());
    EXPECT_FALSE(m_Menu->ReplaceScreen(b));
    EXPECT_FALSE(m_Menu->BackTo(start));
    EXPECT_FALSE(m_Menu->BackToAndPush(start, b));
    // Insert slides a screen in below with no transition: index 99 is the top's place, -3 the bottom's.
    m_Menu->InsertScreen(b, 99);
    EXPECT_EQ((std::vector<std::string>{"Main Screen", "A", "B"}), Names(m_Menu->screenLayer));
    EXPECT_EQ(b, m_Menu->GetCurrentScreen());
    m_Menu->screenLayer->screens.pop_back();
    m_Menu->InsertScreen(b, -3);
    EXPECT_EQ((std::vector<std::string>{"B", "Main Screen", "A"}), Names(m_Menu->screenLayer));
    // The game is paused: the timers run on real time all the same.
    ZorvaEngine::Time::set_timeScale(0.0f);
    RunFor(0.6);
    EXPECT_FALSE(m_Menu->IsTransitioning());
    EXPECT_FALSE(start->get_gameObject()->get_activeSelf());
    ZorvaEngine::Time::set_timeScale(1.0f);
    EXPECT_TRUE(m_Menu->IsInStack(b));
}

TEST_F(ScreenStackTest, BackToDestroysTransientScreensOnTheWayAndBackToAndPushTheTransientTopAtOnce)
{
    MenuScreen* start = m_Menu->startScreen;
    PlainScreen* t1 = FadingScreen("T1", 0.0f, true);
    PlainScreen* t2 = FadingScreen("T2", 0.3f, true);
    ASSERT_TRUE(m_Menu->Push(t1));
    ASSERT_TRUE(m_Menu->Push(t2));
    Settle();
    EXPECT_FALSE(m_Menu->BackTo(FadingScreen("Elsewhere", 0.0f)));
    EXPECT_TRUE(m_Menu->BackTo(t2)); // already the top: nothing plays
    EXPECT_FALSE(m_Menu->IsTransitioning());
    ASSERT_TRUE(m_Menu->BackTo(start));
    EXPECT_EQ((std::vector<std::string>{"Main Screen"}), Names(m_Menu->screenLayer));
    Frame(0.0);
    // T1 lay between: destroyed at once (no hooks); T2 left with its transition and goes when it finishes.
    EXPECT_FALSE(IsLive(t1));
    EXPECT_TRUE(IsLive(t2));
    Settle();
    Frame();
    EXPECT_FALSE(IsLive(t2));

    // [Main, T]: pushing X back to Main destroys the transient top at once; X already in the layer: refused.
    PlainScreen* t = FadingScreen("T", 0.3f, true);
    PlainScreen* x = FadingScreen("X", 0.0f);
    ASSERT_TRUE(m_Menu->Push(t));
    Settle();
    ASSERT_TRUE(m_Menu->BackToAndPush(start, x));
    Frame(0.0);
    EXPECT_FALSE(IsLive(t));
    EXPECT_EQ((std::vector<std::string>{"Main Screen", "X"}), Names(m_Menu->screenLayer));
    Settle();
    EXPECT_FALSE(m_Menu->BackToAndPush(start, x));
    // The anchor on top: a plain push.
    ASSERT_TRUE(m_Menu->BackToAndPush(x, FadingScreen("Y", 0.0f)));
    EXPECT_EQ((std::vector<std::string>{"Main Screen", "X", "Y"}), Names(m_Menu->screenLayer));
}

TEST_F(ScreenStackTest, ADialogBlocksTheScreenLayerTakesTheBackKeyAndBringsTheBackdrop)
{
    TransitionGroup* backdrop = m_Menu->overlayBackdrop;
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FALSE(backdrop->get_gameObject()->get_activeSelf());
    // Popping an empty overlay layer is done at once.
    EXPECT_TRUE(m_Menu->PopOverlay());
    EXPECT_EQ(nullptr, m_Menu->GetOpenDialog());

    int backs = 0;
    MessageDialog* first = OpenDialog(m_Menu->ConfirmDialogPrefab(), "First", nullptr, [&] { ++backs; });
    ASSERT_NE(first, nullptr);
    // The first overlay fades the backdrop in.
    EXPECT_TRUE(backdrop->IsShown());
    EXPECT_TRUE(backdrop->get_gameObject()->get_activeSelf());
    EXPECT_EQ(first, m_Menu->GetOpenDialog());
    PlainScreen* other = FadingScreen("Other", 0.0f);
    EXPECT_FALSE(m_Menu->Push(other));
    EXPECT_FALSE(m_Menu->Back());
    EXPECT_FALSE(m_Menu->BackTo(m_Menu->startScreen));
    EXPECT_FALSE(m_Menu->BackToAndPush(m_Menu->startScreen, other));
    EXPECT_FALSE(m_Menu->HandleBack());
    // A replace of the screen layer still works under the dialog.
    EXPECT_TRUE(m_Menu->ReplaceScreen(other));
    EXPECT_EQ(other, m_Menu->GetCurrentScreen());
    Settle();
    // The back key goes to the dialog: its second action.
    PressBackKey();
    EXPECT_EQ(1, backs);
    EXPECT_EQ(other, m_Menu->GetCurrentScreen());

    // A second overlay leaves the backdrop as it is.
    AbstractGoTween* fadeIn = backdrop->GetComponent<AlphaTransition>()->GetTween();
    MessageDialog* second = OpenDialog(m_Menu->NoticeDialogPrefab(), "Second", nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(fadeIn, backdrop->GetComponent<AlphaTransition>()->GetTween());
    // While the overlay transitions, a second dialog is refused and destroyed by its opener.
    EXPECT_EQ(nullptr, OpenDialog(m_Menu->NoticeDialogPrefab(), "Refused", nullptr, nullptr));
    Settle();
    ASSERT_TRUE(m_Menu->PopOverlay());
    Settle();
    EXPECT_TRUE(backdrop->IsShown());
    // The pop that empties the layer fades the backdrop out and switches it off when done.
    ASSERT_TRUE(m_Menu->PopOverlay());
    EXPECT_FALSE(backdrop->IsShown());
    EXPECT_TRUE(m_Menu->overlayLayer->IsTransitioning());
    Settle();
    Frame();
    EXPECT_FALSE(backdrop->get_gameObject()->get_activeSelf());
    EXPECT_EQ(nullptr, m_Menu->GetOpenDialog());
}

TEST_F(ScreenStackTest, AnIdleReplaceWaitsForBothLayers)
{
    // The screen layer fades for 0.5 s, the overlay for 0.3 s.
    ASSERT_TRUE(m_Menu->Push(FadingScreen("Slow", 0.5f)));
    MessageDialog* first = OpenDialog(m_Menu->NoticeDialogPrefab(), "First", nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    MessageDialog* next = HierarchyUtils::InstantiateAttached(m_Menu->NoticeDialogPrefab(), m_Menu->DialogRoot(), true);
    m_Menu->ReplaceOverlayWhenIdle(next);
    EXPECT_EQ(first, m_Menu->GetOpenDialog());
    RunFor(0.4);
    EXPECT_FALSE(m_Menu->overlayLayer->IsTransitioning());
    EXPECT_EQ(first, m_Menu->GetOpenDialog());
    RunFor(0.3);
    EXPECT_EQ(next, m_Menu->GetOpenDialog());
}

TEST_F(ScreenStackTest, TheThemeFlashTakesTheSelectedThemesColourAndTheHandlerGoesWithTheManager)
{
    auto* store = NewBehaviour<ItemStore>("Items");
    auto* theme = NewBehaviour<ThemeItem>("Theme");
    theme->flashColour = ZorvaEngine::Color(1.0f, 0.5f, 0.25f, 1.0f);
    ItemGroup* group = store->AddGroup(ItemGroup::Create(GameConstants::kThemeGroupId));
    auto choose = [&](Item* item)
    {
        group->Items = scripthost::NewArrayOf<Item*>(&scripthost::ClassOf<Item>(), 1);
        (*group->Items)[0] = item;
        group->Current = -1;
        group->Select(0, false);
    };
    FlashTransition* flash = m_Menu->flash;
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(nullptr, flash->GetTween());
    // Choosing the theme applies its live copy, which raises Applied.
    choose(theme);
    // The flash snapped to its shown alpha and fades out.
    ASSERT_NE(nullptr, flash->GetTween());
    EXPECT_EQ(1.0f, flash->GetComponent<Toolkit::UIPanel>()->GetAlpha());
    RunFor(0.5);
    EXPECT_EQ(0.0f, flash->GetComponent<Toolkit::UIPanel>()->GetAlpha());

    // A slot without a theme item does nothing.
    choose(NewBehaviour<Item>("Not A Theme"));
    flash->tween = nullptr;
    m_Menu->FlashThemeColour();
    EXPECT_EQ(nullptr, flash->GetTween());

    // A destroyed manager leaves the event: applying a theme afterwards reaches no handler.
    EXPECT_TRUE(ThemeItem::Applied.HasHandlers());
    ZorvaEngine::Object::Destroy(m_Menu->get_transform()->get_parent()->get_gameObject());
    Frame();
    EXPECT_FALSE(ThemeItem::Applied.HasHandlers());
    EXPECT_EQ(nullptr, MenuManager::Live());
    theme->Reapply();
}
