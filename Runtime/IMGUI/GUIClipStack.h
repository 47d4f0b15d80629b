#pragma once
// GUIClipStack: the clips of the event in progress (groups, scroll views, windows push a rectangle with a
// scroll offset) and the GUI matrix with its inverse. Whenever the top changes, the current event's pointer
// position and delta are rewritten into the top clip's coordinates and the pointer-inside flag (which filters
// mouse events for controls) is recomputed; on repaint the device viewport and an orthographic projection
// put the clip's local coordinates on the screen, and the clip texture matrix masks drawing to the top
// clip's visible rectangle.
//
// Rectangles are x, y, width, height with y down. All coordinates are GUI pixels.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

struct NativeEvent;

struct GUIClipEntry
{
    Rectf visibleRect;           // the part not cut away, absolute GUI coordinates (before the matrix)
    Rectf rect;                  // as pushed, relative to the parent
    Vector2f scrollOffset;       // as pushed, corrected by what the parent cut at the left and top
    Vector2f globalScrollOffset; // this offset plus the parent's global one
    Vector2f renderOffset;       // offset of the rendering origin
};

class GUIClipStack
{
  public:
    // Start of a pass or of an OnGUI call: the pointer of the event is remembered, the matrix is the identity
    // and the stack holds the root entry alone, (-10000, -10000, 40000, 40000) scrolled by (10000, 10000).
    void Begin(NativeEvent& event);
    // End of it: pops the root, restoring the event's absolute pointer and delta. Unbalanced pushes and pops
    // are reported as errors (not for the ignore and used events).
    void End(NativeEvent& event);
    // Empties the stack (after an exception in OnGUI).
    void Reset() { m_Entries.clear(); }

    void Push(NativeEvent& event, const Rectf& rect, Vector2f scrollOffset, Vector2f renderOffset, bool resetOffset);
    void Pop(NativeEvent& event);
    // Local point of the top clip to absolute, and back; (0, 0) on an empty stack.
    Vector2f Unclip(Vector2f point) const;
    Vector2f Clip(Vector2f point) const;
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    // A matrix without an inverse is refused with an error report and the old one kept.
    void SetMatrix(NativeEvent& event, const Matrix4x4f& matrix);

    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    const GUIClipEntry& GetTop() const { return m_Entries.back(); }
    // The visible part of the top clip in its own coordinates.
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsPointerInside() const { return m_PointerInside != 0; }
    // The pointer of the event as Begin took it: screen GUI coordinates, before clips and matrix.
    Vector2f GetAbsolutePointer() const { return m_AbsolutePointer; }

  private:
    void Apply(NativeEvent& event, const GUIClipEntry& entry);
    void UpdatePointer(NativeEvent& event);
    void LoadPixelProjection(float left, float right, float bottom, float top, const Matrix4x4f& placement);

    core::vector<GUIClipEntry, kMemUtility> m_Entries;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_Inverse;
    Vector2f m_AbsolutePointer;
    Vector2f m_AbsoluteLastPointer;
    Rectf m_VisibleRect;
    int m_PointerInside = 0;
};
