// Transition groups and their alpha, flash and slide elements, played by the tween runner in the real
// player loop.

#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Tween/GoTween.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

class TransitionTest : public ScreenTest
{
  protected:
    struct Faded
    {
        ZorvaEngine::GameObject* object;
        Toolkit::UIPanel* panel;
        AlphaTransition* fade;
    };
    // A panel with an alpha element (default settings unless changed before the group wakes).
    static Faded Panel(const char* name, ZorvaEngine::GameObject* parent = nullptr)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        if (parent != nullptr)
            object->get_transform()->set_parent(parent->get_transform());
        auto* panel = object->AddComponent<Toolkit::UIPanel>();
        return {object, panel, object->AddComponent<AlphaTransition>()};
    }
};

TEST_F(TransitionTest, AnAlphaElementWithDefaultsFadesToOneInThreeTenthsWithTheQuinticEaseOut)
{
    Faded faded = Panel("Panel");
    EXPECT_EQ(0.3f, faded.fade->duration);
    EXPECT_EQ(14, faded.fade->easeType);
    EXPECT_EQ(1.0f, faded.fade->shownAlpha);
    EXPECT_EQ(0.0f, faded.fade->hiddenAlpha);
    faded.fade->SnapHidden();
    EXPECT_EQ(0.0f, faded.panel->GetAlpha());
    EXPECT_EQ(0.3f, faded.fade->PlayShow());
    AbstractGoTween* tween = faded.fade->GetTween();
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(0.3f, tween->GetDuration());
    // Quintic ease-out at a third of the time: 1 - (2/3)^5.
    Frame(0.0);
    Frame(0.1);
    EXPECT_NEAR(1.0f - 32.0f / 243.0f, faded.panel->GetAlpha(), 1e-3f);
    RunFor(0.3);
    EXPECT_EQ(1.0f, faded.panel->GetAlpha());
    // With a delay of 0.2 the show takes 0.5; a new play stops the old tween without its completion.
    faded.fade->delay = 0.2f;
    EXPECT_EQ(0.5f, faded.fade->PlayHide());
    EXPECT_NE(tween, faded.fade->GetTween());
    EXPECT_EQ(GoTweenStatus::Destroyed, tween->GetState());
}

TEST_F(TransitionTest, AGroupPlaysOnlyWhenBothSwitchesTurnOnAndWaitsForItsLongestElement)
{
    ZorvaEngine::GameObject* root = NewObject("Group");
    Faded shortOne = Panel("Short", root);
    Faded longOne = Panel("Long", root);
    longOne.fade->duration = 0.5f;
    auto* group = root->AddComponent<TransitionGroup>();
    // Woken hidden, shown and inactive.
    EXPECT_TRUE(group->IsShown());
    EXPECT_FALSE(group->IsActive());
    EXPECT_EQ(0.0f, shortOne.panel->GetAlpha());
    EXPECT_EQ(0.0f, group->Hide());
    EXPECT_FALSE(group->IsShown());
    EXPECT_EQ(0.0f, group->Show()); // inactive: nothing plays
    EXPECT_EQ(nullptr, shortOne.fade->GetTween());
    EXPECT_EQ(0.5f, group->Activate());
    EXPECT_EQ(0.0f, group->Show()); // a second show plays nothing
    EXPECT_EQ(0.0f, group->Activate());
    EXPECT_EQ(0.5f, group->Deactivate());
    EXPECT_EQ(0.0f, group->Hide() + group->Show()); // inactive again
    EXPECT_EQ(0.5f, group->Activate());
}

TEST_F(TransitionTest, AHideThatSwitchesTheObjectOffWaitsForTheFirstLongestTween)
{
    ZorvaEngine::GameObject* root = NewObject("Group");
    Faded first = Panel("First", root);
    Faded second = Panel("Second", root);
    auto* group = root->AddComponent<TransitionGroup>();
    group->deactivateWhenHidden = true;
    root->SetActive(true);
    EXPECT_EQ(0.3f, group->Activate());
    EXPECT_TRUE(root->get_activeSelf());
    RunFor(0.4);
    // Equal times: the first element's tween carries the switch-off.
    EXPECT_EQ(0.3f, group->Hide());
    EXPECT_NE(nullptr, first.fade->GetTween()->completeHandler);
    EXPECT_EQ(nullptr, second.fade->GetTween()->completeHandler);
    Frame(0.1);
    EXPECT_TRUE(root->get_activeSelf());
    RunFor(0.4);
    EXPECT_FALSE(root->get_activeSelf());

    // A show before the hide finished stops the pending switch-off.
    EXPECT_EQ(0.3f, group->Show());
    EXPECT_TRUE(root->get_activeSelf());
    RunFor(0.4);
    group->Hide();
    Frame(0.1);
    group->Show();
    RunFor(0.6);
    EXPECT_TRUE(root->get_activeSelf());

    // Elements that take no time switch it off at once.
    ZorvaEngine::GameObject* empty = NewObject("Empty");
    auto* bare = empty->AddComponent<TransitionGroup>();
    bare->deactivateWhenHidden = true;
    empty->SetActive(true);
    bare->Activate();
    EXPECT_TRUE(empty->get_activeSelf());
    EXPECT_EQ(0.0f, bare->Deactivate());
    EXPECT_FALSE(empty->get_activeSelf());
}

