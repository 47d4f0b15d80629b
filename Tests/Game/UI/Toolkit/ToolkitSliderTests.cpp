// The toolkit's slider and sound-level slider through the real player loop on platform 0: the display of a
// value (foreground size, hidden empty fill, thumb position), snapping, dragging the thumb with scripted
// touches, arrow keys on the selected slider, and how changes are reported.

#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Tests/Game/UI/Toolkit/Support/ValueControlSceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;
using Toolkit::UIValueSlider;

// Builds sliders whose fill runs from world x -100 to 100, so a value and a touch position convert
// into each other by simple arithmetic: 0.25 is at -50, 0.75 at 50.
class ToolkitSliderTest : public ValueControlSceneFixture
{
  protected:
    // A horizontal slider whose object sits at world x = -100: a 200 × 20 box collider over the fill area, a
    // foreground quad growing right from the object's origin and an 8 × 20 thumb quad with a collider, drawn
    // in front of the foreground.
    UIValueSlider* MakeSlider(const char* name, float y = 0.0f)
    {
        api::GameObject* object = api::GameObject::Create(InputText(name));
        object->get_transform()->set_position(Vector3(-100.0f, y, 0.0f));
        // The box's centre is shifted by 100, so it covers local 0..200, the same stretch as the
        // fill.
        AddBox(object, Vector3(200, 20, 1), Vector3(100, 0, 0));

        api::GameObject* fill = Toolkit::UIToolkitTools::CreateChildObject(object);
        fill->set_name(InputText("Fill"));
        auto* fillWidget = fill->AddComponent<TestQuadWidget>();
        // With the pivot at the left end, a change of width moves the right end alone and the fill
        // keeps starting at the slider's origin.
        fillWidget->SetPivot(Toolkit::PivotPoint::MiddleLeft);
        fillWidget->SetWidth(200);
        fillWidget->SetHeight(20);
        fill->get_transform()->set_localPosition(Vector3());

        api::GameObject* knob = Toolkit::UIToolkitTools::CreateChildObject(object);
        knob->set_name(InputText("Thumb"));
        auto* knobWidget = knob->AddComponent<TestQuadWidget>();
        knobWidget->SetWidth(8);
        knobWidget->SetHeight(20);
        knobWidget->SetDrawOrder(5);
        AddBox(knob, Vector3(8, 20, 1));

        // Added last, and its fields are set before the first frame, so the slider finds
        // foreground and thumb in place when it starts.
        auto* slider = object->AddComponent<UIValueSlider>();
        slider->foreground = fill->get_transform();
        slider->thumb = knob->get_transform();
        return slider;
    }
    static Toolkit::UIWidget* Fill(UIValueSlider* slider) { return slider->foreground->GetComponent<TestQuadWidget>(); }
    // Local to the slider, so 0..200 along the fill, unlike AtValue, which gives world positions
    // for touches.
    static float ThumbX(UIValueSlider* slider) { return slider->thumb->get_localPosition().x; }
    // World x of the point at the value along the fill.
    static float AtValue(float value) { return -100.0f + 200.0f * value; }
};

TEST_F(ToolkitSliderTest, AQuarterSizesTheForegroundAndPlacesTheThumbAndAnAlmostEmptyValueHidesTheFill)
{
    UIValueSlider* slider = MakeSlider("Progress");
    slider->SetFullSize(Vector2(200, 20));
    slider->SetValue(0.25f);
    Frames(2);
    EXPECT_EQ(slider->GetValue(), 0.25f);
    // A quarter of the full 200. The height is across the axis and stays whole.
    EXPECT_EQ(Fill(slider)->GetWidth(), 50);
    EXPECT_EQ(Fill(slider)->GetHeight(), 20);
    EXPECT_EQ(ThumbX(slider), 50.0f);
    EXPECT_TRUE(Fill(slider)->get_enabled());

    slider->SetValue(0.0005f);
    Frame();
    // The stored value itself becomes 0, not just the displayed one. The fill is hidden by
    // disabling its widget, while the thumb goes to the start of the bar.
    EXPECT_EQ(slider->rawValue, 0.0f);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    EXPECT_FALSE(Fill(slider)->get_enabled());
    EXPECT_EQ(ThumbX(slider), 0.0f);
    // The hidden widget keeps its last size; showing again sizes it.
    slider->SetValue(0.5f);
    // Checked without a frame in between: SetValue brings the display up to date at once.
    EXPECT_TRUE(Fill(slider)->get_enabled());
    EXPECT_EQ(Fill(slider)->GetWidth(), 100);
}

