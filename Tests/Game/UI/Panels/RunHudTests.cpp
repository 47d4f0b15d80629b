// The in-run panels on level 0 as built, through the real player loop on the manual clock: the level's hint
// panel with the tip manager's entries, the hazard warning over a pursuing hazard at set distances, the
// consumable button over the game states and the frame-rate label.

#include "Game/Flow/HintEntry.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/Tips.h"
#include "Game/UI/Panels/RunHud.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/World/Consumables.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/WorldClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/ScriptInterface/TextAPI.h"
#include "Runtime/Text/GUIText.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ZorvaEngine::Vector3;

// Drives four in-run panels frame by frame and checks what they show: queued hints, the warning
// for a pursuing hazard, the consumable button and the frame-rate label. The fixtures share this
// base, which clears the world's static state before the level is set up and again after it is
// torn down, so nothing carries over between tests. Time passes only through the frames a test
// asks for, which is why the expected moments can be worked out from the step sizes. Tests that
// stop the time scale must run it again before they end or go on.
class RunHudTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        ResetWorldStaticsForTests();
        FlowPlayerTest::SetUp();
    }
    void TearDown() override
    {
        FlowPlayerTest::TearDown();
        ResetWorldStaticsForTests();
    }
};

// Works on the panel that the level's own tip manager uses as its display, not on one built for
// the test, so the level's wiring is checked too.
class HintPanelTest : public RunHudTest
{
  protected:
    void SetUp() override
    {
        RunHudTest::SetUp();
        if (HasFatalFailure())
            return;
        TipManager* tips = TipManager::Live();
        ASSERT_NE(tips, nullptr);
        // The display is held under a more general type; the cast gives null if the level uses
        // another kind of display, and the next assertion stops the set-up.
        m_Panel = dynamic_cast<HintPanel*>(tips->display);
        ASSERT_NE(m_Panel, nullptr) << "level 0's tip manager shows its tips on a hint panel";
        ASSERT_NE(m_Panel->panel, nullptr);
        Frame();
    }
    // Keeps two cases apart: "-" means that no hint is current, an empty string that the current
    // hint has an empty key.
    std::string CurrentKey() const
    {
        return m_Panel->current != nullptr ? flowtext::Utf8(m_Panel->current->key) : std::string("-");
    }
    bool PanelShown() const { return m_Panel->panel->IsShown(); }

    HintPanel* m_Panel = nullptr;
};

TEST_F(HintPanelTest, HintsShowOneAtATimeForThreeSecondsEachAndThePanelHidesAfterTheLast)
{
    ASSERT_FALSE(PanelShown());
    HintEntry* first = HintEntry::Create("HINT_ONE");
    m_Panel->Show(first);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(CurrentKey(), "HINT_ONE");
    EXPECT_TRUE(m_Panel->labelObject->get_activeSelf());
    EXPECT_EQ(flowtext::Utf8(m_Panel->label->GetText()), "[HINT_ONE]") << "the text comes from the string table";

    // The clock over the test: 1.0 s here, then 2.9, 3.1 (second hint), 6.1 (third), 8.9 (still
    // shown) and 9.2 (hidden). The changes fall at 3, 6 and 9 s, and each check keeps a little
    // away from them.
    RunFor(1.0);
    m_Panel->Show(HintEntry::Create("HINT_TWO"));
    m_Panel->Show(HintEntry::Create(""));
    EXPECT_EQ(CurrentKey(), "HINT_ONE") << "a hint that comes while another shows waits";
    // The hint on show is not part of the queue, so only the two waiting ones count.
    ASSERT_EQ(m_Panel->queue.size(), 2u);

    RunFor(1.9);
    EXPECT_EQ(CurrentKey(), "HINT_ONE");
    RunFor(0.2);
    EXPECT_EQ(CurrentKey(), "HINT_TWO") << "3 s after the first";
    RunFor(3.0);
    // The third hint is current and its key is empty; with no hint at all this would be "-".
    EXPECT_EQ(CurrentKey(), "");
    EXPECT_FALSE(m_Panel->labelObject->get_activeSelf()) << "a hint without text hides the text";
    EXPECT_TRUE(PanelShown());
    RunFor(2.8);
    EXPECT_TRUE(PanelShown()) << "three hints take 9 s in all";
    RunFor(0.3);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(CurrentKey(), "-");
    EXPECT_TRUE(m_Panel->queue.empty());
}

