// The interaction and motion demonstrations through the real player loop on the test's clock: the text
// reveal's pacing, the slider tint's ramp, the draggable's finger, the colour picker's names, the chat box's
// confirm key, a texture fetched from a file address, and the motion demos' angles.

#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Examples/ExampleLiterals.h"
#include "Game/UI/Toolkit/Examples/InteractionDemos.h"
#include "Game/UI/Toolkit/Examples/MotionDemos.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/Shell/PNGImage.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/UI/Toolkit/Support/InputSceneFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"
#include "Tests/Support/FedDownload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using namespace Toolkit;
using api::Quaternion;
using api::Vector3;

// Folds the engine's 0 to 360 degree angle into a signed one so that left turns compare as
// negative: 340 becomes -20, while 180 stays 180.
float YawOf(api::Transform* t)
{
    float y = t->get_localRotation().get_eulerAngles().y;
    return y > 180.0f ? y - 360.0f : y;
}

class ToolkitDemoBehaviourTest : public InputSceneFixture
{
  protected:
    // Gives the component a new game object of its own. Tests that need a second component on it
    // go through get_gameObject.
    template <class T> T* NewDemo(const char* name)
    {
        return api::GameObject::Create(InputText(name))->AddComponent<T>();
    }
};

// ---- Interaction -------------------------------------------------------------------------------------------

TEST_F(ToolkitDemoBehaviourTest, TheTextRevealWaitsPerCharacterAndFourTimesAsLongAfterASentenceMark)
{
    // One reveal run. The length of delays drives the loop, so it needs one entry for each
    // character of text, line breaks included.
    struct Case
    {
        int32_t rate;
        const char* text;
        std::vector<float> delays; // after each character shown
    };
    // At 40 characters a second the plain wait is 1 / 40 = 0.025 s, and four times that is 0.1 s.
    // The full stop, the line break, the exclamation mark and the question mark get the long wait.
    const Case cases[] = {
        {40, "Hi.\nA!b?", {0.025f, 0.025f, 0.1f, 0.1f, 0.025f, 0.1f, 0.025f, 0.1f}},
        {0, "ab", {1.0f, 1.0f}}, // a rate of 0 counts as 1
    };
    for (const Case& c : cases)
    {
        auto* label = NewDemo<UITextWidget>("Story");
        // The full text is in place before the reveal has its first frame, because the reveal cuts
        // down the label's own text as it goes.
        label->SetText(InputText(c.text));
        auto* reveal = label->get_gameObject()->AddComponent<DemoTextReveal>();
        reveal->charsPerSecond = c.rate;
        for (size_t i = 0; i < c.delays.size(); ++i)
        {
            // Frames of a millisecond until the next character is due.
            for (int guard = 0; guard < 2000 && reveal->shown == static_cast<int32_t>(i); ++guard)
                Frame(0.001);
            // The guard allows 2000 frames of 1 ms, two seconds against a longest wait of one. A
            // stuck reveal therefore fails here instead of looping for ever.
            ASSERT_EQ(reveal->shown, static_cast<int32_t>(i + 1)) << c.text;
            // The loop stopped in the very frame that showed the character, so the time left until
            // the next one is the whole delay.
            EXPECT_NEAR(reveal->nextCharTime - api::Time::get_time(), c.delays[i], 1e-4f) << c.text << " #" << i;
            EXPECT_EQ(scripthost::StringToUtf8(label->GetText()), std::string(c.text).substr(0, i + 1));
        }
        // The corrected rate is written back to the field, so 0 reads as 1 afterwards.
        EXPECT_EQ(reveal->charsPerSecond, c.rate == 0 ? 1 : c.rate);
        // Each frame is longer than the longest delay of 1 s, so the reveal can find that nothing
        // is left to show and go.
        Frames(2, 1.1);
        EXPECT_FALSE(UIToolkitTools::IsPresent(reveal)) << "done, it removes itself";
    }
}

