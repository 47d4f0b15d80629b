#pragma once
// RectTransform (class 224): lays its game object's Transform out as a rectangle inside the rectangle of the
// parent's RectTransform. Anchors are fractions of the parent rectangle, the pivot a fraction of this one;
// the anchored position offsets the pivot from the anchor point and the size delta is added to the span of
// the anchors. Every update rewrites the Transform's local x and y to the pivot point, so m_Position is what
// places the element. The stored rectangle is relative to the pivot point (the children's local origin) and
// all zero until first computed. Children with a RectTransform follow a rectangle change top-down, and the
// hierarchy hears "OnRectTransformDimensionsChange". Main thread only.

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

namespace UI
{
class RectTransform : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(RectTransform, Component, 224, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // Bits of UpdateRect's answer.
    static constexpr int kTransformMoved = 1;
    static constexpr int kRectChanged = 2;
    // The change mask of the pivot-point move (position changed, plus 64 for a layout move).
    static constexpr int kLayoutMoveMask = 65;

    explicit RectTransform(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    static void RegisterClass() { RegisterObjectClass<RectTransform>(); }
    // Installs the Transform's reparenting hooks.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    // Fits the size (and the pivot) to the sprite of the game object's sprite renderer.
    void ResetFromContext() override;
    void Deactivate(int operation) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AnchorMin, "m_AnchorMin");
        transfer.Transfer(m_AnchorMax, "m_AnchorMax");
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_SizeDelta, "m_SizeDelta");
        transfer.Transfer(m_Pivot, "m_Pivot");
    }

    // The rectangle in the parent's space (not relative to the pivot) from the parent's stored rectangle.
    Rectf CalculateRect();
    int UpdateRect();
    void UpdateChildren();
    void UpdateAndNotify();
    // The stored rectangle, computed first while it is all zero.
    Rectf GetRect();
    const Rectf& GetStoredRect() const { return m_Rect; }

    void CaptureWorldState(RectTransformWorldState& out);
    void RestoreWorldState(const RectTransformWorldState& state);
    void FitToSprite();

    Vector2f m_AnchorMin{0.5f, 0.5f};
    Vector2f m_AnchorMax{0.5f, 0.5f};
    Vector2f m_Position{0.0f, 0.0f};
    Vector2f m_SizeDelta{100.0f, 100.0f};
    Vector2f m_Pivot{0.5f, 0.5f};

  private:
    Transform* GetTransform() const;

    Rectf m_Rect{0.0f, 0.0f, 0.0f, 0.0f};
};

// The RectTransform of the game object of the Transform, or null.
RectTransform* FindRectTransform(Transform* transform);
} // namespace UI
