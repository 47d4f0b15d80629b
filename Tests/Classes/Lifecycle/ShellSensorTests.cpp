// Motion sensors and game controllers over headless shell frames with scripted input, the controller and the
// real engine in this process: tilt reaches the engine's acceleration from the sensors' worker thread in the
// content orientation's frame, and scripted pads reach the input manager once per frame.

#include "Classes/EngineEntrySurface.h"
#include "Classes/LocationService.h"
#include "Classes/MotionSensors.h"
#include "Classes/ShellRegistration.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Shell/GameController.h"
#include "Platform/Shell/LocationManager.h"
#include "Platform/Shell/MotionManager.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>

namespace
{
// Called first in each test, before its controller is made, so that the controller finds a started
// process and the pad lookup already done.
void StartSensorShell(const ShellTestBundle& bundle)
{
    StartShellProcess(bundle);
    // ShellPrepare's step.
    GameControllerLookup();
}

// A controller whose first activation can change the player settings before the sensors start.
class SensorController : public ZorvaAppController
{
  public:
    // The hook runs before the base class's activation because that activation starts the sensors.
    // A setting changed after it would come too late for the choice whether the accelerometer
    // runs.
    void DidBecomeActive(shell::Application& application) override
    {
        // appReady is still unset on the first activation. Once it is set, later activations skip
        // the hook. The test for an empty function is needed because calling an empty
        // std::function throws, and only the frequency test sets one.
        if (!GetShellFlags().appReady && beforeStart)
            beforeStart();
        ZorvaAppController::DidBecomeActive(application);
    }
    // Set it before RunFrames; left empty, the controller activates like the plain one.
    std::function<void()> beforeStart;
};

// Script entries have the form "tick:command", separated by semicolons, and the probe gets the
// same tick numbers. A tilt scripted for tick 3 can already be read in the probe of tick 3, but
// pad input shows in the input manager only one tick later.
void RunFrames(ZorvaAppController& controller, long long frames, const char* script,
               const std::function<void(long long)>& probe)
{
    RunHeadlessFrames(controller, "320x240", frames, script, probe);
}

// Reads the engine's acceleration only after the worker thread has handed over what it holds;
// without the wait a probe could still see the previous sample. The queue is null when the sensors
// are stopped, and then the value is read as it stands.
std::array<float, 3> CurrentAcceleration()
{
    // The samples still on the sensors' queue first.
    if (shell::OperationQueue* queue = GetSensorsOperationQueue())
        queue->WaitUntilAllOperationsAreFinished();
    std::array<float, 3> value{};
    GetAcceleration(value[0], value[1], value[2]);
    return value;
}

// Both tilts are the same device vector (1, 0, 0), so only the orientation can make the results
// differ. Orientation 3 maps (x, y) to (-y, x), which gives (0, 1, 0); orientation 2 maps it to
// (-x, -y), which gives (-1, 0, 0). A negative zero from the negation still compares equal to
// 0.0f.
TEST(ShellSensorTest, TiltIsQueuedInTheContentOrientationsFrame)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartSensorShell(bundle);
    // Held by pointer so that the test can destroy the controller midway and look at the sensors
    // afterwards.
    auto owner = std::make_unique<SensorController>();
    SensorController& controller = *owner;
    std::map<long long, std::array<float, 3>> seen;
    std::map<long long, int> orientation;
    RunFrames(controller, 8, "3:tilt 1 0 0;5:tilt 1 0 0",
              [&](long long tick)
              {
                  // The content turns before each tilt.
                  if (tick == 2)
                      controller.orientZorva(3);
                  // One tick ahead of the tilt: by the time the probe of tick 5 runs, that tick's
                  // sample may already have been turned with the orientation in force.
                  if (tick == 4)
                      controller.orientZorva(2);
                  if (tick == 3 || tick == 5)
                  {
                      // Read inside the tick, since the next tilt replaces the value.
                      seen[tick] = CurrentAcceleration();
                      orientation[tick] = ShellContentOrientation();
                  }
              });
    EXPECT_EQ(orientation[3], 3);
    EXPECT_EQ(seen[3], (std::array<float, 3>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(orientation[5], 2);
    EXPECT_EQ(seen[5], (std::array<float, 3>{-1.0f, 0.0f, 0.0f}));
    // The controller's end stops the sensors.
    EXPECT_NE(GetSensorsMotionManager(), nullptr);
    // The reference `controller` dangles from here on; the checks below use only the global
    // accessors.
    owner.reset();
    EXPECT_EQ(GetSensorsMotionManager(), nullptr);
    EXPECT_EQ(GetSensorsOperationQueue(), nullptr);
}

// The sensors still start and the motion manager exists, but the accelerometer stays off, so the
// scripted tilt leaves no trace in the engine.
TEST(ShellSensorTest, AnAccelerometerFrequencyOfZeroQueuesNothing)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartSensorShell(bundle);
    SensorController controller;
    // Goes through the hook because the frequency has to be zero by the time the first activation
    // starts the sensors.
    controller.beforeStart = [] { GetPlayerSettings()->accelerometerFrequency = 0; };
    bool accelerometerOn = true;
    // This and the flag above begin with the opposite of what is expected, so the test fails if
    // the probe never reaches tick 3.
    std::array<float, 3> seen{1.0f, 1.0f, 1.0f};
    RunFrames(controller, 5, "2:tilt 0.5 0.25 -1",
              [&](long long tick)
              {
                  if (tick == 3)
                  {
                      accelerometerOn = GetSensorsMotionManager()->IsAccelerometerActive();
                      seen = CurrentAcceleration();
                  }
              });
    EXPECT_FALSE(accelerometerOn);
    // Had the sample been queued, this would hold the tilt's values and not zeros.
    EXPECT_EQ(seen, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

// Reads pads the way game code does, by key name and joystick number through the input manager, so
// the checks cover the whole road from the pad and not just the pad's own state. Joysticks count
// from 1, while the script's pads count from 0.
struct PadProbe
{
    bool Key(const char* name) const { return GetInputManager().GetKey(StringToKey(name)); }
    float Axis(int joystick, int axis) const { return GetInputManager().GetJoystickAxis(joystick, axis); }
};

TEST(ShellSensorTest, PadsReachTheInputManagerOncePerFrame)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartSensorShell(bundle);
    // The script addresses pads by index, so the list has to be empty before its first pad
    // connects as pad 0.
    shell::DisconnectAllGameControllers();
    SensorController controller;
    const PadProbe pad;
    std::map<long long, bool> pauseDown;
    bool bothNames = false;
    bool releasedUnderBothNames = false;
    float extendedAxes[4] = {};
    bool triggers = false;
    float standardAxes[4] = {};
    bool standardSkips = false;
    bool standardButtons = false;
    // Pad 0 (joystick 1) is extended, pad 1 (joystick 2) standard. One pause press at tick 5, two at tick 8.
    const char* script = "3:pad extended;3:pad-button 0 a 1;3:pad-axis 0 lx 0.5;3:pad-axis 0 ly 0.25;"
                         "3:pad-axis 0 rx -0.75;3:pad-axis 0 ry 1;3:pad-button 0 l2 1;3:pad-button 0 r2 1;"
                         "5:pad-pause 0;6:pad-button 0 a 0;8:pad-pause 0;8:pad-pause 0;"
                         "10:pad standard;10:pad-button 1 up 1;10:pad-button 1 left 1;10:pad-button 1 l2 1;"
                         "10:pad-button 1 r2 1;10:pad-axis 1 rx 0.5;10:pad-axis 1 ry 0.5;10:pad-button 1 x 1";
    RunFrames(controller, 12, script,
              [&](long long tick)
              {
                  // The pad connects at tick 3, so its input can be read from tick 4 on.
                  if (tick >= 4)
                      pauseDown[tick] = pad.Key("joystick 1 button 0");
                  if (tick == 4)
                  {
                      // A pad's button is written under two names: the one with the joystick's
                      // number and the common one without it. The script's "a" is button 14.
                      bothNames = pad.Key("joystick 1 button 14") && pad.Key("joystick button 14");
                      for (int axis = 0; axis < 4; ++axis)
                          extendedAxes[axis] = pad.Axis(1, axis);
                      triggers = pad.Key("joystick 1 button 10") && pad.Key("joystick 1 button 11");
                  }
                  // "a" is released at tick 6. Both names have to clear, or the common one would
                  // stay down after its pad let go.
                  if (tick == 7)
                      releasedUnderBothNames = !pad.Key("joystick 1 button 14") && !pad.Key("joystick button 14");
                  // Written one tick before the standard pad connects. The script then moves that
                  // pad's rx and ry to 0.5, so 0.125 still standing at tick 11 shows that nobody
                  // wrote axes 2 and 3.
                  if (tick == 9)
                  {
                      // Values the standard pad must leave alone.
                      GetInputManager().SetJoystickAxis(2, 2, 0.125f);
                      GetInputManager().SetJoystickAxis(2, 3, 0.125f);
                      GetInputManager().SetKeyState(StringToKey("joystick 2 button 10"), true);
                      GetInputManager().SetKeyState(StringToKey("joystick 2 button 11"), true);
                  }
                  if (tick == 11)
                  {
                      for (int axis = 0; axis < 4; ++axis)
                          standardAxes[axis] = pad.Axis(2, axis);
                      standardSkips = pad.Key("joystick 2 button 10") && pad.Key("joystick 2 button 11");
                      // The script presses up, left and x on this pad, which puts buttons 4, 7 and
                      // 15 down. Button 5 belongs to none of the presses and has to stay up.
                      standardButtons = pad.Key("joystick 2 button 4") && pad.Key("joystick 2 button 7") &&
                                        pad.Key("joystick 2 button 15") && !pad.Key("joystick 2 button 5");
                  }
              });
    // Leaves no pad behind for whichever test runs next in this process.
    shell::DisconnectAllGameControllers();
    EXPECT_TRUE(bothNames);
    EXPECT_TRUE(releasedUnderBothNames);
    // Sticks: x as is, y negated.
    EXPECT_EQ(extendedAxes[0], 0.5f);
    EXPECT_EQ(extendedAxes[1], -0.25f);
    EXPECT_EQ(extendedAxes[2], -0.75f);
    EXPECT_EQ(extendedAxes[3], -1.0f);
    EXPECT_TRUE(triggers);
    // One press: button 0 down for exactly the next frame; two presses between frames cancel out.
    EXPECT_FALSE(pauseDown[5]);
    // The press of tick 5 shows at tick 6 and is gone by tick 7 without any release in the script.
    EXPECT_TRUE(pauseDown[6]);
    EXPECT_FALSE(pauseDown[7]);
    EXPECT_FALSE(pauseDown[9]);
    // Checked one frame later too, so the pair pressed at tick 8 is really cancelled and not just
    // late.
    EXPECT_FALSE(pauseDown[10]);
    // The standard pad: the d-pad as axes 0 and 1 (y negated), never axes 2 and 3 nor buttons 10 and 11.
    EXPECT_EQ(standardAxes[0], -1.0f);
    // Up on the d-pad counts as +1 and is negated like a stick's y, so it gives -1; left gives -1
    // on axis 0 as it is.
    EXPECT_EQ(standardAxes[1], -1.0f);
    EXPECT_EQ(standardAxes[2], 0.125f);
    EXPECT_EQ(standardAxes[3], 0.125f);
    EXPECT_TRUE(standardSkips);
    EXPECT_TRUE(standardButtons);
}

TEST(ShellSensorTest, AScriptedLocationUpdateRunsTheServiceWithoutACalibrationScreen)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartSensorShell(bundle);
    SensorController controller;
    int statusBefore = -1;
    RunFrames(controller, 5, "2:location 46.5 7.25 1200 5 8;2:heading 10 12 1 2 3",
              [&](long long tick)
              {
                  // The service has to be started before the scripted updates of tick 2 arrive.
                  if (tick == 1)
                  {
                      LocationServiceStart();
                      // Starting alone does not make the status running; the first update does.
                      statusBefore = GetLocationServiceState().locationStatus;
                  }
              });
    // Stopping leaves the statuses and the last readings in place, so the state can still be
    // checked below.
    LocationServiceStop();
    const LocationServiceState& state = GetLocationServiceState();
    EXPECT_EQ(statusBefore, kLocationServiceStopped);
    EXPECT_EQ(state.locationStatus, kLocationServiceRunning);
    // The scripted numbers have exact float forms, so they can be compared with == after narrowing
    // from double.
    EXPECT_EQ(state.location.latitude, 46.5f);
    EXPECT_EQ(state.location.longitude, 7.25f);
    EXPECT_EQ(state.location.altitude, 1200.0f);
    EXPECT_EQ(state.location.horizontalAccuracy, 5.0f);
    EXPECT_EQ(state.location.verticalAccuracy, 8.0f);
    // The script gives no time, so only a lower bound can be checked.
    EXPECT_GT(state.location.timestamp, 1.0e9);
    EXPECT_EQ(state.headingStatus, kLocationServiceRunning);
    EXPECT_EQ(shell::LocationManager::GetCalibrationScreenCount(), 0);
}
} // namespace
