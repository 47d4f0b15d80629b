/*
 * Keeps a collider's Box2D fixtures in step with the state of its game object. Load, trigger and
 * transform changes go through RecreateFixtures, which destroys the old set and calls the concrete
 * collider's CreateShapes; enabling calls CreateShapes directly. The shapes come back through
 * CreateFixtures, placed with the body and matrix from FindAttachedBody. Every fixture carries its
 * collider as user data, which is how contact callbacks find their way back. Contacts are marked
 * before the fixtures they belong to are destroyed, so the order inside DestroyFixtures matters.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(Collider2D)

namespace
{
void OnCollider2DTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->OnTransformChanged(static_cast<int>(data.value));
}

void OnCollider2DLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->OnLayersChanged();
}

// The rigidbody of the game object when it is not the one to ignore, its object is active and it has a body.
Rigidbody2D* UsableRigidbody(GameObject* gameObject, const Rigidbody2D* ignore, bool requireBody)
{
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return nullptr;
    auto* rigidbody = static_cast<Rigidbody2D*>(gameObject->FindComponentOfExactClass(Rigidbody2D::kClassID));
    if (rigidbody == nullptr || rigidbody == ignore || (requireBody && rigidbody->GetBody() == nullptr))
        return nullptr;
    return rigidbody;
}
} // namespace

Collider2D::Collider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Collider2D::~Collider2D()
{
    if (!m_Fixtures.empty() && GetPhysics2DWorld() != nullptr)
        DestroyFixtures(false);
    // The manager refers to colliders by address, so it has to drop this one before the memory
    // goes, even when no fixture was left to destroy.
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->ForgetCollider(this);
        manager->RemoveIgnoredPairsWith(this);
    }
}

void Collider2D::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnCollider2DTransformChanged);
    RegisterMessageHandler(kClassID, kLayerChanged, &OnCollider2DLayersChanged);
}

void Collider2D::Reset()
{
    Behaviour::Reset();
    m_Material = PPtr<Object>();
    m_IsTrigger = false;
}

void Collider2D::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // The mask test passes when no bit outside the constant is set, so mode 0 passes too. Mode 16
    // is the one case that asks for existing contacts to be kept across the rebuild.
    if ((awakeMode & ~kInstantiateOrCreateFromCodeAwakeFromLoad) == 0 || awakeMode == 16)
        RecreateFixtures(awakeMode == 16, nullptr);
}

void Collider2D::AddToManagers()
{
    // Fixtures may already exist here, for example from a rebuild on load. A second build would
    // put another set on the body while CreateFixtures forgets the first.
    if (m_Fixtures.empty())
        CreateShapes(nullptr);
}

void Collider2D::RemoveFromManagers()
{
    DestroyFixtures(false);
}

void Collider2D::Deactivate(int operation)
{
    Behaviour::Deactivate(operation);
    DestroyFixtures(false);
    // Unlike RemoveFromManagers, this also ends the ignored pairs, so they do not come back when
    // the collider is activated again.
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->ForgetCollider(this);
        manager->RemoveIgnoredPairsWith(this);
    }
}

b2Vec2 Collider2D::MapPoint(const Matrix4x4f& m, const Vector2f& point)
{
    // The third column is left out because z is 0. With a scale of 2 and a translation of (3, 1),
    // the point (1, 1) becomes (5, 3).
    return b2Vec2(m.Get(0, 0) * point.x + m.Get(0, 1) * point.y + m.Get(0, 3),
                  m.Get(1, 0) * point.x + m.Get(1, 1) * point.y + m.Get(1, 3));
}

void Collider2D::CreateFixtures(b2FixtureDef& definition, b2Body* body, const b2Shape* const* shapes, int shapeCount)
{
    GameObject* gameObject = GetGameObjectPtr();
    physics2d::World* world = GetPhysics2DWorld();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || !GetEnabled() || world == nullptr ||
        body == nullptr)
        return;
    // The reference is typed as Object, so the cast also turns a wrong type into null. Null falls
    // back to the default material of the settings, and without that to friction 0.4 and no
    // bounce.
    const PhysicsMaterial2D* material = dynamic_cast<PhysicsMaterial2D*>(m_Material.Resolve());
    if (material == nullptr)
        if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            material = settings->GetDefaultMaterial();
    definition.friction = material != nullptr ? material->friction : 0.4f;
    definition.restitution = material != nullptr ? material->bounciness : 0.0f;
    definition.density = 1.0f;
    // ColliderOfFixture reads this pointer back, so it must be set before the world creates the
    // fixture.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.isSensor = m_IsTrigger;
    // This empties the list without destroying anything in the world, so earlier fixtures must
    // already have gone through DestroyFixtures.
    m_Fixtures.clear();
    // With no shape array the loop runs once and uses the shape the caller put into the
    // definition.
    const int count = shapes != nullptr ? shapeCount : 1;
    for (int i = 0; i < count; ++i)
    {
        if (shapes != nullptr)
            definition.shape = shapes[i];
        if (b2Fixture* fixture = world->CreateFixture(body, definition))
            m_Fixtures.push_back(fixture);
    }
    // A shape the layer refused (not finite) builds nothing.
    if (m_Fixtures.empty())
        SetShapeBuildFailed();
}

b2Body* Collider2D::FindAttachedBody(const Rigidbody2D* ignoreRigidbody, Matrix4x4f& colliderToBody) const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
    {
        colliderToBody.SetIdentity();
        return GetPhysics2DGroundBody();
    }
    if (Rigidbody2D* own = UsableRigidbody(gameObject, ignoreRigidbody, true))
    {
        // The body shares this object's position and rotation, so the scale is all that is left to
        // apply to the shape.
        colliderToBody.SetScale(transform->GetWorldScaleLossy());
        return own->GetBody();
    }
    for (Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
        if (Rigidbody2D* ancestor = UsableRigidbody(parent->GetGameObjectPtr(), ignoreRigidbody, true))
        {
            // The ancestor's scale stays in the result, since its body has none. For an unrotated
            // parent at x 10 and a collider at x 12, the collider's origin lands at x 2.
            colliderToBody = parent->GetWorldToLocalMatrixNoScale() * transform->GetLocalToWorldMatrix();
            return ancestor->GetBody();
        }
    // On the ground body the shapes are given in world space, so moving the object means building
    // them again.
    colliderToBody = transform->GetLocalToWorldMatrix();
    return GetPhysics2DGroundBody();
}

Rigidbody2D* Collider2D::FindRigidbodyToAttachTo() const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (Rigidbody2D* own = UsableRigidbody(gameObject, nullptr, false))
        return own;
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        if (Rigidbody2D* ancestor = UsableRigidbody(parent->GetGameObjectPtr(), nullptr, false))
            return ancestor;
    return nullptr;
}

void Collider2D::DestroyFixtures(bool keepContacts)
{
    if (!m_Fixtures.empty())
    {
        // Marking comes first, while the fixtures still exist: state 4 when a rebuild wants the
        // contacts kept, 0 when they end with the fixtures.
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->MarkColliderContacts(this, keepContacts ? 4 : 0);
        if (physics2d::World* world = GetPhysics2DWorld())
            for (b2Fixture* fixture : m_Fixtures)
                world->DestroyFixture(fixture);
        m_Fixtures.clear();
    }
    m_ShapeBuildResult = 0;
}

void Collider2D::RecreateFixtures(bool keepContacts, const Rigidbody2D* ignoreRigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
    {
        DestroyFixtures(false);
        return;
    }
    // A disabled collider gets no new fixtures, so there is nothing its old contacts could carry
    // on with.
    DestroyFixtures(keepContacts && GetEnabled());
    if (GetEnabled())
        CreateShapes(ignoreRigidbody);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    GameObject* gameObject = GetGameObjectPtr();
    // An inactive or disabled collider just stores the flag; CreateFixtures reads it at the next
    // build.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && GetEnabled())
        RecreateFixtures(false, nullptr);
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (m_Fixtures.empty())
        return nullptr;
    // The fixtures of one build all go on the same body, so the first one answers for the whole
    // collider.
    b2Body* body = m_Fixtures.front()->GetBody();
    // The ground body is static, so a collider without a rigidbody ends here and its user data is
    // not read as one.
    if (body->GetType() == b2_staticBody)
        return nullptr;
    return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::OnTransformChanged(int mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager != nullptr && !manager->AreTransformMessagesEnabled())
        return;
    // Bits 1, 2 and 8 force a rebuild. Bit 0x20 alone does so just when the rigidbody to attach to
    // has changed: mask 0x21 rebuilds at once, mask 0x20 compares first.
    bool rebuild = (mask & (1 | 2 | 8)) != 0;
    if (!rebuild && (mask & 0x20) != 0)
        rebuild = FindRigidbodyToAttachTo() != GetAttachedRigidbody();
    if (rebuild)
        RecreateFixtures(true, nullptr);
}

void Collider2D::OnLayersChanged()
{
    if (!m_Fixtures.empty())
        m_Fixtures.front()->Refilter();
}
