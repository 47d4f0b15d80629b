/*
 * Keeps the nested clip rectangles of one event and rewrites that event's pointer to suit the top
 * one. Begin stores the absolute pointer and installs the root entry. A successful Push or Pop
 * ends in Apply, as does an accepted matrix while the stack holds entries; Apply updates the
 * pointer and the visible rectangle and, on repaint with a graphics device, the viewport,
 * projection and texture mask. The pointer is recomputed from the stored absolute values each
 * time, not from the previous local ones, so nesting adds no drift. End puts the absolute values
 * back.
 */
#include "Runtime/IMGUI/GUIClipStack.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/IMGUI/Base/NativeEvent.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/Input/ScreenManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// The matrix applied to (x, y, 0) with the perspective divide; (0, 0) when w is (almost) zero.
Vector2f TransformPoint(const Matrix4x4f& matrix, Vector2f point)
{
    const Vector4f p = matrix.MultiplyPoint4(Vector3f(point.x, point.y, 0.0f));
    if (std::fabs(p.w) <= 0.0000001f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(p.x / p.w, p.y / p.w);
}

bool IsIgnoredOrUsed(const NativeEvent& event)
{
    return event.type == kGUIEventIgnore || event.type == kGUIEventUsed;
}

// The size of what is drawn into: the active render texture, else the screen.
void GetTargetSize(float& width, float& height)
{
    if (const RenderTexture* target = RenderTexture::GetActive())
    {
        width = static_cast<float>(target->GetWidth());
        height = static_cast<float>(target->GetHeight());
        return;
    }
    const ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
}
} // namespace

void GUIClipStack::Begin(NativeEvent& event)
{
    m_AbsolutePointer = event.mousePosition;
    // The previous position is kept instead of the delta so that it can be taken through the same
    // clip and matrix as the current one. For a scroll event the delta is a wheel amount, so this
    // point is no real position; it only lets End rebuild the amount.
    m_AbsoluteLastPointer =
        Vector2f(event.mousePosition.x - event.mouseDelta.x, event.mousePosition.y - event.mouseDelta.y);
    m_Matrix.SetIdentity();
    m_Inverse.SetIdentity();
    m_Entries.clear();
    GUIClipEntry root;
    root.visibleRect = Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f);
    root.rect = root.visibleRect;
    // The scroll offset cancels the root's corner: -10000 + 10000 = 0, so with the identity matrix
    // local coordinates in the root equal absolute ones.
    root.scrollOffset = Vector2f(10000.0f, 10000.0f);
    root.globalScrollOffset = Vector2f(0.0f, 0.0f);
    root.renderOffset = Vector2f(0.0f, 0.0f);
    m_Entries.push_back(root);
    Apply(event, m_Entries.back());
}

void GUIClipStack::End(NativeEvent& event)
{
    if (m_Entries.empty())
    {
        if (!IsIgnoredOrUsed(event))
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
        return;
    }
    if (m_Entries.size() >= 2 && !IsIgnoredOrUsed(event))
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    m_Entries.pop_back();
    // Undoes the rewriting done by UpdatePointer, so that the next Begin on the same event starts
    // from absolute coordinates again.
    event.mousePosition = m_AbsolutePointer;
    event.mouseDelta =
        Vector2f(m_AbsolutePointer.x - m_AbsoluteLastPointer.x, m_AbsolutePointer.y - m_AbsoluteLastPointer.y);
}