TEST_F(ToolkitSliderTest, SnappedValuesRoundTiesToEven)
{
    struct Case
    {
        int32_t steps;
        float raw;
        float value;
    };
    // Five steps leave four intervals. 0.6 × 4 = 2.4 goes to 2 and gives 0.5; 0.7 × 4 = 2.8 goes
    // to 3 and gives 0.75; 0.625 × 4 = 2.5 is a tie and goes to the even 2. Counts of 0 and 1 do
    // not snap.
    const Case cases[] = {{5, 0.6f, 0.5f}, {5, 0.7f, 0.75f}, {5, 0.625f, 0.5f}, {0, 0.3f, 0.3f}, {1, 0.3f, 0.3f}};
    UIValueSlider* slider = MakeSlider("Steps");
    Frame();
    for (const Case& c : cases)
    {
        slider->stepCount = c.steps;
        // Written past SetValue, which shows that the snapping happens when the value is read.
        slider->rawValue = c.raw;
        EXPECT_FLOAT_EQ(slider->GetValue(), c.value) << c.steps << " " << c.raw;
    }
}

TEST_F(ToolkitSliderTest, DraggingTheThumbReportsEachChangeOnceByMessage)
{
    api::GameObject* probe = MakeProbe("Listener");
    UIValueSlider* slider = MakeSlider("Volume");
    slider->SetValue(0.25f);
    slider->messageTarget = probe;
    Frame();
    // The value was set before there was a target, so this single message is the one sent at
    // start.
    EXPECT_EQ(TakeChanges(), (std::vector<std::string>{"Listener OnSliderChanged(0.25)"}));
    // The drag below begins on the thumb; if it were elsewhere, the press would land on the bar
    // and change the value.
    ASSERT_EQ(ThumbX(slider), 50.0f);

    TouchDown(AtValue(0.25f), 0.0f);
    EXPECT_TRUE(TakeChanges().empty()) << "pressing the thumb where it is changes nothing";
    TouchMove(AtValue(0.5f), 0.0f);
    EXPECT_NEAR(slider->GetValue(), 0.5f, 1e-4f);
    TouchMove(AtValue(0.75f), 0.0f);
    EXPECT_NEAR(slider->GetValue(), 0.75f, 1e-4f);
    EXPECT_NEAR(ThumbX(slider), 150.0f, 0.05f);
    // Moving to the place where the pointer already is, and then releasing, must add no report:
    // three moves and a release make two changes.
    TouchMove(AtValue(0.75f), 0.0f);
    TouchUp(AtValue(0.75f), 0.0f);
    const std::vector<std::string> changes = TakeChanges();
    ASSERT_EQ(changes.size(), 2u) << ::testing::PrintToString(changes);
    // Just the beginning is compared, because a dragged value can miss 0.5 or 0.75 by a rounding
    // error; 0.7 also matches 0.7499.
    EXPECT_EQ(changes[0].rfind("Listener OnSliderChanged(0.5", 0), 0u) << changes[0];
    EXPECT_EQ(changes[1].rfind("Listener OnSliderChanged(0.7", 0), 0u) << changes[1];
}