TEST_F(TransitionTest, AFlashJumpsToItsShownAlphaAndFadesOutAndASlideMovesItsLocalPosition)
{
    ZorvaEngine::GameObject* object = NewObject("Flash");
    auto* panel = object->AddComponent<Toolkit::UIPanel>();
    auto* flash = object->AddComponent<FlashTransition>();
    panel->SetAlpha(0.0f);
    EXPECT_EQ(0.3f, flash->FlashColor(ZorvaEngine::Color(1.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_EQ(1.0f, panel->GetAlpha());
    RunFor(0.4);
    EXPECT_EQ(0.0f, panel->GetAlpha());

    auto* slide = NewObject("Slide")->AddComponent<SlideTransition>();
    slide->shownPosition = ZorvaEngine::Vector3(10.0f, 0.0f, 0.0f);
    slide->hiddenPosition = ZorvaEngine::Vector3(0.0f, -20.0f, 0.0f);
    slide->SnapHidden();
    EXPECT_EQ(-20.0f, slide->get_transform()->get_localPosition().y);
    slide->delay = 0.2f;
    EXPECT_EQ(0.5f, slide->PlayShow());
    RunFor(0.7);
    EXPECT_EQ(10.0f, slide->get_transform()->get_localPosition().x);
    EXPECT_EQ(0.0f, slide->get_transform()->get_localPosition().y);
}

TEST_F(TransitionTest, AScreenChangeSwitchesOwnAndSharedGroupsAndRestoresCompanions)
{
    // Two screens share G; A has its own group of 0.3 s, B shared groups of 0.5 s.
    auto groupOf = [](const char* name, float fade)
    {
        Faded faded = Panel(name);
        faded.fade->duration = fade;
        return faded.object->AddComponent<TransitionGroup>();
    };
    TransitionGroup* shared = groupOf("G", 0.5f);
    TransitionGroup* onlyB = groupOf("OnlyB", 0.5f);
    TransitionGroup* companion = groupOf("Companion", 0.3f);
    companion->Activate();
    companion->Hide();
    PlainScreen* a = FadingScreen("A", 0.3f);
    PlainScreen* b = FadingScreen("B", 0.0f);
    a->sharedGroups = scripthost::NewArrayOf<TransitionGroup*>(&scripthost::ClassOf<TransitionGroup>(), 1);
    (*a->sharedGroups)[0] = shared;
    b->sharedGroups = scripthost::NewArrayOf<TransitionGroup*>(&scripthost::ClassOf<TransitionGroup>(), 2);
    (*b->sharedGroups)[0] = shared;
    (*b->sharedGroups)[1] = onlyB;
    b->companionGroups = scripthost::NewArrayOf<TransitionGroup*>(&scripthost::ClassOf<TransitionGroup>(), 1);
    (*b->companionGroups)[0] = companion;

    EXPECT_EQ(0.5f, MenuScreen::ChangeScreens(nullptr, a));
    EXPECT_TRUE(a->IsShown());
    EXPECT_TRUE(shared->IsActive());
    EXPECT_EQ(ZorvaEngine::Time::get_time(), a->shownTime);
    // A to B: the shared group is left alone, A's own group leaves, B's other group enters.
    AbstractGoTween* sharedTween = shared->GetComponent<AlphaTransition>()->GetTween();
    EXPECT_EQ(0.5f, MenuScreen::ChangeScreens(a, b));
    EXPECT_EQ(sharedTween, shared->GetComponent<AlphaTransition>()->GetTween());
    EXPECT_TRUE(shared->IsActive());
    EXPECT_TRUE(onlyB->IsActive());
    EXPECT_FALSE(a->GetComponent<TransitionGroup>()->IsActive());
    EXPECT_FALSE(a->IsShown());
    EXPECT_EQ(0.0f, a->shownTime);
    // The companion was hidden: shown while B shows, hidden again when B hides.
    EXPECT_TRUE(companion->IsShown());
    EXPECT_EQ(0.5f, MenuScreen::ChangeScreens(b, nullptr));
    EXPECT_FALSE(companion->IsShown());
    EXPECT_FALSE(shared->IsActive());
    EXPECT_FALSE(onlyB->IsActive());
}

TEST_F(TransitionTest, APausingScreenStopsTheGameWhileItShowsAndAnEmptySoundListPlaysNothing)
{
    SlopeGameManager* game = SlopeGameManager::Live();
    ASSERT_NE(game, nullptr);
    game->state = SlopeGameManager::State::Playing;
    PlainScreen* pause = FadingScreen("Pause", 0.0f);
    pause->pauseGame = true;
    pause->showSounds = scripthost::NewArrayOf<Sound*>(&scripthost::ClassOf<Sound>(), 0);
    EXPECT_EQ(0.0f, MenuScreen::ChangeScreens(nullptr, pause));
    EXPECT_EQ(0.0f, ZorvaEngine::Time::get_timeScale());
    EXPECT_EQ(SlopeGameManager::State::Paused, game->state);
    MenuScreen::ChangeScreens(pause, nullptr);
    EXPECT_EQ(1.0f, ZorvaEngine::Time::get_timeScale());
    EXPECT_EQ(SlopeGameManager::State::Playing, game->state);
    // Only the paused state returns to running: a run left while the screen showed stays left.
    MenuScreen::ChangeScreens(nullptr, pause);
    game->state = SlopeGameManager::State::Leaving;
    MenuScreen::ChangeScreens(pause, nullptr);
    EXPECT_EQ(SlopeGameManager::State::Leaving, game->state);
    EXPECT_EQ(1.0f, ZorvaEngine::Time::get_timeScale());
    // A screen that stays on after leaving, and a transient one that its own start leaves on.
    PlainScreen* stays = FadingScreen("Stays", 0.0f);
    stays->deactivateWhenHidden = false;
    stays->OnTransitionDone(true);
    EXPECT_TRUE(stays->get_gameObject()->get_activeSelf());
    PlainScreen* transient = FadingScreen("Transient", 0.0f, true);
    transient->Start();
    EXPECT_TRUE(transient->get_gameObject()->get_activeSelf());
}
