// The input manager frame by frame: key bits that last one frame, the default axes with their gravity,
// sensitivity, snap and dead zones, the any-joystick row, axis selection by magnitude, the mouse axes, the
// resets, and the axes' serialized form with buttons stored by name.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <cstring>
#include <string>

#include "ManagerTestSupport.h"

namespace
{
// SetKeyState takes raw codes, so these must equal the codes that the default axes hold for
// "right", "left", "left ctrl" and "space".
constexpr int kRight = 275;
constexpr int kLeft = 276;
constexpr int kLeftCtrl = 306;
constexpr int kSpace = 32;

// Indices of the default axes.
constexpr int kHorizontalKeys = 0;
// "Horizontal" and "Vertical" each occur twice in the list, once for keys and once for the
// joystick. A name cannot tell the two apart, so tests that need one of them go by its index.
constexpr int kHorizontalJoystick = 9;
constexpr int kVerticalJoystick = 10;

class InputManagerTest : public ManagerTest
{
  protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        input = MakeManager<InputManager>();
        // With the manager in its slot, the global lookups GetInputManager and
        // GetInputManagerIfExists answer this object.
        SetManagerInTable(kInputManagerSlot, input);
    }
    // One frame after the shell's key states: the per-frame step with the given delta, then the end of the
    // frame. Tests that look at the frame's down and up bits call ProcessInput and InputEndFrame themselves.
    void Frame(float deltaTime)
    {
        // The order matters: InputEndFrame drops the down and up bits and the mouse movement that
        // the step works from. Held keys, stick positions and axis values outlast it, so GetAxis
        // can still be asked after Frame.
        input->ProcessInput(deltaTime);
        input->InputEndFrame();
    }
    // Reads one entry's own value, where GetAxis by name would choose between entries of the same
    // name. The index is not checked, and the reference goes stale when the list grows.
    InputAxis& Axis(int index) { return input->GetAxes()[index]; }

    InputManager* input = nullptr;
};

TEST_F(InputManagerTest, DefaultAxes)
{
    struct Expected
    {
        const char* name;
        int type;
        const char* positive;
        const char* negative;
        const char* altPositive;
        const char* altNegative;
        float gravity, dead, sensitivity;
        int axis;
        bool snap, invert;
    };
    // The order of the rows is checked too, since other tests rely on indices 0, 9 and 10. Type 0
    // is driven by keys, 1 by the mouse and 2 by a joystick; "" as a button name stands for key
    // code 0, no key.
    const Expected expected[] = {
        {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, 0, true, false},
        {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, 0, true, false},
        {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, 0, false, false},
        {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, 0, false, false},
        {"Fire3", 0, "left cmd", "", "mouse 2", "", 1000, 0.001f, 1000, 0, false, false},
        {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, 0, false, false},
        {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, 0, false, false},
        {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, 1, false, false},
        {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, 2, false, false},
        {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, 0, false, false},
        {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, 1, false, true},
        {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, 0, false, false},
        {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, 0, false, false},
        {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, 0, false, false},
        {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, 0, false, false},
    };
    // Stops the test on a wrong count, because the loop indexes the manager's list by the size of
    // the expected one.
    ASSERT_EQ(input->GetAxes().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        const InputAxis& axis = input->GetAxes()[i];
        const Expected& e = expected[i];
        EXPECT_EQ(axis.m_Name, e.name);
        EXPECT_EQ(axis.descriptiveName, "");
        EXPECT_EQ(axis.descriptiveNegativeName, "");
        EXPECT_EQ(axis.type, e.type);
        EXPECT_EQ(KeyToString(axis.positiveButton), e.positive);
        EXPECT_EQ(KeyToString(axis.negativeButton), e.negative);
        EXPECT_EQ(KeyToString(axis.altPositiveButton), e.altPositive);
        EXPECT_EQ(KeyToString(axis.altNegativeButton), e.altNegative);
        EXPECT_EQ(axis.gravity, e.gravity);
        EXPECT_EQ(axis.dead, e.dead);
        EXPECT_EQ(axis.sensitivity, e.sensitivity);
        EXPECT_EQ(axis.axis, e.axis);
        // Joystick 0 means any joystick: such an axis reads row 0, which is gathered from the
        // other rows.
        EXPECT_EQ(axis.joyNum, 0);
        EXPECT_EQ(axis.snap, e.snap);
        EXPECT_EQ(axis.invert, e.invert);
        EXPECT_EQ(axis.value, 0.0f);
    }
}

