#pragma once
// Pointer and touch input as the shell's views deliver it. Coordinates are in the view's pixels with the
// origin at the top-left corner (as the device's views report them); timestamps are seconds on the shell's
// monotonic clock (GetTimeSinceStartup of the clock layer).
//
// The SDL2 back end turns mouse events into PointerEvents and SDL finger events into TouchEvents; the
// headless back end plays a scripted sequence (ZORVA_SHELL_SCRIPT, see ShellSettings.h). Whether a mouse
// counts as a finger is the consumer's choice, not the layer's.

#include <cstdint>
#include <vector>

namespace shell
{
enum class TouchPhase : int
{
    kBegan = 0,
    kMoved = 1,
    kStationary = 2,
    kEnded = 3,
    kCancelled = 4,
};

struct TouchPoint
{
    // Stable for the life of one touch (begin to end or cancel); a new touch may reuse an old value.
    intptr_t id = 0;
    TouchPhase phase = TouchPhase::kBegan;
    float x = 0.0f;
    float y = 0.0f;
    // Where the touch was at its previous event (equal to x, y when it began).
    float previousX = 0.0f;
    float previousY = 0.0f;
    int tapCount = 1;
    double timestamp = 0.0;
};

// One touch event: the touches that changed in it (all of them in the event's phase) and every touch
// currently on the view, the changed ones included.
struct TouchEvent
{
    TouchPhase phase = TouchPhase::kBegan;
    double timestamp = 0.0;
    std::vector<TouchPoint> changedTouches;
    std::vector<TouchPoint> allTouches;
};

enum class PointerAction : int
{
    kDown = 0,
    kMove = 1,
    kUp = 2,
};

struct PointerEvent
{
    PointerAction action = PointerAction::kMove;
    // 0 left, 1 right, 2 middle; for kMove the lowest button held, or -1 when none is.
    int button = 0;
    float x = 0.0f;
    float y = 0.0f;
    double timestamp = 0.0;
};

// A key going down or up. The code is the engine's key code (Runtime/Input/KeyNames.h: 27 escape, which the
// screens read as the device's back key; 270 keypad plus). The SDL2 back end reports the escape key; the
// headless back end plays the script's key-down and key-up entries.
struct KeyEvent
{
    int key = 0;
    bool down = false;
};

// Receives the input of one view. Called on the main thread from the run loop, before the display-link
// ticks of the same turn.
class InputEventHandler
{
  public:
    virtual ~InputEventHandler() = default;
    virtual void OnTouchEvent(const TouchEvent& event) { (void)event; }
    virtual void OnPointerEvent(const PointerEvent& event) { (void)event; }
    virtual void OnKeyEvent(const KeyEvent& event) { (void)event; }
};
} // namespace shell
