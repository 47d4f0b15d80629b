/*
 * Keeps a fixed table of finger slots, fills it from platform touch events and presents it as
 * touches, an emulated mouse and GUI mouse events. UpdateTouches stamps the slots it changes with
 * the current input frame; UpdateTouchPhases then closes that frame, ages the slots that got no
 * event, advances the counter and runs the mouse emulation. GetTouchCount and GetTouch report the
 * slots stamped with the frame just closed. The table has no lock, so events, steps and reads
 * belong on one thread; only the acceleration is guarded for use across threads.
 */
#include "Runtime/Input/TouchInput.h"

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/ScreenManager.h"

#include <algorithm>
#include <cfloat>

namespace
{
const SeamDeclaration kTouchViewGeometrySeam("SetTouchViewGeometry", "Input");
const SeamDeclaration kTouchInputHooksSeam("SetTouchInputHooks", "Input");
} // namespace

namespace
{
// A slot is in use while holdsTouch is set. A finished touch keeps its slot until a later frame's
// UpdateTouches, so that its last phase can still be read.
struct TouchSlot
{
    Touch touch;
    bool holdsTouch = false;
    intptr_t platformTouch = 0;
    uint32_t frameStamp = 0;    // input frame of the slot's last update
    float lastTimestamp = 0.0f; // platform timestamp of the slot's last event, seconds
    int32_t pendingPhase = 0;   // ended or cancelled within the frame the touch began in, else 0
};

struct TouchTable
{
    TouchSlot slots[kTouchSlotCount];
    // Starts at 1 so that a new slot's stamp of 0 is already older than the current frame and its
    // first event starts a clean record.
    uint32_t inputFrame = 1;
    // Emulation state of the previous step.
    int previousLiveTouchCount = 0;
    float previousAverage[2] = {0.0f, 0.0f};
    // Two entries, because only buttons 0 and 1 become GUI events, while the key states cover
    // three buttons.
    bool previousPressed[2] = {false, false};
};

TouchTable s_Table;
const TouchViewGeometry* s_Geometry = nullptr;
TouchInputHooks s_Hooks;
core::vector<const shell::View*, kMemInput>& RegisteredViews()
{
    // Built on first use, so a call made during static initialisation still finds it constructed.
    // It holds addresses for comparison and does not own the views.
    static core::vector<const shell::View*, kMemInput> s_Views;
    return s_Views;
}

// The input lock guards the current acceleration between the accelerometer's queue and the main thread.
Mutex& InputLock()
{
    static Mutex s_Lock;
    return s_Lock;
}
float s_Acceleration[3] = {0.0f, 0.0f, 0.0f};

// Also applied to pendingPhase, where 0 has to count as not finished.
bool IsFinished(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCancelled;
}

void ResetSlots()
{
    for (int i = 0; i < kTouchSlotCount; ++i)
    {
        TouchSlot& slot = s_Table.slots[i];
        slot = TouchSlot();
        // The finger id is the slot index and event handling leaves it alone, so a finger keeps
        // its id while its touch lasts and the next touch in that slot takes it over.
        slot.touch.fingerId = i;
        slot.touch.phase = kTouchCancelled;
    }
}

void ClearAcceleration()
{
    InputLock().Lock();
    s_Acceleration[0] = s_Acceleration[1] = s_Acceleration[2] = 0.0f;
    InputLock().Unlock();
}

bool IsRegisteredView(const shell::View* view)
{
    const auto& views = RegisteredViews();
    return view != nullptr && std::find(views.begin(), views.end(), view) != views.end();
}

bool Contains(const PlatformTouch* touches, size_t count, intptr_t identity)
{
    for (size_t i = 0; i < count; ++i)
        if (touches[i].identity == identity)
            return true;
    return false;
}

// Finds the slot that already follows this platform touch, or claims the first free one. A claimed
// slot keeps its old frame stamp, which makes UpdateTouches treat it as not yet updated in this
// frame. Returns null when all slots are taken.
TouchSlot* FindSlot(intptr_t identity, uint32_t frame)
{
    for (TouchSlot& slot : s_Table.slots)
    {
        // A slot whose touch has ended, or is waiting to report its end, is passed over even if
        // the identity matches. If the platform reuses an identity for a new touch in the same
        // frame, the new touch gets its own slot and the old end is still reported.
        if (!slot.holdsTouch || slot.platformTouch != identity || IsFinished(slot.pendingPhase))
            continue;
        if (slot.frameStamp == frame && IsFinished(slot.touch.phase))
            continue;
        return &slot;
    }
    for (TouchSlot& slot : s_Table.slots)
    {
        if (!slot.holdsTouch)
        {
            slot.holdsTouch = true;
            slot.platformTouch = identity;
            return &slot;
        }
    }
    return nullptr;
}

// Starts a new frame's record. The position and lastTimestamp stay, so the next deltaTime is
// measured from the last event even if that came several frames ago.
void ResetSlotRecord(TouchSlot& slot, int32_t phase)
{
    slot.touch.deltaPosition[0] = slot.touch.deltaPosition[1] = 0.0f;
    slot.touch.deltaTime = 0.0f;
    slot.touch.tapCount = 0;
    slot.touch.phase = phase;
    slot.pendingPhase = 0;
}

// The touch's location and previous location in the coordinate view.
void LocateTouch(const PlatformTouch& touch, const shell::View*& outView, float location[2], float previous[2])
{
    location[0] = touch.x;
    location[1] = touch.y;
    previous[0] = touch.previousX;
    previous[1] = touch.previousY;
    // The returned view is the one the coordinates are in; the caller must scale by that view's
    // size. Points of unregistered views are passed on unconverted.
    outView = touch.view;
    if (s_Geometry == nullptr || !IsRegisteredView(touch.view))
        return;
    const shell::View* mainView = s_Geometry->GetMainView();
    if (mainView == nullptr || mainView == touch.view)
        return;
    s_Geometry->ConvertPoint(touch.view, mainView, location[0], location[1]);
    s_Geometry->ConvertPoint(touch.view, mainView, previous[0], previous[1]);
    outView = mainView;
}

int ScreenHeight()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}
} // namespace

