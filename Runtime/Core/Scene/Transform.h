#pragma once
// Transform (class 4): local rotation, position and scale relative to a parent Transform, and an ordered
// list of children. World values are recomputed from the chain on every call; the local-to-world matrix is
// cached per Transform and rebuilt only for the invalid part of the chain. Every change clears the caches
// of the changed subtree and announces itself with a change mask (1 position, 2 rotation, 8 scale, 32
// parent or sibling order) to the components that handle "OnTransformChanged".

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

class Transform : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(Transform, Component, 4, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using TransformList = core::vector<CachedObjectRef<Transform>, kMemDynamicArray>;

    // SetParent options.
    static constexpr int kWorldPositionStays = 1;
    static constexpr int kDisableNotification = 8;
    // Change masks.
    static constexpr int kPositionChanged = 1;
    static constexpr int kRotationChanged = 2;
    static constexpr int kScaleChanged = 8;
    static constexpr int kParentingChanged = 32;
    // Scale bits of the own scale kind and the cached type bits.
    static constexpr int kUniformScaleBit = 1;
    static constexpr int kNonUniformScaleBit = 2;
    static constexpr int kOddNegativeScaleBit = 4;

    explicit Transform(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    // --- Hierarchy -------------------------------------------------------------------------------------------
    Transform* GetParent() const { return m_Father.Get(); }
    Transform* GetChild(int index) const { return m_Children[index].Get(); }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    const TransformList& GetChildrenInternal() const { return m_Children; }
    bool SetParent(Transform* newParent, int options = kWorldPositionStays);
    int GetSiblingIndex() const;
    void SetAsFirstSibling();
    void SetAsLastSibling();
    void SetSiblingIndex(int index);
    void RemoveFromParentList();
    Transform* GetRoot();
    // Cloning assembles a copied hierarchy directly, before any copy is awakened: the children list and the
    // parent reference are set as they are, with no notification, re-parenting rule or activation.
    TransformList& GetChildrenForAssembly();
    void SetParentReferenceForAssembly(Transform* parent) { m_Father = parent; }
    bool IsChildOf(const Transform* other) const;
    int GetDepth() const;

    // --- Local values ----------------------------------------------------------------------------------------
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    // The same with the caller's change mask (a layout that moves the Transform says so).
    void SetLocalPosition(const Vector3f& position, int changeMask);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees);
    Vector3f GetLocalEulerAngles() const;
    int GetScaleKind() const { return m_ScaleKind; }
    static int ComputeScaleKind(const Vector3f& scale);
    // After the local scale was written in place (by animation): its scale kind again.
    void RecomputeScaleKind() { m_ScaleKind = static_cast<uint8_t>(ComputeScaleKind(m_LocalScale)); }
    // Animation write-back: local values stored without a change message (the writer sends one for all of
    // them afterwards); the rotation is stored as given, the scale updates the scale kind.
    void SetLocalPositionWithoutNotification(const Vector3f& position) { m_LocalPosition = position; }
    void SetLocalRotationWithoutNotification(const Quaternionf& rotation) { m_LocalRotation = rotation; }
    void SetLocalScaleWithoutNotification(const Vector3f& scale)
    {
        m_LocalScale = scale;
        RecomputeScaleKind();
    }

    // --- World values ----------------------------------------------------------------------------------------
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Vector3f GetWorldScaleLossy() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationUnnormalized(const Quaternionf& rotation);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale);
    void MoveLocalPointTo(const Vector3f& worldTarget, const Vector3f& localPoint);
    Vector3f PositionForLocalPointAt(const Vector3f& worldTarget, const Vector3f& localPoint) const;

    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    void RotateAroundLocal(const Vector3f& axis, float radians);
    void RotateAround(const Vector3f& worldAxis, float radians);

    // --- Matrices --------------------------------------------------------------------------------------------
    int GetLocalToWorldMatrix(Matrix4x4f& out);
    Matrix4x4f GetLocalToWorldMatrix()
    {
        Matrix4x4f m;
        GetLocalToWorldMatrix(m);
        return m;
    }
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    int GetScaleMatrix(Matrix4x4f& out);
    int CalculateTransformMatrixSplit(Matrix4x4f& out, Matrix4x4f& scaleOut, float& uniformScaleOut) const;
    // The local translate-rotate(-scale) matrix; returns the own scale kind.
    int CalculateLocalTRS(Matrix4x4f& out) const;
    // The world matrix by the plain product up the chain, ignoring and not touching any cache.
    int CalculateTransformMatrixUncached(Matrix4x4f& out) const;
    bool IsCacheValid() const { return m_CacheValid != 0; }

    // --- Changes, search, consistency ------------------------------------------------------------------------
    void SendTransformChanged(int mask);
    // Main thread. Whether SendTransformChanged here, with a mask without the parenting bit, would only set the
    // change flags of this transform and the ones below it: none of them has change receivers. Children are
    // resolved on the way.
    bool ChangeNotificationOnlyMarksDown();
    // What SendTransformChanged does here when ChangeNotificationOnlyMarksDown holds, for a job that owns the
    // hierarchy's values while the main thread waits for it: the cache and changed flags of this transform and
    // every one below it, stored so that jobs marking overlapping hierarchies at once do not race. False when
    // it meets a transform with change receivers or a child reference not resolved yet: the transforms below
    // those are left, and the caller sends the notification on the main thread instead.
    bool MarkChangedDown();
    // MarkChangedDown of every child.
    bool MarkChildrenChangedDown();
    // Raised by every change that can bring a transform with change receivers into or below a hierarchy: a
    // transform gaining receivers, a parent or a children list set, a transform loaded. A check made with
    // ChangeNotificationOnlyMarksDown holds as long as this stays the same.
    static uint64_t GetHierarchyEpoch();
    void InvalidateCachesDown();
    bool GetHasChanged() const { return m_HasChanged != 0; }
    void SetHasChanged(bool value) { m_HasChanged = value ? 1 : 0; }
    bool HasChangeReceivers() const { return m_HasChangeReceivers != 0; }
    void BroadcastMessageDown(const MessageIdentifier& message, MessageData& data);
    Transform* FindRelative(const char* path);

    uint32_t GetSupportedMessages() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if (!transfer.IsRemapPPtrTransfer())
        {
            transfer.Transfer(m_LocalRotation, "m_LocalRotation", 0x800);
            transfer.Transfer(m_LocalPosition, "m_LocalPosition", 0x800);
            transfer.Transfer(m_LocalScale, "m_LocalScale", 0x800);
            if (transfer.IsReading())
                m_ScaleKind = static_cast<uint8_t>(ComputeScaleKind(m_LocalScale));
        }
        if ((transfer.GetFlags() & kCopyObjectData) == 0)
        {
            transfer.Transfer(m_Children, "m_Children", kHierarchyReferenceMetaFlags);
            transfer.Transfer(m_Father, "m_Father", kHierarchyReferenceMask | kHideInEditorMask);
        }
    }

    static void RegisterClass() { RegisterObjectClass<Transform>(); }

  private:
    static int FinalizeTypeBits(int bits, const Transform* transform);
    void SetCacheInvalidDown();

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    Matrix4x4f m_CachedLocalToWorld;
    uint8_t m_CachedTypeBits = 0;
    uint8_t m_CacheValid = 0;
    uint8_t m_HasChanged = 0;
    uint8_t m_ScaleKind = 0;
    uint8_t m_HasChangeReceivers = 0;
    TransformList m_Children;
    CachedObjectRef<Transform> m_Father;
};

// The rectangle layout's part in reparenting (the canvas module installs it when its classes initialise;
// empty without it). Before the parent changes, capture asks the game object's RectTransform for its
// rectangle and the world position (false when it has none); after a reparent that keeps the world position
// and notifies, restore hands that state back. Main thread only.
struct RectTransformWorldState
{
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // x, y, width, height relative to the pivot point
    Vector3f worldPosition{0.0f, 0.0f, 0.0f};
};
using RectTransformCaptureFunction = bool (*)(Transform& transform, RectTransformWorldState& out);
using RectTransformRestoreFunction = void (*)(Transform& transform, const RectTransformWorldState& state);
void SetRectTransformReparentHooks(RectTransformCaptureFunction capture, RectTransformRestoreFunction restore);

// The active game object whose Transform matches the path ("/Name" only among roots), tagged list first.
Transform* FindActiveTransformWithPath(const char* path);