TEST_F(ToolkitDemoBehaviourTest, TheSliderTintWalksTheRampRedYellowGreen)
{
    scripthost::ArrayOf<api::Color>* ramp = scripthost::NewArrayOf<api::Color>(&scripthost::ClassOf<api::Color>(), 3);
    // Nothing else refers to the array except this local pointer, so the handle keeps it alive
    // until the end of the test.
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(ramp);
    (*ramp)[0] = api::Color::get_red();
    (*ramp)[1] = api::Color::get_yellow();
    (*ramp)[2] = api::Color::get_green();
    // With three stops, 0.75 lies at 0.75 * 2 = 1.5 on the ramp: halfway between stop 1, yellow,
    // and stop 2, green.
    const api::Color halfway = api::Color::Lerp(api::Color::get_yellow(), api::Color::get_green(), 0.5f);
    // The stops themselves, one point between them, and values beyond both ends, which have to
    // take the end colours rather than index outside the array.
    const struct
    {
        float value;
        api::Color expected;
    } cases[] = {{0.0f, api::Color::get_red()},   {0.5f, api::Color::get_yellow()}, {0.75f, halfway},
                 {1.0f, api::Color::get_green()}, {-0.5f, api::Color::get_red()},   {1.5f, api::Color::get_green()}};
    for (const auto& c : cases)
    {
        const api::Color got = DemoSliderTint::RampColor(ramp, c.value);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.value;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.value;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.value;
    }
    scripthost::Heap::FreeHandle(keep);
}

TEST_F(ToolkitDemoBehaviourTest, TheColorPickerKeepsItsColourForAnUnknownName)
{
    auto* widget = NewDemo<TestQuadWidget>("Swatch");
    auto* picker = widget->get_gameObject()->AddComponent<DemoColorPicker>();
    // Lets the new components start before the first selection arrives.
    Frame();
    picker->OnSelectionChange(InputText("Cyan"));
    EXPECT_EQ(widget->GetColor().r, 0.0f);
    EXPECT_EQ(widget->GetColor().g, 1.0f);
    EXPECT_EQ(picker->widget, widget) << "found on its object";
    picker->OnSelectionChange(InputText("Turquoise"));
    picker->OnSelectionChange(nullptr);
    // Red 0 and blue 1 are still cyan, so neither the unknown name nor the null one changed the
    // colour or fell back to a default.
    EXPECT_EQ(widget->GetColor().r, 0.0f);
    EXPECT_EQ(widget->GetColor().b, 1.0f);
}

TEST_F(ToolkitDemoBehaviourTest, TheDraggableFollowsOnlyTheFingerThatPressedIt)
{
    api::GameObject* hand = api::GameObject::Create(InputText("Hand"));
    // The draggable needs a parent here, since going back home after a drop means returning under
    // the hand.
    auto* draggable = UIToolkitTools::CreateChildComponent<DemoDraggable>(hand);
    auto* face = UIToolkitTools::CreateChildWidget<TestQuadWidget>(draggable->get_gameObject());
    Frame();
    // Baseline for the checks below: the order is raised during a drag and must come back to
    // exactly this value.
    const int32_t order = face->GetDrawOrder();
    // A press and release without a drag leaves it where it is.
    UICamera::activePointerId = 0;
    // The handlers take the finger from the static UICamera::activePointerId, not from an
    // argument, so it has to be set before the calls.
    draggable->OnPressChanged(true);
    draggable->OnPressChanged(false);
    EXPECT_EQ(draggable->get_transform()->get_parent(), hand->get_transform());
    EXPECT_EQ(face->GetDrawOrder(), order);

    UICamera::activePointerId = 0;
    draggable->OnPressChanged(true);
    ASSERT_TRUE(draggable->pressed);
    UICamera::activePointerId = 1;
    // Finger 1 moves while finger 0 holds the object. Without the check, a second touch could
    // start or steer somebody else's drag.
    draggable->OnDragDelta(api::Vector2(5.0f, 0.0f));
    EXPECT_FALSE(draggable->dragging) << "a second finger's drag is ignored";
    UICamera::activePointerId = 0;
    draggable->OnDragDelta(api::Vector2(5.0f, 0.0f));
    EXPECT_TRUE(draggable->dragging);
    EXPECT_EQ(face->GetDrawOrder(), order + DemoDraggable::kDragDrawOrderRaise) << "drawn above the rest";
    // A release has to undo everything the drag changed: the draw order, the parent and both
    // flags. Otherwise the next press would start from a leftover state.
    draggable->OnPressChanged(false);
    EXPECT_EQ(face->GetDrawOrder(), order);
    EXPECT_EQ(draggable->get_transform()->get_parent(), hand->get_transform()) << "no drop area: back home";
    EXPECT_FALSE(draggable->pressed);
    EXPECT_FALSE(draggable->dragging);
}