void SetTouchViewGeometry(const TouchViewGeometry* geometry)
{
    s_Geometry = geometry;
}

void RegisterTouchView(const shell::View* view)
{
    if (view != nullptr && !IsRegisteredView(view))
        RegisteredViews().push_back(view);
}

void UnregisterTouchView(const shell::View* view)
{
    auto& views = RegisteredViews();
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

bool IsTouchViewRegistered(const shell::View* view)
{
    return IsRegisteredView(view);
}

// Scales a view point to screen pixels and turns y over, as view points count from the top and
// screen points from the bottom. With a 320x480 view on a 640x960 screen, (80, 120) gives x = 80 /
// 320 * 640 = 160 and y = (1 - 0.25) * 960 = 720.
void ViewPointToScreen(float pointX, float pointY, const shell::View* view, float& outX, float& outY)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    const float screenWidth = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
    const float screenHeight = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
    // The screen size is the fallback, so without a geometry the scale is 1 and only y is turned
    // over.
    float viewWidth = screenWidth;
    float viewHeight = screenHeight;
    if (s_Geometry != nullptr)
        s_Geometry->GetViewSize(view, viewWidth, viewHeight);
    // An empty view has no points to scale from: its points count as the screen's corner.
    outX = viewWidth > 0.0f ? pointX / viewWidth * screenWidth : 0.0f;
    outY = viewHeight > 0.0f ? (1.0f - pointY / viewHeight) * screenHeight : screenHeight;
}

