#pragma once
// Collider (class 56, abstract): the base of the 3D colliders. A collider owns at most one kit shape: in the
// actor of the nearest active rigidbody on its own game object or an ancestor, or alone in a static actor of
// its own. The base keeps the shape in step with the object's activity and layer, the enabled and trigger
// flags, the material and the transform; subclasses give the shape's descriptor, its size under the world
// scale and its pose.
//
// A disabled collider, or one whose object is inactive in the hierarchy, has no shape after any operation
// below. All of it runs on the main thread.

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

class Transform;

class Collider : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(Collider, Component, 56, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // Transform-change mask bits: 1 position, 2 rotation, 8 scale, 0x20 parent; a collider that moves its own
    // centre sends itself kCenterMoved | 3.
    static constexpr int kPositionChanged = 1;
    static constexpr int kRotationChanged = 2;
    static constexpr int kScaleChanged = 8;
    static constexpr int kParentChanged = 0x20;
    static constexpr int kCenterMoved = static_cast<int>(0x80000000u);
    static constexpr int kRigidbodyClassID = 54;

    explicit Collider(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Collider() override;

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    // The static actor's group follows the game object's supported-message mask.
    void SupportedMessagesDidChange(uint32_t mask) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if (SupportsMaterial())
            transfer.Transfer(m_Material, "m_Material", 2048);
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", 2048);
        transfer.Transfer(m_Enabled, "m_Enabled", 257);
        transfer.Align();
    }
    static void RegisterClass() { RegisterObjectClass<Collider>(); }
    // Registers the handlers of "OnLayersChanged", "ForceRecreateCollider" and "OnTransformChanged".
    static void InitializeClass();

    // --- The collider's own operations ------------------------------------------------------------------
    // No effect when unchanged; otherwise the shape is rebuilt (or released).
    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual bool SupportsMaterial() const { return true; }
    // Updates the live shape's trigger and ray-cast flags.
    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    // The world box of the shape; without one a zero-size box at the transform's position.
    virtual AABB GetWorldBounds() const;
    // Builds the shape from scratch; ignoreRigidbody is never chosen as the attached rigidbody.
    virtual void CreateShape(Component* ignoreRigidbody) = 0;
    // Called with a live shape: re-applies the size under the new scale.
    virtual void ScaleChanged() = 0;
    // Releases the shape (and its static actor and CCD skeleton).
    virtual void ReleaseShape();
    // With a shape: release and create again.
    virtual void ReCreate();
    // The shape's pose inside the body's actor; false (after a report) when not finite.
    virtual bool GetRelativePose(const Transform& own, const Transform& body, ShapePose& out) const;
    virtual void TransformChanged(int mask) = 0;
    // Puts the live shape of a static actor at the transform's pose.
    virtual void SetShapePose();
    // A continuous-collision skeleton of the shape at the scale (the engine passes 0.5), or 0.
    virtual physkit::SkeletonHandle CreateCCDSkeleton(float scale) { return 0; }

    // --- For other parts of the physics ---------------------------------------------------------------
    // The attached rigidbody (user data of the shape's actor), null without a shape or on a static actor.
    Component* GetAttachedRigidbody() const;
    physkit::ShapeHandle GetShape() const { return m_Shape; }
    // The shape, created first when there is none and the collider is enabled on an active object.
    physkit::ShapeHandle CreateIfNeeded();
    void ReCreateIgnoring(Component* rigidbody);
    // The common end of every CreateShape: flags, material, group, validity, then the actor.
    void FinishShape(physkit::ShapeDesc& desc, bool setMaterial, Component* ignoreRigidbody);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    // The kit index of m_Material, 0 when it has none.
    int GetMaterialIndex() const;
    void SetMaterial(PPtr<PhysicMaterial> material);
    void UpdateRigidbodyMass();
    void UpdateCCDSkeleton();
    Component* FindNewAttachedRigidbody(Component* ignoreRigidbody) const;

  protected:
    // The transform's world pose of a local point (the centre offset, scaled), for the offset variants.
    ShapePose GetWorldPoseWithOffset(const Vector3f& localPoint) const;
    // The base step of every subclass's TransformChanged: a new parent that changes the attached rigidbody
    // rebuilds the shape.
    void TransformChangedBase(int mask);
    // TransformChanged of the primitive colliders: the base step, then the shape's pose (local pose in a
    // rigidbody's actor, world pose on a static one) and, on a scale change, its size.
    void PrimitiveTransformChanged(int mask);
    // The world pose the shape takes on a static actor (the subclass's pose).
    virtual ShapePose GetStaticPose() const;
    Transform* GetTransform() const;

    PPtr<PhysicMaterial> m_Material;
    physkit::ShapeHandle m_Shape = 0;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
};

// Reports "Invalid parameter because it was infinity or nan." when the pose is not finite.
bool CheckPoseIsFinite(const ShapePose& pose);
