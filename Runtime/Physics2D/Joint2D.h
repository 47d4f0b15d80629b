#pragma once
// Joint2D (class 230, abstract) links the Rigidbody2D on its game object to a connected Rigidbody2D, or to
// the world's static ground body when none is set, through one Box2D joint. AnchoredJoint2D (class 229,
// abstract) adds an anchor on each body; every concrete joint kind derives from it. The Box2D joint is a
// run-time object only: it exists while the component is enabled on an active game object, and it is
// rebuilt from the serialized fields (ReCreate) whenever something that shapes it changes.

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

class Joint2D : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(Joint2D, Behaviour, 230, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit Joint2D(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_CollideConnected, "m_CollideConnected");
        transfer.Align();
        transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
    }
    static void RegisterClass() { RegisterObjectClass<Joint2D>(); }

    // Builds the kind's definition and ends with FinalizeCreateJoint.
    virtual void CreateJoint() = 0;
    // DestroyJoint(true), then CreateJoint when enabled on an active game object.
    virtual void ReCreate();
    virtual void DestroyJoint(bool keepState);

    // The own rigidbody's body (created on demand); null when the game object has no Rigidbody2D.
    b2Body* GetBodyA() const;
    // The connected rigidbody's body (created on demand), else the world's ground body.
    b2Body* GetBodyB() const;
    b2Joint* GetJoint() const { return m_Joint; }
    // The connected Rigidbody2D, null when the reference is null or names no Rigidbody2D.
    Rigidbody2D* GetConnectedRigidbody() const;
    // Called by the world's goodbye: Box2D has destroyed the joint with one of its bodies.
    void ForgetJoint() { m_Joint = nullptr; }

    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_CollideConnected = false;

  protected:
    // The common last step of CreateJoint: user data, bodies and collideConnected, then the world makes it.
    void FinalizeCreateJoint(b2JointDef& definition);
    // The own game object is active and the connected rigidbody, when set, is on an active game object.
    bool CanCreate(bool requireConnectedBody) const;

    b2Joint* m_Joint = nullptr;
};

class AnchoredJoint2D : public Joint2D
{
    ZORVA_DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D, 229, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using Joint2D::Joint2D;
    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
    }
    static void RegisterClass() { RegisterObjectClass<AnchoredJoint2D>(); }

    // Store the anchor and rebuild an existing joint; a joint that does not exist is not created.
    virtual void SetAnchor(const Vector2f& anchor);
    virtual void SetConnectedAnchor(const Vector2f& anchor);
    // The Box2D local anchors: each anchor times the lossy world scale of its body's Transform (the ground
    // body's anchor is a world point, unscaled).
    void GetLocalAnchors(Vector2f& a, Vector2f& b) const;

    Vector2f m_Anchor = Vector2f(0.0f, 0.0f);
    Vector2f m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
};

// The world's joint goodbye: Box2D destroyed a joint with one of its bodies; its component forgets it.
void OnJoint2DGoodbye(b2Joint& joint);

// Clamps a float into [low, high] (non-numbers to low).
float ClampJoint2DValue(float value, float low, float high);
// The Box2D reference angle for a hinge or slider: the saved one, else body B's angle minus body A's.
float Joint2DReferenceAngle(const Joint2D& joint, bool hasSaved, float saved);