// Merges one platform event into the current input frame; several may arrive before the next step.
// The second list must hold all touches still down, including those just changed, because a live
// slot missing from it is cancelled at the end.
void UpdateTouches(const PlatformTouch* changed, size_t changedCount, const PlatformTouch* all, size_t allCount)
{
    const uint32_t frame = s_Table.inputFrame;

    // Finished slots of earlier frames give up their touch.
    for (TouchSlot& slot : s_Table.slots)
        if (slot.holdsTouch && slot.frameStamp < frame && IsFinished(slot.touch.phase))
        {
            slot.holdsTouch = false;
            slot.platformTouch = 0;
        }

    for (size_t i = 0; i < changedCount; ++i)
    {
        const PlatformTouch& touch = changed[i];
        TouchSlot* slot = FindSlot(touch.identity, frame);
        if (slot == nullptr)
            continue; // more than 16 fingers: ignored until a slot frees

        const int32_t phase = touch.phase;
        if (phase == kTouchBegan)
        {
            // Set before the time difference is taken below, so a new touch starts with a
            // deltaTime of about 0 instead of the gap since the slot's previous touch.
            slot->lastTimestamp = static_cast<float>(touch.timestamp);
            ResetSlotRecord(*slot, kTouchBegan);
        }
        else if (slot->frameStamp < frame)
            ResetSlotRecord(*slot, phase);
        else if (IsFinished(phase))
        {
            // A touch that began in this input frame is first reported as began; its end follows a frame later.
            if (slot->touch.phase == kTouchBegan)
                slot->pendingPhase = phase;
            else
                slot->touch.phase = phase;
        }
        else if (phase == kTouchMoved && slot->touch.phase == kTouchStationary)
            slot->touch.phase = kTouchMoved;

        const shell::View* coordinateView = nullptr;
        float location[2];
        float previous[2];
        LocateTouch(touch, coordinateView, location, previous);
        float position[2];
        float previousPosition[2];
        ViewPointToScreen(location[0], location[1], coordinateView, position[0], position[1]);
        ViewPointToScreen(previous[0], previous[1], coordinateView, previousPosition[0], previousPosition[1]);
        slot->touch.position[0] = position[0];
        slot->touch.position[1] = position[1];
        slot->touch.rawPosition[0] = location[0];
        slot->touch.rawPosition[1] = location[1];
        // Adds up over the events of one frame, since the record is cleared only by the frame's
        // first event or a new began. Moves from 10 to 14 and from 14 to 20 give a delta of 10.
        slot->touch.deltaPosition[0] += position[0] - previousPosition[0];
        slot->touch.deltaPosition[1] += position[1] - previousPosition[1];
        slot->touch.tapCount = touch.tapCount;

        // Negative time differences between events count as 0.
        slot->touch.deltaTime += static_cast<float>(std::max(0.0, touch.timestamp - slot->lastTimestamp));
        slot->touch.deltaTime = std::max(0.0f, slot->touch.deltaTime);
        slot->lastTimestamp = static_cast<float>(std::max(0.0, touch.timestamp));
        slot->frameStamp = frame;
    }

    // A live touch the event no longer lists was lost by the platform without an end: cancel it.
    for (TouchSlot& slot : s_Table.slots)
    {
        if (!slot.holdsTouch || IsFinished(slot.touch.phase) || IsFinished(slot.pendingPhase))
            continue;
        if (Contains(all, allCount, slot.platformTouch))
            continue;
        // The cancel is this input frame's update of the slot: stamped, so the next step reports it exactly
        // once, with no movement left over from an earlier frame.
        if (slot.frameStamp < frame)
            ResetSlotRecord(slot, kTouchCancelled);
        else
            slot.touch.phase = kTouchCancelled;
        slot.frameStamp = frame;
        ReportMessage("Stale touch detected!", 0, "", 0, kModeError);
    }
}

