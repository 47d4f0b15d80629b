// The touch table frame by frame: slots, phases, movement and time sums, the stale-touch cancel, the
// seventeenth finger, registered views, the mouse emulation with its GUI events, and the acceleration.

#include "Platform/Shell/ShellWindow.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/TouchInput.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <thread>
#include <vector>

#include "ManagerTestSupport.h"

namespace
{
// The screen is 320 x 480 pixels; the main view 160 x 240 points (content scale 2); the banner view is 160
// x 40 points, placed 200 points down the main view. The test geometry answers the sizes itself.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 480;
// The two views are told apart by address alone, so tests must pass these very objects. The banner
// is 320 / 2 = 160 points wide and 80 / 2 = 40 points high.
const shell::View kMainView(320, 480, 2.0f);
const shell::View kBannerView(320, 80, 2.0f);

// Answers the touch code's questions about views with fixed numbers. It has no state, so one
// object can serve a whole test.
class TestGeometry final : public TouchViewGeometry
{
  public:
    const shell::View* GetMainView() const override { return &kMainView; }
    void GetViewSize(const shell::View* view, float& outWidth, float& outHeight) const override
    {
        // Any view that is not the banner, the main view included, gets the main view's height.
        outWidth = 160.0f;
        outHeight = view == &kBannerView ? 40.0f : 240.0f;
    }
    void ConvertPoint(const shell::View* from, const shell::View* to, float& x, float& y) const override
    {
        // Only banner to main view is converted, by adding the banner's offset: (80, 20) becomes
        // (80, 220). Every other pair leaves the point as it was.
        if (from == &kBannerView && to == &kMainView)
            y += 200.0f;
    }
};

// Builds one platform touch. Positions are in points of the touch's own view, with y growing
// downwards, and the timestamp is in seconds. The id is the platform's identity for the finger,
// not the fingerId that a reported Touch carries.
PlatformTouch Finger(intptr_t id, TouchPhase phase, float x, float y, float previousX, float previousY,
                     double timestamp, int tapCount = 1, const shell::View* view = &kMainView)
{
    PlatformTouch touch;
    touch.identity = id;
    touch.phase = phase;
    touch.x = x;
    touch.y = y;
    touch.previousX = previousX;
    touch.previousY = previousY;
    touch.timestamp = timestamp;
    touch.tapCount = tapCount;
    touch.view = view;
    return touch;
}

// The touch table, the mouse emulation, the hooks and the GUI queue are reached through free
// functions and outlive a test, so both SetUp and TearDown bring them back to a known state.
class TouchInputTest : public ManagerTest
{
  protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        input = MakeManager<InputManager>();
        SetManagerInTable(kInputManagerSlot, input);
        CreateScreenManager();
        ResetScreenState();
        // Positions are reported in these pixels, so the expected values below scale from view
        // points to 320 x 480.
        ScreenSetRenderingSize(kScreenWidth, kScreenHeight);
        // Only a pointer is handed over. The geometry is a member of the fixture, so TearDown has
        // to take it back before the fixture is destroyed.
        SetTouchViewGeometry(&geometry);
        ResetTouches();
        ResetTouchEmulationState();
        GetGUIEventQueue().Clear();
    }
    void TearDown() override
    {
        // Runs after every test, also when the banner was never registered or has already been
        // unregistered.
        UnregisterTouchView(&kBannerView);
        SetTouchViewGeometry(nullptr);
        // Empty hooks replace the ones a test has set, so no later test calls into them.
        SetTouchInputHooks(TouchInputHooks{});
        ResetTouches();
        GetGUIEventQueue().Clear();
        DestroyScreenManager();
        // The base goes last, the reverse of SetUp, where it ran before the input and screen
        // managers were made.
        ManagerTest::TearDown();
    }

