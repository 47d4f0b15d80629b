// The toolkit's input camera through the real player loop: scripted touches, mouse and keys over
// box-collidered objects, with a recorder logging each notification and the camera's statics at that
// moment (pointer id, event camera, pointed object, drag notice), compared with reviewed transcripts.

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UINotificationNames.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/UI/Toolkit/Support/InputSceneFixture.h"
#include "Tests/Game/UI/Toolkit/Support/InputTestScripts.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;
using Toolkit::UICamera;
using Transcript = std::vector<std::string>;

// Drives the input camera with scripted touches, mouse and keys, and compares what the objects
// under the pointer are told, line by line. Most tests build a camera and named targets, run a
// frame so that both are set up, feed input with a frame after each change, and take the recorded
// log. Taking the log also empties it, so a bare TakeLog drops notices that the next comparison
// should not see. In the transcripts touches have ids from 0, the left mouse button −1, the
// hovering mouse −3 and the keys −100. Desktop tests switch the platform before they make the
// camera.
class ToolkitInputCameraTest : public InputSceneFixture
{
};

TEST_F(ToolkitInputCameraTest, OnTheDeviceATapPressesReleasesSelectsAndActivates)
{
    UICamera* camera = MakeCamera("UICam");
    MakeTarget("A", 0.0f, 0.0f);
    Frame();
    // No platform is set here, so these are the device's defaults: touch on, the other inputs off.
    EXPECT_FALSE(camera->mouseInput);
    EXPECT_FALSE(camera->keyboardInput);
    EXPECT_FALSE(camera->controllerInput);
    EXPECT_TRUE(camera->touchInput);
    EXPECT_EQ(UICamera::eventOwner(), camera);

    TouchAt(0, kTouchBegan, Screen(camera, 0.0f, 0.0f));
    Frame();
    TouchAt(0, kTouchEnded, Screen(camera, 0.0f, 0.0f));
    Frame();
    // The order is part of the check: the release comes before the selection, and the selection
    // before the activation.
    const Transcript expected = {
        "A OnPressChanged(true) id=0 cam=UICam hit=A",
        "A OnPressChanged(false) id=0 cam=UICam hit=A",
        "A OnSelectionChanged(true) id=0 cam=UICam hit=A",
        "A OnActivated id=0 cam=UICam hit=A",
    };
    EXPECT_EQ(TakeLog(), expected);
    // The selection outlives the tap, whereas the pointer and the press count below are back to
    // empty once the frame is over.
    ASSERT_NE(UICamera::GetSelection(), nullptr);
    EXPECT_EQ(scripthost::StringToUtf8(UICamera::GetSelection()->get_name()), "A");
    EXPECT_EQ(UICamera::activePointer, nullptr);
    EXPECT_EQ(UICamera::pressedPointerCount(), 0);
}

TEST_F(ToolkitInputCameraTest, ATouchWithTapCountTwoAddsTheDoubleActivation)
{
    UICamera* camera = MakeCamera("UICam");
    MakeTarget("A", 0.0f, 0.0f);
    Frame();
    const Vector2 at = Screen(camera, 0.0f, 0.0f);

    // A single tap, then a second one a second later (well past the double-click time): only the platform's
    // tap count of 2 makes the second one a double activation.
    TouchAt(0, kTouchBegan, at);
    Frame();
    TouchAt(0, kTouchEnded, at);
    Frame();
    Transcript log = TakeLog();
    // Guards the call to back(), which is undefined on an empty vector.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "A OnActivated id=0 cam=UICam hit=A");
    Frame(1.0);
    TouchAt(0, kTouchBegan, at);
    Frame();
    TouchAt(0, kTouchEnded, at);
    Frame();
    EXPECT_EQ(TakeLog().back(), "A OnActivated id=0 cam=UICam hit=A");

    // Another second passes, so the time since the last tap cannot be what causes the double
    // activation.
    Frame(1.0);
    Touch(0, kTouchBegan, at.x, at.y, 2);
    Frame();
    Touch(0, kTouchEnded, at.x, at.y, 2);
    Frame();
    // There is no selection notice here, because A has been selected since the first tap.
    const Transcript expected = {
        "A OnPressChanged(true) id=0 cam=UICam hit=A",
        "A OnPressChanged(false) id=0 cam=UICam hit=A",
        "A OnActivated id=0 cam=UICam hit=A",
        "A OnDoubleActivated id=0 cam=UICam hit=A",
    };
    EXPECT_EQ(TakeLog(), expected);
}