TEST_F(ToolkitDemoBehaviourTest, TheChatBoxIgnoresTheReleaseOfTheKeyThatSubmitted)
{
    MakeCamera("UI Camera");
    api::GameObject* object = api::GameObject::Create(InputText("Chat"));
    // The field goes on the same object ahead of the chat box, which finds it there without being
    // told.
    auto* field = object->AddComponent<UIInputField>();
    auto* chat = object->AddComponent<DemoChatBox>();
    Frame();
    ASSERT_EQ(chat->inputField, field);
    // Submitting comes before the key events because it arms skipNextConfirm, and the first
    // release of the confirm key then uses that up.
    chat->OnSubmit();
    // Press and release each get a frame of their own so that the chat box sees them as two
    // separate changes.
    Key(DemoChatBox::kConfirmKey, true);
    Frame();
    Key(DemoChatBox::kConfirmKey, false);
    Frame();
    EXPECT_FALSE(field->get_isSelected()) << "the submitting key's release";
    EXPECT_FALSE(chat->skipNextConfirm);
    // The flag is spent, so a second full press and release selects the field.
    Key(DemoChatBox::kConfirmKey, true);
    Frame();
    Key(DemoChatBox::kConfirmKey, false);
    Frame();
    EXPECT_TRUE(field->get_isSelected()) << "a later release opens the field";
}

TEST_F(ToolkitDemoBehaviourTest, TheTextureFetchShowsAFilePictureInItsTextureWidget)
{
    shell::RGBAImage image;
    image.width = 8;
    image.height = 4;
    // 8 * 4 pixels of 4 bytes each, 128 bytes in all. The unequal sides would reveal a swap of
    // width and height.
    image.pixels.assign(8 * 4 * 4, 200);
    // Lives until the test ends and so covers all the frames in which the fetch runs.
    const downloadtest::ScopedFedDownloads downloads;
    const std::filesystem::path file = m_Data + "/fetched.png";
    {
        // The inner block ends the stream's life, which flushes and closes the file before the
        // fetch opens it.
        const std::vector<uint8_t> bytes = shell::EncodePNG(image);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    api::GameObject* object = api::GameObject::Create(InputText("Picture"));
    auto* widget = object->AddComponent<UITextureWidget>();
    auto* fetch = object->AddComponent<DemoTextureFetch>();
    fetch->url = InputText("file://" + file.string());
    // The fetch completes over several frames, so the test waits for the texture, for 200 frames
    // at most.
    for (int i = 0; i < 200 && !UIToolkitTools::IsPresent(fetch->texture); ++i)
        Frame();
    ASSERT_TRUE(UIToolkitTools::IsPresent(fetch->texture)) << ReportText();
    EXPECT_EQ(widget->GetMainTexture(), fetch->texture);
    EXPECT_EQ(widget->GetWidth(), 8) << "snapped to the picture's pixels";
    EXPECT_EQ(widget->GetHeight(), 4);

    // Addresses other than http, https and file are refused.
    auto* refused = api::GameObject::Create(InputText("Elsewhere"))->AddComponent<DemoTextureFetch>();
    refused->url = InputText("ftp://example.invalid/a.png");
    Frames(3);
    EXPECT_FALSE(UIToolkitTools::IsPresent(refused->texture));
}

// ---- Motion ------------------------------------------------------------------------------------------------

TEST_F(ToolkitDemoBehaviourTest, TheScreenYawFollowsTheHorizontalPlaceInTheView)
{
    UICamera* camera = MakeCamera("UI Camera");
    // The expected yaw is 0.4 degrees per unit of x: -50 gives -20 and 25 gives 10.
    const struct
    {
        float x;
        float yaw;
    } cases[] = {{0.0f, 0.0f}, {-50.0f, -20.0f}, {50.0f, 20.0f}, {25.0f, 10.0f}};
    std::vector<DemoScreenYaw*> yaws;
    for (const auto& c : cases)
    {
        auto* yaw = NewDemo<DemoScreenYaw>("Window");
        // The camera is assigned before the first frame, so the yaw is measured against this view
        // from the start.
        yaw->uiCamera = camera->engineCamera();
        yaw->get_transform()->set_position(Vector3(c.x, 0.0f, 0.0f));
        yaws.push_back(yaw);
    }
    Frames(2);
    for (size_t i = 0; i < yaws.size(); ++i)
        EXPECT_NEAR(YawOf(yaws[i]->get_transform()), cases[i].yaw, 1e-3f) << cases[i].x;
    // No frame runs between this call and the check, so disabling resets the rotation at once.
    yaws[1]->set_enabled(false);
    EXPECT_NEAR(YawOf(yaws[1]->get_transform()), 0.0f, 1e-4f) << "disabled, it turns back";
}

TEST_F(ToolkitDemoBehaviourTest, TheIdleBreaksAlternateTwoBreakClips)
{
    api::GameObject* object = api::GameObject::Create(InputText("Figure"));
    auto* animation = dynamic_cast<api::Animation*>(object->AddComponent(InputText("Animation")));
    ASSERT_NE(animation, nullptr);
    for (const char* name : {"idle", "idle stretch", "idle yawn"})
    {
        api::AnimationClip* clip = api::AnimationClip::Create();
        clip->set_name(InputText(name));
        animation->AddClip(clip, InputText(name));
    }
    auto* breaks = object->AddComponent<DemoIdleBreaks>();
    Frame();
    ASSERT_TRUE(UIToolkitTools::IsPresent(breaks));
    // Three clips were added but two count as breaks: the one named plain "idle" is the base
    // motion and is kept out of the list.
    ASSERT_EQ(HostLists::Count(breaks->breakClips), 2);
    std::vector<int32_t> order;
    for (int i = 0; i < 4; ++i)
    {
        // Setting the due time to 0 forces a break in the next frame instead of waiting out the
        // pause. The same frame then has to choose a new due time, checked below with 1.9 to leave
        // a margin under the shortest pause.
        breaks->nextBreakTime = 0.0f;
        Frame();
        order.push_back(breaks->lastBreak);
        EXPECT_GT(breaks->nextBreakTime, api::Time::get_time() + 1.9f) << "a pause of 2 to 8 seconds";
    }
    // The first break (1) came with the start frame already.
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 0, 1}));
    // The idle plays on under the breaks, which cross-fade on the layer above it.
    EXPECT_TRUE(animation->IsPlaying(InputText("idle")));
    EXPECT_TRUE(animation->IsPlaying(InputText("idle yawn")));

    // Without an animation component it warns and removes itself.
    auto* lonely = NewDemo<DemoIdleBreaks>("Statue");
    ClearReports();
    Frame();
    EXPECT_FALSE(UIToolkitTools::IsPresent(lonely));
    EXPECT_EQ(CountReports(kLogTypeWarning, NoAnimationWarningText), 1) << ReportText();
}