    // One event: the changed touches, with every touch the platform still has.
    void Event(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all)
    {
        UpdateTouches(changed.data(), changed.size(), all.data(), all.size());
    }
    // The changed touches also serve as the full list. A live finger left out of it is therefore
    // taken as lost, so this form suits only events that name every finger still down.
    void Event(const std::vector<PlatformTouch>& changed) { Event(changed, changed); }
    // The shell's input step before a frame, then the end of the previous frame's input.
    void NextFrame()
    {
        // The old frame is closed first, so that what UpdateTouchPhases gives the input manager
        // belongs to the new frame and can still be read when this returns, as GetMouseButtonUp is
        // below.
        input->InputEndFrame();
        UpdateTouchPhases();
    }
    // Collects the touches the way a game reads them, by index below the count. The check inside
    // is an EXPECT because the fatal ASSERT macros can't be used in a function that returns a
    // value.
    std::vector<Touch> Reported() const
    {
        std::vector<Touch> touches;
        for (int i = 0; i < GetTouchCount(); ++i)
        {
            Touch touch;
            EXPECT_TRUE(GetTouch(i, touch));
            touches.push_back(touch);
        }
        return touches;
    }

    TestGeometry geometry;
    InputManager* input = nullptr;
};
} // namespace

// Both events arrive before any frame step. The end has to wait one frame, or the game would never
// see the touch begin.
TEST_F(TouchInputTest, TouchBeganAndEndedBetweenFramesIsReportedBeganThenEndedThenNoMore)
{
    Event({Finger(7, kTouchBegan, 40.0f, 60.0f, 40.0f, 60.0f, 1.0)});
    // The lifted finger is among the changed touches but no longer in the full list. That must
    // count as a normal end and not as a stale touch, which the empty reports confirm at the end.
    Event({Finger(7, kTouchEnded, 40.0f, 60.0f, 40.0f, 60.0f, 1.05)}, {});
    NextFrame();
    std::vector<Touch> touches = Reported();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchBegan);
    // Platform identity 7 is reported as finger 0, the number of the slot it took.
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_FLOAT_EQ(touches[0].position[0], 80.0f);  // 40 / 160 * 320
    EXPECT_FLOAT_EQ(touches[0].position[1], 360.0f); // (1 - 60 / 240) * 480
    EXPECT_FLOAT_EQ(touches[0].rawPosition[0], 40.0f);
    EXPECT_FLOAT_EQ(touches[0].rawPosition[1], 60.0f);
    EXPECT_EQ(touches[0].tapCount, 1);

    NextFrame();
    touches = Reported();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchEnded);

    NextFrame();
    EXPECT_TRUE(Reported().empty());
    EXPECT_EQ(GetActiveTouchCount(), 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(TouchInputTest, MovesWithinOneFrameSumTheirMovementAndTimeAndAStillTouchIsStationary)
{
    const PlatformTouch down = Finger(3, kTouchBegan, 10.0f, 10.0f, 10.0f, 10.0f, 2.0);
    Event({down});
    NextFrame();

    // The two moves last 0.25 s each, which makes the 0.5 s expected below. The y movement is 30
    // points * 480 / 240 = 60 pixels, negative because reported y grows upwards.
    const PlatformTouch move1 = Finger(3, kTouchMoved, 20.0f, 10.0f, 10.0f, 10.0f, 2.25);
    const PlatformTouch move2 = Finger(3, kTouchMoved, 20.0f, 40.0f, 20.0f, 10.0f, 2.5);
    Event({move1});
    Event({move2});
    NextFrame();
    std::vector<Touch> touches = Reported();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchMoved);
    EXPECT_FLOAT_EQ(touches[0].deltaPosition[0], 20.0f);  // 10 points right = 20 pixels
    EXPECT_FLOAT_EQ(touches[0].deltaPosition[1], -60.0f); // 30 points down = 60 pixels down
    EXPECT_FLOAT_EQ(touches[0].deltaTime, 0.5f);

    NextFrame();
    touches = Reported();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchStationary);
    EXPECT_EQ(touches[0].deltaPosition[0], 0.0f);
    EXPECT_EQ(touches[0].deltaPosition[1], 0.0f);
    EXPECT_FLOAT_EQ(touches[0].deltaTime, 0.5f); // keeps its last value

    // An event older than the last one counts as no time at all.
    Event({Finger(3, kTouchMoved, 21.0f, 40.0f, 20.0f, 40.0f, 1.0)});
    NextFrame();
    touches = Reported();
    ASSERT_EQ(touches.size(), 1u);
    // The event is stamped 1.0 after one stamped 2.5. The difference of -1.5 is held to 0.
    EXPECT_EQ(touches[0].deltaTime, 0.0f);
}

