#pragma once
// The event logic behind the GUI's sliders and scroll bars. The slider control builds one GuiSliderHandler
// value per call from its rectangle, value, thumb size, value range, track and thumb styles, orientation and
// control ID, and asks it to process the current GUI event; the result is the control's new value. The drag
// of a thumb lives in a GuiSliderDragState kept per control by GUIUtility.StateObjectFor; paging by holding
// the pointer on the track repeats on the GUI's repeat-step time, read against GuiClock.get_now.
//
// No rectangle or value of the handler is ever infinite or NaN: a range of no length (start equal to end) or a
// track with no free length gives 0 pixels per value, the thumb sits at the track's start, and drags leave the
// value as it was.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Rect.h"

#include <cstdint>

namespace ZorvaEngine
{
class GUIStyle;

class GuiSliderDragState : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(GuiSliderDragState, scripthost::ManagedObject, "ZorvaEngine", "GuiSliderDragState")
  public:
    // The pointer's offset along the axis when the drag began.
    float dragStartPos = 0.0f;
    float dragStartValue = 0.0f;
    bool isDragging = false;

    static void DeclareScriptMembers(scripthost::ClassBuilder<GuiSliderDragState>& c);
};

// The host's clock in milliseconds (local time). Tests put a clock of their own behind it.
class GuiClock
{
  public:
    static int64_t get_now();
    // Null restores the host's clock.
    static void SetSource(int64_t (*source)());
    static void DeclareScriptMembers(scripthost::ClassBuilder<GuiClock>& c);
};

struct GuiSliderHandler
{
    Rect position;
    float currentValue = 0.0f;
    float size = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    GUIStyle* slider = nullptr;
    GUIStyle* thumb = nullptr;
    bool horiz = true;
    int32_t id = 0;

    GuiSliderHandler(Rect position, float currentValue, float size, float start, float end, GUIStyle* slider,
                     GUIStyle* thumb, bool horiz, int32_t id);

    float Process();

    // The derived values (public for the controls that lay out around the thumb).
    float MinValue() const;
    float MaxValue() const;
    float ClampValue(float value) const;
    float ClampedValue() const;
    float ThumbLength() const;
    // 0 when the range or the track's free length is empty.
    float PixelsPerValue() const;
    Rect ThumbRect() const;
    Rect ThumbHitRect() const;

  private:
    float OnMouseDown();
    float OnMouseDrag();
    float OnMouseUp();
    float OnRepaint();
    float MouseOffset() const;
    float MousePosition() const;
    bool PagingEnabled() const;
    int32_t MouseSide() const;
    float PageBoundary() const;
    float PageStepValue() const;
    float ValueAtMouse() const;
    GuiSliderDragState* DragState() const;
    void BeginDrag(float value) const;
};

void DeclareGuiSliderClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