TEST_F(ToolkitSliderTest, WithCallbacksTheMessageIsClearedAtStartAndNeverSent)
{
    api::GameObject* probe = MakeProbe("Listener");
    UIValueSlider* slider = MakeSlider("Music");
    slider->messageTarget = probe;
    Toolkit::UICallback::AddFunction(slider->GetChangeCallbacks(), Counter());
    slider->SetValue(0.25f);
    EXPECT_EQ(s_Changes, 1) << "a set before start reports too";
    Frame();
    // Start drops the message as soon as callbacks exist, so a change is not reported in two ways.
    EXPECT_EQ(slider->messageTarget, nullptr);
    EXPECT_EQ(slider->messageName, nullptr);
    EXPECT_EQ(s_Changes, 2) << "start reports the value once";

    // Pressing the bar away from the thumb jumps the value there.
    TouchDown(AtValue(0.6f), 0.0f);
    EXPECT_NEAR(slider->GetValue(), 0.6f, 1e-4f);
    TouchMove(AtValue(0.4f), 0.0f);
    TouchUp(AtValue(0.4f), 0.0f);
    EXPECT_NEAR(slider->GetValue(), 0.4f, 1e-4f);
    // Two from before, one for the press on the bar and one for the move; the release at the same
    // place adds none.
    EXPECT_EQ(s_Changes, 4);
    EXPECT_TRUE(TakeChanges().empty());
}

TEST_F(ToolkitSliderTest, ArrowKeysAcrossTheAxisDoNothingAndAlongItStepTheValue)
{
    UIValueSlider* slider = MakeSlider("Keys");
    slider->SetValue(0.5f);
    Toolkit::UICallback::AddFunction(slider->GetChangeCallbacks(), Counter());
    Frame();
    Toolkit::UICamera::SetSelection(slider->get_gameObject());
    Frame();
    // Setting the value and starting have already reported, so the count begins again here.
    s_Changes = 0;

    PressKey(274);
    PressKey(273);
    EXPECT_EQ(slider->GetValue(), 0.5f);
    EXPECT_EQ(s_Changes, 0);
    PressKey(275);
    // Without steps, one key press moves the value by 0.125. The two presses after this one lead
    // from 0.625 to 0.375.
    EXPECT_EQ(slider->GetValue(), 0.625f);
    PressKey(276);
    PressKey(276);
    EXPECT_EQ(slider->GetValue(), 0.375f);
    EXPECT_EQ(s_Changes, 3);

    slider->stepCount = 5;
    PressKey(275);
    // The step of 1 / 4 is added to the raw 0.375, not to its snapped value 0.5, which would have
    // led to 0.75. The sum 0.625 is a tie and goes to the even step.
    EXPECT_EQ(slider->GetValue(), 0.5f) << "0.375 + 0.25 snaps to 0.5";

    // A vertical slider takes up and down instead.
    slider->direction = UIValueSlider::Axis::Vertical;
    slider->stepCount = 0;
    slider->SetValue(0.5f);
    PressKey(275);
    EXPECT_EQ(slider->GetValue(), 0.5f);
    PressKey(274);
    EXPECT_EQ(slider->GetValue(), 0.375f);
}

TEST_F(ToolkitSliderTest, TheSoundLevelSliderStartsAtTheStoredLevelAndStoresEachChange)
{
    // Stored before the component is added, since that is when the slider takes the level over;
    // the check below needs no frame.
    Toolkit::UIToolkitTools::SetSoundLevel(0.5f);
    UIValueSlider* slider = MakeSlider("Sound");
    slider->get_gameObject()->AddComponent<Toolkit::UISoundLevelSlider>();
    EXPECT_EQ(slider->GetValue(), 0.5f);
    Frame();
    Toolkit::UICamera::SetSelection(slider->get_gameObject());
    Frame();
    PressKey(275);
    EXPECT_EQ(slider->GetValue(), 0.625f);
    // A key press and a touch both reach the stored level, so it follows the slider's changes
    // whatever their source.
    EXPECT_EQ(Toolkit::UIToolkitTools::GetSoundLevel(), 0.625f);
    TouchDown(AtValue(0.25f), 0.0f);
    TouchUp(AtValue(0.25f), 0.0f);
    EXPECT_NEAR(Toolkit::UIToolkitTools::GetSoundLevel(), 0.25f, 1e-4f);
}

