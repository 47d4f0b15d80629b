// The first-run tutorial screen through the real player loop over level 0: a tutorial made by the test with
// one to five pages (the dot row, its background, the paging controls and the finish and close controls),
// shown on the screen layer before and after the completion flag is stored, and tutorials whose scene data
// gives no pages or a dot prefab of the wrong kind.

#include "Game/UI/Screens/FirstRunScreen.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;

// A page dot that is a subclass: not the kind the row places.
class FancyPageDot : public PageDot
{
    ZORVA_SCRIPT_CLASS(FancyPageDot, PageDot, "", "FancyPageDot")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<FancyPageDot>& c) {}
};

void DeclareFirstRunTestModule(scripthost::ModuleBuilder& m)
{
    m.Class<FancyPageDot>();
}

class FirstRunScreenTest : public ScreenTest::Started
{
  protected:
    void RegisterTestClasses() override
    {
        scripthost::RegisterModule("FirstRunTestScripts.dll", &DeclareFirstRunTestModule);
    }

    static api::GameObject* Child(api::GameObject* parent, const char* name)
    {
        api::GameObject* child = NewObject(name);
        child->get_transform()->set_parent(parent->get_transform());
        return child;
    }
    template <class Dot = PageDot> Dot* DotPrefab()
    {
        api::GameObject* object = NewObject("Dot");
        Dot* dot = object->AddComponent<Dot>();
        dot->selectedLook = Child(object, "Selected")->AddComponent<Toolkit::UISpriteWidget>();
        dot->normalLook = Child(object, "Normal")->AddComponent<Toolkit::UISpriteWidget>();
        object->SetActive(false);
        return dot;
    }
    static Toolkit::UIClickButton* Control(api::GameObject* parent, const char* name)
    {
        api::GameObject* object = Child(parent, name);
        object->AddComponent<api::BoxCollider>();
        return object->AddComponent<Toolkit::UIClickButton>();
    }
    // A group that switches its object; the finish group is active as the screen's change makes it, the close
    // group waits for the screen.
    static TransitionGroup* Group(api::GameObject* parent, const char* name, bool shown, bool active)
    {
        auto* group = Child(parent, name)->AddComponent<TransitionGroup>();
        group->shown = shown;
        group->active = active;
        group->deactivateWhenHidden = true;
        // As the group's wake-up leaves it with these settings (it woke with the defaults).
        group->get_gameObject()->SetActive(shown && active);
        return group;
    }
    // A tutorial of `pages` pages, started (so switched off) and ready to be pushed.
    FirstRunScreen* Tutorial(int pages, PageDot* dotPrefab = nullptr)
    {
        api::GameObject* root = NewObject("Tutorial");
        std::vector<api::GameObject*> prefabs;
        for (int i = 0; i < pages; ++i)
        {
            prefabs.push_back(NewObject(("Page " + std::to_string(i + 1)).c_str()));
            prefabs.back()->SetActive(false);
        }
        auto* screen = root->AddComponent<FirstRunScreen>();
        screen->pagePrefabs = scripthost::NewArrayOf<api::GameObject*>(&scripthost::ClassOf<api::GameObject>(), pages);
        for (int i = 0; i < pages; ++i)
            (*screen->pagePrefabs)[i] = prefabs[static_cast<size_t>(i)];
        screen->dotPrefab = dotPrefab != nullptr ? dotPrefab : DotPrefab();
        screen->pageParent = Child(root, "Pages")->get_transform();
        screen->dotParent = Child(root, "Dots")->get_transform();
        screen->dotBackground = Child(root, "Dot Background")->AddComponent<Toolkit::UISpriteWidget>();
        screen->previousButton = Control(root, "Previous");
        screen->nextButton = Control(root, "Next");
        screen->finishGroup = Group(root, "Finish", false, true);
        screen->closeGroup = Group(root, "Close", true, false);
        Frame();
        return screen;
    }
    static bool FinishShown(FirstRunScreen* screen) { return screen->finishGroup->get_gameObject()->get_activeSelf(); }
    static bool CloseShown(FirstRunScreen* screen) { return screen->closeGroup->get_gameObject()->get_activeSelf(); }
    // Touchable: clickable, and its collider on.
    static bool Touchable(api::MonoBehaviour* control)
    {
        auto* button = dynamic_cast<Toolkit::UIClickButton*>(control);
        auto* collider = dynamic_cast<api::Collider*>(control->get_collider());
        return button->get_isClickable() && collider != nullptr && collider->get_enabled();
    }
    static std::string Selected(FirstRunScreen* screen)
    {
        std::string dots;
        for (int32_t i = 0; i < screen->dots->GetLength(); ++i)
        {
            PageDot* dot = (*screen->dots)[i];
            const bool selected = dot->selectedLook->get_gameObject()->get_activeSelf();
            const bool normal = dot->normalLook->get_gameObject()->get_activeSelf();
            dots += selected && !normal ? "S" : !selected && normal ? "n" : "?";
        }
        return dots;
    }
    static void SetSeen(int32_t value) { api::PlayerPrefs::SetInt(flowtext::Str(FirstRunScreen::seenKey), value); }
};
} // namespace

