#pragma once
// RaycastCollider (class 140): a downward ray of fixed length from the collider's centre along the
// transform's negative Y axis, built as a very thin swept kit capsule. Its shape never adds to a rigidbody's
// mass.

#include "Runtime/Physics/Collider.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

class RaycastCollider : public Collider
{
    ZORVA_DECLARE_OBJECT_CLASS(RaycastCollider, Collider, 140, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr float kTriggerRadius = 0.1f;
    static constexpr float kSolidRadius = 0.00001f;

    explicit RaycastCollider(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    void Reset() override;
    // Length e.y and centre c of the game object's local bounds, else 1 and (0, 0, 0).
    void ResetFromContext() override;
    void AwakeAfterLoad(int awakeMode) override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Align();
        transfer.Transfer(m_Center, "m_Center", 2048);
        transfer.Transfer(m_Length, "m_Length", 2048);
    }
    static void RegisterClass() { RegisterObjectClass<RaycastCollider>(); }

    const Vector3f& GetCenter() const { return m_Center; }
    float GetLength() const { return m_Length; }
    void SetLength(float length);
    void SetCenter(const Vector3f& center);
    // max(0.00001, |length * world scale y|).
    float GetKitLength() const;

    void CreateShape(Component* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(const Transform& own, const Transform& body, ShapePose& out) const override;
    void TransformChanged(int mask) override;
    void SetShapePose() override;

  protected:
    // The capsule's centre: the local point half the length below the centre, with the transform's rotation
    // turned half about X so the capsule's axis points down the transform's Y axis.
    ShapePose GetStaticPose() const override;

  private:
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    float m_Length = 1.0f;
};
