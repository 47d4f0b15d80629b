#pragma once
// Scroll areas: a large view rectangle shown through a smaller window on the screen. GUI.OpenScrollArea takes
// the area's screen rectangle, the caller's scroll position and the view rectangle, runs the area's scroll
// bars and returns the new scroll position; the view's controls are then drawn in view coordinates, and
// GUI.CloseScrollArea closes the area (and scrolls it by the wheel). Each area keeps a ScrollAreaState under
// its control ID, so that the wheel and the reveal operations can move the position between passes; the next
// open hands the moved position back to the caller.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

namespace ZorvaEngine
{
class ScrollAreaState : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ScrollAreaState, scripthost::ManagedObject, "ZorvaEngine", "GUI/ScrollAreaState")
  public:
    Rect position;    // the area on screen, as the open call got it
    Rect visibleRect; // the part of the view that shows (the window left after the bars)
    Rect viewRect;    // the whole view, in view coordinates
    Vector2 scrollPosition;
    bool apply = false; // the position was moved outside the open call: the next open hands it out

    // The scroll vector that brings the rectangle (view coordinates) into view: the smallest move, a
    // rectangle larger than the window narrowed to the window's size about its centre, within the view.
    Vector2 ScrollVectorFor(Rect rect);
    // Scrolls towards the rectangle by at most maxStep (0: nothing moves); true when scrolling was needed.
    bool RevealTowards(Rect rect, float maxStep);
    void Reveal(Rect rect);

    static void DeclareScriptMembers(scripthost::ClassBuilder<ScrollAreaState>& c);
};
} // namespace ZorvaEngine