TEST_F(ToolkitDemoBehaviourTest, FacingPointerTiltAndRotatorKeepTheirLimits)
{
    // A target within 0.001 turns nothing; one further away does.
    auto* near = NewDemo<DemoFaceTarget>("Near");
    auto* far = NewDemo<DemoFaceTarget>("Far");
    api::GameObject* closeTarget = api::GameObject::Create(InputText("Close Target"));
    // Half the limit of 0.001, so the direction is too short to give a dependable rotation.
    closeTarget->get_transform()->set_position(Vector3(0.0005f, 0.0f, 0.0f));
    api::GameObject* farTarget = api::GameObject::Create(InputText("Far Target"));
    farTarget->get_transform()->set_position(Vector3(10.0f, 0.0f, 0.0f));
    near->target = closeTarget->get_transform();
    far->target = farTarget->get_transform();

    // Range 0.05 acts as 0.1: the same pointer gives the same tilt.
    auto* narrow = NewDemo<DemoPointerTilt>("Narrow");
    narrow->range = 0.05f;
    auto* tenth = NewDemo<DemoPointerTilt>("Tenth");
    tenth->range = 0.1f;

    auto* rotator = NewDemo<DemoRotator>("Wheel");
    MoveMouse(40.0f, 30.0f);
    Frame(1.0 / 60.0);
    // Read after one frame, so the rotation already made by then is left out of the measurement.
    const float startYaw = rotator->get_transform()->get_eulerAngles().y;
    // 150 frames of 1/60 s are 2.5 s; at 0.1 turns per second that is a quarter turn.
    Frames(150, 1.0 / 60.0);

    const Quaternion unturned = near->get_transform()->get_rotation();
    // Exact comparison on purpose: the rotation must not have been touched at all, not merely
    // changed by very little.
    EXPECT_EQ(unturned.w, 1.0f);
    EXPECT_EQ(unturned.y, 0.0f);
    // The absolute value is used because a quaternion and its negative describe the same rotation.
    // A full quarter turn has w near 0.71.
    EXPECT_LT(std::fabs(far->get_transform()->get_rotation().w), 0.99f) << "it turned towards +x";
    // The raised range is stored in the field itself, which is why both tilts can be compared for
    // exact equality.
    EXPECT_FLOAT_EQ(narrow->range, 0.1f);
    EXPECT_EQ(narrow->tilt.x, tenth->tilt.x);
    EXPECT_EQ(narrow->tilt.y, tenth->tilt.y);
    EXPECT_GT(narrow->tilt.x, 0.5f) << "the pointer right of the centre";
    // 2.5 s of the default 0.1 turns per second: a quarter turn about the vertical axis.
    EXPECT_NEAR(rotator->get_transform()->get_eulerAngles().y - startYaw, 90.0f, 0.01f);
}
} // namespace