TEST_F(InputManagerTest, KeyBitsLastOneFrame)
{
    struct Step
    {
        const char* label;
        std::vector<bool> changes; // SetKeyState calls within the frame
        bool held, down, up;       // GetKey, GetKeyDown, GetKeyUp before the end of the frame
    };
    // The steps share one manager, so each starts from the state the last one left. Down and up
    // record changes and not calls: a second press while held sets nothing. The last step starts
    // held, so its release sets up, its press sets down, and the key ends held with all three
    // true.
    const Step steps[] = {
        {"press", {true}, true, true, false},
        {"still held", {}, true, false, false},
        {"pressed again while held", {true, true}, true, false, false},
        {"release", {false}, false, false, true},
        {"released again", {false}, false, false, false},
        {"press and release within one frame", {true, false}, true, true, true},
        {"the frame after", {}, false, false, false},
        {"two presses", {true, true}, true, true, false},
        {"release, press within one frame", {false, true}, true, true, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.label);
        for (bool down : step.changes)
            input->SetKeyState(kSpace, down);
        input->ProcessInput(0.016f);
        EXPECT_EQ(input->GetKey(kSpace), step.held);
        EXPECT_EQ(input->GetKeyDown(kSpace), step.down);
        EXPECT_EQ(input->GetKeyUp(kSpace), step.up);
        // Clears down and up but not the held state, which is why "still held" reads true, false,
        // false.
        input->InputEndFrame();
    }
}

TEST_F(InputManagerTest, KeyCodesOutsideTheTableAreIgnored)
{
    // Valid codes run from 1 to the last one: 0 and -1 lie below, and 570 comes right after 569,
    // the code of "joystick 11 button 19".
    for (int key : {0, -1, 570, 100000})
    {
        SCOPED_TRACE(key);
        input->SetKeyState(key, true);
        EXPECT_FALSE(input->GetKey(key));
        EXPECT_FALSE(input->GetKeyDown(key));
        EXPECT_FALSE(input->GetKeyUp(key));
    }
    // Key 0 is every unused button of every axis: none of them may move.
    Frame(0.1f);
    for (const InputAxis& axis : input->GetAxes())
        EXPECT_EQ(axis.value, 0.0f) << axis.m_Name;
    // The last code is an ordinary key.
    input->SetKeyState(kLastKeyCode, true);
    EXPECT_TRUE(input->GetKey(kLastKeyCode));
}

TEST_F(InputManagerTest, MouseButtonsAreKeyCodes)
{
    input->SetKeyState(kFirstMouseButtonKey + 1, true);
    EXPECT_TRUE(input->GetMouseButton(1));
    EXPECT_TRUE(input->GetMouseButtonDown(1));
    EXPECT_FALSE(input->GetMouseButton(0));
    EXPECT_FALSE(input->GetMouseButton(7));
    EXPECT_FALSE(input->GetMouseButton(-1));
    // Ends the frame of the press, so that the release below is a change in a frame of its own.
    input->InputEndFrame();
    input->SetKeyState(kFirstMouseButtonKey + 1, false);
    EXPECT_TRUE(input->GetMouseButtonUp(1));
    // "Fire2" has "mouse 1" as its alternative.
    input->SetKeyState(kFirstMouseButtonKey + 1, true);
    // The button went up and down again since the last frame end, but the axis looks at the held
    // state: 1000 x 0.016 = 16, limited to 1.
    Frame(0.016f);
    EXPECT_EQ(input->GetAxis("Fire2"), 1.0f);
}

TEST_F(InputManagerTest, KeyAxisRampsSnapsAndFalls)
{
    struct Step
    {
        const char* label;
        bool right, left;
        float deltaTime;
        float expected;
    };
    // Each row goes on from the value before it. Holding right adds 3 x 0.1 = 0.3 a step. The snap
    // to 0 uses up its whole frame, so the left ramp starts one step later. Gravity takes 3 x 0.05
    // = 0.15 off -0.3, and the next 0.3 stops at 0 instead of crossing to 0.15.
    const Step steps[] = {
        {"hold right for 0.1 s", true, false, 0.1f, 0.3f},
        {"keep holding", true, false, 0.1f, 0.6f},
        {"both held: unchanged", true, true, 0.1f, 0.6f},
        {"left with snap jumps to 0", false, true, 0.1f, 0.0f},
        {"then ramps down", false, true, 0.1f, -0.3f},
        {"released: gravity brings it back", false, false, 0.05f, -0.15f},
        {"and stops at 0", false, false, 0.1f, 0.0f},
        {"nothing held at 0 stays", false, false, 0.1f, 0.0f},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.label);
        input->SetKeyState(kRight, step.right);
        input->SetKeyState(kLeft, step.left);
        Frame(step.deltaTime);
        EXPECT_NEAR(Axis(kHorizontalKeys).value, step.expected, 1e-6f);
        input->InputEndFrame();
    }
}