TEST_F(HintPanelTest, TheIconChangesOnlyWithItsKindAndOtherKindsNameThePrefixAlone)
{
    EXPECT_EQ(HintPanel::IconSpriteName(3), "hint_icon_jump");
    EXPECT_EQ(HintPanel::IconSpriteName(0), "hint_icon_tap");
    // 8 and -1 lie just outside the kinds 0 to 7 and give the bare prefix, with no suffix.
    EXPECT_EQ(HintPanel::IconSpriteName(8), "hint_icon");
    EXPECT_EQ(HintPanel::IconSpriteName(-1), "hint_icon");

    SoundManager* sounds = SoundManager::Live();
    ASSERT_NE(sounds, nullptr) << "level 0's sound manager";
    sounds->SetSoundOn(true);
    m_Panel->iconSounds = scripthost::NewArrayOf<Sound*>(&scripthost::ClassOf<Sound>(), 8);
    // Each sound is named after its index, so a played "Icon 3" shows which entry was chosen.
    for (int32_t kind = 0; kind < 8; ++kind)
        (*m_Panel->iconSounds)[kind] = NewSound(("Icon " + std::to_string(kind)).c_str());
    // Counts the plays of the jump icon's sound so far; the count adds up over the test and is not
    // reset between hints.
    const auto iconShots = [&]
    {
        const std::vector<std::string> shots = OneShots(sounds->effectsSource);
        return std::count(shots.begin(), shots.end(), "Icon 3");
    };

    m_Panel->Show(HintEntry::Create("A", HintIconJump));
    EXPECT_EQ(flowtext::Utf8(m_Panel->iconSprite->GetSpriteName()), "hint_icon_jump");
    EXPECT_EQ(m_Panel->currentIcon, HintIconJump);
    EXPECT_EQ(iconShots(), 1) << "a new icon kind plays its sound";
    // The same kind again: the icon and its sound are left alone.
    m_Panel->iconSprite->SetSpriteName(flowtext::Str("marker"));
    m_Panel->Show(HintEntry::Create("B", HintIconJump));
    // B waits behind A, so it becomes current only when A's 3 s are over.
    RunFor(3.1);
    EXPECT_EQ(CurrentKey(), "B");
    // The marker would have been overwritten if the panel had set the sprite again for the same
    // kind.
    EXPECT_EQ(flowtext::Utf8(m_Panel->iconSprite->GetSpriteName()), "marker");
    EXPECT_EQ(iconShots(), 1) << "only the first of two hints of one kind plays the icon sound";
    // Lets B run out, so that C is shown at once instead of being queued.
    RunFor(3.1);
    m_Panel->Show(HintEntry::Create("C", static_cast<HintIcon>(9)));
    EXPECT_EQ(flowtext::Utf8(m_Panel->iconSprite->GetSpriteName()), "hint_icon");
}

class HazardWarningTest : public RunHudTest
{
  protected:
    void SetUp() override
    {
        RunHudTest::SetUp();
        if (HasFatalFailure())
            return;
        // A pursuing hazard that stays where the test puts it.
        ZorvaEngine::GameObject* hazardObject = NewObject("Pursuer");
        // Adding the component also makes it the live hazard, which the next assertion confirms.
        m_Hazard = hazardObject->AddComponent<PursuingHazard>();
        ASSERT_EQ(PursuingHazard::Live(), m_Hazard);
        // Disabled, the hazard no longer updates itself and keeps the position that FrameAt gives
        // it.
        m_Hazard->set_enabled(false);

        ZorvaEngine::GameObject* object = NewObject("Warning");
        object->AddComponent<Toolkit::UIPanel>();
        m_Group = object->AddComponent<TransitionGroup>();
        // Starts hidden, in step with the warning, so a shown group later can only come from the
        // warning.
        m_Group->shown = false;
        ZorvaEngine::GameObject* icon = NewObject("Warning Icon");
        m_Warning = object->AddComponent<HazardWarning>();
        m_Warning->indicator = m_Group;
        m_Warning->icon = icon->get_transform();
        SlopeGameManager* manager = SlopeGameManager::Live();
        // Distances are measured along x from the run's start position, or from the origin if
        // there is no manager.
        m_Reference = manager != nullptr ? manager->startPosition : Vector3(0.0f, 0.0f, 0.0f);
    }
    // One frame with the smoothed distance held at d.
    void FrameAt(float d, double step = 0.1)
    {
        // Position and smoothed value are set to the same distance. With the position alone, the
        // smoothing would lag behind and the thresholds could not be hit exactly.
        m_Hazard->get_transform()->set_position(Vector3(m_Reference.x - d, m_Reference.y, m_Reference.z));
        m_Warning->smoothedDistance = d;
        Frame(step);
    }
    // The scale read is that of the warning's own object; the shaking is checked on the separate
    // icon.
    float Scale() const { return m_Warning->get_transform()->get_localScale().x; }

