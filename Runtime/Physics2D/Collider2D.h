#pragma once
// Collider2D (class 53, abstract): what every 2D collider shares: the physics material, the trigger flag and
// the Box2D fixtures that represent it in the world. The base decides when fixtures exist, which body they
// go on (the rigidbody on the own game object, else the nearest ancestor's, else the static ground body) and
// how they are filled; a concrete collider only turns its geometry into shapes (CreateShapes). Fixtures are
// rebuilt, never edited: trigger, transform, geometry and rigidbody changes destroy and re-create them.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

class PhysicsMaterial2D;
class Rigidbody2D;

class Collider2D : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(Collider2D, Behaviour, 53, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit Collider2D(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Collider2D() override;

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Align();
    }
    static void RegisterClass() { RegisterObjectClass<Collider2D>(); }
    // Registers the "OnTransformChanged" and "OnLayersChanged" handlers.
    static void InitializeClass();

    // Builds the collider's shapes in the space of its body and hands them to CreateFixtures.
    virtual void CreateShapes(const Rigidbody2D* ignoreRigidbody) = 0;

    // Fills the definition's material, density, owner and sensor flag and creates the fixtures (one per shape
    // given, else one from the definition's shape); nothing unless active in the hierarchy and enabled.
    void CreateFixtures(b2FixtureDef& definition, b2Body* body, const b2Shape* const* shapes = nullptr,
                        int shapeCount = 0);
    // The body the fixtures go on and the matrix from the collider's local space into the body's space.
    b2Body* FindAttachedBody(const Rigidbody2D* ignoreRigidbody, Matrix4x4f& colliderToBody) const;
    void DestroyFixtures(bool keepContacts);
    void RecreateFixtures(bool keepContacts, const Rigidbody2D* ignoreRigidbody);

    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    Rigidbody2D* GetAttachedRigidbody() const;
    bool OverlapPoint(const Vector2f& point) const;

    void OnTransformChanged(int mask);
    void OnLayersChanged();

    const core::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    // 1 when the geometry gave no usable shape, 2 when some pieces of it were refused and the others built;
    // 0 after the fixtures were destroyed.
    int GetShapeBuildResult() const { return m_ShapeBuildResult; }

    PPtr<Object> m_Material; // "PPtr<PhysicsMaterial2D>"
    bool m_IsTrigger = false;

  protected:
    void SetShapeBuildFailed() { m_ShapeBuildResult = 1; }
    void SetShapeBuildPartial() { m_ShapeBuildResult = 2; }
    // Maps a local point through the collider-to-body matrix (x and y of the position (x, y, 0, 1)).
    static b2Vec2 MapPoint(const Matrix4x4f& m, const Vector2f& point);

  private:
    // The rigidbody this collider would attach to now (body creation not required).
    Rigidbody2D* FindRigidbodyToAttachTo() const;

    int32_t m_ShapeBuildResult = 0;
    core::vector<b2Fixture*> m_Fixtures;
};

// A Collider2D from a fixture's user data.
inline Collider2D* ColliderOfFixture(const b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}