TEST_F(ToolkitInputCameraTest, ATouchDraggedPastTheDragStartDropsOnTheObjectUnderTheFinger)
{
    UICamera* camera = MakeCamera("UICam");
    // A and B under two screen points 48 pixels apart.
    const Vector2 a(8.0f, 32.0f);
    // From A's 8, a move of 30 ends at 38, between the two targets, and a move of 48 ends at 56,
    // on B.
    const Vector2 b(56.0f, 32.0f);
    // The targets are placed by projecting the pixels into the world at a depth of 10, so the
    // touches below can be given as plain pixels.
    const Vector3 wa = camera->engineCamera()->ScreenToWorldPoint(Vector3(a.x, a.y, 10.0f));
    const Vector3 wb = camera->engineCamera()->ScreenToWorldPoint(Vector3(b.x, b.y, 10.0f));
    MakeTarget("A", wa.x, wa.y);
    MakeTarget("B", wb.x, wb.y);
    Frame();

    // 30 pixels, released over nothing: still a click of A (travel below the drag start of 40).
    TouchAt(0, kTouchBegan, a);
    Frame();
    TouchAt(0, kTouchMoved, Vector2(a.x + 30.0f, a.y));
    Frame();
    TouchAt(0, kTouchEnded, Vector2(a.x + 30.0f, a.y));
    Frame();
    Transcript expected = {
        "A OnPressChanged(true) id=0 cam=UICam hit=A",
        "A OnPressChanged(false) id=0 cam=UICam hit=-",
        "A OnSelectionChanged(true) id=0 cam=UICam hit=-",
        "A OnActivated id=0 cam=UICam hit=-",
    };
    EXPECT_EQ(TakeLog(), expected);

    // The next finger takes the freed slot (and its id). On to B: the drag starts in the frame the travel first exceeds
    // 40 and its first delta carries the whole travel; the release drops A on B.
    TouchAt(1, kTouchBegan, a);
    Frame();
    TouchAt(1, kTouchMoved, Vector2(a.x + 30.0f, a.y));
    Frame();
    // The total travel goes from 30 to 48 and passes 40. The notice still goes to A, which was
    // pressed, though B is now under the finger.
    TouchAt(1, kTouchMoved, b);
    Frame();
    TouchAt(1, kTouchMoved, Vector2(b.x + 4.0f, b.y));
    Frame();
    TouchAt(1, kTouchEnded, Vector2(b.x + 4.0f, b.y));
    Frame();
    // The long drag costs A its click: the drop takes the place of OnActivated. The 4 pixels after
    // the start arrive as a delta of their own.
    expected = {
        "A OnPressChanged(true) id=0 cam=UICam hit=A",    "A OnDragDelta(48,0) id=0 cam=UICam hit=B inDrag",
        "A OnDragDelta(4,0) id=0 cam=UICam hit=B inDrag", "A OnPressChanged(false) id=0 cam=UICam hit=B",
        "B OnDropReceived(A) id=0 cam=UICam hit=B",
    };
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_EQ(UICamera::pressedPointerCount(), 0);
}

