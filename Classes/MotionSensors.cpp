/*
 * Passes gyroscope, device-motion, accelerometer and game-controller input to the shell, with
 * motion data turned into the content orientation's frame. SensorsUpdate and GameControllersUpdate
 * poll their sources, while accelerometer samples are pushed to OnAccelerometerData on the
 * operation queue's thread. That thread takes the orientation from an atomic copy, which
 * SensorsStart and SensorsUpdate refresh. GameControllerLookup has to find the controller class
 * before GameControllersUpdate does anything. The managers, the queue and the pause flags live in
 * one shared SensorState.
 */
#include "Classes/MotionSensors.h"

#include "Classes/EngineEntrySurface.h"
#include "Classes/ShellRegistration.h"
#include "Classes/Zorva/ShellTouchEntry.h"
#include "Platform/Shell/GameController.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
struct SensorState
{
    std::unique_ptr<shell::MotionManager> motionManager;
    std::unique_ptr<shell::OperationQueue> operationQueue;
    // Interval of the gyroscope and device-motion updates; nothing changes it.
    float updateInterval = 0.0f;
    // Null both before the lookup and after one that found nothing usable; controllerLookupDone
    // tells the two apart.
    const shell::GameControllerClass* controllerClass = nullptr;
    bool controllerLookupDone = false;
    // Pause presses waiting to be reported, indexed by place in the controller list; the pause
    // handler writes them and GameControllersUpdate clears them.
    bool pauseFlags[4] = {false, false, false, false};
};

SensorState& Sensors()
{
    static SensorState state;
    return state;
}

// The content orientation as the main thread last saw it (at the start and at every frame's input step):
// the operation queue's thread must not read the main view, which the main thread turns.
std::atomic<int> g_SampleOrientation{1};

void PublishContentOrientation()
{
    // Relaxed order is enough because the number stands alone: no other data is handed over with
    // it.
    g_SampleOrientation.store(ShellContentOrientation(), std::memory_order_relaxed);
}

void RemapVector(float& x, float& y, float& z)
{
    // Asks the shell for the orientation directly, so this belongs on the main thread;
    // OnAccelerometerData uses the published copy instead.
    RemapToContentOrientation(ShellContentOrientation(), x, y, z);
}

// The attitude in the content orientation's frame: the device's rotation followed by the turn of the
// content about the screen's normal (z), a quarter turn per orientation step as the remap turns vectors.
void RemapAttitude(float& x, float& y, float& z, float& w)
{
    float angle = 0.0f; // radians about z
    switch (ShellContentOrientation())
    {
    case 2:
        angle = 3.14159265f;
        break;
    case 3:
        angle = 1.57079633f;
        break;
    case 4:
        angle = -1.57079633f;
        break;
    default:
        // No turn: r would be the identity (0, 0, 0, 1), so the attitude stays as it is.
        return;
    }
    // A quaternion holds the sine and cosine of half the angle. In orientation 3 both are about
    // 0.7071, so the identity attitude (0, 0, 0, 1) becomes (0, 0, 0.7071, 0.7071).
    const float rz = std::sin(angle * 0.5f);
    const float rw = std::cos(angle * 0.5f);
    // q' = r * q with r = (0, 0, rz, rw).
    const float nx = rw * x - rz * y;
    const float ny = rw * y + rz * x;
    const float nz = rw * z + rz * w;
    const float nw = rw * w - rz * z;
    // Written back only now, since each of the four products above needs the old components.
    x = nx;
    y = ny;
    z = nz;
    w = nw;
}

void ToFloats(const shell::MotionVector& v, float out[3])
{
    out[0] = static_cast<float>(v.x);
    out[1] = static_cast<float>(v.y);
    out[2] = static_cast<float>(v.z);
    RemapVector(out[0], out[1], out[2]);
}

void InstallPauseHandler(shell::GameController& controller)
{
    controller.SetPauseHandler(
        [](shell::GameController& pressed)
        {
            // The index is looked up at the moment of the press, not stored in the handler,
            // because a controller's place in the list can change. Controllers beyond the fourth
            // have no flag.
            SensorState& state = Sensors();
            if (state.controllerClass == nullptr)
                return;
            const std::vector<std::shared_ptr<shell::GameController>> list = state.controllerClass->controllers();
            for (size_t i = 0; i < list.size() && i < 4; ++i)
                if (list[i].get() == &pressed)
                    state.pauseFlags[i] = !state.pauseFlags[i];
        });
}
} // namespace