TEST_F(InputManagerTest, KeyAxisTakesAThirdOfASecondEachWay)
{
    input->SetKeyState(StringToKey("d"), true); // the alternative positive button
    // At 3 per second a frame of 1/30 s adds 0.1, so nine frames reach about 0.9, still short of
    // full.
    for (int frame = 0; frame < 9; ++frame)
        Frame(1.0f / 30.0f);
    EXPECT_LT(Axis(kHorizontalKeys).value, 1.0f);
    // Rounding may leave the tenth frame a hair below 1. The eleventh makes sure the limit is met,
    // so the comparison can be exact.
    Frame(1.0f / 30.0f);
    Frame(1.0f / 30.0f);
    EXPECT_EQ(Axis(kHorizontalKeys).value, 1.0f); // never beyond 1
    input->SetKeyState(StringToKey("d"), false);
    // Gravity is 3 as well, so the way back mirrors the ramp: about 0.1 is left after nine frames,
    // and the next two end at exactly 0.
    for (int frame = 0; frame < 9; ++frame)
        Frame(1.0f / 30.0f);
    EXPECT_GT(Axis(kHorizontalKeys).value, 0.0f);
    Frame(1.0f / 30.0f);
    Frame(1.0f / 30.0f);
    EXPECT_EQ(Axis(kHorizontalKeys).value, 0.0f); // never beyond 0
}

TEST_F(InputManagerTest, KeyAxisWithoutSnapUsesGravityOnTheWayBack)
{
    InputAxis& axis = Axis(kHorizontalKeys);
    // With snap on, the opposite button would first put the value at 0, as
    // KeyAxisRampsSnapsAndFalls shows for left.
    axis.snap = false;
    // The step starts from whatever value is stored, so a test can place the axis by hand instead
    // of ramping it there.
    axis.value = -0.5f;
    input->SetKeyState(kRight, true);
    Frame(0.1f);
    // Sensitivity and, still below 0, gravity: -0.5 + 0.3 + 0.3.
    EXPECT_NEAR(axis.value, 0.1f, 1e-6f);
    Frame(0.1f);
    EXPECT_NEAR(axis.value, 0.4f, 1e-6f); // above 0: sensitivity only
}

TEST_F(InputManagerTest, ButtonAxesReachFullWithinOneFrame)
{
    input->SetKeyState(kLeftCtrl, true);
    // The rate of 1000 makes a key axis act like a switch: 1000 x 0.016 = 16 is limited to 1 on
    // the press, and the same amount of gravity ends at 0 on the release.
    Frame(0.016f);
    EXPECT_EQ(input->GetAxis("Fire1"), 1.0f);
    input->SetKeyState(kLeftCtrl, false);
    Frame(0.016f);
    EXPECT_EQ(input->GetAxis("Fire1"), 0.0f);
    // Joystick 0 is the "joystick button 3" of the second "Jump" entry. The entry for space stays
    // at 0, so GetAxis answers the joystick's 1.
    input->SetKeyState(JoystickButtonKey(0, 3), true);
    Frame(0.016f);
    EXPECT_EQ(input->GetAxis("Jump"), 1.0f);
}

TEST_F(InputManagerTest, JoystickDeadZoneAndSensitivity)
{
    struct Case
    {
        float stick;
        float horizontal;
        float vertical; // the inverted axis
    };
    // Beyond the dead zone the rest is stretched back over the full range: (0.595 - 0.19) / (1 -
    // 0.19) = 0.405 / 0.81 = 0.5, with the sign put back. Exactly 0.19 still gives 0, and 1.5 is
    // limited to 1.
    const Case cases[] = {
        {0.1f, 0.0f, 0.0f},   {-0.1f, 0.0f, 0.0f}, {0.595f, 0.5f, -0.5f}, {-0.595f, -0.5f, 0.5f}, {1.5f, 1.0f, -1.0f},
        {-1.5f, -1.0f, 1.0f}, {1.0f, 1.0f, -1.0f}, {0.19f, 0.0f, 0.0f},   {0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stick);
        // Written to joystick 1, while both default axes read the any-joystick row: the value
        // reaches them only because ProcessInput rebuilds that row first.
        input->SetJoystickAxis(1, 0, c.stick);
        input->SetJoystickAxis(1, 1, c.stick);
        // Run twice: the inverted axis must not flip between frames.
        for (int frame = 0; frame < 2; ++frame)
        {
            Frame(0.016f);
            EXPECT_FLOAT_EQ(Axis(kHorizontalJoystick).value, c.horizontal);
            EXPECT_FLOAT_EQ(Axis(kVerticalJoystick).value, c.vertical);
        }
    }
    // Sensitivity scales the stick before the dead zone.
    Axis(kHorizontalJoystick).sensitivity = 2.0f;
    // 0.2975 x 2 = 0.595, which the dead zone turns into 0.5. In the other order the result would
    // be about 0.27.
    input->SetJoystickAxis(1, 0, 0.2975f);
    Frame(0.016f);
    EXPECT_FLOAT_EQ(Axis(kHorizontalJoystick).value, 0.5f);
}