    PursuingHazard* m_Hazard = nullptr;
    TransitionGroup* m_Group = nullptr;
    HazardWarning* m_Warning = nullptr;
    Vector3 m_Reference;
};

TEST_F(HazardWarningTest, TheWarningShowsGrowsPulsesAndHidesOnlyBeyondTheHideDistance)
{
    FrameAt(200.0f); // the reset requested at enabling
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
    EXPECT_FALSE(m_Warning->shown);

    // Falling from 200 towards 0 at 10 units per 0.1 s frame: within 75 the warning waits for the 5 s after
    // the reset, so it comes when the start cooldown has run out.
    double elapsed = 0.1;
    float d = 200.0f;
    double shownAt = -1.0;
    float shownDistance = 0.0f;
    while (d > 30.0f)
    {
        // 2 units a frame: 74, the first distance within 75, comes after 63 steps at about 6.4 s,
        // when the 5 s are already over. The loop ends at 30, still above the near zone.
        d -= 2.0f;
        FrameAt(d);
        elapsed += 0.1;
        if (m_Warning->shown && shownAt < 0.0)
        {
            // Only the first frame with the warning on is recorded, as shownAt is no longer
            // negative afterwards.
            shownAt = elapsed;
            shownDistance = d;
        }
    }
    ASSERT_GT(shownAt, 0.0);
    EXPECT_LE(shownDistance, 75.0f);
    // The small tolerance takes up the rounding from adding 0.1 many times.
    EXPECT_GE(shownAt, 5.0 - 1e-6) << "not sooner than 5 s after the reset";
    EXPECT_TRUE(m_Group->IsShown());
    EXPECT_GT(Scale(), 1.5f);
    EXPECT_LT(Scale(), 3.0f);

    // At 25 and below it pulses between 3.5 and 4.0 and shakes.
    for (int i = 0; i < 100; ++i)
        FrameAt(10.0f);
    EXPECT_TRUE(m_Warning->nearZone);
    // Both start outside the expected range, so the first sample replaces them.
    float low = 10.0f;
    float high = 0.0f;
    for (int i = 0; i < 80; ++i)
    {
        FrameAt(5.0f);
        low = std::min(low, Scale());
        high = std::max(high, Scale());
        const float angle = m_Warning->icon->get_localEulerAngles().z;
        // Euler angles are read here as 0 to 360, so a small tilt the other way appears near 360:
        // 357 becomes -3.
        const float signedAngle = angle > 180.0f ? angle - 360.0f : angle;
        EXPECT_LE(std::abs(signedAngle), 5.0f + 1e-3f);
    }
    // Slightly under the 3.5 of the pulse to leave some room at the lower end.
    EXPECT_GE(low, 3.4f);
    EXPECT_LE(high, 4.0f + 1e-4f);
    EXPECT_GT(high - low, 0.2f) << "the scale pulses";

    // Rising again: between 75 and 100 nothing changes, beyond 100 it hides.
    for (int i = 0; i < 30; ++i)
        FrameAt(90.0f);
    // 90 is too far to bring the warning up but not far enough to hide it. This gap between 75 and
    // 100 keeps it from flickering when the distance hovers around one limit.
    EXPECT_TRUE(m_Warning->shown);
    FrameAt(101.0f);
    EXPECT_FALSE(m_Warning->shown);
    EXPECT_FALSE(m_Group->IsShown());
}

TEST_F(HazardWarningTest, NothingHappensWhileTimeStandsStillOrWithoutAHazard)
{
    FrameAt(200.0f);
    // 60 frames of 0.1 s make 6 s, enough to outlast the 5 s after the reset.
    for (int i = 0; i < 60; ++i)
        FrameAt(50.0f);
    ASSERT_TRUE(m_Warning->shown);
    ZorvaEngine::Time::set_timeScale(0.0f);
    // 150 is beyond the hide distance, so with time running this frame would hide the warning.
    FrameAt(150.0f);
    EXPECT_TRUE(m_Warning->shown);
    ZorvaEngine::Time::set_timeScale(1.0f);
    // Destroyed at once, not at the end of the frame. The smoothed distance is still 150, so if
    // the warning went on judging it without a hazard, it would hide.
    ZorvaEngine::Object::DestroyImmediate(m_Hazard->get_gameObject());
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_TRUE(m_Warning->shown) << "without a pursuing hazard the warning stays as it is";
}