TEST_F(FirstRunScreenTest, FivePagesMakeACentredRowOfDotsOnAWideEnoughBackgroundAndTheLastPageOffersTheFinish)
{
    api::PlayerPrefs::DeleteKey(flowtext::Str(FirstRunScreen::seenKey));
    FirstRunScreen* screen = Tutorial(5);
    ASSERT_TRUE(m_Menu->Push(screen));
    ASSERT_EQ(screen->dots->GetLength(), 5);
    const float expectedX[] = {-200.0f, -100.0f, 0.0f, 100.0f, 200.0f};
    for (int32_t i = 0; i < 5; ++i)
    {
        api::Transform* dot = (*screen->dots)[i]->get_transform();
        EXPECT_EQ(dot->get_parent(), screen->dotParent);
        EXPECT_FLOAT_EQ(dot->get_localPosition().x, expectedX[i]);
        EXPECT_FLOAT_EQ(dot->get_localPosition().y, 0.0f);
        EXPECT_FLOAT_EQ(dot->get_localScale().x, 1.0f);
    }
    EXPECT_EQ(screen->dotBackground->GetWidth(), 610);
    EXPECT_EQ(Selected(screen), "Snnnn");
    EXPECT_EQ(NameOf(screen->currentPageObject), "Page 1(Clone)");
    EXPECT_EQ(screen->currentPageObject->get_transform()->get_parent(), screen->pageParent);
    EXPECT_FALSE(Touchable(screen->previousButton));
    EXPECT_TRUE(Touchable(screen->nextButton));
    EXPECT_FALSE(FinishShown(screen));
    EXPECT_FALSE(CloseShown(screen));

    for (int page = 1; page <= 3; ++page)
        screen->NextPage();
    EXPECT_EQ(screen->GetPageIndex(), 3);
    EXPECT_FALSE(FinishShown(screen));
    screen->NextPage();
    EXPECT_EQ(screen->GetPageIndex(), 4);
    EXPECT_EQ(Selected(screen), "nnnnS");
    EXPECT_TRUE(FinishShown(screen));
    EXPECT_FALSE(Touchable(screen->nextButton));
    screen->NextPage();
    EXPECT_EQ(screen->GetPageIndex(), 4) << "nothing after the last page";
    screen->PreviousPage();
    EXPECT_EQ(screen->GetPageIndex(), 3);
    EXPECT_TRUE(FinishShown(screen)) << "paging back keeps the finish";
    EXPECT_TRUE(Touchable(screen->nextButton));
    Frame(0.0);
    // One page object at a time: the earlier ones were destroyed.
    scripthost::ManagedArray* pages =
        screen->pageParent->get_gameObject()->GetComponentsInChildren<api::Transform>(true);
    EXPECT_EQ(pages->GetLength(), 2) << "the parent and the current page";

    // A second show reuses the dots and starts again at page 0 with the finish hidden.
    PageDot* firstDot = (*screen->dots)[0];
    ASSERT_TRUE(m_Menu->Back());
    ASSERT_TRUE(m_Menu->Push(screen));
    EXPECT_EQ((*screen->dots)[0], firstDot);
    EXPECT_EQ(screen->dotParent->get_childCount(), 5);
    EXPECT_EQ(screen->GetPageIndex(), 0);
    EXPECT_FALSE(FinishShown(screen));
}