TEST_F(InputManagerTest, AnyJoystickRowTakesTheLargestMagnitudePerColumn)
{
    // Column 0 holds 0.4, -0.7 and 0.6. The magnitude decides and the sign is kept, so row 0 gets
    // -0.7, where a plain maximum would give 0.6.
    input->SetJoystickAxis(3, 0, 0.4f);
    input->SetJoystickAxis(5, 0, -0.7f);
    input->SetJoystickAxis(11, 0, 0.6f);
    input->SetJoystickAxis(2, 19, 0.25f);
    input->SetJoystickAxis(0, 7, 0.9f); // row 0 is rebuilt: a value stored there does not survive
    Frame(0.016f);
    EXPECT_EQ(input->GetJoystickAxis(0, 0), -0.7f);
    EXPECT_EQ(input->GetJoystickAxis(0, 19), 0.25f);
    EXPECT_EQ(input->GetJoystickAxis(0, 7), 0.0f);

    // An axis of one particular joystick reads only its row.
    InputAxis own("Third stick");
    own.type = kInputAxisJoystick;
    // Reads row 3 alone and so sees 0.4, although joystick 5 is pushed further in the same column.
    own.joyNum = 3;
    own.sensitivity = 1.0f;
    // With no dead zone and sensitivity 1 the stick's value passes through unchanged.
    own.dead = 0.0f;
    input->GetAxes().push_back(own);
    Frame(0.016f);
    EXPECT_FLOAT_EQ(input->GetAxis("Third stick"), 0.4f);
    // The any-joystick entry turns -0.7 into -0.51 / 0.81, about -0.63. The key entry of the same
    // name is at 0 and loses.
    EXPECT_FLOAT_EQ(input->GetAxis("Horizontal"), (0.7f - 0.19f) / (1.0f - 0.19f) * -1.0f);
}

TEST_F(InputManagerTest, JoystickTableBounds)
{
    struct Case
    {
        int row, column;
        bool inside;
    };
    // The table has 12 rows, the any-joystick row and 11 joysticks, by 20 columns. Column 20 of
    // row 0 must not spill into the start of row 1.
    for (const Case& c : {Case{0, 0, true}, Case{11, 19, true}, Case{12, 0, false}, Case{0, 20, false},
                          Case{-1, 0, false}, Case{0, -1, false}})
    {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        // Written and read back without a frame between: ProcessInput would rebuild row 0 and drop
        // the value stored there.
        input->SetJoystickAxis(c.row, c.column, 0.75f);
        EXPECT_EQ(input->GetJoystickAxis(c.row, c.column), c.inside ? 0.75f : 0.0f);
    }
}