void GUIClipStack::Push(NativeEvent& event, const Rectf& r, Vector2f s, Vector2f o, bool resetOffset)
{
    if (m_Entries.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry parent = m_Entries.back();
    const Rectf& pv = parent.visibleRect;
    float left = parent.scrollOffset.x + r.x + pv.x;
    if (left < pv.x)
    {
        // What the parent cuts off at the left moves into the scroll offset, so local coordinates
        // still count from the uncut edge. With a parent at x 10 without scroll and r.x = -5, left
        // would be 5; it becomes 10 and s.x drops by 5, so the first visible pixel is local x 5.
        // The top edge below works the same way.
        s.x += left - pv.x;
        left = pv.x;
    }
    float top = r.y + pv.y + parent.scrollOffset.y;
    if (top < pv.y)
    {
        s.y += top - pv.y;
        top = pv.y;
    }
    // The right edge stops at the parent's right edge. A rectangle wholly outside the parent may
    // end up with right smaller than left; the max then gives width 0 instead of a negative one.
    // Height follows the same rule.
    const float right = std::min(parent.scrollOffset.x + pv.x + r.x + r.width, pv.x + pv.width);
    const float width = std::max(left, right) - left;
    const float bottom = std::min(parent.scrollOffset.y + pv.y + r.y + r.height, pv.y + pv.height);
    const float height = std::max(top, bottom) - top;

    GUIClipEntry entry;
    entry.visibleRect = Rectf(left, top, width, height);
    entry.rect = r;
    entry.scrollOffset = s;
    entry.globalScrollOffset = Vector2f(s.x + parent.globalScrollOffset.x, s.y + parent.globalScrollOffset.y);
    // Apply subtracts the render offset from the visible corner. With resetOffset the corner and
    // scroll cancel out, so under the identity matrix local (0, 0) is drawn at -o, the corner of
    // the target when o is zero. Otherwise the offset adds to the parent's and the clip stays
    // where its ancestors put it.
    entry.renderOffset = resetOffset ? Vector2f(o.x + s.x + left, o.y + s.y + top)
                                     : Vector2f(parent.renderOffset.x + o.x, parent.renderOffset.y + o.y);
    m_Entries.push_back(entry);
    Apply(event, m_Entries.back());
}

void GUIClipStack::Pop(NativeEvent& event)
{
    // The root entry cannot be popped here; only End or a reset removes it.
    if (m_Entries.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Entries.pop_back();
    Apply(event, m_Entries.back());
}

Vector2f GUIClipStack::Clip(Vector2f point) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& top = m_Entries.back();
    // The inverse matrix comes first because the clip rectangles are stored in coordinates before
    // the matrix. With the identity matrix, a visible corner at 10 and a scroll offset of -5,
    // absolute 10 becomes local 10 - (-5 + 10) = 5.
    const Vector2f a = TransformPoint(m_Inverse, point);
    return Vector2f(a.x - (top.scrollOffset.x + top.visibleRect.x), a.y - (top.scrollOffset.y + top.visibleRect.y));
}

Vector2f GUIClipStack::Unclip(Vector2f point) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& top = m_Entries.back();
    const Vector2f a = TransformPoint(m_Matrix, point);
    return Vector2f(a.x + (top.scrollOffset.x + top.visibleRect.x), a.y + (top.scrollOffset.y + top.visibleRect.y));
}

void GUIClipStack::SetMatrix(NativeEvent& event, const Matrix4x4f& matrix)
{
    // The inverse goes into a local first, so a failed inversion leaves m_Matrix and m_Inverse as
    // a matching pair.
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                    "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_Inverse = inverse;
    if (!m_Entries.empty())
        Apply(event, m_Entries.back());
}

void GUIClipStack::UpdatePointer(NativeEvent& event)
{
    if (m_Entries.empty())
        return;
    const GUIClipEntry& top = m_Entries.back();
    event.mousePosition = Clip(m_AbsolutePointer);
    const Vector2f a = TransformPoint(m_Inverse, m_AbsolutePointer);
    const Rectf& v = top.visibleRect;
    // The left and top edges count as inside, the right and bottom ones do not, so adjoining clips
    // never both hold the pointer: x 10 with width 20 takes 10 up to just below 30. A clip of
    // width or height 0 never holds it.
    m_PointerInside = v.x <= a.x && a.x < v.x + v.width && v.y <= a.y && a.y < v.y + v.height;
    // A wheel amount is not a distance on screen, so neither the clip nor the matrix may change
    // it.
    if (event.type != kGUIEventScrollWheel)
    {
        const Vector2f last = Clip(m_AbsoluteLastPointer);
        event.mouseDelta = Vector2f(event.mousePosition.x - last.x, event.mousePosition.y - last.y);
    }
}

