/*
 * Lays a rectangle out against the parent's and writes the result into the Transform.
 * CalculateRect reads the parent's stored rectangle, UpdateRect turns the answer into a local
 * position and a pivot-relative rectangle, and UpdateAndNotify passes a change on to the children
 * and then to message receivers. A parent must therefore be up to date before its children are
 * computed. The reparenting hooks and the sprite fit work by changing the layout fields and
 * running that same update.
 */
#include "Runtime/UI/RectTransform.h"

#include "Runtime/Camera/SpriteRenderer.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/UI/CanvasBatcher.h"

#include <cmath>

namespace UI
{
ZORVA_DEFINE_OBJECT_TRANSFERS(RectTransform)

namespace
{
// The deactivation code that takes the rectangle away from the hierarchy.
constexpr int kDeactivateRemovesRect = 2;

// False means there is no RectTransform here, and the state is left unwritten.
bool CaptureRectState(Transform& transform, RectTransformWorldState& out)
{
    RectTransform* rect = FindRectTransform(&transform);
    if (rect == nullptr)
        return false;
    rect->CaptureWorldState(out);
    return true;
}

void RestoreRectState(Transform& transform, const RectTransformWorldState& state)
{
    if (RectTransform* rect = FindRectTransform(&transform))
        rect->RestoreWorldState(state);
}

void BroadcastDown(Transform* transform, const MessageIdentifier& message)
{
    if (transform == nullptr)
        return;
    MessageData data;
    transform->BroadcastMessageDown(message, data);
}
} // namespace

// Accepts null, so callers can pass GetParent() of a root directly. The lookup is by exact class,
// which is what makes the static_cast valid.
RectTransform* FindRectTransform(Transform* transform)
{
    GameObject* owner = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return owner != nullptr ? static_cast<RectTransform*>(owner->FindComponentOfExactClass(RectTransform::kClassID))
                            : nullptr;
}

RectTransform::RectTransform(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

void RectTransform::InitializeClass()
{
    SetRectTransformReparentHooks(&CaptureRectState, &RestoreRectState);
    MarkSeamFilledByProduction("SetRectTransformReparentHooks");
}

void RectTransform::CleanupClass()
{
    SetRectTransformReparentHooks(nullptr, nullptr);
}

Transform* RectTransform::GetTransform() const
{
    GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? owner->GetTransformPtr() : nullptr;
}

// Sets the layout fields only; the stored rectangle and the Transform follow at the next update.
void RectTransform::Reset()
{
    Component::Reset();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_Position = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

void RectTransform::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    // The update below overwrites the Transform's x and y, so an object made from code first takes
    // its position from there. With no parent rectangle the anchor point is 0 and the object stays
    // where it was.
    if (awakeMode & kAwakeFromCode)
        m_Position = Vector2f(transform->GetLocalPosition().x, transform->GetLocalPosition().y);
    UpdateAndNotify();
}

// Example on x: a parent from -200 with width 400, anchors 0 and 1, size delta -20, pivot 0.5 and
// position 0 give x = -200 + 10 = -190 and width = -20 + 400 = 380. Without a parent RectTransform
// the parent rectangle is zero, so the anchors have no effect.
Rectf RectTransform::CalculateRect()
{
    Rectf parent;
    Transform* transform = GetTransform();
    if (transform != nullptr)
        if (RectTransform* parentRect = FindRectTransform(transform->GetParent()))
            parent = parentRect->GetRect();
    const float x0 = parent.x + parent.width * m_AnchorMin.x;
    const float y0 = parent.y + parent.height * m_AnchorMin.y;
    Rectf rect;
    rect.x = x0 + m_Position.x - m_SizeDelta.x * m_Pivot.x;
    rect.y = y0 + m_Position.y - m_SizeDelta.y * m_Pivot.y;
    rect.width = m_SizeDelta.x + (parent.x + parent.width * m_AnchorMax.x - x0);
    rect.height = m_SizeDelta.y + (parent.y + parent.height * m_AnchorMax.y - y0);
    return rect;
}

// Brings the Transform and the stored rectangle in line with the layout fields and answers what
// changed. It neither updates children nor sends messages; callers act on the bits.
int RectTransform::UpdateRect()
{
    const Rectf rect = CalculateRect();
    const float px = rect.x + rect.width * m_Pivot.x;
    const float py = rect.y + rect.height * m_Pivot.y;
    int changes = 0;
    if (Transform* transform = GetTransform())
    {
        // The z test is needed here too: with x and y already right, a bad z would otherwise be
        // left in place.
        const Vector3f& local = transform->GetLocalPosition();
        if (local.x != px || local.y != py || std::isnan(local.z))
        {
            // A z that is not a number would poison every matrix below; it becomes 0.
            const float z = std::isnan(local.z) ? 0.0f : local.z;
            transform->SetLocalPosition(Vector3f(px, py, z), kLayoutMoveMask);
            changes |= kTransformMoved;
        }
    }
    // Relative to the pivot, a pure move leaves the rectangle equal: x -40, width 100 and pivot
    // 0.5 put the pivot at 10 and store x as -50, and a move by 5 still stores -50.
    const Rectf relative(rect.x - px, rect.y - py, rect.width, rect.height);
    if (relative != m_Rect)
    {
        m_Rect = relative;
        changes |= kRectChanged;
    }
    return changes;
}

// Expects this rectangle to be stored already, since each child reads it through GetRect. Descent
// stops at a child whose rectangle stays the same, and at one without a RectTransform.
void RectTransform::UpdateChildren()
{
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (RectTransform* child = FindRectTransform(transform->GetChild(i)))
            if (child->UpdateRect() & kRectChanged)
                child->UpdateChildren();
}

// Children are laid out before the broadcast, so receivers find them updated. A move alone skips
// the children, whose layout depends only on the rectangle, but is still broadcast.
void RectTransform::UpdateAndNotify()
{
    const int changes = UpdateRect();
    if (changes & kRectChanged)
        UpdateChildren();
    if (changes != 0)
        BroadcastDown(GetTransform(), kRectTransformDimensionsChange);
}

// The first call can move the Transform, and through CalculateRect it may compute uncomputed
// parents as well. A rectangle that really is all zero is computed again on each call.
Rectf RectTransform::GetRect()
{
    if (m_Rect == Rectf(0.0f, 0.0f, 0.0f, 0.0f))
        UpdateRect();
    return m_Rect;
}

void RectTransform::CaptureWorldState(RectTransformWorldState& out)
{
    out.rect[0] = m_Rect.x;
    out.rect[1] = m_Rect.y;
    out.rect[2] = m_Rect.width;
    out.rect[3] = m_Rect.height;
    Transform* transform = GetTransform();
    out.worldPosition = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Keeps size and world position across a change of parent by adjusting the size delta and then the
// position; anchors and pivot stay as they are.
void RectTransform::RestoreWorldState(const RectTransformWorldState& state)
{
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    // Measures the size under the present parent. The width is size delta plus anchor span, so
    // adding the difference restores it: captured 100, now 380 with delta -20, gives delta -300
    // and width -300 + 400 = 100.
    UpdateRect();
    m_SizeDelta.x += state.rect[2] - m_Rect.width;
    m_SizeDelta.y += state.rect[3] - m_Rect.height;
    // Moves the Transform to the pivot point of the corrected size, so that the world offset below
    // is measured from there.
    UpdateRect();
    // The world offset expressed in the parent's axes (the Transform's own at the root): the rows of the
    // world-to-local matrix that give local x and y.
    Transform* axes = transform->GetParent() != nullptr ? transform->GetParent() : transform;
    const Matrix4x4f worldToLocal = axes->GetWorldToLocalMatrix();
    const Vector3f delta = state.worldPosition - transform->GetPosition();
    m_Position.x +=
        worldToLocal.Get(0, 0) * delta.x + worldToLocal.Get(0, 1) * delta.y + worldToLocal.Get(0, 2) * delta.z;
    m_Position.y +=
        worldToLocal.Get(1, 0) * delta.x + worldToLocal.Get(1, 1) * delta.y + worldToLocal.Get(1, 2) * delta.z;
    UpdateAndNotify();
}

void RectTransform::ResetFromContext()
{
    Component::ResetFromContext();
    FitToSprite();
}

// Size and pivot are applied in separate steps, each with its own update, and only when they
// differ, so a sprite that already fits causes no broadcast.
void RectTransform::FitToSprite()
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return;
    const auto* renderer = static_cast<SpriteRenderer*>(owner->FindComponentDerivedFrom(SpriteRenderer::kClassID));
    if (renderer == nullptr)
        return;
    const Sprite* sprite = renderer->GetSprite();
    if (sprite == nullptr)
    {
        // Without a sprite there is nothing to measure: one unit square.
        if (m_SizeDelta.x != 1.0f || m_SizeDelta.y != 1.0f)
        {
            m_SizeDelta = Vector2f(1.0f, 1.0f);
            UpdateAndNotify();
        }
        return;
    }
    const Rectf& pixels = sprite->GetRect();
    const float pixelsToUnits = sprite->GetPixelsToUnits();
    // 200 by 100 pixels at 100 pixels to the unit give 2 by 1.
    const Vector2f size(pixels.width / pixelsToUnits, pixels.height / pixelsToUnits);
    if (m_SizeDelta.x != size.x || m_SizeDelta.y != size.y)
    {
        m_SizeDelta = size;
        UpdateAndNotify();
    }
    // The pivot divides by the size, so an empty sprite keeps its old pivot.
    if (size.x == 0.0f || size.y == 0.0f)
        return;
    // The pivot sits where the sprite's own origin lies inside its bounds.
    const AABB bounds = sprite->GetBoundsAt(Vector2f(0.0f, 0.0f));
    const Vector3f minimum = bounds.m_Center - bounds.m_Extent;
    // Bounds from -0.5 to 1.5 on x with width 2 give a pivot of 0.5 / 2 = 0.25.
    const Vector2f pivot(-minimum.x / size.x, -minimum.y / size.y);
    if (m_Pivot.x != pivot.x || m_Pivot.y != pivot.y)
    {
        m_Pivot = pivot;
        UpdateAndNotify();
    }
}

// Other deactivation codes send no message from here.
void RectTransform::Deactivate(int operation)
{
    Component::Deactivate(operation);
    if (operation == kDeactivateRemovesRect)
        BroadcastDown(GetTransform(), kRectTransformRemoved);
}
} // namespace UI