TEST_F(InputManagerTest, GetAxisAnswersTheLargestMagnitude)
{
    // Keyboard 0.3 against joystick -0.2: the keyboard's.
    input->SetKeyState(kRight, true);
    // The dead zone run backwards: 0.2 x 0.81 + 0.19 = 0.352 is the stick position whose result is
    // 0.2.
    input->SetJoystickAxis(1, 0, -(0.2f * 0.81f + 0.19f));
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Axis(kHorizontalJoystick).value, -0.2f);
    EXPECT_FLOAT_EQ(input->GetAxis("Horizontal"), 0.3f);

    // Joystick 0.5 against keyboard -0.3: the joystick's.
    input->InputEndFrame();
    input->SetKeyState(kRight, false);
    // Set to 0 by hand, because from 0.3 the left key would spend the frame on the snap and never
    // reach the -0.3 expected below.
    Axis(kHorizontalKeys).value = 0.0f;
    input->SetKeyState(kLeft, true);
    input->SetJoystickAxis(1, 0, 0.595f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Axis(kHorizontalKeys).value, -0.3f);
    EXPECT_FLOAT_EQ(input->GetAxis("Horizontal"), 0.5f);

    // Equal magnitudes: the first in list order.
    Axis(kHorizontalKeys).value = -0.5f;
    // GetAxis only compares stored values and computes nothing itself, so it sees these at once. A
    // tie keeps the entry found first, index 0 ahead of 9.
    Axis(kHorizontalJoystick).value = 0.5f;
    EXPECT_EQ(input->GetAxis("Horizontal"), -0.5f);

    // Names are exact and case-sensitive; unknown names answer 0 without a message.
    EXPECT_EQ(input->GetAxis("horizontal"), 0.0f);
    EXPECT_EQ(input->GetAxis("Horizontal "), 0.0f);
    EXPECT_EQ(input->GetAxis("No such axis"), 0.0f);
    EXPECT_EQ(input->GetAxis(static_cast<const char*>(nullptr)), 0.0f);
    EXPECT_TRUE(reports.empty());
}

TEST_F(InputManagerTest, MouseAxesFollowTheFrameMovement)
{
    input->SetMousePosition(120.0f, 45.0f);
    // Each movement is multiplied by the sensitivity of 0.1: 10 gives 1.0, -4 gives -0.4 and 2
    // gives 0.2. The frame's length plays no part.
    input->SetMouseDelta(10.0f, -4.0f, 2.0f);
    input->ProcessInput(0.016f);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse Y"), -0.4f);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse ScrollWheel"), 0.2f);
    input->SetInputString("ab");
    // The movement and the typed text belong to one frame and are cleared here; the mouse position
    // is a state and stays.
    input->InputEndFrame();
    EXPECT_EQ(input->GetMouseDelta(0), 0.0f);
    EXPECT_EQ(input->GetMouseDelta(2), 0.0f);
    EXPECT_EQ(input->GetInputString(), "");
    EXPECT_EQ(input->GetMousePositionX(), 120.0f);
    // A mouse axis is set anew from the movement in each step. Its gravity is 0, so nothing else
    // would bring it back from 1.
    Frame(0.016f);
    EXPECT_EQ(input->GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputManagerTest, ResetsClearWhatTheyOwn)
{
    input->SetKeyState(kRight, true);
    input->SetJoystickAxis(4, 2, 0.5f);
    input->SetMouseDelta(1.0f, 2.0f, 3.0f);
    input->SetMousePosition(5.0f, 6.0f);
    input->SetCompositionString("ka");
    Frame(0.1f);
    // Without a moved axis the zeros checked after the reset would prove nothing.
    ASSERT_NE(Axis(kHorizontalKeys).value, 0.0f);

    // Clears the axis values, keys, sticks and movement but keeps the mouse position and the
    // composition string. A key that is still held reads as released until SetKeyState reports it
    // again.
    input->CheckConsistency(); // = ResetInputAxes
    for (const InputAxis& axis : input->GetAxes())
        EXPECT_EQ(axis.value, 0.0f);
    EXPECT_FALSE(input->GetKey(kRight));
    EXPECT_FALSE(input->GetKeyDown(kRight));
    EXPECT_EQ(input->GetJoystickAxis(4, 2), 0.0f);
    EXPECT_EQ(input->GetMouseDelta(1), 0.0f);
    EXPECT_EQ(input->GetMousePositionY(), 6.0f);
    EXPECT_EQ(input->GetCompositionString(), "ka");

    input->GetAxes().push_back(InputAxis("Extra"));
    input->GetAxes()[0].sensitivity = 9.0f;
    // Goes further than the axis reset: the list returns to the 15 defaults, which drops "Extra"
    // and the changed sensitivity, and the composition string is emptied.
    input->Reset();
    EXPECT_EQ(input->GetAxes().size(), 15u);
    EXPECT_EQ(input->GetAxes()[0].sensitivity, 3.0f);
    EXPECT_EQ(input->GetCompositionString(), "");
}