TEST_F(ToolkitInputCameraTest, TheHigherTouchDepthWinsMissesGoToTheMissReceiverAndTheObserverGetsEachOnce)
{
    UICamera* camera = MakeCamera("UICam");
    api::GameObject* panelRoot = api::GameObject::Create(InputText("Panel"));
    panelRoot->AddComponent<Toolkit::UIPanel>();
    api::GameObject* low = MakeTarget("Low", 0.0f, 0.0f, panelRoot);
    api::GameObject* high = MakeTarget("High", 0.0f, 0.0f, panelRoot);
    // Both targets lie at the same place, so the draw order alone separates them: 5 beats 1.
    low->AddComponent<TestQuadWidget>()->SetDrawOrder(1);
    high->AddComponent<TestQuadWidget>()->SetDrawOrder(5);
    api::GameObject* observer = api::GameObject::Create(InputText("Observer"));
    observer->AddComponent<NoticeRecorder>();
    api::GameObject* miss = api::GameObject::Create(InputText("Miss"));
    miss->AddComponent<NoticeRecorder>();
    UICamera::eventObserver = observer;
    Frame();
    Frames(2);
    TakeLog();

    TouchAt(0, kTouchBegan, Screen(camera, 0.0f, 0.0f));
    Frame();
    Transcript expected = {
        "High OnPressChanged(true) id=0 cam=UICam hit=High",
        "Observer OnPressChanged(true) id=0 cam=UICam hit=High",
    };
    EXPECT_EQ(TakeLog(), expected);
    // This release completes a click and selects High. The next press depends on it, since it
    // reports High losing the selection.
    TouchAt(0, kTouchEnded, Screen(camera, 0.0f, 0.0f));
    Frame();
    TakeLog();

    // Nothing hit: the miss receiver is pointed at, else the observer; the observer gets its own notice once.
    UICamera::missReceiver = miss;
    TouchAt(0, kTouchBegan, Screen(camera, 45.0f, 45.0f));
    Frame();
    // A press on another object ends the selection of the one clicked before.
    expected = {
        "Miss OnPressChanged(true) id=0 cam=UICam hit=Miss",
        "Observer OnPressChanged(true) id=0 cam=UICam hit=Miss",
        "High OnSelectionChanged(false) id=0 cam=UICam hit=Miss",
        "Observer OnSelectionChanged(false) id=0 cam=UICam hit=Miss",
    };
    EXPECT_EQ(TakeLog(), expected);
    // In the same way this click selects the miss receiver, which then loses the selection in the
    // last transcript.
    TouchAt(0, kTouchEnded, Screen(camera, 45.0f, 45.0f));
    Frame();
    TakeLog();
    // Without a miss receiver the observer itself becomes the pointed object. It would qualify
    // twice for the press, as target and as observer, but the transcript has the press once.
    UICamera::missReceiver = nullptr;
    TouchAt(0, kTouchBegan, Screen(camera, 45.0f, 45.0f));
    Frame();
    expected = {
        "Observer OnPressChanged(true) id=0 cam=UICam hit=Observer",
        "Miss OnSelectionChanged(false) id=0 cam=UICam hit=Observer",
        "Observer OnSelectionChanged(false) id=0 cam=UICam hit=Observer",
    };
    EXPECT_EQ(TakeLog(), expected);
}

TEST_F(ToolkitInputCameraTest, MouseThresholdsDoubleClicksAndKeysOffTheDevice)
{
    SetPlatform(0);
    UICamera* camera = MakeCamera("UICam");
    camera->mouseEmulatesTouch = false;
    MakeTarget("A", 0.0f, 0.0f);
    Frame();
    EXPECT_TRUE(camera->mouseInput);
    camera->mouseEmulatesTouch = false;
    // The mouse is brought over A and the log emptied first, so the hover notice does not mix with
    // the click.
    const Vector2 a = Screen(camera, 0.0f, 0.0f);
    MoveMouse(a.x, a.y);
    Frame();
    TakeLog();

    // Pressed, moved 6 pixels (a drag, above 4, but not above the click slop of 10), released: a click.
    MouseButton(0, true);
    Frame();
    MoveMouse(a.x + 6.0f, a.y);
    Frame();
    MouseButton(0, false);
    Frame();
    Transcript log = TakeLog();
    bool dragged = false;
    bool clicked = false;
    for (const std::string& line : log)
    {
        // Comparing just the start of a line leaves the hit object and the drag mark open. The
        // scan also ignores other notices in between.
        dragged = dragged || line.rfind("A OnDragDelta(6,0) id=-1", 0) == 0;
        clicked = clicked || line.rfind("A OnActivated id=-1", 0) == 0;
    }
    EXPECT_TRUE(dragged) << ::testing::PrintToString(log);
    EXPECT_TRUE(clicked) << ::testing::PrintToString(log);

    // A second click within 0.35 s adds the double activation.
    MouseButton(0, true);
    // The steps of 0.1 s keep the second click close to the first: 0.2 s pass over its press and
    // release, less than the 0.35 s allowed.
    Frame(0.1);
    MouseButton(0, false);
    Frame(0.1);
    log = TakeLog();
    // Without two entries the index size() − 2 would wrap around, as the size is unsigned.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "A OnActivated id=-1 cam=UICam hit=A");
    EXPECT_EQ(log.back(), "A OnDoubleActivated id=-1 cam=UICam hit=A");

    // The selected object gets the arrow keys as key commands from the key pointer.
    Key(273, true);
    Frame();
    Key(273, false);
    Frame();
    log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("A OnKeyCommand(273) id=-100", 0), 0u) << ::testing::PrintToString(log);
}

