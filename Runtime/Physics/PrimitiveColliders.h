#pragma once
// The primitive colliders: BoxCollider (65), SphereCollider (135) and CapsuleCollider (136). Each keeps its
// size and centre in its transform's local units, turns them into kit dimensions under the world scale,
// places its shape at the (scaled) centre and offers a CCD skeleton for fast rigidbodies. The UI toolkit
// sizes, moves, enables and makes triggers of box colliders; touches are ray-cast against them.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

class BoxCollider : public Collider
{
    ZORVA_DECLARE_OBJECT_CLASS(BoxCollider, Collider, 65, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    void Reset() override;
    // Fits the collider to the game object's local bounds (its renderer's, else its mesh filter's mesh), through
    // the setters; without bounds the Reset values.
    void ResetFromContext() override;
    void AwakeAfterLoad(int awakeMode) override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Size, "m_Size", 2048);
        transfer.Transfer(m_Center, "m_Center");
    }
    static void RegisterClass() { RegisterObjectClass<BoxCollider>(); }

    const Vector3f& GetSize() const { return m_Size; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetSize(const Vector3f& size);
    void SetCenter(const Vector3f& center);
    // |scale * size / 2| per axis (no lower bound: a negative size is refused by the kit).
    Vector3f GetKitHalfExtents() const;

    void CreateShape(Component* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(const Transform& own, const Transform& body, ShapePose& out) const override;
    void TransformChanged(int mask) override { PrimitiveTransformChanged(mask); }
    physkit::SkeletonHandle CreateCCDSkeleton(float scale) override;

    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Size = Vector3f(1.0f, 1.0f, 1.0f);

  protected:
    ShapePose GetStaticPose() const override { return GetWorldPoseWithOffset(m_Center); }
};

class SphereCollider : public Collider
{
    ZORVA_DECLARE_OBJECT_CLASS(SphereCollider, Collider, 135, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    void Reset() override;
    // Fits the collider to the game object's local bounds (its renderer's, else its mesh filter's mesh), through
    // the setters; without bounds the Reset values.
    void ResetFromContext() override;
    void AwakeAfterLoad(int awakeMode) override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Radius, "m_Radius", 2048);
        transfer.Transfer(m_Center, "m_Center");
    }
    static void RegisterClass() { RegisterObjectClass<SphereCollider>(); }

    float GetRadius() const { return m_Radius; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    void SetCenter(const Vector3f& center);
    // max(|radius * largest |scale||, 0.00001).
    float GetKitRadius() const;

    AABB GetWorldBounds() const override;
    void CreateShape(Component* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(const Transform& own, const Transform& body, ShapePose& out) const override;
    void TransformChanged(int mask) override { PrimitiveTransformChanged(mask); }
    physkit::SkeletonHandle CreateCCDSkeleton(float scale) override;

    float m_Radius = 0.5f;
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);

  protected:
    ShapePose GetStaticPose() const override { return GetWorldPoseWithOffset(m_Center); }
};

class CapsuleCollider : public Collider
{
    ZORVA_DECLARE_OBJECT_CLASS(CapsuleCollider, Collider, 136, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    void Reset() override;
    // Fits the collider to the game object's local bounds (its renderer's, else its mesh filter's mesh), through
    // the setters; without bounds the Reset values.
    void ResetFromContext() override;
    void AwakeAfterLoad(int awakeMode) override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(1);
        transfer.Transfer(m_Radius, "m_Radius", 2048);
        transfer.Transfer(m_Height, "m_Height", 2048);
        transfer.Transfer(m_Direction, "m_Direction");
        transfer.Transfer(m_Center, "m_Center");
    }
    static void RegisterClass() { RegisterObjectClass<CapsuleCollider>(); }

    void SetRadius(float radius);
    void SetHeight(float height);
    void SetCenter(const Vector3f& center);
    // Radius from the larger of the X and Z scales, height from the Y scale, whatever the direction.
    float GetKitRadius() const;
    float GetKitHeight() const;
    // The turn after the world rotation that lays the kit's Y-axis capsule along m_Direction.
    Quaternionf GetDirectionTurn() const;

    AABB GetWorldBounds() const override;
    void CreateShape(Component* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(const Transform& own, const Transform& body, ShapePose& out) const override;
    void TransformChanged(int mask) override { PrimitiveTransformChanged(mask); }
    // Moves the static actor (not the shape) to the centre, turned to the direction.
    void SetShapePose() override;
    physkit::SkeletonHandle CreateCCDSkeleton(float scale) override;

    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int32_t m_Direction = 1; // 0 X, 1 Y, 2 Z
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);

  protected:
    // The pose matrix P: the world position of the centre, the world rotation times the direction turn.
    ShapePose GetStaticPose() const override;
};

// Shared by the colliders that size and place themselves from their transform: the bounds a collider fits
// itself to (the game object's visual in its local space), the transform's lossy world scale ((1, 1, 1) without
// one), and the pose against the body of a shape at a world pose (also when the transforms are the same).
bool GetContextBounds(const Collider& collider, AABB& out);
Vector3f WorldScaleOf(const Transform* transform);
bool RelativePoseWithOffset(const ShapePose& world, const Transform& body, ShapePose& out);
