// The toolkit's tween properties (a panel's alpha, a widget's colour) run by the tween runner of level 0
// through the real player loop, and the two small menu widgets (the two-state toggle, the tinted model).

#include "Game/Tween/GoEasing.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/World/MenuWidgets.h"
#include "Game/World/UITweenProperties.h"
#include "Tests/Game/World/WorldTestSupport.h"

#include <gtest/gtest.h>

using ZorvaEngine::Color;

namespace
{
// Plays one-second tweens on a panel or a widget, then compares the numbers the property prepared
// (start value and change) and the value the target shows with figures worked out by hand. Run
// puts a property into a config with a linear ease and hands it to TweenRunner, and Frame or
// RunFor moves the clock on. The menu widget tests further down use no tweens: they call the
// widgets directly or give them a frame to set themselves up.
class TweenPropertyTest : public WorldPlayerTest
{
  protected:
    Toolkit::UIPanel* NewPanel(float alpha)
    {
        auto* panel = NewBehaviour<Toolkit::UIPanel>("Faded Panel");
        panel->SetAlpha(alpha);
        return panel;
    }
    void SetUp() override
    {
        WorldPlayerTest::SetUp();
        // The frames after the level load catch the game clock up; afterwards a frame's time is its step.
        for (int i = 0; i < 3 && !HasFatalFailure(); ++i)
            Frame();
    }
    // Starts a one-second linear tween of the property on the target (a from-tween when asked).
    static GoTween* Run(scripthost::ManagedObject* target, AbstractGoTweenProperty* property, bool from)
    {
        TweenConfig* config = TweenConfig::Create();
        // Linear makes the fraction of the change equal the fraction of the second that has
        // passed, which the figures for the middle of a run rely on.
        config->SetEase(GoEase::Linear);
        config->AddTweenProperty(property);
        return from ? TweenRunner::StartFromTween(target, 1.0f, config) : TweenRunner::StartTween(target, 1.0f, config);
    }
};

// An ease that reaches 1.1 halfway and stays there: the overshoot of a springy curve, held still.
float HeldOvershoot(float t, float b, float c, float d)
{
    // For a start of 1, a change of -1 and a duration of 1, t = 0.25 gives 0.75 and t = 0.6 gives
    // 1 - 1.1 = -0.1. The curve jumps at the halfway mark, so a reading after it does not depend
    // on the exact time.
    return t >= d * 0.5f ? b + c * 1.1f : b + c * (t / d);
}

TEST_F(TweenPropertyTest, PanelAlphaRunsFromTheCurrentAlphaAndAFromTweenIgnoresRelative)
{
    struct Case
    {
        const char* what;
        float startAlpha;
        // An absolute target, an amount to add when relative, or the starting value of a
        // from-tween.
        float end;
        bool relative;
        bool from;
        float startValue; // as prepared
        float change;
        float lastAlpha; // once finished
    };
    // In the third row the relative flag has no effect: added to the alpha it would give a start
    // of 1 - 0.5 = 0.5 and a change of 0.5, whereas the row expects -0.5 and 1 - (-0.5) = 1.5.
    const Case cases[] = {
        {"absolute fade out", 1.0f, 0.25f, false, false, 1.0f, -0.75f, 0.25f},
        {"relative −0.5 from 1", 1.0f, -0.5f, true, false, 1.0f, -0.5f, 0.5f},
        {"relative from-tween runs from the end value (applied as 0) to the start", 1.0f, -0.5f, true, true, -0.5f,
         1.5f, 1.0f},
        {"absolute from-tween", 0.8f, 0.0f, false, true, 0.0f, 0.8f, 0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Toolkit::UIPanel* panel = NewPanel(c.startAlpha);
        auto* property = PanelAlphaTweenProperty::Create(c.end, c.relative);
        GoTween* tween = Run(panel, property, c.from);
        ASSERT_NE(tween, nullptr);
        ASSERT_EQ(tween->AllTweenProperties().size(), 1u);
        Frame(0.1);
        EXPECT_NEAR(property->startValue, c.startValue, 1e-6f);
        EXPECT_NEAR(property->change, c.change, 1e-6f);
        // The third row puts this to the test: a tenth of the way its raw value is about -0.5 +
        // 0.15 = -0.35.
        EXPECT_GE(panel->GetAlpha(), 0.0f) << "the panel keeps its alpha within 0 … 1";
        RunFor(1.0);
        EXPECT_NEAR(panel->GetAlpha(), c.lastAlpha, 1e-5f);
        ZorvaEngine::Object::Destroy(panel->get_gameObject());
    }
}

TEST_F(TweenPropertyTest, WidgetColourRunsChannelByChannelAndAnOvershootingEaseGoesPastTheEnd)
{
    auto* label = NewBehaviour<Toolkit::UITextWidget>("Tinted Label");
    label->SetColor(Color(0.0f, 1.0f, 0.5f, 1.0f));
    auto* property = WidgetColourTweenProperty::Create(Color(1.0f, 0.0f, 0.5f, 0.0f), false);
    GoTween* tween = Run(label, property, false);
    ASSERT_NE(tween, nullptr);
    Frame(0.1);
    EXPECT_NEAR(property->change.r, 1.0f, 1e-6f);
    EXPECT_NEAR(property->change.g, -1.0f, 1e-6f);
    EXPECT_NEAR(property->change.b, 0.0f, 1e-6f);
    EXPECT_NEAR(property->change.a, -1.0f, 1e-6f);
    // About a tenth of the way in, near r = 0.1 and g = 0.9. Red rises by as much as green falls,
    // so their sum stays 1 whatever the exact frame time.
    const Color early = label->GetColor();
    EXPECT_GT(early.r, 0.0f);
    EXPECT_LT(early.r, 1.0f);
    EXPECT_NEAR(early.r + early.g, 1.0f, 1e-5f) << "channel by channel along one fraction";

    // Swapped while the tween runs, so the property has to pick up the new function in its later
    // steps. At about 0.6 seconds red is 0 + 1.1, and green and alpha are 1 - 1.1.
    property->easeFunction = GoEaseFunction::Create(&HeldOvershoot);
    Frame(0.5);
    const Color beyond = label->GetColor();
    EXPECT_NEAR(beyond.r, 1.1f, 1e-5f) << "not clamped to the end colour";
    EXPECT_NEAR(beyond.g, -0.1f, 1e-5f);
    EXPECT_NEAR(beyond.a, -0.1f, 1e-5f);
}

TEST_F(TweenPropertyTest, RelativeColourAddsTheEndColourToTheStart)
{
    auto* sprite = NewBehaviour<Toolkit::UISpriteWidget>("Sprite");
    sprite->SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Worked per channel: 0.5 + 0.25 = 0.75 and 0.5 - 0.5 = 0, while the zero offsets leave blue
    // at 0.5 and alpha at 1.
    Run(sprite, WidgetColourTweenProperty::Create(Color(0.25f, -0.5f, 0.0f, 0.0f), true), false);
    RunFor(1.2);
    const Color end = sprite->GetColor();
    EXPECT_NEAR(end.r, 0.75f, 1e-5f);
    EXPECT_NEAR(end.g, 0.0f, 1e-5f);
    EXPECT_NEAR(end.b, 0.5f, 1e-5f);
    EXPECT_NEAR(end.a, 1.0f, 1e-5f);
}

TEST_F(TweenPropertyTest, TargetsAreCheckedAndOnePropertyOfAClassIsHeld)
{
    Toolkit::UIPanel* panel = NewPanel(1.0f);
    auto* sprite = NewBehaviour<Toolkit::UISpriteWidget>("Plain Widget");
    EXPECT_FALSE(PanelAlphaTweenProperty::Create(0.0f, false)->ValidateTarget(sprite));
    EXPECT_TRUE(PanelAlphaTweenProperty::Create(0.0f, false)->ValidateTarget(panel));
    EXPECT_TRUE(WidgetColourTweenProperty::Create(Color(), false)->ValidateTarget(sprite));
    EXPECT_FALSE(WidgetColourTweenProperty::Create(Color(), false)->ValidateTarget(panel));

    // The kit refuses a property its target rejects: the plain widget keeps its colour and no alpha is set.
    GoTween* refused = Run(sprite, PanelAlphaTweenProperty::Create(0.0f, false), false);
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(refused->AllTweenProperties().empty());

    // Two alpha properties are the same property to a tween (the kit's class rule), an alpha and a colour not.
    auto* first = PanelAlphaTweenProperty::Create(0.0f, false);
    // Another end value and another relative flag, so equality can rest on neither of them.
    auto* second = PanelAlphaTweenProperty::Create(0.5f, true);
    EXPECT_TRUE(first->Equals(second));
    EXPECT_FALSE(first->Equals(WidgetColourTweenProperty::Create(Color(), false)));
    TweenConfig* config = TweenConfig::Create();
    config->SetEase(GoEase::Linear);
    config->AddTweenProperty(first);
    config->AddTweenProperty(second);
    GoTween* tween = TweenRunner::StartTween(panel, 1.0f, config);
    ASSERT_NE(tween, nullptr);
    // Two properties must not both write the one alpha; which of them is kept is not checked here.
    EXPECT_EQ(tween->AllTweenProperties().size(), 1u);
}

// Adds nothing to the base, but as a fixture of its own it does not run the extra frames of the
// tween tests' SetUp.
class MenuWidgetTest : public WorldPlayerTest
{
};

TEST_F(MenuWidgetTest, StateToggleShowsOneOfItsTwoObjectsAndSpawnsItsChildUnderItself)
{
    auto* toggle = NewBehaviour<StateToggle>("Toggle");
    ZorvaEngine::GameObject* on = NewObject("On");
    ZorvaEngine::GameObject* off = NewObject("Off");
    ZorvaEngine::GameObject* prefab = NewObject("Child Prefab");
    toggle->onObject = on;
    toggle->offObject = off;
    toggle->childPrefab = prefab;

    toggle->SetState(true);
    EXPECT_TRUE(toggle->GetState());
    EXPECT_TRUE(on->get_activeSelf());
    EXPECT_FALSE(off->get_activeSelf());
    toggle->SetState(false);
    EXPECT_FALSE(on->get_activeSelf());
    EXPECT_TRUE(off->get_activeSelf());

    // Writing the field goes around SetState; Refresh is what brings the two objects in line with
    // it.
    toggle->state = true;
    toggle->Refresh();
    EXPECT_TRUE(on->get_activeSelf());
    EXPECT_FALSE(off->get_activeSelf());

    // Without an off object only the on object switches.
    toggle->offObject = nullptr;
    toggle->SetState(false);
    EXPECT_FALSE(on->get_activeSelf());

    ZorvaEngine::GameObject* child = toggle->SpawnChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->get_transform()->get_parent(), toggle->get_transform());
    toggle->childPrefab = nullptr;
    EXPECT_EQ(toggle->SpawnChild(), nullptr);
    toggle->PlaySound(); // no sound set: nothing plays, nothing fails
}

TEST_F(MenuWidgetTest, TintedModelColoursItsRendererAndScalesTheModel)
{
    ZorvaEngine::GameObject* object = NewTexturedObject("Model", 4, 4);
    auto* model = object->AddComponent<TintedModel>();
    // Set before the object is switched on and has its first frame: the checks expect this tint on
    // the material without a call to SetTint, and a renderer the component found by itself.
    model->tint = Color(1.0f, 0.0f, 0.0f, 1.0f);
    object->SetActive(true);
    Frame();
    ASSERT_NE(model->modelRenderer, nullptr);
    ZorvaEngine::Material* material = model->modelRenderer->get_material();
    const Color red = material->GetColor(flowtext::Str(TintedModel::kColourProperty));
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    const ZorvaEngine::Vector3 scale = object->get_transform()->get_localScale();
    EXPECT_FLOAT_EQ(scale.x, 1.1f);
    EXPECT_FLOAT_EQ(scale.z, 1.1f);

    // Has to reach the material at once: no frame runs before the check, which reads through the
    // pointer fetched earlier.
    model->SetTint(Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(material->GetColor(flowtext::Str(TintedModel::kColourProperty)).b, 1.0f);

    // Without a renderer on its object the model keeps its tint.
    auto* bare = NewBehaviour<TintedModel>("Bare Model");
    bare->tint = Color(0.2f, 0.2f, 0.2f, 1.0f);
    Frame();
    EXPECT_EQ(bare->modelRenderer, nullptr);
    bare->SetTint(Color(0.0f, 1.0f, 0.0f, 1.0f));
    // SetTint stores nothing here: green stays 0.2 instead of becoming 1.
    EXPECT_EQ(bare->tint.g, 0.2f);
}
} // namespace