TEST_F(ToolkitSliderTest, AFillAreaWithoutLengthSkipsTheDragAndAnAreaWithoutSourcesWarns)
{
    // The foreground is a plain object scaled to nothing along the axis: the fill area is 0 wide.
    api::GameObject* object = api::GameObject::Create(InputText("Flat"));
    AddBox(object, Vector3(200, 20, 1));
    api::GameObject* fill = Toolkit::UIToolkitTools::CreateChildObject(object);
    fill->get_transform()->set_localScale(Vector3(0, 1, 1));
    auto* slider = object->AddComponent<UIValueSlider>();
    slider->foreground = fill->get_transform();
    slider->SetValue(0.5f);
    Frame();
    // The rest of the test means nothing unless the length really is 0, so it stops here
    // otherwise.
    ASSERT_EQ(slider->fullSize.x, 0.0f);
    TouchDown(30.0f, 0.0f);
    TouchMove(60.0f, 0.0f);
    TouchUp(60.0f, 0.0f);
    // Dividing a pointer distance by a length of 0 would give infinity or NaN. The raw value is
    // checked as well, as that is where it would be kept.
    EXPECT_FALSE(std::isnan(slider->rawValue));
    EXPECT_EQ(slider->GetValue(), 0.5f);

    // Leaves the count below to the second slider alone.
    ClearReports();
    api::GameObject* bare = api::GameObject::Create(InputText("Bare"));
    bare->AddComponent<UIValueSlider>();
    Frame();
    EXPECT_EQ(CountReports(kLogTypeWarning, "no foreground and no box collider"), 1) << ReportText();
}
TEST_F(ToolkitSliderTest, AFilledSpriteTakesTheFractionAndTheThumbFollowsItsFillDirection)
{
    struct Case
    {
        Toolkit::SpriteFillMode mode;
        bool reversed;
        UIValueSlider::Axis axis;
        Vector3 thumb;
        int warnings;
    };
    using Fill = Toolkit::SpriteFillMode;
    constexpr UIValueSlider::Axis kAcross = UIValueSlider::Axis::Horizontal;
    constexpr UIValueSlider::Axis kUp = UIValueSlider::Axis::Vertical;
    // The fill's own direction places the thumb; the slider's axis says which side the value scales.
    const Case cases[] = {{Fill::Horizontal, false, kAcross, Vector3(50, 3, 0), 0},
                          {Fill::Horizontal, true, kAcross, Vector3(150, 3, 0), 0},
                          {Fill::Vertical, true, kUp, Vector3(7, 15, 0), 0},
                          {Fill::Vertical, false, kAcross, Vector3(7, 20, 0), 0},
                          {Fill::RadialFull, false, kAcross, Vector3(7, 3, 0), 1}};
    for (const Case& c : cases)
    {
        api::GameObject* object = api::GameObject::Create(InputText("Filled"));
        AddBox(object, Vector3(200, 20, 1));
        api::GameObject* fill = Toolkit::UIToolkitTools::CreateChildObject(object);
        auto* sprite = fill->AddComponent<Toolkit::UISpriteWidget>();
        sprite->SetMode(Toolkit::SpriteMode::Filled);
        sprite->SetFillMode(c.mode);
        sprite->SetFillReversed(c.reversed);
        sprite->SetWidth(200);
        sprite->SetHeight(20);
        api::GameObject* knob = Toolkit::UIToolkitTools::CreateChildObject(object);
        // An odd starting place, so a coordinate that the slider leaves alone can be recognised: 7
        // or 3 must come through unchanged, and both do for the radial fill.
        knob->get_transform()->set_localPosition(Vector3(7, 3, 0));
        auto* slider = object->AddComponent<UIValueSlider>();
        slider->foreground = fill->get_transform();
        slider->thumb = knob->get_transform();
        slider->direction = c.axis;
        slider->SetValue(0.25f);
        // Cleared after the setup, so the count covers what the slider reports in its first frame.
        ClearReports();
        Frame();
        EXPECT_EQ(sprite->GetFillFraction(), 0.25f);
        EXPECT_EQ(sprite->GetWidth(), 200) << "a filled sprite keeps its size";
        const Vector3 p = slider->thumb->get_localPosition();
        EXPECT_EQ(p.x, c.thumb.x) << static_cast<int>(c.mode) << c.reversed;
        EXPECT_EQ(p.y, c.thumb.y) << static_cast<int>(c.mode) << c.reversed;
        EXPECT_EQ(CountReports(kLogTypeWarning, "thumb follows only a horizontal or vertical fill"), c.warnings)
            << ReportText();
        api::Object::Destroy(object);
        Frame();
    }
}
} // namespace