void RemapToContentOrientation(int orientation, float& x, float& y, float& z)
{
    // Copies are needed because x is overwritten before y is computed from it. For (1, 2) the
    // results are (-1, -2) in orientation 2, (-2, 1) in 3 and (2, -1) in 4; z is the axis of the
    // turn and does not change.
    const float inX = x;
    const float inY = y;
    switch (orientation)
    {
    case 2:
        x = -inX;
        y = -inY;
        break;
    case 3:
        x = -inY;
        y = inX;
        break;
    case 4:
        x = inY;
        y = -inX;
        break;
    default:
        break;
    }
    (void)z;
}

void SensorsStart()
{
    SensorState& state = Sensors();
    // Published before the accelerometer starts, so that the first sample already finds the
    // current orientation.
    PublishContentOrientation();
    if (state.operationQueue == nullptr)
        state.operationQueue = std::make_unique<shell::OperationQueue>();
    // Accelerometer updates are requested only for a new manager, so a repeated call does not
    // register the callback again. The gyroscope part runs on each call and so picks up a switch
    // turned on since the last one.
    bool createdNow = false;
    if (state.motionManager == nullptr)
    {
        state.motionManager = std::make_unique<shell::MotionManager>();
        createdNow = true;
    }
    shell::MotionManager& manager = *state.motionManager;
    if (GetGyroscopeUseSwitch())
    {
        if (manager.IsGyroAvailable())
        {
            manager.StartGyroUpdates();
            manager.SetGyroUpdateInterval(state.updateInterval);
        }
        if (manager.IsDeviceMotionAvailable())
        {
            manager.SetDeviceMotionUpdateInterval(state.updateInterval);
            manager.StartDeviceMotionUpdates();
        }
    }
    if (createdNow && manager.IsAccelerometerAvailable())
    {
        const int frequency = ShellAccelerometerFrequency();
        // Below 1 the accelerometer stays off, which also keeps zero out of the division; a
        // frequency of 50 gives an interval of 0.02 seconds.
        if (frequency >= 1)
        {
            manager.StartAccelerometerUpdates(*state.operationQueue, &OnAccelerometerData);
            manager.SetAccelerometerUpdateInterval(1.0f / static_cast<float>(frequency));
        }
    }
}

void SensorsStop()
{
    SensorState& state = Sensors();
    if (state.motionManager != nullptr)
    {
        state.motionManager->StopAccelerometerUpdates();
        state.motionManager->StopGyroUpdates();
        state.motionManager->StopDeviceMotionUpdates();
    }
    // The manager goes before the queue because it was handed a reference to it. Samples that
    // still run afterwards touch only the atomic orientation and the shell's queue, not the
    // manager.
    state.motionManager.reset();
    // The queue's end runs the samples still queued, then joins its thread.
    state.operationQueue.reset();
}

void SensorsUpdate()
{
    PublishContentOrientation();
    const shell::MotionManager* manager = Sensors().motionManager.get();
    // These defaults are passed on when there is no manager, so after SensorsStop the shell
    // receives them in place of the last readings.
    shell::MotionVector gyroRate;
    shell::DeviceMotion motion;
    if (manager != nullptr)
    {
        manager->GetGyroRotationRate(gyroRate);
        manager->GetDeviceMotion(motion);
    }
    float rotationRate[3];
    float unbiasedRate[3];
    float userAcceleration[3];
    float gravity[3];
    ToFloats(gyroRate, rotationRate);
    ToFloats(motion.rotationRate, unbiasedRate);
    ToFloats(motion.userAcceleration, userAcceleration);
    ToFloats(motion.gravity, gravity);
    float attitude[4] = {static_cast<float>(motion.attitude.x), static_cast<float>(motion.attitude.y),
                         static_cast<float>(motion.attitude.z), static_cast<float>(motion.attitude.w)};
    // The attitude is a rotation rather than a vector, so it is multiplied by the turn instead of
    // going through ToFloats.
    RemapAttitude(attitude[0], attitude[1], attitude[2], attitude[3]);
    ShellSetGyroRotationRate(rotationRate[0], rotationRate[1], rotationRate[2]);
    ShellSetRotationRateUnbiased(unbiasedRate[0], unbiasedRate[1], unbiasedRate[2]);
    ShellSetUserAcceleration(userAcceleration[0], userAcceleration[1], userAcceleration[2]);
    ShellSetGravity(gravity[0], gravity[1], gravity[2]);
    ShellSetAttitude(attitude[0], attitude[1], attitude[2], attitude[3]);
}

void OnAccelerometerData(const shell::AccelerometerData* data)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    double timestamp = 0.0;
    // Null data still queues a sample, with zero acceleration and timestamp 0.
    if (data != nullptr)
    {
        x = static_cast<float>(data->acceleration.x);
        y = static_cast<float>(data->acceleration.y);
        z = static_cast<float>(data->acceleration.z);
        timestamp = data->timestamp;
    }
    RemapToContentOrientation(g_SampleOrientation.load(std::memory_order_relaxed), x, y, z);
    ShellQueueAcceleration(x, y, z, timestamp);
}