TEST_F(TouchInputTest, SeventeenthTouchIsIgnoredWithoutAnError)
{
    // One finger more than the table's sixteen slots.
    std::vector<PlatformTouch> fingers;
    for (intptr_t id = 1; id <= 17; ++id)
        fingers.push_back(Finger(id, kTouchBegan, 5.0f, 5.0f, 5.0f, 5.0f, 1.0));
    Event(fingers);
    NextFrame();
    const std::vector<Touch> touches = Reported();
    ASSERT_EQ(touches.size(), 16u);
    // Slots are filled in the order of the list, so identity 1 gets slot 0 and identity 4 gets
    // slot 3.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(touches[i].fingerId, i);
    EXPECT_TRUE(reports.empty());

    // When one lifts, the next new finger takes its slot.
    std::vector<PlatformTouch> rest(fingers.begin(), fingers.end());
    // Takes out identity 4, at index 3. Identity 17 stays in the list although it has no slot, and
    // that must not disturb the others.
    rest.erase(rest.begin() + 3);
    Event({Finger(4, kTouchEnded, 5.0f, 5.0f, 5.0f, 5.0f, 1.1)}, rest);
    // This step reports the end of finger 3. Its slot can then be taken by the very next event,
    // with no further step between.
    NextFrame();
    Event({Finger(17, kTouchBegan, 6.0f, 6.0f, 6.0f, 6.0f, 1.2)}, rest);
    NextFrame();
    // The loop checks nothing if no touch has finger 3, so the flag makes that case fail too.
    bool found = false;
    for (const Touch& touch : Reported())
        if (touch.fingerId == 3)
        {
            found = true;
            EXPECT_EQ(touch.phase, kTouchBegan);
        }
    EXPECT_TRUE(found);
}

TEST_F(TouchInputTest, TouchMissingFromTheEventIsCancelledAsStale)
{
    const PlatformTouch first = Finger(1, kTouchBegan, 10.0f, 10.0f, 10.0f, 10.0f, 1.0);
    Event({first});
    NextFrame();
    EXPECT_EQ(GetActiveTouchCount(), 1);

    const PlatformTouch second = Finger(2, kTouchBegan, 30.0f, 30.0f, 30.0f, 30.0f, 1.1);
    // Finger 1 is still live but missing from the full list, so it is cancelled while finger 2
    // begins. The active count stays 1, as the cancelled touch no longer counts.
    Event({second}, {second});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Stale touch detected!");
    EXPECT_EQ(GetActiveTouchCount(), 1);

    // An empty all-touches set makes every live touch stale.
    reports.clear();
    // Nothing has changed in this event, yet the search for stale touches still runs.
    Event({}, {});
    EXPECT_EQ(reports, std::vector<std::string>({"Stale touch detected!"}));
    EXPECT_EQ(GetActiveTouchCount(), 0);
}

