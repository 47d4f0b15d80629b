#pragma once
// The touch table: 16 slots that turn the platform's touch events (several between two frames, or none) into
// one stable record per finger per frame, the script API's touch queries, the mouse emulation that makes
// mouse buttons 0..2, the mouse position and movement of the InputManager follow the touches (with matching
// GUI events), and the current acceleration.
//
// Frame rhythm: touch events arriving between two frames carry the current input frame number;
// UpdateTouchPhases runs once before every player-loop frame (ShellUpdateInput), settles the phases,
// advances the input frame and runs the emulation. Queries answer the touches of the last input step.
//
// A slot is free, then live (began, moved, stationary) while it holds a platform touch, then finished (ended
// or cancelled) for exactly one reported frame, then free again at the next touch event. Main thread only,
// except SetAcceleration, which the accelerometer's queue calls under the input lock.
//
// Index: records and constants - platform touches and views - events and frames - queries - acceleration.

#include <cstddef>
#include <cstdint>

// The shell's view (Platform/Shell/ShellWindow.h). The touch table only keeps, compares and hands back view
// addresses; the installed geometry answers their sizes and conversions.
namespace shell
{
class View;
}

// ---- Records and constants ----------------------------------------------------------------------------------

enum TouchPhase : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4,
};

constexpr int kTouchSlotCount = 16;

// ZorvaEngine.Touch as scripts receive it: a value record copied as is (40 bytes).
struct Touch
{
    int32_t fingerId = 0;                  // the slot index, 0..15
    float position[2] = {0.0f, 0.0f};      // screen pixels, origin bottom left
    float rawPosition[2] = {0.0f, 0.0f};   // the view's points, origin top left, not converted
    float deltaPosition[2] = {0.0f, 0.0f}; // screen pixels moved since the last frame
    float deltaTime = 0.0f;                // seconds since the touch's previous event, summed over the last input step
    int32_t tapCount = 0;
    int32_t phase = kTouchCancelled; // TouchPhase
};
static_assert(sizeof(Touch) == 40, "the script side copies the record as 40 bytes");

// ---- Platform touches and views -----------------------------------------------------------------------------

// One platform touch as an event hands it over. identity stands for the platform's touch object: the same
// value for every event of one finger from its beginning to its end.
struct PlatformTouch
{
    intptr_t identity = 0;
    int32_t phase = kTouchBegan; // TouchPhase
    int32_t tapCount = 1;
    double timestamp = 0.0;            // seconds
    const shell::View* view = nullptr; // the view the touch belongs to
    // Location and previous location in view's points, origin top left.
    float x = 0.0f;
    float y = 0.0f;
    float previousX = 0.0f;
    float previousY = 0.0f;
};

// What the shell answers about its views. Without one, every view is as large as the screen in pixels and
// points convert to themselves.
class TouchViewGeometry
{
  public:
    virtual ~TouchViewGeometry() = default;
    // The main view (the engine's view); touches of registered views are located relative to it.
    virtual const shell::View* GetMainView() const = 0;
    // The view's bounds in points.
    virtual void GetViewSize(const shell::View* view, float& outWidth, float& outHeight) const = 0;
    // A point in from's points given in to's points.
    virtual void ConvertPoint(const shell::View* from, const shell::View* to, float& x, float& y) const = 0;
};
void SetTouchViewGeometry(const TouchViewGeometry* geometry);

// Views whose touches are located in the main view (the ad banner's).
void RegisterTouchView(const shell::View* view);
void UnregisterTouchView(const shell::View* view);
bool IsTouchViewRegistered(const shell::View* view);

// Screen pixels from a view's points: x / view width * screen width, (1 - y / view height) * screen height,
// the screen size from the screen manager (0 x 0 without one).
void ViewPointToScreen(float pointX, float pointY, const shell::View* view, float& outX, float& outY);

// ---- Events and frames --------------------------------------------------------------------------------------

// One touch event: the touches that changed and every touch of the event.
void UpdateTouches(const PlatformTouch* changed, size_t changedCount, const PlatformTouch* all, size_t allCount);
// Once before every frame: settles the phases, advances the input frame, runs EmulateMouseWithTouches and
// then the game-controller poll.
void UpdateTouchPhases();
void EmulateMouseWithTouches();

// Input frame 1, every slot free and cancelled, acceleration zero.
void ResetTouches();
// The slots and the acceleration as ResetTouches (the input frame stays); ends the device's orientation
// notifications when it generates them.
void ShutdownTouches();

// Forgets the emulation's previous step (live-touch count, average position, pressed buttons). The engine
// never needs it (the emulation runs for the whole process); tests start from a clean step with it.
void ResetTouchEmulationState();

// Hooks into neighbouring services (each may be null).
struct TouchInputHooks
{
    void (*pollGameControllers)() = nullptr;
    bool (*isGeneratingOrientationNotifications)() = nullptr;
    void (*endOrientationNotifications)() = nullptr;
};
void SetTouchInputHooks(const TouchInputHooks& hooks);

// ---- Queries ----------------------------------------------------------------------------------------------------

// Slots holding a touch whose phase is neither ended nor cancelled.
int GetActiveTouchCount();
// Touches updated or stamped in the last input step, those that ended or were cancelled there included.
int GetTouchCount();
// The index-th of those, in slot order; false when index has no touch.
bool GetTouch(int index, Touch& outTouch);
uint32_t GetInputFrame();

// ---- Acceleration -----------------------------------------------------------------------------------------------

// Under the input lock; the timestamp is not kept.
void SetAcceleration(float x, float y, float z, double timestamp);
void GetAcceleration(float& outX, float& outY, float& outZ);