namespace
{
TEST_F(ToolkitDemoBehaviourTest, TrailersWithoutAParentStayAndThePointerTiltReturnsAtTheCentre)
{
    auto* trail = NewDemo<DemoTrailPosition>("Trail");
    // Three different non-zero coordinates, so a trailer that moved towards the origin for want of
    // a parent would be caught.
    trail->get_transform()->set_position(Vector3(3.0f, 4.0f, 5.0f));
    auto* turn = NewDemo<DemoTrailRotation>("Turn");
    turn->get_transform()->set_rotation(Quaternion::Euler(0.0f, 30.0f, 0.0f));
    auto* tilt = NewDemo<DemoPointerTilt>("Tilt");
    MoveMouse(60.0f, 60.0f);
    Frames(30);
    EXPECT_EQ(trail->get_transform()->get_position().x, 3.0f);
    EXPECT_NEAR(YawOf(turn->get_transform()), 30.0f, 1e-3f);
    EXPECT_GT(tilt->tilt.x, 0.1f);
    // At the centre the tilt decays back towards the start rotation.
    MoveMouse(32.0f, 32.0f);
    // The tilt fades over many frames instead of jumping back, so it needs time before it can be
    // compared with zero.
    Frames(300);
    EXPECT_NEAR(tilt->tilt.x, 0.0f, 1e-3f);
    EXPECT_NEAR(tilt->get_transform()->get_localRotation().w, 1.0f, 1e-5f);

    // Under a parent the trailer closes in on the parent's position plus its offset.
    api::GameObject* parent = api::GameObject::Create(InputText("Leader"));
    api::GameObject* child = UIToolkitTools::CreateChildObject(parent);
    child->get_transform()->set_localPosition(Vector3(1.0f, 0.0f, 0.0f));
    auto* follower = child->AddComponent<DemoTrailPosition>();
    // The follower has to start while the parent is still at the origin, so that its offset of 1
    // along x is in place before the parent jumps.
    Frame();
    parent->get_transform()->set_position(Vector3(10.0f, 0.0f, 0.0f));
    Frames(120);
    // 10 for the parent plus the offset of 1. The follower approaches this gradually, hence the
    // wide tolerance after 120 frames.
    EXPECT_NEAR(follower->get_transform()->get_position().x, 11.0f, 1e-2f);
}

TEST_F(ToolkitDemoBehaviourTest, TheShaderDetailFollowsTheQualityLevelAndTheSceneButtonNeedsAName)
{
    auto* detail = NewDemo<DemoShaderDetail>("Detail");
    Frame();
    // Levels count from 0, so level 0 gives a detail of 100 and level 2 gives 300.
    EXPECT_EQ(detail->appliedLevel, (api::QualitySettings::GetQualityLevel() + 1) * 100);
    auto* button = NewDemo<DemoSceneButton>("Go");
    ClearReports();
    // Called directly with the name left unset. The frame after it would bring out an error from a
    // load that had been started anyway.
    button->OnActivated(); // no name: nothing loads
    Frame();
    EXPECT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();
}
} // namespace