void GameControllerLookup()
{
    SensorState& state = Sensors();
    if (state.controllerLookupDone)
        return;
    // Set before the search, so a lookup that fails is not tried again.
    state.controllerLookupDone = true;
    const shell::GameControllerClass* found =
        shell::LookUpGameControllerClass("/System/Library/Frameworks/GameController.framework", "GCController");
    // A class that does not answer for its controller list is treated as absent, and
    // GameControllersUpdate then returns at once.
    state.controllerClass = found != nullptr && found->RespondsToControllers() ? found : nullptr;
}

void SetJoystickButton(int joystick, int button, bool pressed)
{
    // Each button is reported under two key names, one with the joystick number and one without:
    // button 14 on joystick 2 sets "joystick 2 button 14" and "joystick button 14".
    char name[128];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    ShellSetKeyState(ShellKeyCodeForName(name), pressed);
    std::snprintf(name, sizeof(name), "joystick button %d", button);
    ShellSetKeyState(ShellKeyCodeForName(name), pressed);
}

void GameControllersUpdate()
{
    SensorState& state = Sensors();
    if (state.controllerClass == nullptr)
        return;
    // The list is read again after each controller: a controller may go while the others are reported.
    for (size_t i = 0; i < state.controllerClass->controllers().size(); ++i)
    {
        // The shared pointer keeps the controller alive for this pass, even if it leaves the list
        // meanwhile; pad below refers to its state.
        const std::shared_ptr<shell::GameController> controller = state.controllerClass->controllers()[i];
        // Joystick numbers start at 1, list places at 0.
        const int joystick = static_cast<int>(i) + 1;
        // Checked on each pass, so a controller connected later gets its handler the first time it
        // is seen.
        if (!controller->HasPauseHandler())
            InstallPauseHandler(*controller);
        const shell::GamepadState& pad = controller->GetState();
        struct Button
        {
            int number;
            bool pressed;
        };
        // Sticks fill axes 0 to 3, with the vertical ones negated: 0.5 is reported as -0.5.
        if (controller->HasExtendedGamepad())
        {
            ShellSetJoystickPosition(joystick, 0, pad.leftStickX);
            ShellSetJoystickPosition(joystick, 1, -pad.leftStickY);
            ShellSetJoystickPosition(joystick, 2, pad.rightStickX);
            ShellSetJoystickPosition(joystick, 3, -pad.rightStickY);
            const Button buttons[] = {{4, pad.dpadUp},        {5, pad.dpadRight},    {6, pad.dpadDown},
                                      {7, pad.dpadLeft},      {14, pad.buttonA},     {13, pad.buttonB},
                                      {12, pad.buttonY},      {15, pad.buttonX},     {8, pad.leftShoulder},
                                      {9, pad.rightShoulder}, {10, pad.leftTrigger}, {11, pad.rightTrigger}};
            for (const Button& button : buttons)
                SetJoystickButton(joystick, button.number, button.pressed);
        }
        else
        {
            // Without sticks the direction pad drives axes 0 and 1, and it is still reported as
            // buttons 4 to 7. The button numbers match those of the extended layout, except that
            // triggers 10 and 11 are not reported.
            ShellSetJoystickPosition(joystick, 0, pad.DpadX());
            ShellSetJoystickPosition(joystick, 1, -pad.DpadY());
            const Button buttons[] = {{4, pad.dpadUp},       {5, pad.dpadRight}, {6, pad.dpadDown},
                                      {7, pad.dpadLeft},     {14, pad.buttonA},  {13, pad.buttonB},
                                      {12, pad.buttonY},     {15, pad.buttonX},  {8, pad.leftShoulder},
                                      {9, pad.rightShoulder}};
            for (const Button& button : buttons)
                SetJoystickButton(joystick, button.number, button.pressed);
        }
        // A pause press shows as one frame of button 0 down.
        if (i < 4)
        {
            SetJoystickButton(joystick, 0, state.pauseFlags[i]);
            // Cleared once reported, so the next pass releases button 0 unless pause was pressed
            // again.
            state.pauseFlags[i] = false;
        }
        else
            SetJoystickButton(joystick, 0, false);
    }
}

shell::OperationQueue* GetSensorsOperationQueue()
{
    // Null before SensorsStart and after SensorsStop; the state keeps ownership, so the pointer
    // must not be held across a stop.
    return Sensors().operationQueue.get();
}

shell::MotionManager* GetSensorsMotionManager()
{
    return Sensors().motionManager.get();
}