TEST_F(TouchInputTest, AStaleTouchIsReportedCancelledInExactlyOneFrame)
{
    const PlatformTouch first = Finger(1, kTouchBegan, 10.0f, 10.0f, 10.0f, 10.0f, 1.0);
    Event({first});
    NextFrame();
    NextFrame(); // stationary, stamped by the frame step
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0].phase, kTouchStationary);

    // The platform lists no touch any more: the finger is lost without an end.
    Event({}, {});
    NextFrame();
    std::vector<Touch> touches = Reported();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].fingerId, 0);
    // The game sees the lost finger close with a cancel instead of simply vanishing. The step
    // after this one frees the slot.
    EXPECT_EQ(touches[0].phase, kTouchCancelled);
    EXPECT_FLOAT_EQ(touches[0].deltaPosition[0], 0.0f);

    NextFrame();
    EXPECT_TRUE(Reported().empty());
    EXPECT_EQ(GetActiveTouchCount(), 0);
}

TEST_F(TouchInputTest, RegisteredViewsTouchIsLocatedInTheMainView)
{
    RegisterTouchView(&kBannerView);
    // The point is moved into the main view before it is scaled: y 20 becomes 220, which is then
    // measured against the main view's 240 points.
    Event({Finger(1, kTouchBegan, 80.0f, 20.0f, 80.0f, 20.0f, 1.0, 1, &kBannerView)});
    NextFrame();
    std::vector<Touch> touches = Reported();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_FLOAT_EQ(touches[0].rawPosition[1], 220.0f);
    EXPECT_FLOAT_EQ(touches[0].position[1], 40.0f); // (1 - 220 / 240) * 480

    // Unregistered, the banner's own points are used.
    UnregisterTouchView(&kBannerView);
    Event({Finger(1, kTouchEnded, 80.0f, 20.0f, 80.0f, 20.0f, 1.1, 1, &kBannerView)}, {});
    Event({Finger(2, kTouchBegan, 80.0f, 20.0f, 80.0f, 20.0f, 1.2, 1, &kBannerView)});
    NextFrame();
    touches = Reported();
    // Finger 1, now ended, still holds slot 0, so the new finger is found at index 1.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_FLOAT_EQ(touches[1].rawPosition[1], 20.0f);
    EXPECT_FLOAT_EQ(touches[1].position[1], 240.0f); // (1 - 20 / 40) * 480
}

TEST_F(TouchInputTest, GetTouchPastTheCountAnswersFalse)
{
    Event({Finger(1, kTouchBegan, 1.0f, 1.0f, 1.0f, 1.0f, 1.0)});
    NextFrame();
    Touch touch;
    EXPECT_TRUE(GetTouch(0, touch));
    // The count itself is the first index out of range.
    EXPECT_FALSE(GetTouch(GetTouchCount(), touch));
    EXPECT_FALSE(GetTouch(-1, touch));
}