// Closes the input frame and must run once per frame, after its events. Slots that got no event
// become stationary or report their delayed end; slots already finished are not stamped again, so
// they drop out of the reported touches.
void UpdateTouchPhases()
{
    const uint32_t frame = s_Table.inputFrame;
    for (TouchSlot& slot : s_Table.slots)
    {
        if (!slot.holdsTouch || slot.frameStamp >= frame || IsFinished(slot.touch.phase))
            continue;
        // For a tap that begins and ends in frame 5, the step of frame 5 reports began, this
        // branch reports the end in the step of frame 6, and from frame 7 the slot is no longer
        // reported.
        if (IsFinished(slot.pendingPhase))
        {
            slot.touch.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
        }
        else
            slot.touch.phase = kTouchStationary;
        // deltaTime keeps its last value.
        slot.touch.deltaPosition[0] = slot.touch.deltaPosition[1] = 0.0f;
        slot.frameStamp = frame;
    }
    // Advanced before the emulation, because GetTouchCount and GetTouch look for slots stamped
    // with inputFrame - 1.
    s_Table.inputFrame = frame + 1;
    EmulateMouseWithTouches();
    if (s_Hooks.pollGameControllers != nullptr)
        s_Hooks.pollGameControllers();
}

// Turns the number of live fingers into held mouse buttons and their average position into the
// pointer: two fingers hold buttons 0 and 1. Does nothing without an input manager.
void EmulateMouseWithTouches()
{
    InputManager* input = GetInputManagerIfExists();
    if (input == nullptr)
        return;

    const int liveCount = GetActiveTouchCount();
    bool pressed[3];
    for (int button = 0; button < 3; ++button)
    {
        pressed[button] = button < liveCount;
        if (pressed[button])
            input->SetKeyState(kFirstMouseButtonKey + button, true);
        else if (button < s_Table.previousLiveTouchCount)
            input->SetKeyState(kFirstMouseButtonKey + button, false);
    }
    // Stored after the loop, which needs the old count to release only the buttons that touches
    // had pressed.
    s_Table.previousLiveTouchCount = liveCount;

    // Unlike the live count, this includes touches that ended in this step, so the pointer is
    // still at the lift position when the button goes up.
    const int reported = GetTouchCount();
    if (reported > 0)
    {
        float sum[2] = {0.0f, 0.0f};
        for (int i = 0; i < reported; ++i)
        {
            Touch touch;
            GetTouch(i, touch);
            sum[0] += touch.position[0];
            sum[1] += touch.position[1];
        }
        const float average[2] = {sum[0] / static_cast<float>(reported), sum[1] / static_cast<float>(reported)};
        input->SetMousePosition(average[0], average[1]);
        input->SetMouseDelta(average[0] - s_Table.previousAverage[0], average[1] - s_Table.previousAverage[1], 0.0f);
        s_Table.previousAverage[0] = average[0];
        s_Table.previousAverage[1] = average[1];
    }

    // The GUI sees the mouse with its origin at the top left.
    int clickCount = 1;
    for (int i = 0; i < liveCount; ++i)
    {
        Touch touch;
        if (GetTouch(i, touch))
            clickCount = std::max(clickCount, static_cast<int>(touch.tapCount));
    }
    // Read back from the input manager, so a step with no reported touch builds its events from
    // whatever the manager holds.
    const float deltaX = input->GetMouseDelta(0);
    const float deltaY = input->GetMouseDelta(1);
    const float deltaWheel = input->GetMouseDelta(2);
    NativeEvent base;
    base.mousePosition =
        Vector2f(input->GetMousePositionX(), static_cast<float>(ScreenHeight()) - input->GetMousePositionY());
    base.mouseDelta = Vector2f(deltaX, deltaY);
    base.pressure = 1.0f;
    base.clickCount = clickCount;

    GUIEventQueue& queue = GetGUIEventQueue();
    if (deltaX * deltaX + deltaY * deltaY + deltaWheel * deltaWheel > 1e-6f)
    {
        NativeEvent move = base;
        move.type = kGUIEventMouseMove;
        move.button = 0;
        // A drag needs the button held in this step and the one before; the step in which it goes
        // down still sends a plain move. With both buttons held, button 1 wins.
        if (pressed[0] && s_Table.previousPressed[0])
        {
            move.type = kGUIEventMouseDrag;
            move.button = 0;
        }
        if (pressed[1] && s_Table.previousPressed[1])
        {
            move.type = kGUIEventMouseDrag;
            move.button = 1;
        }
        queue.Push(move);
    }
    for (int button = 0; button < 2; ++button)
    {
        // Only changes are sent, so a button held over many steps gives one down and, at the end,
        // one up.
        if (pressed[button] == s_Table.previousPressed[button])
            continue;
        NativeEvent event = base;
        event.button = button;
        event.type = pressed[button] ? kGUIEventMouseDown : kGUIEventMouseUp;
        queue.Push(event);
        if (!pressed[button])
        {
            // Moves the GUI's idea of the pointer off the screen, so nothing stays hovered after a lift.
            NativeEvent away;
            away.type = kGUIEventMouseUp;
            away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
            queue.Push(away);
        }
        // Updated only after the drag test above, which compares with the previous step.
        s_Table.previousPressed[button] = pressed[button];
    }
}