// Adds nothing to the base; it only gives the test a suite name of its own.
class ConsumableButtonTest : public RunHudTest
{
};

TEST_F(ConsumableButtonTest, TheButtonIsOfferedOnlyWhilePlayingWithSomethingToUse)
{
    using State = SlopeGameManager::State;
    SlopeGameManager* manager = SlopeGameManager::Live();
    ASSERT_NE(manager, nullptr);
    auto* consumable = NewBehaviour<MysteryContainer>("Test Box");
    consumable->SetQuantity(2);
    ZorvaEngine::GameObject* object = NewObject("Consumable Button");
    // The object stays inactive while its fields are filled in, so the button is first enabled
    // with consumable, element and labels in place.
    object->SetActive(false);
    auto* button = object->AddComponent<ConsumableButton>();
    button->consumable = consumable;
    button->element = NewObject("Button Element")->AddComponent<TransitionGroup>();
    button->element->shown = false;
    button->quantityLabel = NewBehaviour<Toolkit::UITextWidget>("Quantity");
    button->gauge = NewBehaviour<Toolkit::UISpriteWidget>("Gauge");
    object->SetActive(true);
    EXPECT_EQ(flowtext::Utf8(button->quantityLabel->GetText()), "2") << "enabling shows the quantity";

    // The button needs both the playing state and a quantity above zero. The cases run on one
    // button, so each starts from what the one before left, and it has to switch both on and off.
    struct Case
    {
        State state;
        int32_t quantity;
        bool shown;
    };
    for (const Case& c :
         {Case{State::Starting, 2, false}, Case{State::Playing, 2, true}, Case{State::Paused, 2, false},
          Case{State::Playing, 0, false}, Case{State::Playing, 1, true}, Case{State::RunOver, 1, false}})
    {
        // The quantity goes first, because the button is judged right after the state event.
        consumable->SetQuantity(c.quantity);
        // Raises the event directly; the manager itself does not change state, so the button has
        // to go by the state it is handed.
        manager->StateChanged.Raise(c.state);
        EXPECT_EQ(button->element->IsShown(), c.shown)
            << "state " << static_cast<int>(c.state) << ", quantity " << c.quantity;
    }
    // A disabled button no longer listens.
    object->SetActive(false);
    // One item is left, so a button that still listened would show itself here.
    manager->StateChanged.Raise(State::Playing);
    EXPECT_FALSE(button->element->IsShown());
}

class FrameRateLabelTest : public RunHudTest
{
};

TEST_F(FrameRateLabelTest, KeepsItsTextAtHighRatesAndShowsThePausedTextAtTimeScaleZero)
{
    ZorvaEngine::GameObject* object = NewObject("Frame Rate");
    auto* text = dynamic_cast<ZorvaEngine::GUIText*>(object->AddComponent(flowtext::Str("GUIText")));
    ASSERT_NE(text, nullptr);
    object->AddComponent<FrameRateLabel>();
    // Reads the text from the engine object behind the script wrapper, which is what the label
    // really ended up writing.
    const auto shownText = [text] { return ScriptingObjectToObject<::GUIText>(text)->m_Text; };
    for (int i = 0; i < 20; ++i)
        Frame(0.05);
    // 20 frames of 0.05 s: 1 / 0.05 = 20, shown with one decimal.
    EXPECT_EQ(std::string(shownText().c_str()), "20.0 fps");
    // The smoothed rate climbs to 120; once it is 100 or more the text stays as it was last set.
    for (int i = 0; i < 400; ++i)
        Frame(1.0 / 120.0);
    // Kept as a copy, so the frames that follow cannot change it.
    const std::string settled = shownText().c_str();
    for (int i = 0; i < 60; ++i)
        Frame(1.0 / 120.0);
    EXPECT_EQ(std::string(shownText().c_str()), settled) << "at 120 fps the text is left as it was";
    ZorvaEngine::Time::set_timeScale(0.0f);
    // One frame is enough: the paused text does not wait for the smoothed rate.
    Frame();
    EXPECT_EQ(std::string(shownText().c_str()), FrameRateLabel::kPausedText);
    // The time scale is global to the engine, so it is set back for whatever runs next.
    ZorvaEngine::Time::set_timeScale(1.0f);
}
} // namespace