// The number of live touches decides which buttons are held, and the average of the reported
// touches places the mouse: (40 + 120) / 2 = 80 points, which is 160 pixels.
TEST_F(TouchInputTest, TwoFingersHoldTwoMouseButtonsAtTheirMidpointAndLiftingOneReleasesButtonOne)
{
    const PlatformTouch a = Finger(1, kTouchBegan, 40.0f, 120.0f, 40.0f, 120.0f, 1.0, 2);
    const PlatformTouch b = Finger(2, kTouchBegan, 120.0f, 120.0f, 120.0f, 120.0f, 1.0, 1);
    Event({a, b});
    NextFrame();
    EXPECT_TRUE(input->GetMouseButton(0));
    EXPECT_TRUE(input->GetMouseButton(1));
    EXPECT_FALSE(input->GetMouseButton(2));
    EXPECT_FLOAT_EQ(input->GetMousePositionX(), 160.0f);
    EXPECT_FLOAT_EQ(input->GetMousePositionY(), 240.0f);

    // First step: a move from (0, 0) to the midpoint, then both buttons down; the click count is the largest
    // tap count of the live touches.
    const GUIEventQueue& events = GetGUIEventQueue();
    // Fatal on a wrong count, since the checks below read the events by index.
    ASSERT_EQ(events.GetCount(), 3);
    EXPECT_EQ(events.GetAt(0).type, kGUIEventMouseMove);
    EXPECT_EQ(events.GetAt(0).button, 0);
    EXPECT_FLOAT_EQ(events.GetAt(0).mousePosition.x, 160.0f);
    EXPECT_FLOAT_EQ(events.GetAt(0).mousePosition.y, 240.0f); // 480 - 240: top-left origin
    EXPECT_FLOAT_EQ(events.GetAt(0).mouseDelta.x, 160.0f);
    EXPECT_EQ(events.GetAt(0).pressure, 1.0f);
    EXPECT_EQ(events.GetAt(0).clickCount, 2);
    EXPECT_EQ(events.GetAt(1).type, kGUIEventMouseDown);
    EXPECT_EQ(events.GetAt(1).button, 0);
    EXPECT_EQ(events.GetAt(2).type, kGUIEventMouseDown);
    EXPECT_EQ(events.GetAt(2).button, 1);

    // Both drag: the drag event names button 1.
    GetGUIEventQueue().Clear();
    Event({Finger(1, kTouchMoved, 50.0f, 120.0f, 40.0f, 120.0f, 1.1, 2),
           Finger(2, kTouchMoved, 130.0f, 120.0f, 120.0f, 120.0f, 1.1, 1)});
    NextFrame();
    // One drag event stands for both held buttons.
    ASSERT_EQ(GetGUIEventQueue().GetCount(), 1);
    EXPECT_EQ(GetGUIEventQueue().GetAt(0).type, kGUIEventMouseDrag);
    EXPECT_EQ(GetGUIEventQueue().GetAt(0).button, 1);
    // The midpoint goes from 80 to 90 points, that is from 160 to 180 pixels.
    EXPECT_FLOAT_EQ(input->GetMouseDelta(0), 20.0f);

    // Lift finger b: button 1 goes up with its off-screen companion event.
    GetGUIEventQueue().Clear();
    // Finger 1 is only in the full list. Without it there, the event would cancel finger 1 as
    // stale.
    const PlatformTouch stillA = Finger(1, kTouchStationary, 50.0f, 120.0f, 50.0f, 120.0f, 1.2, 2);
    Event({Finger(2, kTouchEnded, 130.0f, 120.0f, 130.0f, 120.0f, 1.2, 1)}, {stillA});
    NextFrame();
    EXPECT_TRUE(input->GetMouseButton(0));
    EXPECT_FALSE(input->GetMouseButton(1));
    EXPECT_TRUE(input->GetMouseButtonUp(1));
    const GUIEventQueue& lifted = GetGUIEventQueue();
    // The average stays at 180 pixels, so no move or drag event joins these two.
    ASSERT_EQ(lifted.GetCount(), 2);
    EXPECT_EQ(lifted.GetAt(0).type, kGUIEventMouseUp);
    EXPECT_EQ(lifted.GetAt(0).button, 1);
    EXPECT_EQ(lifted.GetAt(0).pressure, 1.0f);
    EXPECT_EQ(lifted.GetAt(1).type, kGUIEventMouseUp);
    EXPECT_EQ(lifted.GetAt(1).button, 0);
    EXPECT_EQ(lifted.GetAt(1).mousePosition.x, FLT_MAX);
    EXPECT_EQ(lifted.GetAt(1).mousePosition.y, FLT_MAX);
    EXPECT_EQ(lifted.GetAt(1).pressure, 0.0f);
    EXPECT_EQ(lifted.GetAt(1).clickCount, 0);

    // Both reported touches (one ended this step) still make the average.
    EXPECT_FLOAT_EQ(input->GetMousePositionX(), 180.0f);
}