// Leaves the emulation state alone, so the next step still sees the buttons as pressed before and
// sends their releases.
void ResetTouches()
{
    s_Table.inputFrame = 1;
    ResetSlots();
    ClearAcceleration();
}

void ShutdownTouches()
{
    ResetSlots();
    ClearAcceleration();
    if (s_Hooks.isGeneratingOrientationNotifications != nullptr && s_Hooks.isGeneratingOrientationNotifications() &&
        s_Hooks.endOrientationNotifications != nullptr)
        s_Hooks.endOrientationNotifications();
}

// After this, buttons still held count as never pressed: the next step without fingers sends no
// release for them.
void ResetTouchEmulationState()
{
    s_Table.previousLiveTouchCount = 0;
    s_Table.previousAverage[0] = s_Table.previousAverage[1] = 0.0f;
    s_Table.previousPressed[0] = s_Table.previousPressed[1] = false;
}

void SetTouchInputHooks(const TouchInputHooks& hooks)
{
    s_Hooks = hooks;
}

// Counts fingers still down, including a touch that began in the last frame and already has its
// end waiting.
int GetActiveTouchCount()
{
    int count = 0;
    for (const TouchSlot& slot : s_Table.slots)
        if (slot.holdsTouch && !IsFinished(slot.touch.phase))
            ++count;
    return count;
}

// Counts the touches of the last closed frame, including those that ended or were cancelled in it.
// An event arriving after the step restamps its slot, which then leaves this count until the next
// step.
int GetTouchCount()
{
    const uint32_t lastStep = s_Table.inputFrame - 1;
    int count = 0;
    for (const TouchSlot& slot : s_Table.slots)
        if (slot.holdsTouch && slot.frameStamp == lastStep)
            ++count;
    return count;
}

// The index counts reported slots in table order and is not the finger id: with slots 0 and 2
// reported, index 1 gives slot 2. On false, outTouch is left unchanged.
bool GetTouch(int index, Touch& outTouch)
{
    if (index < 0)
        return false;
    const uint32_t lastStep = s_Table.inputFrame - 1;
    for (const TouchSlot& slot : s_Table.slots)
    {
        if (!slot.holdsTouch || slot.frameStamp != lastStep)
            continue;
        if (index-- == 0)
        {
            outTouch = slot.touch;
            return true;
        }
    }
    return false;
}

uint32_t GetInputFrame()
{
    return s_Table.inputFrame;
}

void SetAcceleration(float x, float y, float z, double /*timestamp*/)
{
    // All three axes change under one lock, so a reader never gets a mix of two samples.
    InputLock().Lock();
    s_Acceleration[0] = x;
    s_Acceleration[1] = y;
    s_Acceleration[2] = z;
    InputLock().Unlock();
}

void GetAcceleration(float& outX, float& outY, float& outZ)
{
    InputLock().Lock();
    outX = s_Acceleration[0];
    outY = s_Acceleration[1];
    outZ = s_Acceleration[2];
    InputLock().Unlock();
}