TEST_F(InputManagerTest, AxesUseTheTimeManagersActiveDelta)
{
    // Without a time manager the step has no time to spend.
    input->SetKeyState(kRight, true);
    // Without an argument the step takes its delta from the time manager. With none in the slot
    // the delta is 0, so even a held key moves nothing.
    input->ProcessInput();
    EXPECT_EQ(Axis(kHorizontalKeys).value, 0.0f);

    TimeManager* time = MakeManager<TimeManager>();
    SetManagerInTable(kTimeManagerSlot, time);
    // The delta is scaled time, so a slower time scale also slows the ramps of the key axes.
    time->SetTimeScale(0.5f);
    const float expected[] = {0.02f, 0.01f, 0.025f};
    float value = 0.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        clock.Advance(0.05);
        time->UpdateFrameTime(); // 0 (first frame keeps the reset's 0.02), 0.02 x 0.5, then 0.05 x 0.5
        EXPECT_NEAR(time->GetDeltaTime(), expected[frame], 1e-6f);
        input->ProcessInput();
        // The axis gains sensitivity 3 times each delta: 0.06, then 0.09, then 0.165.
        value += 3.0f * time->GetDeltaTime();
        EXPECT_NEAR(Axis(kHorizontalKeys).value, value, 1e-6f);
        input->InputEndFrame();
    }
}

TEST_F(InputManagerTest, PlayerLoopFrames)
{
    // The player loop's order on a manual clock at 50 frames per second: shell input, frame time, input
    // step, fixed loop, scripts, end of frame.
    TimeManager* time = MakeManager<TimeManager>();
    SetManagerInTable(kTimeManagerSlot, time);
    // Inside this body the struct's name hides the fixture's Frame method, so the steps of a frame
    // are called one by one.
    struct Frame
    {
        bool jumpHeld;
        bool jumpDown; // what a script sees in this frame
        int fixedSteps;
    };
    // Time advances 0.02 s a frame, the length of one fixed step. Jump is held in frames 1 and 2
    // but is down only in 1; the release in 3 lets frame 4 count as a new press.
    const Frame frames[] = {
        {false, false, 1}, // start-up frame: no time, the first fixed step after a reset
        {true, true, 1},   // 0.02 s: one fixed step
        {true, false, 1},  {false, false, 1}, {true, true, 1},
    };
    for (size_t i = 0; i < std::size(frames); ++i)
    {
        SCOPED_TRACE(i);
        clock.Advance(0.02);
        input->SetKeyState(kSpace, frames[i].jumpHeld);
        time->UpdateFrameTime();
        // Runs after UpdateFrameTime, whose delta it uses, and before the fixed loop, so fixed
        // steps and scripts see the same axis values.
        input->ProcessInput();
        int steps = 0;
        // AdvanceFixedStep grants one due step per call and answers false once the frame's time is
        // used up.
        while (time->AdvanceFixedStep())
            ++steps;
        EXPECT_EQ(steps, frames[i].fixedSteps);
        EXPECT_EQ(input->GetKeyDown(kSpace), frames[i].jumpDown);
        EXPECT_EQ(input->GetAxis("Jump"), frames[i].jumpHeld && i > 0 ? 1.0f : 0.0f);
        // Comes last, since it clears the down bit that the scripts of this frame still have to
        // see.
        input->InputEndFrame();
    }
    EXPECT_EQ(time->GetFrameCount(), 5);
}

// --- Serialized form -----------------------------------------------------------------------------------------

// Reads a length-prefixed string at offset and moves the offset past it and its alignment.
std::string StringAt(const SerializationBuffer& bytes, size_t& offset)
{
    // The length is taken as it stands and not compared with the buffer, so use this only on bytes
    // that a manager has just written.
    const int32_t length = IntAt(bytes, offset);
    std::string text(reinterpret_cast<const char*>(bytes.data() + offset + 4), static_cast<size_t>(length));
    // Rounds up to a multiple of 4: "Horizontal" at offset 4 ends at 4 + 4 + 10 = 18, so the next
    // field starts at 20. An empty string takes just the 4 bytes of its length.
    offset = (offset + 4 + static_cast<size_t>(length) + 3) & ~size_t(3);
    return text;
}