TEST_F(TouchInputTest, OneFingerDragsButtonZeroAndNoTouchesLeaveTheMouseWhereItWas)
{
    Event({Finger(1, kTouchBegan, 40.0f, 120.0f, 40.0f, 120.0f, 1.0)});
    NextFrame();
    GetGUIEventQueue().Clear();
    Event({Finger(1, kTouchMoved, 60.0f, 120.0f, 40.0f, 120.0f, 1.1)});
    NextFrame();
    ASSERT_EQ(GetGUIEventQueue().GetCount(), 1);
    EXPECT_EQ(GetGUIEventQueue().GetAt(0).type, kGUIEventMouseDrag);
    EXPECT_EQ(GetGUIEventQueue().GetAt(0).button, 0);

    Event({Finger(1, kTouchEnded, 60.0f, 120.0f, 60.0f, 120.0f, 1.2)}, {});
    // The first step reports the end, the second leaves no touches. Only then is the queue
    // cleared, so that the third step shows what an idle step adds.
    NextFrame();
    NextFrame();
    GetGUIEventQueue().Clear();
    NextFrame();
    EXPECT_EQ(GetTouchCount(), 0);
    // The last touch position is kept: 60 / 160 * 320 = 120.
    EXPECT_FLOAT_EQ(input->GetMousePositionX(), 120.0f);
    EXPECT_EQ(input->GetMouseDelta(0), 0.0f);
    EXPECT_EQ(GetGUIEventQueue().GetCount(), 0);
    EXPECT_FALSE(input->GetMouseButton(0));
}

TEST_F(TouchInputTest, ResetFreesEverySlotAndTheGameControllerPollFollowsThePhaseStep)
{
    // A static can be used in the hook's lambda without a capture. It is set by hand as it keeps
    // its value when the test is repeated in one process.
    static int s_Polls;
    s_Polls = 0;
    TouchInputHooks hooks;
    hooks.pollGameControllers = [] { ++s_Polls; };
    SetTouchInputHooks(hooks);
    Event({Finger(1, kTouchBegan, 1.0f, 1.0f, 1.0f, 1.0f, 1.0)});
    NextFrame();
    NextFrame();
    EXPECT_EQ(s_Polls, 2);
    // The frame number is 1 after the reset in SetUp and goes up by one for each phase step.
    EXPECT_EQ(GetInputFrame(), 3u);
    ResetTouches();
    EXPECT_EQ(GetInputFrame(), 1u);
    EXPECT_EQ(GetActiveTouchCount(), 0);
    EXPECT_EQ(GetTouchCount(), 0);
}

TEST_F(TouchInputTest, AccelerationIsSharedUnderTheInputLockAndClearedByResetAndShutdown)
{
    // The values are written on another thread and read after the join, so the result does not
    // depend on timing.
    std::thread sensor([] { SetAcceleration(0.25f, -1.0f, 0.5f, 12.5); });
    sensor.join();
    float x = 0.0f, y = 0.0f, z = 0.0f;
    GetAcceleration(x, y, z);
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(y, -1.0f);
    EXPECT_EQ(z, 0.5f);
    ResetTouches();
    GetAcceleration(x, y, z);
    EXPECT_EQ(x, 0.0f);

    static bool s_Ended;
    s_Ended = false;
    TouchInputHooks hooks;
    hooks.isGeneratingOrientationNotifications = [] { return true; };
    hooks.endOrientationNotifications = [] { s_Ended = true; };
    SetTouchInputHooks(hooks);
    SetAcceleration(1.0f, 1.0f, 1.0f, 0.0);
    Event({Finger(1, kTouchBegan, 1.0f, 1.0f, 1.0f, 1.0f, 1.0)});
    NextFrame();
    ShutdownTouches();
    GetAcceleration(x, y, z);
    EXPECT_EQ(z, 0.0f);
    EXPECT_TRUE(s_Ended);
    EXPECT_EQ(GetTouchCount(), 0);
    // Shutdown clears the touches and the acceleration but leaves the frame number, which a single
    // step has taken from 1 to 2. ResetTouches would have set it back to 1.
    EXPECT_EQ(GetInputFrame(), 2u);
}
