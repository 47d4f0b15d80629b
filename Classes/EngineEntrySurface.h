#pragma once
// The engine entry surface: the flat functions through which the application controller, the views and
// the display link reach the engine, and through which the engine reaches the shell (ShellPresentFrame,
// ShellCreateMainContext, ShellFramerateChanged). Main thread only (ShellQueueAcceleration, which the
// accelerometer's queue calls, is the touch entry's: Classes/Zorva/ShellTouchEntry.h). Start-up failures print "
// <reason>\n" and end the process with status 1; a quit requested by a script ends it from inside ShellRunFrame with
// status 0.
//
// Order over the process life: ShellParseCommandLine, ShellInitEngine (launch), ShellInitGraphics and
// ShellStartEngine (first activation), then per display-link tick ShellUpdateInput and ShellRunFrame,
// ShellSetPaused and ShellRunFrameWhilePausing around deactivation, ShellShutdown at termination.

#include <cstdint>
#include <string>

class PlayerSettings;

// ---- Life cycle ----------------------------------------------------------------------------------------------
// StartRuntime, then the engine's command line. Answers 1.
int ShellParseCommandLine(int argc, char** argv);
// The engine without graphics from the bundle folder (which holds "Data").
void ShellInitEngine(const char* bundlePath);
// The part of ShellInitEngine that sets the screen manager's auto-rotation mask from the player settings'
// four switches and requests their default orientation (0 portrait, 1 upside down, 2 landscape right,
// 3 landscape left, 4 auto rotation; other values request nothing).
void ShellApplyOrientationSettings(const PlayerSettings& settings);
// The graphics device and the graphics half of the engine.
void ShellInitGraphics();
// The first level's loading thread starts reading (the graphics are up; the launch views and the orientation
// that follow do not touch what loads).
void ShellBeginLoadingFirstLevel();
// Level 0 (begun now when ShellBeginLoadingFirstLevel did not), then the frame statistics' start.
void ShellStartEngine();
// One player-loop frame unless paused (then answers the pause state and runs nothing); a requested quit
// shuts the player down and ends the process with status 0. Answers 0 after a frame.
int ShellRunFrame();
// One player-loop frame whatever the pause state, without looking at the quit request.
void ShellRunFrameWhilePausing();
// Polls motion and advances the touch phases unless paused (answers the pause state then, else 0).
int ShellUpdateInput();
// Pauses (true) or resumes the engine, and saves the player preferences either way.
void ShellSetPaused(bool paused);
// Termination in two steps, so the shell can release its display connections (their GL objects are the
// device's) between them: the engine's shut-down, then the graphics device and the runtime.
void ShellShutdown();
void ShellStopRuntime();

// Ends the process with the status (standard output flushed first).
[[noreturn]] void ShellExit(int status);

// ---- Graphics ------------------------------------------------------------------------------------------------
// The shell side of CreateGraphicsDevice: installs the shell's context maker (ShellCreateMainContext) as the
// device's shell, then CreateGraphicsDevice sets the render manager's window rectangle and makes the device
// of the context's API level (3: OpenGL ES 3.0, 2: OpenGL ES 2.0). False when there is none.
bool ShellCreateGfxDevice();
// Level 3: targetGlesGraphics greater than 1 or -1 (automatic); level 2: always; others: never.
bool ShellIsGLESApiAllowed(int apiLevel);
// Whole-word search of the GL extension string (read once, when first not empty).
bool ShellHasGLExtension(const char* name);
// Forgets the cached extension string (tests, a new context).
void ShellResetGLExtensionCache();
void ShellFinishRendering();
// The engine's pending screenshot request: asked, and served from the bound framebuffer, before a frame is
// presented.
bool ShellIsScreenshotPending();
void ShellCaptureScreenshot();
// Called by the device's present operation: hands the frame to the application controller's present callback.
void ShellPresentFrame();

// ---- Screen and settings queries -----------------------------------------------------------------------------
void ShellRequestRenderingResolution(unsigned width, unsigned height);
void ShellGetRenderingSize(int& outWidth, int& outHeight);
void ShellGetSystemSurfaceSize(int& outWidth, int& outHeight);
void ShellSurfaceSizeChanged(int width, int height, int orientation);
void ShellSetRenderingSize(int width, int height);
int ShellRequestedOrientation();
bool ShellUse32BitDisplayBuffer();
bool ShellUse24BitDepthBuffer();
bool ShellUseOSAutorotation();
int ShellTargetResolution();
int ShellAccelerometerFrequency();
// The current quality level's anti-aliasing, else the default, clamped to 0..4.
int ShellAntiAliasingLevel(int defaultLevel);
// Below 1 gives 30, above 60 gives 60.
int ShellTargetFrameRate();

// ---- Event forwarders ----------------------------------------------------------------------------------------
void ShellSetJoystickPosition(int joystick, int axis, float value);
void ShellSetKeyState(int key, bool down);
// 0 when the name is no key name.
int ShellKeyCodeForName(const char* name);

// ---- Motion stores -------------------------------------------------------------------------------------------
// The per-frame gyroscope and device-motion values (SensorsUpdate); nothing in the engine reads them.
struct ShellMotionStores
{
    float gyroRotationRate[3] = {0.0f, 0.0f, 0.0f};
    float rotationRateUnbiased[3] = {0.0f, 0.0f, 0.0f};
    float userAcceleration[3] = {0.0f, 0.0f, 0.0f};
    float gravity[3] = {0.0f, 0.0f, 0.0f};
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
void ShellSetGyroRotationRate(float x, float y, float z);
void ShellSetRotationRateUnbiased(float x, float y, float z);
void ShellSetUserAcceleration(float x, float y, float z);
void ShellSetGravity(float x, float y, float z);
void ShellSetAttitude(float x, float y, float z, float w);
const ShellMotionStores& GetShellMotionStores();

// ---- Shell events and URLs -----------------------------------------------------------------------------------
// Raise the banner-clicked, banner-loaded and interstitial-loaded flags the player loop dispatches to scripts.
void ShellBannerActionFinished();
void ShellBannerLoaded();
void ShellInterstitialLoaded();
// Hands a URL (UTF-8) to the platform; a text that is no URL is dropped. Application.OpenURL calls it.
void ShellOpenURL(const char* url);

// ---- Views ---------------------------------------------------------------------------------------------------
// The main view's content orientation (1 portrait, 2 upside down, 3 landscape left, 4 landscape right);
// 1 while there is no main view.
int ShellContentOrientation();
// The name of the application controller's root view controller, the one full-screen views are presented
// over ("" before the controller exists).
std::string ShellRootViewController();