TEST_F(InputManagerTest, AxesAreWrittenWithButtonsByName)
{
    const SerializationBuffer bytes = WriteObjectBytes(*input);
    EXPECT_EQ(IntAt(bytes, 0), 15);
    size_t offset = 4;
    EXPECT_EQ(StringAt(bytes, offset), "Horizontal");
    EXPECT_EQ(StringAt(bytes, offset), "");
    EXPECT_EQ(StringAt(bytes, offset), "");
    EXPECT_EQ(StringAt(bytes, offset), "left");  // negative first
    EXPECT_EQ(StringAt(bytes, offset), "right"); // then positive
    EXPECT_EQ(StringAt(bytes, offset), "a");
    EXPECT_EQ(StringAt(bytes, offset), "d");
    EXPECT_EQ(FloatAt(bytes, offset), 3.0f); // gravity
    EXPECT_EQ(FloatAt(bytes, offset + 4), 0.001f);
    EXPECT_EQ(FloatAt(bytes, offset + 8), 3.0f);
    EXPECT_EQ(bytes[offset + 12], 1); // snap
    EXPECT_EQ(bytes[offset + 13], 0); // invert, then padding to 4
    EXPECT_EQ(bytes[offset + 14], 0);
    EXPECT_EQ(bytes[offset + 15], 0);
    EXPECT_EQ(IntAt(bytes, offset + 16), 0); // type
    EXPECT_EQ(IntAt(bytes, offset + 20), 0); // axis
    EXPECT_EQ(IntAt(bytes, offset + 24), 0); // joyNum
    // Three floats (12), two booleans with their padding (4) and three integers (12) make 28
    // bytes. "Vertical" is found below only if this sum is right.
    offset += 28;
    EXPECT_EQ(StringAt(bytes, offset), "Vertical");

    // Round trip: the read manager writes the same bytes.
    InputManager* copy = ProduceManager<InputManager>();
    // Emptied first, so the 15 axes found afterwards can only come from the bytes and not from the
    // defaults.
    copy->GetAxes().clear();
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_EQ(copy->GetAxes().size(), 15u);
    EXPECT_EQ(copy->GetAxes()[10].invert, true);
    // The file holds the text "joystick button 0"; reading turns it back into the key code.
    EXPECT_EQ(copy->GetAxes()[11].positiveButton, JoystickButtonKey(0, 0));
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
}

TEST_F(InputManagerTest, ReadingResizesAndUnknownNamesReadAsNoKey)
{
    input->GetAxes().clear();
    InputAxis axis("Custom");
    axis.descriptiveName = "Go";
    axis.positiveButton = StringToKey("mouse 0");
    axis.negativeButton = 65; // a code without a name is written as ""
    axis.type = kInputAxisMouseMovement;
    axis.axis = 2;
    axis.joyNum = 4;
    axis.gravity = 7.5f;
    axis.invert = true;
    input->GetAxes().push_back(axis);
    SerializationBuffer bytes = WriteObjectBytes(*input);

    // Reading replaces the list rather than adding to it: the defaults give way to the single
    // stored axis.
    InputManager* copy = ProduceManager<InputManager>(); // made with the 15 defaults
    ReadObjectFromVector(*copy, bytes, 0);
    ASSERT_EQ(copy->GetAxes().size(), 1u);
    const InputAxis& read = copy->GetAxes()[0];
    EXPECT_EQ(read.m_Name, "Custom");
    EXPECT_EQ(read.descriptiveName, "Go");
    EXPECT_EQ(read.positiveButton, kFirstMouseButtonKey);
    EXPECT_EQ(read.negativeButton, 0);
    EXPECT_EQ(read.type, kInputAxisMouseMovement);
    EXPECT_EQ(read.axis, 2);
    EXPECT_EQ(read.joyNum, 4);
    EXPECT_EQ(read.gravity, 7.5f);
    EXPECT_TRUE(read.invert);

    // A name that differs only in case is not a key.
    const std::string text(bytes.begin(), bytes.end());
    // The search runs over the whole buffer, zero bytes included, so the position found is also
    // the index into bytes.
    const size_t at = text.find("mouse 0");
    ASSERT_NE(at, std::string::npos);
    // Swapping one letter keeps the length, so the length prefix and the fields behind it stay
    // valid.
    bytes[at] = 'M';
    ReadObjectFromVector(*copy, bytes, 0);
    EXPECT_EQ(copy->GetAxes()[0].positiveButton, 0);
}

TEST_F(InputManagerTest, SmallestStoredAxisAndDamagedCounts)
{
    input->GetAxes().assign(1, InputAxis());
    // The 56 bytes are seven empty strings of 4 bytes each (three names, four buttons) and the 28
    // bytes of numbers and flags.
    const SerializationBuffer one = WriteObjectBytes(*input);
    EXPECT_EQ(one.size(), 4u + 56u); // the count, then the smallest axis

    // A count that the remaining bytes cannot hold leaves the list empty instead of growing it.
    for (int32_t count : {2, 1000000, -1})
    {
        SCOPED_TRACE(count);
        SerializationBuffer damaged = one;
        // The count is the first 4 bytes. A count of 2 needs at least 112 bytes where 56 are left,
        // so even the one complete axis is not kept.
        std::memcpy(damaged.data(), &count, 4);
        // Starts with the 15 defaults, so an empty list shows that the read itself cleared it.
        InputManager* copy = ProduceManager<InputManager>();
        ReadObjectFromVector(*copy, damaged, 0);
        EXPECT_TRUE(copy->GetAxes().empty());
    }
}