TEST_F(ToolkitInputCameraTest, CamerasSortByDepthOnlyTheFirstPollsAndPanelsTakeTheirClipCamera)
{
    // Low is made first but has the smaller depth, so the sorted list cannot be mistaken for the
    // order of creation. The layer masks do not overlap, which gives each layer lookup below a
    // single answer.
    UICamera* low = MakeCamera("Low", 1.0f, 1u << 5);
    UICamera* high = MakeCamera("High", 3.0f, 1u << 8);
    Frame();
    // Checked with ASSERT because the next lines index the list.
    ASSERT_EQ(UICamera::activeCameras->count, 2);
    EXPECT_EQ((*UICamera::activeCameras)[0], high);
    EXPECT_EQ((*UICamera::activeCameras)[1], low);
    EXPECT_EQ(UICamera::eventOwner(), high);
    EXPECT_TRUE(high->IsEventOwner());
    EXPECT_FALSE(low->IsEventOwner());
    EXPECT_EQ(UICamera::FindForLayer(5), low);
    EXPECT_EQ(UICamera::FindForLayer(8), high);
    EXPECT_EQ(UICamera::FindForLayer(9), nullptr);

    api::GameObject* root = api::GameObject::Create(InputText("Panel"));
    // Layer 5 is drawn by Low, so the panel must take that camera even though High is the event
    // owner.
    root->set_layer(5);
    Toolkit::UIPanel* panel = root->AddComponent<Toolkit::UIPanel>();
    Frame();
    EXPECT_EQ(panel->clipCamera, low->engineCamera());

    // With High switched off, Low moves up to the front of the list and takes over the events.
    high->set_enabled(false);
    Frame();
    EXPECT_EQ(UICamera::eventOwner(), low);
    EXPECT_EQ(UICamera::firstEngineCamera(), low->engineCamera());
}
TEST_F(ToolkitInputCameraTest, AClippingPanelHidesItsHitAndAnIgnoredDepthCountsOnlyAlone)
{
    UICamera* camera = MakeCamera("UICam");
    api::GameObject* clippedRoot = api::GameObject::Create(InputText("Clipped"));
    Toolkit::UIPanel* clipped = clippedRoot->AddComponent<Toolkit::UIPanel>();
    clipped->SetClipMode(Toolkit::UIPanel::ClipMode::HardEdge);
    // The clip area reaches from 295 to 305 on both axes, far from the origin. Hidden is therefore
    // clipped away at the place where it is hit, and its draw order of 9 does not help it against
    // Shown with 1.
    clipped->SetClipRect(api::Vector4(300.0f, 300.0f, 10.0f, 10.0f));
    api::GameObject* openRoot = api::GameObject::Create(InputText("Open"));
    openRoot->AddComponent<Toolkit::UIPanel>();
    api::GameObject* hidden = MakeTarget("Hidden", 0.0f, 0.0f, clippedRoot);
    api::GameObject* shown = MakeTarget("Shown", 0.0f, 0.0f, openRoot);
    hidden->AddComponent<TestQuadWidget>()->SetDrawOrder(9);
    shown->AddComponent<TestQuadWidget>()->SetDrawOrder(1);
    // An object whose only widget (a child) is disabled has the ignored touch depth.
    api::GameObject* ignored = MakeTarget("Ignored", 40.0f, 0.0f);
    // Plain has no widget at all and shares its place with Ignored. The ignored depth has to lose
    // against it.
    api::GameObject* plain = MakeTarget("Plain", 40.0f, 0.0f);
    (void)plain;
    api::GameObject* child = Toolkit::UIToolkitTools::CreateChildObject(ignored);
    child->AddComponent<TestQuadWidget>()->set_enabled(false);
    // Alone has the same ignored depth as Ignored but no rival at its place, so it is still found.
    api::GameObject* alone = MakeTarget("Alone", -40.0f, 0.0f);
    Toolkit::UIToolkitTools::CreateChildObject(alone)->AddComponent<TestQuadWidget>()->set_enabled(false);
    Frames(2);
    // Confirms the set-up: if the depth were not the ignored one, the cases at 40 and −40 would
    // test something else.
    ASSERT_EQ(Toolkit::UIToolkitTools::TouchDepth(ignored), UICamera::kIgnoredDepth);

    struct Case
    {
        float x;
        const char* expected;
    };
    const Case cases[] = {{0.0f, "Shown"}, {40.0f, "Plain"}, {-40.0f, "Alone"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        api::RaycastHit hit;
        const Vector2 at = Screen(camera, c.x, 0.0f);
        // CastPointer reports through the statics as well, so the pointed object and the event
        // camera are read after the call.
        ASSERT_TRUE(UICamera::CastPointer(Vector3(at.x, at.y, 0.0f), &hit));
        EXPECT_EQ(scripthost::StringToUtf8(UICamera::pointedObject->get_name()), c.expected);
        EXPECT_EQ(UICamera::eventCamera, camera->engineCamera());
    }
}

TEST_F(ToolkitInputCameraTest, MouseDragStartIsExclusiveAndASmallDragReleasedElsewhereDrops)
{
    SetPlatform(0);
    UICamera* camera = MakeCamera("UICam");
    // A stands at pixel 20 and B at 36. A press at 25 still hits A, and 31 is already on B.
    const Vector3 wa = camera->engineCamera()->ScreenToWorldPoint(Vector3(20.0f, 32.0f, 10.0f));
    const Vector3 wb = camera->engineCamera()->ScreenToWorldPoint(Vector3(36.0f, 32.0f, 10.0f));
    MakeTarget("A", wa.x, wa.y);
    MakeTarget("B", wb.x, wb.y);
    Frame();
    struct Case
    {
        float from;
        float to;
        Transcript expected;
    };
    // The release decides between click and drop. In
    // MouseThresholdsDoubleClicksAndKeysOffTheDevice the same 6 pixels end on A and give a click;
    // here they end on B and give a drop without an activation.
    const Case cases[] = {
        // Exactly the drag start of 4: no drag, a click.
        {20.0f,
         24.0f,
         {"A OnPressChanged(true) id=-1 cam=UICam hit=A", "A OnPressChanged(false) id=-1 cam=UICam hit=A",
          "A OnActivated id=-1 cam=UICam hit=A"}},
        // 6 pixels onto B: a drag that keeps its click, released over another object: a drop.
        {25.0f,
         31.0f,
         {"A OnPressChanged(true) id=-1 cam=UICam hit=A", "A OnDragDelta(6,0) id=-1 cam=UICam hit=B inDrag",
          "A OnPressChanged(false) id=-1 cam=UICam hit=B", "B OnDropReceived(A) id=-1 cam=UICam hit=B"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to);
        MoveMouse(c.from, 32.0f);
        // A full second between the cases keeps the second press outside the double-click time.
        Frame(1.0);
        TakeLog();
        MouseButton(0, true);
        Frame();
        MoveMouse(c.to, 32.0f);
        Frame();
        MouseButton(0, false);
        Frame();
        Transcript log;
        // Hover notices follow the mouse moves, and a selection notice comes just with the first
        // click, so both are left out to compare the presses, drags and drops.
        for (const std::string& line : TakeLog())
            if (line.find("Hover") == std::string::npos && line.find("Selection") == std::string::npos)
                log.push_back(line);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(ToolkitInputCameraTest, AtTimeScaleZeroTheHoverFollowsTheMouseAndTheTooltipOpensAfterItsWait)
{
    SetPlatform(0);
    UICamera* camera = MakeCamera("UICam");
    MakeTarget("A", 0.0f, 0.0f);
    Frame();
    // With the scale at zero the game clock stands still. The hover and the tooltip can pass just
    // if they run on unscaled time.
    SetTimeScale(0.0f);
    const Vector2 a = Screen(camera, 0.0f, 0.0f);
    MoveMouse(a.x, a.y);
    Frame();
    Transcript expected = {"A OnHoverChanged(true) id=-3 cam=UICam hit=A"};
    EXPECT_EQ(TakeLog(), expected);
    Frame(0.5);
    EXPECT_TRUE(TakeLog().empty()) << "the tooltip waits for tooltipWait of rest";
    // The mouse has now rested for 1.1 s since the hover, and the wait ends somewhere after the
    // first 0.5 s.
    Frame(0.6);
    expected = {"A OnTooltipChanged(true) id=-3 cam=UICam hit=A"};
    EXPECT_EQ(TakeLog(), expected);
    // A counted highlight: on twice, off once stays lit.
    api::GameObject* b = MakeTarget("B", 40.0f, 40.0f);
    // B stands away from the mouse, so its notices can come just from these calls. The count goes
    // 1, 2, 1, 0.
    UICamera::ChangeHighlight(b, true);
    UICamera::ChangeHighlight(b, true);
    UICamera::ChangeHighlight(b, false);
    EXPECT_TRUE(UICamera::HasHighlight(b));
    UICamera::ChangeHighlight(b, false);
    EXPECT_FALSE(UICamera::HasHighlight(b));
    Transcript log = TakeLog();
    // Four calls give two notices: B hears of the change from 0 to 1 and from 1 to 0, not of the
    // steps between.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("B OnHoverChanged(true)", 0), 0u);
    EXPECT_EQ(log[1].rfind("B OnHoverChanged(false)", 0), 0u);
    SetTimeScale(1.0f);
}

TEST_F(ToolkitInputCameraTest, SelectionSlidingPressesAndEscapeOnTheDevice)
{
    UICamera* camera = MakeCamera("UICam");
    const Vector2 pa(20.0f, 32.0f);
    const Vector2 pb(44.0f, 32.0f);
    const Vector3 wa = camera->engineCamera()->ScreenToWorldPoint(Vector3(pa.x, pa.y, 10.0f));
    const Vector3 wb = camera->engineCamera()->ScreenToWorldPoint(Vector3(pb.x, pb.y, 10.0f));
    api::GameObject* a = MakeTarget("A", wa.x, wa.y);
    api::GameObject* b = MakeTarget("B", wb.x, wb.y);
    Frame();

    // A then B in one frame: B is selected at the end of the frame and A hears nothing.
    UICamera::SetSelection(a);
    UICamera::SetSelection(b);
    EXPECT_EQ(UICamera::GetSelection(), nullptr);
    Frame();
    EXPECT_EQ(UICamera::GetSelection(), b);
    Transcript expected = {"B OnSelectionChanged(true) id=-1 cam=UICam hit=-"};
    EXPECT_EQ(TakeLog(), expected);

    // Escape with mouse input off (the device): only a key command to the selected object.
    Key(27, true);
    Frame();
    Key(27, false);
    Frame();
    expected = {"B OnKeyCommand(27) id=-100 cam=UICam hit=-"};
    EXPECT_EQ(TakeLog(), expected);
    // The key did not clear the selection, which shows that it was handled as a plain command.
    EXPECT_EQ(UICamera::GetSelection(), b);

    // With the press not staying on its target, a finger sliding from A to B moves the press.
    camera->pressStaysOnTarget = false;
    TouchAt(0, kTouchBegan, pa);
    Frame();
    // Drops the press on A, so the slide starts with an empty log.
    TakeLog();
    TouchAt(0, kTouchMoved, pb);
    Frame();
    Transcript log = TakeLog();
    ASSERT_GE(log.size(), 2u);
    // A is released before B is pressed. The slide from 20 to 44 is 24 pixels, less than the drag
    // start of 40, yet both notices carry the drag mark.
    EXPECT_EQ(log[0], "A OnPressChanged(false) id=0 cam=UICam hit=B inDrag");
    EXPECT_EQ(log[1], "B OnPressChanged(true) id=0 cam=UICam hit=B inDrag");
}

TEST_F(ToolkitInputCameraTest, AHeldNavigationAxisRepeatsItsStepEveryQuarterSecond)
{
    SetPlatform(0);
    UICamera* camera = MakeCamera("UICam");
    api::GameObject* a = MakeTarget("A", 0.0f, 0.0f);
    Frame();
    // Both other sources are off, so the key command can come just from the navigation axis. The
    // same key would otherwise also arrive as a keyboard press.
    camera->keyboardInput = false;
    camera->mouseInput = false;
    UICamera::SetSelection(a);
    Frame();
    TakeLog();
    // The up arrow drives the vertical axis; held for two seconds in frames of 50 ms.
    Key(273, true);
    // Holds the frame number of each step, so the differences between neighbours are the repeat
    // times in frames.
    std::vector<int> steps;
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame(0.05);
        for (const std::string& line : TakeLog())
            if (line.rfind("A OnKeyCommand(273)", 0) == 0)
                steps.push_back(frame);
    }
    Key(273, false);
    // Three steps give at least two gaps; with fewer than two steps the loop below would check
    // nothing and pass.
    ASSERT_GE(steps.size(), 3u);
    for (size_t i = 1; i < steps.size(); ++i)
    {
        const int gap = steps[i] - steps[i - 1];
        // A quarter second is 0.25 / 0.05 = 5 frames. A sixth is accepted, because the summed
        // frame times may fall just short of the quarter second at the fifth.
        EXPECT_TRUE(gap == 5 || gap == 6) << "a repeat after " << gap << " frames of 50 ms";
    }
}

} // namespace