TEST_F(FirstRunScreenTest, WithOnePageTheFinishShowsAtOnceAndBothPagingControlsAreOff)
{
    api::PlayerPrefs::DeleteKey(flowtext::Str(FirstRunScreen::seenKey));
    FirstRunScreen* screen = Tutorial(1);
    ASSERT_TRUE(m_Menu->Push(screen));
    EXPECT_TRUE(FinishShown(screen));
    EXPECT_FALSE(Touchable(screen->previousButton));
    EXPECT_FALSE(Touchable(screen->nextButton));
    EXPECT_EQ(screen->dotBackground->GetWidth(), 210);
    EXPECT_FLOAT_EQ((*screen->dots)[0]->get_transform()->get_localPosition().x, 0.0f);
}

// Completed (the flag exactly 1), the tutorial shows its close control, never the finish, and the back key
// goes back; any other value counts as not seen, and the back key offers to quit.
TEST_F(FirstRunScreenTest, TheSeenFlagDecidesTheCloseControlTheFinishAndTheBackKey)
{
    struct Case
    {
        int32_t stored; // -1: no flag
        bool seen;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}})
    {
        SCOPED_TRACE(c.stored);
        if (c.stored < 0)
            api::PlayerPrefs::DeleteKey(flowtext::Str(FirstRunScreen::seenKey));
        else
            SetSeen(c.stored);
        EXPECT_EQ(FirstRunScreen::HasBeenSeen(), c.seen);
        FirstRunScreen* screen = Tutorial(2);
        ASSERT_TRUE(m_Menu->Push(screen));
        EXPECT_EQ(CloseShown(screen), c.seen);
        screen->NextPage();
        EXPECT_EQ(FinishShown(screen), !c.seen);
        PressBackKey();
        if (c.seen)
        {
            EXPECT_EQ(m_Menu->GetCurrentScreen(), m_Menu->startScreen) << "back to the screen below";
            EXPECT_EQ(m_Menu->GetOpenDialog(), nullptr);
            EXPECT_FALSE(CloseShown(screen)) << "the hide deactivates the close control";
        }
        else
        {
            ASSERT_NE(m_Menu->GetOpenDialog(), nullptr);
            EXPECT_EQ(NameOf(m_Menu->GetOpenDialog()->get_gameObject()), GameConstants::kQuitDialogName);
            EXPECT_EQ(m_Menu->GetCurrentScreen(), screen);
            RunFor(0.5);
            m_Menu->GetOpenDialog()->OnSecondButton();
            RunFor(0.5);
            ASSERT_TRUE(m_Menu->Back());
        }
        RunFor(0.5);
    }
}

TEST_F(FirstRunScreenTest, ATutorialWithoutPagesOrWithDotsOfTheWrongKindShowsNothingOfThemAndLogsOnce)
{
    FirstRunScreen* empty = Tutorial(0);
    ASSERT_TRUE(m_Menu->Push(empty));
    EXPECT_EQ(empty->currentPageObject, nullptr);
    EXPECT_EQ(empty->dots->GetLength(), 0);
    EXPECT_EQ(ConsoleCount("has no pages"), 1u);
    empty->NextPage();
    empty->ShowPage(0);
    ASSERT_TRUE(m_Menu->Back());
    ASSERT_TRUE(m_Menu->Push(empty));
    EXPECT_EQ(ConsoleCount("has no pages"), 1u) << "once for the screen";
    ASSERT_TRUE(m_Menu->Back());

    FirstRunScreen* wrong = Tutorial(3, DotPrefab<FancyPageDot>());
    ASSERT_TRUE(m_Menu->Push(wrong));
    ASSERT_EQ(wrong->dots->GetLength(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*wrong->dots)[i], nullptr);
    Frame(0.0);
    EXPECT_EQ(wrong->dotParent->get_childCount(), 0) << "the stray copies go again";
    EXPECT_EQ(ConsoleCount("has a dot prefab that is not a page dot"), 1u);
    EXPECT_NE(wrong->currentPageObject, nullptr) << "the pages still show";
    wrong->NextPage();
    EXPECT_EQ(wrong->GetPageIndex(), 1);
}
