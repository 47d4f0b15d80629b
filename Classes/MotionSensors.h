#pragma once
// The shell's motion sensors and game controllers: accelerometer samples from the sensors' operation queue
// (a worker thread) into the engine's current acceleration, a per-frame gyroscope and device-motion read
// into the motion stores, and every connected controller's sticks and buttons into the input manager once
// per frame. Every vector is turned from the device's frame into the content orientation's
// (ShellContentOrientation) before it leaves the shell.
//
// Main thread only, except OnAccelerometerData, which runs on the operation queue's thread and turns its
// samples with the content orientation as of the last start or frame input step (it never reads the view).

#include "Platform/Shell/MotionManager.h"

// Creates the queue and the manager when missing and starts the updates (ShellInitGraphics). A second start
// with an existing manager only re-applies the gyroscope step.
void SensorsStart();
// Stops every update and releases the manager and the queue (the controller's end).
void SensorsStop();
// Once per frame (ShellUpdateInput): the gyroscope and device motion into the five motion stores.
void SensorsUpdate();
// One accelerometer sample (null: zeros), remapped and handed to ShellQueueAcceleration.
void OnAccelerometerData(const shell::AccelerometerData* data);

// (x, y, z) in the frame of content orientation o: 2 (-x, -y, z), 3 (-y, x, z), 4 (y, -x, z), else as is.
void RemapToContentOrientation(int orientation, float& x, float& y, float& z);

// Finds the platform's controller class once per process (ShellPrepare).
void GameControllerLookup();
// Once per frame (the touch table's phase step): each controller's axes and buttons.
void GameControllersUpdate();
// One button of joystick j under "joystick <j> button <b>" and "joystick button <b>".
void SetJoystickButton(int joystick, int button, bool pressed);

// The sensors' queue and manager (null before the start and after the stop); tests wait on the queue.
shell::OperationQueue* GetSensorsOperationQueue();
shell::MotionManager* GetSensorsMotionManager();