void GUIClipStack::Apply(NativeEvent& event, const GUIClipEntry& entry)
{
    // The entry may live in the array: copy what is needed before anything could move it.
    const GUIClipEntry e = entry;
    UpdatePointer(event);
    // In local coordinates the visible part starts at minus the scroll offset: an offset of -5
    // with width 95 shows local x from 5 to 100.
    m_VisibleRect = Rectf(-e.scrollOffset.x, -e.scrollOffset.y, e.visibleRect.width, e.visibleRect.height);
    if (event.type != kGUIEventRepaint || !IsGfxDeviceCreated())
        return;

    // The origin is rounded to a whole pixel, halves upward: 10.5 becomes 11 and -0.5 becomes 0.
    const float ox = std::floor(e.visibleRect.x - e.renderOffset.x + 0.5f);
    const float oy = std::floor(e.visibleRect.y - e.renderOffset.y + 0.5f);
    const float w = static_cast<float>(static_cast<int>(std::max(0.0f, e.visibleRect.width) + 0.5f));
    const float h = static_cast<float>(static_cast<int>(std::max(0.0f, e.visibleRect.height) + 0.5f));
    float targetWidth = 0.0f;
    float targetHeight = 0.0f;
    GetTargetSize(targetWidth, targetHeight);
    if (targetWidth <= 0.0f || targetHeight <= 0.0f)
    {
        // Nothing to place on, but the mask still follows the clip: texture draws read it as it is.
        SetGUIClipRect(m_VisibleRect);
        return;
    }
    // The viewport covers the whole target while the projection spans only the clip's size, so
    // this scale makes up the difference. For a clip 200 wide on a target of 800, sx is 0.25; one
    // GUI unit is then 0.25 of 200, which is 1/800 of the viewport, or one pixel.
    const float sx = w / targetWidth;
    const float sy = h / targetHeight;
    const Vector2f p = TransformPoint(m_Matrix, Vector2f(ox, oy));
    Matrix4x4f placement;
    placement.SetTranslate(Vector3f(p.x * sx, p.y * sy, 0.0f));
    placement.Scale(Vector3f(sx, sy, 1.0f));

    GfxDevice& device = GetGfxDevice();
    const int viewport[4] = {0, 0, static_cast<int>(targetWidth), static_cast<int>(targetHeight)};
    device.SetViewport(viewport);
    const Vector2f q = TransformPoint(m_Matrix, Vector2f(-e.scrollOffset.x, -e.scrollOffset.y));
    const float left = q.x * sx;
    const float top = q.y * sy;
    const float right = left + std::floor(e.visibleRect.width + 0.5f);
    const float bottom = top + std::floor(e.visibleRect.height + 0.5f);
    LoadPixelProjection(left, right, bottom, top, placement);
    // Texture draws do not set the mask themselves: without this they would be cut by whatever rectangle the
    // last style draw left.
    SetGUIClipRect(m_VisibleRect);
}

void GUIClipStack::LoadPixelProjection(float left, float right, float bottom, float top, const Matrix4x4f& placement)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    projection.SetOrtho(left, right, bottom, top, -1.0f, 100.0f);
    // The device's half-pixel adjustment: half a pixel left and up, mirrored vertically into render targets.
    if (device.UsesHalfTexelOffset())
    {
        int viewport[4] = {0, 0, 0, 0};
        device.GetViewport(viewport);
        if (viewport[2] > 0 && viewport[3] > 0)
        {
            const float sign = RenderTexture::GetActive() != nullptr ? -1.0f : 1.0f;
            Matrix4x4f shift;
            shift.Get(0, 3) = -0.5f / static_cast<float>(viewport[2]);
            shift.Get(1, 3) = sign * 0.5f / static_cast<float>(viewport[3]);
            projection = shift * projection;
        }
    }
    // The product works from right to left: the GUI matrix moves the local point, placement puts
    // it on the target, and the projection comes last. The view matrix is the identity, as nothing
    // is left for it to do.
    device.SetProjectionMatrix(projection * placement * m_Matrix);
    device.SetViewMatrix(Matrix4x4f::identity);
}