TEST_F(InputManagerTest, TypeTreeOfTheAxes)
{
    TypeTree tree;
    GenerateTypeTree(*input, tree, 0);
    EXPECT_EQ(tree.m_Type, "InputManager");
    // The axes are all that is stored: key states, sticks, the mouse and the text fields are not
    // part of the serialized form.
    ASSERT_EQ(tree.m_Children.size(), 1u);
    const TypeTree* axes = FindTypeTreeNodeByPath(tree, "m_Axes");
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(axes->m_Type, "vector");
    EXPECT_EQ(axes->m_MetaFlag & 0x800, 0x800);
    const TypeTree* array = FindTypeTreeNodeByPath(tree, "m_Axes.Array");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->m_Type, "Array");
    const TypeTree* data = FindTypeTreeNodeByPath(tree, "m_Axes.Array.data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Type, "InputAxis");
    EXPECT_EQ(data->m_Version, 3);

    struct Field
    {
        const char* name;
        const char* type;
    };
    // The order is that of the written bytes, negative buttons before positive. Buttons are codes
    // in memory but strings here, and the current value of an axis has no field.
    const Field fields[] = {
        {"m_Name", "string"},
        {"descriptiveName", "string"},
        {"descriptiveNegativeName", "string"},
        {"negativeButton", "string"},
        {"positiveButton", "string"},
        {"altNegativeButton", "string"},
        {"altPositiveButton", "string"},
        {"gravity", "float"},
        {"dead", "float"},
        {"sensitivity", "float"},
        {"snap", "bool"},
        {"invert", "bool"},
        {"type", "int"},
        {"axis", "int"},
        {"joyNum", "int"},
    };
    ASSERT_EQ(data->m_Children.size(), std::size(fields));
    for (size_t i = 0; i < std::size(fields); ++i)
    {
        SCOPED_TRACE(fields[i].name);
        const TypeTree& node = *data->m_Children[i];
        EXPECT_EQ(node.m_Name, fields[i].name);
        EXPECT_EQ(node.m_Type, fields[i].type);
        EXPECT_EQ(node.m_MetaFlag & 0x800, 0x800);
    }
    // Alignment after the two booleans (on the last of them), none between them.
    EXPECT_NE(data->m_Children[11]->m_MetaFlag & 0x4000, 0);
    // Index 10 is snap and 11 is invert. An alignment after snap as well would put invert 4 bytes
    // on and shift every field behind it.
    EXPECT_EQ(data->m_Children[10]->m_MetaFlag & 0x4000, 0);
}

TEST_F(InputManagerTest, RegistersAsClassThirteenWithItsKeyTables)
{
    const ClassInfo* info = Object::FindClassInfo(13);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "InputManager");
    EXPECT_EQ(Object::GetParentClassID(13), 6);
    EXPECT_FALSE(info->isAbstract);
    EXPECT_STREQ(input->GetName(), "InputManager");
    const ClassRegistrationEntry* entry = GetClassRegistrationEntry(13);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->initialize, nullptr);
    ASSERT_NE(entry->cleanup, nullptr);
    // The pair runs in this order so that the key tables exist again afterwards; the lookup of
    // "joystick 11 button 19" fails if initialize does not rebuild them.
    entry->cleanup();
    entry->initialize();
    EXPECT_EQ(StringToKey("joystick 11 button 19"), 569);
    EXPECT_EQ(GetInputManagerIfExists(), input);
    EXPECT_EQ(&GetInputManager(), input);
}

TEST_F(InputManagerTest, QuitAndTextFlags)
{
    EXPECT_FALSE(input->ShouldQuit());
    input->SetShouldQuit(true);
    EXPECT_TRUE(input->ShouldQuit());
    input->SetTextFieldInput(true);
    input->SetIMECompositionMode(2);
    input->SetCompositionCursorPos(3.0f, 4.0f);
    EXPECT_TRUE(input->GetTextFieldInput());
    EXPECT_EQ(input->GetIMECompositionMode(), 2);
    EXPECT_EQ(input->GetCompositionCursorY(), 4.0f);
    // The quit request has to survive this call, or a reset that follows it before the player loop
    // looks would lose it.
    input->ResetInputAxes(); // none of these belong to the axis reset
    EXPECT_TRUE(input->ShouldQuit());
    EXPECT_TRUE(input->GetTextFieldInput());
}
} // namespace
