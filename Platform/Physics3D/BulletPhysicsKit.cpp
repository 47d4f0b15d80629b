/*
 * Mirrors the kit's records into Bullet objects, steps them and answers ray queries. The hooks for
 * added scenes, shapes, bodies and joints hang a Bullet counterpart on the record's backEnd
 * pointer, and the removal hooks delete it. StepBodies feeds in forces, joints and wheels, steps
 * the world once, copies the poses back, reports touches and last breaks joints. A rigid body's
 * origin is its centre of mass while a record holds the actor's pose, so crossing between them
 * applies that offset. BulletScene keeps the previous step's pairs, from which start, stay and end
 * events follow.
 */
#include "Platform/Physics3D/BulletPhysicsKit.h"

#include "Platform/Physics3D/KitMath.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace physkit
{
// A set of nonzero 64-bit keys in one flat table (linear probing), rebuilt whole each step.
class PairKeySet
{
  public:
    void Assign(const std::vector<uint64_t>& keys)
    {
        // The size is a power of two, so a mask can replace the modulo, and at least twice the key
        // count: 10 keys take 32 slots. At most half the slots fill, so a probe always reaches an
        // empty one and ends.
        size_t size = 16;
        while (size < keys.size() * 2)
            size *= 2;
        m_Slots.assign(size, 0);
        for (uint64_t key : keys)
        {
            size_t at = Hash(key) & (size - 1);
            // 0 marks an empty slot, which is why keys must be nonzero. A duplicate key stops at
            // its own slot and is written over itself.
            while (m_Slots[at] != 0 && m_Slots[at] != key)
                at = (at + 1) & (size - 1);
            m_Slots[at] = key;
        }
    }
    bool Contains(uint64_t key) const
    {
        // A set that was never assigned has no slots, and the mask below would be built from a
        // size of 0.
        if (m_Slots.empty())
            return false;
        const size_t mask = m_Slots.size() - 1;
        for (size_t at = Hash(key) & mask;; at = (at + 1) & mask)
        {
            if (m_Slots[at] == key)
                return true;
            if (m_Slots[at] == 0)
                return false;
        }
    }

  private:
    // The upper half of the product is taken because its bits depend on both handles packed in the
    // key. The low bits would depend on the low handle alone, and pairs sharing their second
    // handle would collide.
    static size_t Hash(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32); }
    std::vector<uint64_t> m_Slots;
};

struct BulletScene
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world points at the four objects above. Members are built in the order of declaration
    // and destroyed in reverse, so the world has to stay below them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    Vec3 gravity;
    // ReportTouches divides impulses by this to get forces; it stays 0 until the first step with a
    // positive time.
    float lastStep = 0.0f;
    // What touched after the last step: (trigger shape, other shape) pairs, and (actor, actor) pairs keyed
    // (first << 32) | second in their order of first touch in that step, with the same pairs keyed smaller
    // handle first, sorted, for look-ups.
    std::set<std::pair<ShapeHandle, ShapeHandle>> triggerPairs;
    std::vector<uint64_t> touchingOrder;
    PairKeySet touchingSet;
};

namespace
{
struct BulletBody;

// A static actor's shape is a collision object of its own; a body's shape is a child of the body's compound.
struct BulletShape
{
    // A mesh shape's data, kept while Bullet's shape reads it.
    std::shared_ptr<const PhysicsKitStore::MeshGeometry> geometry;
    // Bullet's mesh shape reads this array, and the array reads the geometry above. Declared in
    // this order, the shape is destroyed first and the geometry is let go last.
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btCollisionShape> shape;
    // In the Bullet world only for a static actor's shape. For a body's child it stays outside,
    // and RaycastShape uses it merely as the object a ray result names.
    btCollisionObject object;
    btCollisionWorld* world = nullptr;
    ShapeHandle handle = 0;
    ActorHandle actor = 0;
    uint32_t groupBit = 1;
    bool raycastDisabled = false;
    bool trigger = false;
    // Null for a static actor's shape. The change and removal hooks choose between the compound
    // and the single object by it.
    BulletBody* body = nullptr;
};

// A body: a rigid body over a compound of its shapes. The rigid body's origin is the centre of mass, so the
// compound's children sit at their local poses less the centre-of-mass offset.
struct BulletBody
{
    // Holds plain pointers to shapes owned by the BulletShape entries, so a child must leave the
    // compound before its shape is freed. Being declared before the rigid body, the compound also
    // outlives it.
    btCompoundShape compound{true, 0};
    std::unique_ptr<btRigidBody> rigid;
    btDiscreteDynamicsWorld* world = nullptr;
    std::vector<BulletShape*> children; // in compound order
    Pose synced;                        // the actor pose the rigid body was last set to or read from
    // The centre of mass the children's places in the compound were computed with; a different one
    // in the record means the compound must be rebuilt.
    Vec3 syncedCentre;
};

btVector3 ToBullet(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
Vec3 FromBullet(const btVector3& v)
{
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
btTransform ToBullet(const Pose& pose)
{
    return btTransform(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w),
                       ToBullet(pose.position));
}
Pose FromBullet(const btTransform& transform)
{
    const btQuaternion q = transform.getRotation();
    Pose pose;
    pose.rotation = {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
                     static_cast<float>(q.w())};
    pose.position = FromBullet(transform.getOrigin());
    return pose;
}
bool SamePose(const Pose& a, const Pose& b)
{
    // The comparison is exact on purpose: a pose just read from Bullet equals the stored copy bit
    // for bit. NaN equals nothing, not even itself, so a NaN in the synced position makes the next
    // comparison fail and forces a placement.
    return a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z &&
           a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w;
}
Pose Offset(const Vec3& position)
{
    Pose pose;
    pose.position = position;
    return pose;
}

// The shape a ray result names: a static object's own, or the body child the compound reports.
const BulletShape* ResolveHit(const btCollisionWorld::LocalRayResult& result)
{
    const btCollisionObject* object = result.m_collisionObject;
    // The user index tells what the user pointer is: a nonzero index is the handle of a static
    // shape and the pointer a BulletShape, while 0 marks a rigid body and the pointer a
    // BulletBody. Casting without this test would read the wrong type.
    if (object->getUserIndex() != 0)
        return static_cast<const BulletShape*>(object->getUserPointer());
    const BulletBody* body = static_cast<const BulletBody*>(object->getUserPointer());
    if (body == nullptr || result.m_localShapeInfo == nullptr)
        return nullptr;
    // For a compound's child that reports no shape information of its own, Bullet fills in part -1
    // and puts the child's index where the triangle index goes. Any other part number is a real
    // mesh part, so its triangle index must not be used to pick a child.
    const int child = result.m_localShapeInfo->m_shapePart == -1 ? result.m_localShapeInfo->m_triangleIndex : -1;
    return child >= 0 && child < static_cast<int>(body->children.size()) ? body->children[static_cast<size_t>(child)]
                                                                         : nullptr;
}
bool Admits(const BulletShape* shape, uint32_t groups)
{
    return shape != nullptr && (shape->groupBit & groups) != 0 && !shape->raycastDisabled;
}

bool IsMeshKind(ShapeKind kind)
{
    return kind == kShapeConvex || kind == kShapeTriangleMesh || kind == kShapeHeightField;
}

// A mesh shape over the geometry: a hull of a convex mesh's points, a bounding-volume tree over a triangle
// mesh (static geometry in Bullet; a body's triangle mesh collides but adds no mass).
void MakeMeshShape(BulletShape& bullet, const ShapeDesc& desc,
                   const std::shared_ptr<const PhysicsKitStore::MeshGeometry>& geometry)
{
    bullet.geometry = geometry;
    if (geometry == nullptr || geometry->points.empty() || (desc.kind != kShapeConvex && geometry->triangles.empty()))
    {
        // Missing or empty geometry still yields a shape, a sphere of radius 0, so the hooks that
        // follow can hand Bullet a pointer without testing for null.
        bullet.shape = std::make_unique<btSphereShape>(0.0f);
        return;
    }
    if (desc.kind == kShapeConvex)
    {
        // Each point is added without recomputing the bounds; recalcLocalAabb does that once at
        // the end, so the cost grows with the number of points and not with its square.
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& p : geometry->points)
            hull->addPoint(ToBullet(p), false);
        hull->recalcLocalAabb();
        bullet.shape = std::move(hull);
        return;
    }
    btIndexedMesh part;
    // Bullet gets pointers into the geometry's own vectors and copies nothing, so the vectors must
    // not change while the shape lives. Three indices make a triangle: 6 indices are 2 triangles,
    // with 3 x 4 = 12 bytes from one to the next. The vertex stride is the size of Vec3, whose
    // first three floats Bullet reads.
    part.m_numTriangles = static_cast<int>(geometry->triangles.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(geometry->triangles.data());
    part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(uint32_t));
    part.m_numVertices = static_cast<int>(geometry->points.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(geometry->points.data());
    part.m_vertexStride = static_cast<int>(sizeof(Vec3));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    bullet.meshInterface = std::make_unique<btTriangleIndexVertexArray>();
    bullet.meshInterface->addIndexedMesh(part, PHY_INTEGER);
    // The two flags ask for quantised bounds in the tree and for the tree to be built now.
    bullet.shape = std::make_unique<btBvhTriangleMeshShape>(bullet.meshInterface.get(), true, true);
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& desc)
{
    switch (desc.kind)
    {
    case kShapeBox:
    {
        auto box = std::make_unique<btBoxShape>(ToBullet(desc.halfExtents));
        // Bullet's usual margin of 0.04 would be thicker than a thin box. Half extents (0.5, 0.02,
        // 0.5) give a margin of 0.25 x 0.02 = 0.005; a box with 0.5 on each axis keeps 0.04.
        // Bullet takes the margin out of the inner box, so the outer size stays the same.
        const float smallest = std::min(desc.halfExtents.x, std::min(desc.halfExtents.y, desc.halfExtents.z));
        box->setMargin(std::min(0.04f, 0.25f * smallest));
        return box;
    }
    case kShapeSphere:
        return std::make_unique<btSphereShape>(desc.radius);
    case kShapeCapsule:
        // Bullet's height is the distance between the centres of the two end spheres along y:
        // radius 0.5 and height 1 make a capsule 2 tall.
        return std::make_unique<btCapsuleShape>(desc.radius, desc.height);
    default:
        break;
    }
    // Reached for mesh kinds and wheels, which the shape hooks handle before they would call this.
    return nullptr;
}

// Broad-phase filter bits: the group bit, and bit 0 of the user index 2 for "ray casting disabled".
void ApplyFilter(BulletShape& bullet, const ShapeDesc& desc)
{
    // One bit per group in 32 bits, so the group has to lie in 0 to 31; group 3 gives 8.
    bullet.groupBit = 1u << desc.group;
    bullet.raycastDisabled = (desc.flags & kShapeDisableRaycasting) != 0;
    bullet.trigger = (desc.flags & kTriggerEnable) != 0;
    // A child has no broad-phase entry of its own. Its bits count through the body's, so callers
    // follow this with ApplyBodyFilter.
    if (bullet.body != nullptr)
        return;
    bullet.object.setUserIndex2((desc.flags & kShapeDisableRaycasting) != 0 ? 1 : 0);
    const bool trigger = (desc.flags & kTriggerEnable) != 0;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still makes contact points for such an object, which ReportTouches needs for trigger
    // events, but the solver pushes nothing with them.
    if (trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    bullet.object.setCollisionFlags(flags);
    // The proxy exists only while the object is in the world. The mask of -1 has all bits set, so
    // Bullet drops no pair by group.
    if (btBroadphaseProxy* proxy = bullet.object.getBroadphaseHandle())
    {
        proxy->m_collisionFilterGroup = static_cast<int>(1u << desc.group);
        proxy->m_collisionFilterMask = -1;
    }
}

// The broad-phase test of a ray query: the object's group bits meet the query's groups; a static object
// with ray casting disabled is out (a body's children are tested one by one on their results).
bool RayNeedsObject(const btBroadphaseProxy* proxy, uint32_t groups)
{
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & groups) == 0)
        return false;
    const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object->getUserIndex() == 0 || object->getUserIndex2() == 0;
}

struct ClosestCallback : btCollisionWorld::RayResultCallback
{
    ClosestCallback(uint32_t groups, std::function<bool(ShapeHandle)> admit) : groups(groups), admit(std::move(admit))
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return RayNeedsObject(proxy, groups); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const BulletShape* shape = ResolveHit(result);
        // A refused candidate leaves the fraction alone, so a shape behind it can still be hit. An
        // accepted one shortens the ray, because Bullet looks no farther than the fraction
        // returned.
        if (!Admits(shape, groups) || result.m_hitFraction >= m_closestHitFraction || !admit(shape->handle))
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        hitShape = shape->handle;
        // A static mesh's triangle (a height field's faces map to their materials).
        faceID = result.m_collisionObject->getUserIndex() != 0 && result.m_localShapeInfo != nullptr
                     ? static_cast<uint32_t>(std::max(result.m_localShapeInfo->m_triangleIndex, 0))
                     : 0u;
        // A normal given in the object's frame needs only the rotation, so the basis is used
        // without the position.
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }
    uint32_t groups;
    std::function<bool(ShapeHandle)> admit;
    ShapeHandle hitShape = 0;
    uint32_t faceID = 0;
    btVector3 normal{0, 0, 0};
};

// Passes admitted hits on as Bullet finds them, which is not in order of distance. Once the report
// answers false, goOn shuts both the broad-phase test and the results that still arrive, since
// Bullet's own walk cannot be stopped from here.
struct AllHitsCallback : btCollisionWorld::RayResultCallback
{
    AllHitsCallback(uint32_t groups, const Ray& ray, float length, RaycastReport& report)
        : groups(groups), ray(ray), length(length), report(report)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return goOn && RayNeedsObject(proxy, groups); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const BulletShape* shape = ResolveHit(result);
        if (!goOn || !Admits(shape, groups))
            return m_closestHitFraction;
        RaycastHit hit;
        hit.shape = shape->handle;
        const float fraction = static_cast<float>(result.m_hitFraction);
        hit.distance = fraction * length;
        hit.impact = ray.origin + ray.direction * hit.distance;
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = FromBullet(normal.safeNormalize());
        ++count;
        goOn = report.OnHit(hit);
        // Keep the whole ray for the other objects.
        m_collisionObject = result.m_collisionObject;
        return m_closestHitFraction;
    }
    uint32_t groups;
    Ray ray;
    float length;
    RaycastReport& report;
    uint32_t count = 0;
    bool goOn = true;
};

// The body's group bits (the union of its children's) and contact response (off when every child is a
// trigger).
void ApplyBodyFilter(BulletBody& body)
{
    // A body with children in groups 0 and 3 gets bits 1 | 8 = 9, so a ray for either group
    // reaches it and the children are then tested one by one. A body without children falls back
    // to bit 1, and it does not count as a trigger.
    uint32_t groups = 0;
    bool allTriggers = !body.children.empty();
    for (const BulletShape* child : body.children)
    {
        groups |= child->groupBit;
        allTriggers = allTriggers && child->trigger;
    }
    btRigidBody& rigid = *body.rigid;
    int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (allTriggers)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rigid.setCollisionFlags(flags);
    if (btBroadphaseProxy* proxy = rigid.getBroadphaseHandle())
    {
        proxy->m_collisionFilterGroup = static_cast<int>(groups != 0 ? groups : 1u);
        proxy->m_collisionFilterMask = -1;
    }
}

void RebuildCompound(BulletBody& body, const Vec3& centre, const std::vector<Pose>& localPoses)
{
    // Bullet fills the gap of a removed child with the last one; taking the last each time moves
    // nothing.
    while (body.compound.getNumChildShapes() > 0)
        body.compound.removeChildShapeByIndex(body.compound.getNumChildShapes() - 1);
    // A child's place is its local pose seen from the centre of mass: with the centre at (0, 1,
    // 0), a shape at (0, 1.5, 0) sits at (0, 0.5, 0) in the compound. localPoses must run parallel
    // to children, one pose for each.
    for (size_t i = 0; i < body.children.size(); ++i)
        body.compound.addChildShape(ToBullet(Inverse(Offset(centre)) * localPoses[i]), body.children[i]->shape.get());
    body.syncedCentre = centre;
}
} // namespace

BulletPhysicsKit::BulletPhysicsKit() = default;

BulletPhysicsKit::~BulletPhysicsKit()
{
    // Done while this class is still whole: from a base class destructor, virtual calls would no
    // longer reach the overrides here.
    if (IsSDKCreated())
        ReleaseSDK();
}

void BulletPhysicsKit::OnSceneCreated(SceneHandle, SceneRecord& scene)
{
    auto* bulletScene = new BulletScene();
    // A copy for comparison, so that StepBodies can tell when the record's gravity has changed.
    bulletScene->gravity = scene.gravity;
    bulletScene->world.setGravity(ToBullet(scene.gravity));
    scene.backEnd = bulletScene;
}

void BulletPhysicsKit::OnSceneReleased(SceneHandle, SceneRecord& scene)
{
    delete static_cast<BulletScene*>(scene.backEnd);
    scene.backEnd = nullptr;
}

void BulletPhysicsKit::OnShapeAdded(ShapeHandle handle, ShapeRecord& shape, SceneRecord& scene)
{
    if (shape.desc.kind == kShapeWheel)
        return; // no collision geometry: the suspension casts a ray of its own before each step
    BulletScene* bulletScene = static_cast<BulletScene*>(scene.backEnd);
    auto* bullet = new BulletShape();
    if (IsMeshKind(shape.desc.kind))
        MakeMeshShape(*bullet, shape.desc, shape.geometry);
    else
        bullet->shape = MakeShape(shape.desc);
    bullet->handle = handle;
    bullet->actor = shape.actor;
    bullet->world = &bulletScene->world;
    shape.backEnd = bullet;
    const ActorRecord* actor = FindActor(shape.actor);
    // A shape joins a compound only if its actor's body was added first. Otherwise it falls
    // through to the static path and becomes a collision object of its own.
    if (actor != nullptr && actor->dynamic && actor->backEnd != nullptr)
    {
        BulletBody* body = static_cast<BulletBody*>(actor->backEnd);
        bullet->body = body;
        body->children.push_back(bullet);
        body->compound.addChildShape(ToBullet(Inverse(Offset(body->syncedCentre)) * shape.desc.localPose),
                                     bullet->shape.get());
        ApplyFilter(*bullet, shape.desc);
        ApplyBodyFilter(*body);
        // The compound has grown, so the body's box in the broad phase must follow; until it does,
        // pairs and rays could miss the new child.
        body->world->updateSingleAabb(body->rigid.get());
        return;
    }
    bullet->object.setCollisionShape(bullet->shape.get());
    bullet->object.setWorldTransform(ToBullet(shape.worldPose));
    // The handle doubles as the mark of a static shape for ResolveHit and ShapeOfSide, so it must
    // not be 0.
    bullet->object.setUserIndex(static_cast<int>(handle));
    bullet->object.setUserPointer(bullet);
    bulletScene->world.addCollisionObject(&bullet->object, static_cast<int>(1u << shape.desc.group), -1);
    // Inactive, so Bullet pairs no two static objects (a static trigger touches only bodies).
    bullet->object.forceActivationState(ISLAND_SLEEPING);
    // Comes after addCollisionObject because the broad-phase proxy, whose group and mask it
    // writes, exists only from then on.
    ApplyFilter(*bullet, shape.desc);
}

void BulletPhysicsKit::OnShapeChanged(ShapeHandle, ShapeRecord& shape)
{
    // Null for wheels, which OnShapeAdded leaves without a counterpart.
    BulletShape* bullet = static_cast<BulletShape*>(shape.backEnd);
    if (bullet == nullptr)
        return;
    // Dimensions may have changed: a new Bullet shape of the same kind is cheap for primitives.
    if (BulletBody* body = bullet->body)
    {
        const auto it = std::find(body->children.begin(), body->children.end(), bullet);
        const int index = static_cast<int>(it - body->children.begin());
        // Out of the compound first: the assignment below frees the old shape, which the compound
        // would otherwise still point at. Mesh kinds keep the shape they have, as their geometry
        // was bound when it was made.
        body->compound.removeChildShapeByIndex(index);
        if (!IsMeshKind(shape.desc.kind))
            bullet->shape = MakeShape(shape.desc);
        // The compound keeps its children in order: put the new one back at its index.
        std::vector<Pose> poses;
        for (BulletShape* child : body->children)
        {
            const ShapeRecord* record = FindShape(child->handle);
            poses.push_back(record != nullptr ? record->desc.localPose : Pose{});
        }
        // Removing a child by index moves the last one into its place: A, B, C without A becomes
        // C, B. Building the compound again from children restores the match between index and
        // entry that ray results and contact points rely on.
        RebuildCompound(*body, body->syncedCentre, poses);
        ApplyFilter(*bullet, shape.desc);
        ApplyBodyFilter(*body);
        body->world->updateSingleAabb(body->rigid.get());
        return;
    }
    if (!IsMeshKind(shape.desc.kind))
    {
        // The assignment frees the old shape, so the object has to be given the new pointer before
        // Bullet looks at it again.
        bullet->shape = MakeShape(shape.desc);
        bullet->object.setCollisionShape(bullet->shape.get());
    }
    bullet->object.setWorldTransform(ToBullet(shape.worldPose));
    ApplyFilter(*bullet, shape.desc);
    bullet->world->updateSingleAabb(&bullet->object);
}

void BulletPhysicsKit::OnShapeRemoved(ShapeHandle, ShapeRecord& shape, SceneRecord&)
{
    BulletShape* bullet = static_cast<BulletShape*>(shape.backEnd);
    if (bullet == nullptr)
        return;
    // Bullet lets go of the shape first, from the compound or from the world, because deleting the
    // BulletShape frees what either would still read.
    if (BulletBody* body = bullet->body)
    {
        const auto it = std::find(body->children.begin(), body->children.end(), bullet);
        if (it != body->children.end())
        {
            body->compound.removeChildShapeByIndex(static_cast<int>(it - body->children.begin()));
            body->children.erase(it);
        }
        ApplyBodyFilter(*body);
    }
    else
        bullet->world->removeCollisionObject(&bullet->object);
    delete bullet;
    shape.backEnd = nullptr;
}

void BulletPhysicsKit::OnBodyAdded(ActorHandle handle, ActorRecord& actor, SceneRecord& scene)
{
    BulletScene* bulletScene = static_cast<BulletScene*>(scene.backEnd);
    auto* body = new BulletBody();
    body->world = &bulletScene->world;
    // No motion state is given, so poses are set and read directly on the rigid body. The inertia
    // starts at 0 and is filled in by OnBodyChanged.
    btRigidBody::btRigidBodyConstructionInfo info(actor.body.mass, nullptr, &body->compound);
    body->rigid = std::make_unique<btRigidBody>(info);
    // Index 0 marks a rigid body, whose user pointer is a BulletBody.
    body->rigid->setUserIndex(0);
    body->rigid->setUserPointer(body);
    actor.backEnd = body;
    bulletScene->world.addRigidBody(body->rigid.get(), 1, -1);
    body->synced.position = {std::numeric_limits<float>::quiet_NaN(), 0, 0}; // forces the first placement
    // Fills in mass, flags, gravity, factors and pose. It runs after the body has entered the
    // world, because addRigidBody writes the world's gravity into the body, which a body without
    // gravity must have taken out again, and because the box update needs the proxy.
    OnBodyChanged(handle, actor);
}

void BulletPhysicsKit::OnBodyRemoved(ActorHandle, ActorRecord& actor, SceneRecord&)
{
    BulletBody* body = static_cast<BulletBody*>(actor.backEnd);
    if (body == nullptr)
        return;
    // The world must drop its pointer before the rigid body and its compound are freed.
    body->world->removeRigidBody(body->rigid.get());
    delete body;
    actor.backEnd = nullptr;
}

void BulletPhysicsKit::OnBodyChanged(ActorHandle, ActorRecord& actor)
{
    BulletBody* body = static_cast<BulletBody*>(actor.backEnd);
    if (body == nullptr)
        return;
    btRigidBody& rigid = *body->rigid;
    const BodyDesc& desc = actor.body;
    const bool kinematic = (desc.flags & kBodyKinematic) != 0;
    // A new centre of mass moves the children.
    const Vec3 centre = desc.massLocalPosition;
    if (centre.x != body->syncedCentre.x || centre.y != body->syncedCentre.y || centre.z != body->syncedCentre.z)
    {
        std::vector<Pose> poses;
        for (BulletShape* child : body->children)
        {
            const ShapeRecord* record = FindShape(child->handle);
            poses.push_back(record != nullptr ? record->desc.localPose : Pose{});
        }
        RebuildCompound(*body, centre, poses);
        // The rigid body sits at the centre of mass, so a new centre moves it even when the
        // actor's pose is unchanged. The NaN makes the comparison below see a difference.
        body->synced.position.x = std::numeric_limits<float>::quiet_NaN();
    }
    int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    // Zero mass means zero inverse mass in Bullet, so no force or contact moves a kinematic body;
    // only its target does.
    if (kinematic)
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
    else
        rigid.setMassProps(desc.mass, ToBullet(desc.massSpaceInertia));
    // The world-space inertia comes from the local inertia just set, so it has to be refreshed
    // after setMassProps.
    rigid.updateInertiaTensor();
    // Bullet scales the velocity by (1 - damping) to the power of the step time, so 1 already
    // removes all of it in one step and more has no meaning.
    rigid.setDamping(std::min(desc.linearDamping, 1.0f), std::min(desc.angularDamping, 1.0f));
    const bool noGravity = (desc.flags & kBodyDisableGravity) != 0;
    // The flag keeps later changes of the world's gravity away from this body, and the zero below
    // clears the gravity it already holds. Bullet stores gravity as a force, mass times
    // acceleration, so this has to come after the mass is set.
    rigid.setFlags(noGravity ? (rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY)
                             : (rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
    rigid.setGravity(noGravity ? btVector3(0, 0, 0) : body->world->getGravity());
    const uint32_t f = desc.flags;
    // A factor of 0 cancels motion along that axis. With only the y position frozen the linear
    // factor is (1, 0, 1), and the body slides but neither rises nor falls.
    rigid.setLinearFactor(
        btVector3((f & kBodyFrozenPosX) ? 0 : 1, (f & kBodyFrozenPosY) ? 0 : 1, (f & kBodyFrozenPosZ) ? 0 : 1));
    rigid.setAngularFactor(
        btVector3((f & kBodyFrozenRotX) ? 0 : 1, (f & kBodyFrozenRotY) ? 0 : 1, (f & kBodyFrozenRotZ) ? 0 : 1));
    // After a step the record's pose and synced are the same, so a change of mass or velocity
    // alone does not move the body. Only a pose written from outside differs.
    if (!SamePose(actor.pose, body->synced))
    {
        // A teleport: the body is placed, not moved.
        const btTransform transform = ToBullet(actor.pose * Offset(centre));
        // Both transforms are set alike because Bullet derives a kinematic body's velocity from
        // the distance between them; a teleport must not look like a very fast move.
        rigid.setWorldTransform(transform);
        rigid.setInterpolationWorldTransform(transform);
        body->synced = actor.pose;
    }
    rigid.setLinearVelocity(ToBullet(desc.linearVelocity));
    rigid.setAngularVelocity(ToBullet(desc.angularVelocity));
    // A kinematic body is kept from falling asleep, so Bullet goes on following its target.
    if (kinematic)
        rigid.setActivationState(DISABLE_DEACTIVATION);
    else if (actor.sleeping)
        rigid.setActivationState(ISLAND_SLEEPING);
    else
    {
        // setActivationState does nothing on a body in this state, so one that was kinematic
        // before has to be forced out of it to be able to sleep again.
        if (rigid.getActivationState() == DISABLE_DEACTIVATION)
            rigid.forceActivationState(ACTIVE_TAG);
        rigid.activate(true);
    }
    body->world->updateSingleAabb(&rigid);
}

// Targets, forces, joints and wheels go in before the one simulation step; poses, touches and
// broken joints come out after it. The forces added here last for that step only, because Bullet
// clears them at its end.
void BulletPhysicsKit::StepBodies(SceneHandle, SceneRecord& scene, float elapsedTime)
{
    BulletScene* bulletScene = static_cast<BulletScene*>(scene.backEnd);
    // Written as a negated comparison so that NaN takes this path too, along with zero and
    // negative times.
    if (!(elapsedTime > 0.0f))
    {
        // Time stands still: the contacts of the poses as they are.
        bulletScene->world.performDiscreteCollisionDetection();
        ReportTouches(scene, *bulletScene);
        return;
    }
    // Passed on only when it changes, because Bullet's setGravity goes over the bodies of the
    // world to write it into them.
    if (scene.gravity.x != bulletScene->gravity.x || scene.gravity.y != bulletScene->gravity.y ||
        scene.gravity.z != bulletScene->gravity.z)
    {
        bulletScene->gravity = scene.gravity;
        bulletScene->world.setGravity(ToBullet(scene.gravity));
    }
    for (ActorHandle handle : scene.actors)
    {
        ActorRecord* actor = FindActor(handle);
        if (actor == nullptr || actor->backEnd == nullptr)
            continue;
        BulletBody* body = static_cast<BulletBody*>(actor->backEnd);
        btRigidBody& rigid = *body->rigid;
        if ((actor->body.flags & kBodyKinematic) != 0)
        {
            if (actor->hasTarget)
            {
                // Bullet derives the kinematic velocity from the old and the new transform.
                rigid.setWorldTransform(ToBullet(actor->target * Offset(actor->body.massLocalPosition)));
                // The target is used up by one step. In the next step without a new one the body
                // stays where it is, and Bullet derives a velocity of 0.
                actor->hasTarget = false;
            }
            continue;
        }
        if (actor->force.x != 0 || actor->force.y != 0 || actor->force.z != 0)
            rigid.applyCentralForce(ToBullet(actor->force));
        if (actor->torque.x != 0 || actor->torque.y != 0 || actor->torque.z != 0)
            rigid.applyTorque(ToBullet(actor->torque));
    }
    // Both read the poses from before the step and only add forces, so they have to come ahead of
    // stepSimulation.
    ApplyJointForces(scene, elapsedTime);
    ApplyWheelForces(scene, *bulletScene, elapsedTime);
    // With 0 as the most substeps Bullet makes one step of exactly elapsedTime and carries no
    // remainder over, so the state read afterwards is the simulated one and not an interpolation.
    bulletScene->world.stepSimulation(elapsedTime, 0, elapsedTime);
    bulletScene->lastStep = elapsedTime;
    for (ActorHandle handle : scene.actors)
    {
        ActorRecord* actor = FindActor(handle);
        if (actor == nullptr || actor->backEnd == nullptr)
            continue;
        BulletBody* body = static_cast<BulletBody*>(actor->backEnd);
        const btRigidBody& rigid = *body->rigid;
        // A body that slept through the step kept its state: nothing to copy.
        const bool asleep = rigid.getActivationState() == ISLAND_SLEEPING;
        // A body that fell asleep during this very step is still marked awake in its record, so it
        // is copied once more and the record learns of it.
        if (asleep && actor->sleeping && !actor->hasTarget && actor->force.x == 0 && actor->force.y == 0 &&
            actor->force.z == 0 && actor->torque.x == 0 && actor->torque.y == 0 && actor->torque.z == 0)
            continue;
        // Undoes the centre-of-mass offset: with the centre at (0, 1, 0) and no rotation, a rigid
        // body at (0, 3, 0) belongs to an actor at (0, 2, 0).
        const Pose pose = FromBullet(rigid.getWorldTransform()) * Inverse(Offset(actor->body.massLocalPosition));
        // Remembered so that the next OnBodyChanged does not take the simulated pose for a
        // teleport.
        body->synced = pose;
        StoreSimulatedState(handle, pose, FromBullet(rigid.getLinearVelocity()), FromBullet(rigid.getAngularVelocity()),
                            asleep);
    }
    ReportTouches(scene, *bulletScene);
    BreakOverloadedJoints(scene, elapsedTime);
}

// --- Wheels ---------------------------------------------------------------------------------------------------
namespace
{
// The closest hit of a ray that is not the wheel's own body.
struct WheelRayCallback : btCollisionWorld::ClosestRayResultCallback
{
    WheelRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* own)
        : ClosestRayResultCallback(from, to), ownObject(own)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The ray starts inside the vehicle, so its own body would be the first hit. Objects
        // without contact response are triggers, which carry no wheel.
        if (object == ownObject || object->hasContactResponse() == false)
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* ownObject;
};

// The tire function at a slip (its sign kept).
float TireForce(const TireFunctionDesc& f, float slip)
{
    // Two straight pieces and a constant. With the extremum at slip 1, value 2, and the asymptote
    // at slip 2, value 1, a slip of 0.5 gives 1, 1.5 gives 1.5 and 5 gives 1; each is then scaled
    // by the stiffness factor, and a slip of -0.5 gives the same size with a minus sign.
    const float s = std::fabs(slip);
    float value;
    if (s <= f.extremumSlip)
        value = f.extremumValue * s / f.extremumSlip;
    else if (s <= f.asymptoteSlip)
        value = f.extremumValue +
                (f.asymptoteValue - f.extremumValue) * (s - f.extremumSlip) / (f.asymptoteSlip - f.extremumSlip);
    else
        value = f.asymptoteValue;
    return std::copysign(value * f.stiffnessFactor, slip);
}
} // namespace

// For each wheel a ray goes from its centre down the suspension. The hit gives the spring's
// compression, the velocity there gives damping and sideways slip, and one combined force goes to
// the body. A wheel whose ray hits nothing adds no force.
void BulletPhysicsKit::ApplyWheelForces(SceneRecord& scene, BulletScene& bulletScene, float elapsedTime)
{
    for (ActorHandle actorHandle : scene.actors)
    {
        ActorRecord* actor = FindActor(actorHandle);
        if (actor == nullptr || actor->backEnd == nullptr || (actor->body.flags & kBodyKinematic) != 0)
            continue;
        btRigidBody& rigid = *static_cast<BulletBody*>(actor->backEnd)->rigid;
        for (ShapeHandle shapeHandle : actor->shapes)
        {
            const ShapeRecord* shape = FindShape(shapeHandle);
            if (shape == nullptr || shape->desc.kind != kShapeWheel)
                continue;
            const ShapeDesc& wheel = shape->desc;
            const Pose pose = actor->pose * wheel.localPose;
            const Vec3 down = Rotate(pose.rotation, {0.0f, -1.0f, 0.0f});
            // The ray ends where the tire's lowest point is with the suspension fully extended.
            const float reach = wheel.suspensionTravel + wheel.radius;
            const btVector3 from = ToBullet(pose.position);
            const btVector3 to = ToBullet(pose.position + down * reach);
            WheelRayCallback ray(from, to, &rigid);
            bulletScene.world.rayTest(from, to, ray);
            if (!ray.hasHit())
                continue;
            const btVector3 point = ray.m_hitPointWorld;
            const btVector3 normal = ray.m_hitNormalWorld;
            // Compression from the fully extended suspension; the spring rests at the target point along the
            // travel (0 extended, 1 compressed). The forces act at the wheel's centre, so the suspension does not
            // roll the body over its contacts.
            const float compression =
                std::clamp(reach * (1.0f - ray.m_closestHitFraction), 0.0f, wheel.suspensionTravel);
            // With travel 0.3 and radius 0.4 the reach is 0.7; a hit at fraction 0.7 leaves a
            // compression of 0.21. A target of 0.5 rests at 0.15, so a spring of 10000 pushes with
            // (0.21 - 0.15) x 10000 = 600.
            const float rest = std::clamp(wheel.suspension.targetValue, 0.0f, 1.0f) * wheel.suspensionTravel;
            const btVector3 arm = from - rigid.getCenterOfMassPosition();
            btVector3 velocity = rigid.getVelocityInLocalPoint(arm);
            // Velocity counts relative to what the wheel stands on, so a car at rest on a moving
            // platform has no slip. A static object is no rigid body, upcast gives null, and the
            // velocity stays as it is.
            if (const btRigidBody* other = btRigidBody::upcast(ray.m_collisionObject))
                velocity -= other->getVelocityInLocalPoint(point - other->getCenterOfMassPosition());
            // Positive while the wheel's centre moves down along the suspension, which adds to the
            // load; on rebound it is negative and takes load away.
            const float approach = velocity.dot(ToBullet(down));
            float load = wheel.suspension.spring * (compression - rest) + wheel.suspension.damper * approach;
            // The ground can push but not pull, so a negative load is cut to 0.
            load = std::max(load, 0.0f);
            btVector3 force = -ToBullet(down) * load;
            // The lateral tire force against the sideways slip; the wheel rolls freely along its heading (no
            // motor or brake torque), so the longitudinal slip stays 0.
            const btVector3 side = ToBullet(Rotate(pose.rotation, {1.0f, 0.0f, 0.0f}));
            // The sideways axis is laid into the ground plane by removing its part along the
            // normal, so the tire force does not lift or press the body.
            const btVector3 sideOnGround = (side - normal * side.dot(normal)).normalized();
            const float slip = velocity.dot(sideOnGround);
            const float friction = TireForce(wheel.lateralTireForceFunction, slip);
            // Never more than takes the slip out within the step.
            const float limit = std::fabs(slip) * rigid.getMass() / std::max(elapsedTime, 1e-4f) * 0.25f;
            // With slip 0.5, mass 1000 and a step of 0.02 the limit is 0.5 x 1000 / 0.02 x 0.25 =
            // 6250, which removes a quarter of the slip in the step. Without it a stiff tire would
            // push past zero and the slip would change sign from step to step. The force points
            // against the slip.
            force -= sideOnGround * std::clamp(friction, -limit, limit);
            rigid.applyForce(force, arm);
            // Bullet ignores forces on a sleeping body, so a vehicle standing on its wheels is
            // woken in each step.
            rigid.activate(true);
        }
    }
}

// --- Joints ---------------------------------------------------------------------------------------------------
namespace
{
struct BulletJoint
{
    // Null for distance joints, which ApplyJointForces handles with plain forces, and for broken
    // joints.
    std::unique_ptr<btTypedConstraint> constraint;
    btDiscreteDynamicsWorld* world = nullptr;
    // For a distance joint, a NaN in the x of the first centre marks an overload found before the
    // step; BreakOverloadedJoints looks for it afterwards.
    Vec3 centres[2]; // the bodies' centres of mass the frames were built for
};

// The joint frame of one side in its rigid body's frame (origin at the centre of mass): x along the axis,
// y along the normal (made orthogonal to the axis), z their cross product. A revolute joint turns about z.
btTransform JointFrame(const Vec3& anchor, const Vec3& axis, const Vec3& normal, const Vec3& centre, bool zAxis)
{
    btVector3 x = ToBullet(axis);
    // An axis of almost no length cannot be normalised, so the x axis stands in for it.
    if (x.length2() < 1e-10f)
        x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = ToBullet(normal);
    y -= x * x.dot(y);
    // The normal ran along the axis or was zero, so nothing is left after the subtraction.
    // btPlaneSpace1 then supplies some direction at right angles to the axis.
    if (y.length2() < 1e-10f)
    {
        btVector3 unused;
        btPlaneSpace1(x, y, unused);
    }
    y.normalize();
    const btVector3 z = x.cross(y);
    btMatrix3x3 basis;
    // Bullet's hinge turns about the z axis of its frame, so the joint axis goes into the third
    // column. The order y, z, x is a cyclic shift and keeps the frame right-handed; swapping just
    // two columns would mirror it.
    if (zAxis)
        basis.setValue(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z()); // columns y, z, x
    else
        basis.setValue(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()); // columns x, y, z
    // The anchor is given from the actor's origin, the frame from the centre of mass: anchor (0,
    // 2, 0) with the centre at (0, 0.5, 0) becomes (0, 1.5, 0).
    return btTransform(basis, ToBullet(anchor - centre));
}

void SetMotion(btGeneric6DofSpring2Constraint& d6, int index, int motion, float low, float high)
{
    // Equal limits of 0 lock the axis. A limited axis gets its bounds sorted, because Bullet would
    // read a lower bound above the upper one as free.
    if (motion == kMotionLocked)
        d6.setLimit(index, 0, 0);
    else if (motion == kMotionLimited)
        d6.setLimit(index, std::min(low, high), std::max(low, high));
    else
        d6.setLimit(index, 1, -1); // lower above upper: free
}

void SetDrive(btGeneric6DofSpring2Constraint& d6, int index, const DriveDesc& drive, float target, float velocity)
{
    // A position drive becomes Bullet's spring and a velocity drive its motor; one axis can have
    // both. Without stiffness there is no spring, and its damping is then not applied either.
    const bool position = (drive.driveType & kDrivePosition) != 0 && drive.spring > 0.0f;
    d6.enableSpring(index, position);
    if (position)
    {
        d6.setStiffness(index, drive.spring);
        d6.setDamping(index, drive.damping);
        d6.setEquilibriumPoint(index, target);
    }
    const bool motor = (drive.driveType & kDriveVelocity) != 0;
    d6.enableMotor(index, motor);
    if (motor)
    {
        d6.setTargetVelocity(index, velocity);
        // An unlimited force may come as infinity; the cap keeps the number finite for the
        // solver's arithmetic.
        d6.setMaxMotorForce(index, std::min(drive.forceLimit, 1e30f));
    }
}

float Axis(const Vec3& v, int index)
{
    return index == 0 ? v.x : index == 1 ? v.y : v.z;
}
} // namespace

// Throws away the old constraint and builds a new one from the record, for a new joint, a changed
// one and one whose body got a new centre of mass. The result starts unbroken, and its breaking
// threshold and motor impulse are set in ApplyJointForces before a step.
void BulletPhysicsKit::BuildJointConstraint(JointRecord& joint)
{
    BulletJoint* bullet = static_cast<BulletJoint*>(joint.backEnd);
    if (bullet == nullptr)
        return;
    // The world holds a plain pointer to the constraint, so it has to be taken out before the
    // reset frees it.
    if (bullet->constraint != nullptr)
        bullet->world->removeConstraint(bullet->constraint.get());
    bullet->constraint.reset();
    if (joint.state == kJointBroken || joint.kind == kJointDistance)
        return;
    const JointDesc& desc = joint.Desc();
    // A side without an actor is tied to Bullet's shared fixed body at the origin. Its centre
    // stays zero, so its anchor is read as a world position.
    btRigidBody* rigid[2] = {&btTypedConstraint::getFixedBody(), &btTypedConstraint::getFixedBody()};
    for (int side = 0; side < 2; ++side)
    {
        bullet->centres[side] = {};
        if (const ActorRecord* actor = FindActor(desc.actor[side]))
            if (actor->backEnd != nullptr)
            {
                rigid[side] = static_cast<BulletBody*>(actor->backEnd)->rigid.get();
                bullet->centres[side] = actor->body.massLocalPosition;
            }
    }
    const bool revolute = joint.kind == kJointRevolute;
    btTransform frames[2];
    for (int side = 0; side < 2; ++side)
        frames[side] = JointFrame(desc.localAnchor[side], desc.localAxis[side], desc.localNormal[side],
                                  bullet->centres[side], revolute);
    if (revolute)
    {
        const auto& d = joint.revolute;
        auto hinge = std::make_unique<btHingeConstraint>(*rigid[0], *rigid[1], frames[0], frames[1]);
        // The last three numbers are Bullet's own defaults for softness, bias and relaxation.
        if ((d.flags & kRevoluteLimitEnabled) != 0)
            hinge->setLimit(d.limit.low.value, d.limit.high.value, 0.9f, 0.3f, 1.0f);
        if ((d.flags & kRevoluteMotorEnabled) != 0 && std::isfinite(d.motor.velTarget))
            hinge->enableAngularMotor(true, d.motor.velTarget, 0.0f); // its impulse is set for each step
        bullet->constraint = std::move(hinge);
    }
    else
    {
        const auto& d = joint.d6;
        auto d6 = std::make_unique<btGeneric6DofSpring2Constraint>(*rigid[0], *rigid[1], frames[0], frames[1]);
        const float linear = d.linearLimit.value;
        // Indices 0 to 2 are the linear axes x, y, z and 3 to 5 the angles about them: twist,
        // swing 1, swing 2. One linear value serves the three axes on both sides, so 0.5 allows
        // -0.5 to 0.5.
        SetMotion(*d6, 0, d.xMotion, -linear, linear);
        SetMotion(*d6, 1, d.yMotion, -linear, linear);
        SetMotion(*d6, 2, d.zMotion, -linear, linear);
        SetMotion(*d6, 3, d.twistMotion, d.twistLimit.low.value, d.twistLimit.high.value);
        SetMotion(*d6, 4, d.swing1Motion, -d.swing1Limit.value, d.swing1Limit.value);
        SetMotion(*d6, 5, d.swing2Motion, -d.swing2Limit.value, d.swing2Limit.value);
        const DriveDesc* linearDrives[3] = {&d.xDrive, &d.yDrive, &d.zDrive};
        for (int i = 0; i < 3; ++i)
            SetDrive(*d6, i, *linearDrives[i], Axis(d.drivePosition, i), Axis(d.driveLinearVelocity, i));
        // The drive orientation as small-angle rotations about the three axes (twice the vector part).
        const Vec3 angles = {2.0f * d.driveOrientation.x, 2.0f * d.driveOrientation.y, 2.0f * d.driveOrientation.z};
        // With the slerp flag one drive serves the three angles; without it the twist drive takes
        // index 3 and the swing drive indices 4 and 5.
        const bool slerp = (d.flags & kD6SlerpDrive) != 0;
        for (int i = 0; i < 3; ++i)
            SetDrive(*d6, 3 + i, slerp ? d.slerpDrive : (i == 0 ? d.twistDrive : d.swingDrive), Axis(angles, i),
                     Axis(d.driveAngularVelocity, i));
        bullet->constraint = std::move(d6);
    }
    // Bullet's second argument switches collisions between the two joined bodies off, the opposite
    // of the joint's flag, hence the comparison with 0.
    bullet->world->addConstraint(bullet->constraint.get(), (desc.jointFlags & kJointCollisionEnabled) == 0);
}

void BulletPhysicsKit::OnJointAdded(JointHandle, JointRecord& joint, SceneRecord& scene)
{
    auto* bullet = new BulletJoint();
    bullet->world = &static_cast<BulletScene*>(scene.backEnd)->world;
    joint.backEnd = bullet;
    BuildJointConstraint(joint);
}

void BulletPhysicsKit::OnJointChanged(JointHandle, JointRecord& joint)
{
    BuildJointConstraint(joint);
}

void BulletPhysicsKit::OnJointRemoved(JointHandle, JointRecord& joint)
{
    // The constraint leaves the world before the delete, which destroys it together with the
    // BulletJoint.
    BulletJoint* bullet = static_cast<BulletJoint*>(joint.backEnd);
    if (bullet == nullptr)
        return;
    if (bullet->constraint != nullptr)
        bullet->world->removeConstraint(bullet->constraint.get());
    delete bullet;
    joint.backEnd = nullptr;
}

// Prepares the joints for one step: it rebuilds constraints with outdated frames, turns force
// limits into impulse limits for this step's length, and adds by hand what Bullet's constraints
// here do not cover, the revolute spring and the whole distance joint.
void BulletPhysicsKit::ApplyJointForces(SceneRecord& scene, float elapsedTime)
{
    ForEachJoint(
        scene,
        [&](JointHandle, JointRecord& joint)
        {
            BulletJoint* bullet = static_cast<BulletJoint*>(joint.backEnd);
            if (bullet == nullptr || joint.state == kJointBroken)
                return;
            const JointDesc& desc = joint.Desc();
            btRigidBody* rigid[2] = {nullptr, nullptr};
            Pose poses[2];
            bool rebuild = false;
            for (int side = 0; side < 2; ++side)
                if (ActorRecord* actor = FindActor(desc.actor[side]))
                    if (actor->backEnd != nullptr)
                    {
                        rigid[side] = static_cast<BulletBody*>(actor->backEnd)->rigid.get();
                        poses[side] = actor->pose;
                        const Vec3& centre = actor->body.massLocalPosition;
                        rebuild = rebuild || centre.x != bullet->centres[side].x ||
                                  centre.y != bullet->centres[side].y || centre.z != bullet->centres[side].z;
                    }
            // The frames are measured from the centres of mass, so a moved centre would shift the
            // anchors. This comes before the lines below, which set the threshold and the motor on
            // the constraint that will be stepped.
            if (rebuild)
                BuildJointConstraint(joint);
            // Bullet compares impulses, so the limit is force times step: force 500 and torque 800
            // at a step of 0.02 give 500 x 0.02 = 10. There is one threshold for both kinds, so
            // the smaller limit counts.
            if (bullet->constraint != nullptr)
                bullet->constraint->setBreakingImpulseThreshold(std::min(desc.maxForce, desc.maxTorque) * elapsedTime);
            if (joint.kind == kJointRevolute && (joint.revolute.flags & kRevoluteMotorEnabled) != 0 &&
                bullet->constraint != nullptr && std::isfinite(joint.revolute.motor.velTarget))
            {
                // The kit's motor force over this step as Bullet's impulse limit.
                static_cast<btHingeConstraint*>(bullet->constraint.get())
                    ->enableAngularMotor(true, joint.revolute.motor.velTarget,
                                         joint.revolute.motor.maxForce * elapsedTime);
            }
            // The spring works only while the motor flag is off; with both flags set, the motor
            // wins.
            if (joint.kind == kJointRevolute && (joint.revolute.flags & kRevoluteSpringEnabled) != 0 &&
                (joint.revolute.flags & kRevoluteMotorEnabled) == 0 && bullet->constraint != nullptr)
            {
                auto* hinge = static_cast<btHingeConstraint*>(bullet->constraint.get());
                const btVector3 axis = rigid[0] != nullptr ? rigid[0]->getWorldTransform().getBasis() *
                                                                 hinge->getAFrame().getBasis().getColumn(2)
                                                           : hinge->getBFrame().getBasis().getColumn(2);
                const btVector3 w0 = rigid[0] != nullptr ? rigid[0]->getAngularVelocity() : btVector3(0, 0, 0);
                const btVector3 w1 = rigid[1] != nullptr ? rigid[1]->getAngularVelocity() : btVector3(0, 0, 0);
                const float angle = hinge->getHingeAngle();
                const float speed = (w1 - w0).dot(axis);
                // The torque pulls the angle to its target and brakes the turning. Spring 100,
                // damper 10, angle 0.5, target 0.2 and speed 1 give -(100 x 0.3) - 10 = -40 about
                // the axis.
                const SpringDesc& spring = joint.revolute.spring;
                // Bullet's hinge angle turns body B against body A about the axis.
                const btVector3 torque =
                    axis * (-(spring.spring * (angle - spring.targetValue)) - spring.damper * speed);
                // The two bodies get opposite torques, so the joint adds no spin to the pair as a
                // whole. Both are woken, since Bullet ignores torques on sleeping bodies.
                if (rigid[1] != nullptr)
                    rigid[1]->applyTorque(torque), rigid[1]->activate(true);
                if (rigid[0] != nullptr)
                    rigid[0]->applyTorque(-torque), rigid[0]->activate(true);
            }
            if (joint.kind == kJointDistance)
            {
                const DistanceJointDesc& d = joint.distance;
                // For a side without an actor the anchor already is a world position.
                const Vec3 a = desc.actor[0] != 0 ? Transform(poses[0], desc.localAnchor[0]) : desc.localAnchor[0];
                const Vec3 b = desc.actor[1] != 0 ? Transform(poses[1], desc.localAnchor[1]) : desc.localAnchor[1];
                const Vec3 delta = b - a;
                const float distance = Length(delta);
                // The sign carries the direction: a maximum of 2 at distance 2.5 gives 0.5 and
                // pulls the ends together; a minimum of 1 at distance 0.7 gives -0.3 and pushes
                // them apart. Between the limits it stays 0 and the joint does nothing.
                float excess = 0.0f;
                if ((d.flags & kDistanceMaxEnabled) != 0 && distance > d.maxDistance)
                    excess = distance - d.maxDistance;
                else if ((d.flags & kDistanceMinEnabled) != 0 && distance < d.minDistance)
                    excess = distance - d.minDistance;
                // With the anchors practically on one point there is no direction to push in, and
                // the division below would blow up.
                if (excess == 0.0f || distance < 1e-6f)
                    return;
                const btVector3 n = ToBullet(delta * (1.0f / distance));
                const btVector3 pa = ToBullet(a), pb = ToBullet(b);
                const btVector3 va = rigid[0] != nullptr
                                         ? rigid[0]->getVelocityInLocalPoint(pa - rigid[0]->getCenterOfMassPosition())
                                         : btVector3(0, 0, 0);
                const btVector3 vb = rigid[1] != nullptr
                                         ? rigid[1]->getVelocityInLocalPoint(pb - rigid[1]->getCenterOfMassPosition())
                                         : btVector3(0, 0, 0);
                // Positive while the ends move apart, since n points from a to b.
                const float speed = (vb - va).dot(n);
                float force;
                if ((d.flags & kDistanceSpringEnabled) != 0)
                    force = d.spring.spring * excess + d.spring.damper * speed;
                else
                {
                    // A hard limit: the force that takes out the excess within this step.
                    float inverseMass = 0.0f;
                    for (btRigidBody* body : rigid)
                        if (body != nullptr)
                            inverseMass += body->getInvMass();
                    // Excess 0.1, step 0.02, speed 1 and inverse masses adding to 0.5 give (5 + 1)
                    // / 0.01 = 600. Over the step that changes the speed by 600 x 0.02 x 0.5 = 6,
                    // from 1 apart to 5 together, and 5 x 0.02 is the 0.1 to remove. Two bodies
                    // that cannot be moved get no force.
                    force = inverseMass > 0.0f ? (excess / elapsedTime + speed) / (elapsedTime * inverseMass) : 0.0f;
                }
                // An overloaded joint applies no force at all in this step; it is only marked, and
                // the joint is broken once the step is done.
                if (std::fabs(force) > desc.maxForce)
                {
                    bullet->centres[0].x =
                        std::numeric_limits<float>::quiet_NaN(); // marks the break for after the step
                    return;
                }
                // Equal and opposite forces act at the anchors, not at the centres, so an anchor
                // off the centre also turns its body.
                if (rigid[0] != nullptr)
                    rigid[0]->applyForce(n * force, pa - rigid[0]->getCenterOfMassPosition()), rigid[0]->activate(true);
                if (rigid[1] != nullptr)
                    rigid[1]->applyForce(-n * force, pb - rigid[1]->getCenterOfMassPosition()),
                        rigid[1]->activate(true);
            }
        });
}

void BulletPhysicsKit::BreakOverloadedJoints(SceneRecord& scene, float elapsedTime)
{
    // Collected first and broken after the walk, so that whatever BreakJoint changes cannot
    // disturb ForEachJoint.
    std::vector<std::pair<JointHandle, float>> broken;
    ForEachJoint(scene,
                 [&](JointHandle handle, JointRecord& joint)
                 {
                     BulletJoint* bullet = static_cast<BulletJoint*>(joint.backEnd);
                     if (bullet == nullptr || joint.state == kJointBroken)
                         return;
                     // Bullet disables a constraint by itself when its impulse reaches the
                     // threshold set before the step; a disabled one is therefore the sign of a
                     // break.
                     if (bullet->constraint != nullptr && !bullet->constraint->isEnabled())
                         // Bullet keeps no impulse of the row that broke it; that row reached at least the threshold.
                         broken.emplace_back(handle, std::max(std::fabs(bullet->constraint->getAppliedImpulse()),
                                                              bullet->constraint->getBreakingImpulseThreshold()));
                     else if (joint.kind == kJointDistance && std::isnan(bullet->centres[0].x))
                         broken.emplace_back(handle, joint.distance.maxForce * elapsedTime);
                 });
    for (const auto& [handle, impulse] : broken)
        BreakJoint(handle, impulse);
}

namespace
{
// The shape of one side of a manifold point: a static object's own, or the body child the point names.
const BulletShape* ShapeOfSide(const btCollisionObject* object, int index)
{
    if (object->getUserIndex() != 0)
        return static_cast<const BulletShape*>(object->getUserPointer());
    const BulletBody* body = static_cast<const BulletBody*>(object->getUserPointer());
    if (body == nullptr || body->children.empty())
        return nullptr;
    if (index >= 0 && index < static_cast<int>(body->children.size()))
        return body->children[static_cast<size_t>(index)];
    // A point may carry no usable child index. With one child the answer is still clear; with
    // several it is not, and null makes ReportTouches skip the point.
    return body->children.size() == 1 ? body->children[0] : nullptr;
}

bool HasOneShape(const btCollisionObject* object)
{
    if (object->getUserIndex() != 0)
        return true;
    const BulletBody* body = static_cast<const BulletBody*>(object->getUserPointer());
    return body != nullptr && body->children.size() == 1;
}
} // namespace

// Reads Bullet's contact points after a step, merges them into one entry per touch of two actors
// and compares the result with the pairs stored from the step before. New pairs give start events,
// lasting ones stay events and missing ones end events. The stored pairs are replaced only at the
// very end.
void BulletPhysicsKit::ReportTouches(SceneRecord& scene, BulletScene& bulletScene)
{
    // Points farther apart than this are Bullet's look-ahead, not a touch.
    constexpr float kTouchDistance = 0.005f;
    // Two 32-bit handles fit one 64-bit key: 3 and 5 give 0x0000000300000005. The second lambda
    // puts the smaller handle first, because Bullet may name the same two objects in the other
    // order in a later step.
    auto key = [](ActorHandle a, ActorHandle b) { return (static_cast<uint64_t>(a) << 32) | b; };
    auto unordered = [&](ActorHandle a, ActorHandle b) { return a < b ? key(a, b) : key(b, a); };

    auto pairFlags = [&](ActorHandle first, ActorHandle second) -> uint32_t
    {
        const ActorRecord* a = FindActor(first);
        const ActorRecord* b = FindActor(second);
        return a != nullptr && b != nullptr ? scene.actorPairFlags[a->group][b->group] : 0u;
    };
    auto wasTouching = [&](ActorHandle first, ActorHandle second)
    { return bulletScene.touchingSet.Contains(unordered(first, second)); };
    // The set drops repeats, since many points can name one pair; the vector keeps the order in
    // which pairs were found, and the events go out in that order.
    std::set<std::pair<ShapeHandle, ShapeHandle>> triggerPairs;
    std::vector<std::pair<ShapeHandle, ShapeHandle>> triggerOrder;
    // The actor pairs touching in this step, in order of first touch; a pair's stream is gathered only when
    // it reports this step (start touch or touch).
    struct Touch
    {
        ActorHandle actors[2];
        uint32_t events;
        size_t stream; // into streams, or SIZE_MAX
    };
    std::unordered_map<uint64_t, size_t> touchIndex;
    std::vector<Touch> touches;
    std::vector<ContactPairInfo> streams;
    touchIndex.reserve(bulletScene.touchingOrder.size() + 16);
    touches.reserve(bulletScene.touchingOrder.size() + 16);
    const bool reportContacts = scene.contacts != nullptr;
    // Impulses divided by the step give forces. Before the first real step there is no length to
    // divide by, and 1 avoids a division by zero. A call with zero elapsed time uses the length of
    // the last real step.
    const float dt = bulletScene.lastStep > 0.0f ? bulletScene.lastStep : 1.0f;
    btDispatcher& dispatcher = *bulletScene.world.getDispatcher();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        // A side of one shape (a static object, a body of one child) resolves once for all its points.
        const BulletShape* single0 = HasOneShape(object0) ? ShapeOfSide(object0, 0) : nullptr;
        const BulletShape* single1 = HasOneShape(object1) ? ShapeOfSide(object1, 0) : nullptr;
        // Consecutive points of a manifold mostly name the pair of the point before.
        size_t lastTouch = SIZE_MAX;
        ActorHandle lastActor0 = 0, lastActor1 = 0;
        bool lastSwapped = false;
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > kTouchDistance)
                continue;
            const BulletShape* shape0 = single0 != nullptr ? single0 : ShapeOfSide(object0, point.m_index0);
            const BulletShape* shape1 = single1 != nullptr ? single1 : ShapeOfSide(object1, point.m_index1);
            // Two triggers give no event, and a point whose shape cannot be named is dropped.
            if (shape0 == nullptr || shape1 == nullptr || (shape0->trigger && shape1->trigger))
                continue;
            if (shape0->trigger || shape1->trigger)
            {
                // The trigger goes first whichever side Bullet put it on, so the pair matches the
                // one stored from the step before.
                const auto pair = shape0->trigger ? std::make_pair(shape0->handle, shape1->handle)
                                                  : std::make_pair(shape1->handle, shape0->handle);
                if (triggerPairs.insert(pair).second)
                    triggerOrder.push_back(pair);
                continue;
            }
            if (shape0->actor == shape1->actor)
                continue;
            ActorHandle first = shape0->actor, second = shape1->actor;
            bool swapped = false;
            size_t touchAt = SIZE_MAX;
            // Compared in the manifold's own order, which is what lastActor0 and lastActor1 hold.
            // The stored swap is then applied again, so that the point is written from the same
            // side as the first one of its pair.
            if (lastTouch != SIZE_MAX && lastActor0 == first && lastActor1 == second)
            {
                touchAt = lastTouch;
                swapped = lastSwapped;
                if (swapped)
                    std::swap(first, second);
            }
            else
            {
                // Two sides of one shape each meet in this manifold only: no look-up needed.
                const bool onlyManifold = single0 != nullptr && single1 != nullptr;
                auto found = onlyManifold ? touchIndex.end() : touchIndex.find(key(first, second));
                if (!onlyManifold && found == touchIndex.end())
                {
                    found = touchIndex.find(key(second, first));
                    if (found != touchIndex.end())
                    {
                        std::swap(first, second);
                        swapped = true;
                    }
                }
                if (found != touchIndex.end())
                    touchAt = found->second;
                else
                {
                    Touch touch{{first, second}, 0u, SIZE_MAX};
                    if (reportContacts)
                    {
                        const uint32_t flags = pairFlags(first, second);
                        // The start event goes out only if the pair was not touching before. With
                        // both flags set, a new pair gets start and touch, a lasting one touch
                        // alone. A pair that wants neither is still recorded, so that its end can
                        // be noticed.
                        touch.events = (wasTouching(first, second) ? 0u : (flags & kNotifyOnStartTouch)) |
                                       (flags & kNotifyOnTouch);
                        if (touch.events != 0)
                        {
                            // An index and not a pointer, because streams grows and moves its
                            // elements while pairs are added.
                            touch.stream = streams.size();
                            ContactPairInfo stream;
                            stream.actors[0] = first;
                            stream.actors[1] = second;
                            streams.push_back(std::move(stream));
                        }
                    }
                    touchAt = touches.size();
                    if (!onlyManifold)
                        touchIndex.emplace(key(first, second), touchAt);
                    touches.push_back(touch);
                }
                lastTouch = touchAt;
                lastActor0 = shape0->actor;
                lastActor1 = shape1->actor;
                lastSwapped = swapped;
            }
            const Touch& touch = touches[touchAt];
            if (touch.stream == SIZE_MAX)
            {
                // Nothing to gather: one touching point of a manifold of its own settles the pair.
                if (single0 != nullptr && single1 != nullptr)
                    break;
                continue;
            }
            // A swapped pair has its actors in the opposite order to the manifold, so shapes,
            // contact position, normal and forces are all turned round to match.
            ContactPairInfo& stream = streams[touch.stream];
            // Bullet's normal points from object 1 towards object 0.
            const Vec3 normal = FromBullet(point.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
            ContactPointInfo info;
            info.shape0 = swapped ? shape1->handle : shape0->handle;
            info.shape1 = swapped ? shape0->handle : shape1->handle;
            info.point = FromBullet(swapped ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
            info.normal = normal;
            info.separation = static_cast<float>(point.getDistance());
            stream.points.push_back(info);
            // An impulse of 0.4 over a step of 0.02 is a force of 20 along the normal; the points
            // of a pair add up.
            stream.sumNormalForce = stream.sumNormalForce + normal * (static_cast<float>(point.m_appliedImpulse) / dt);
            // Bullet keeps friction as two impulses along two directions in the contact plane;
            // together they give the friction vector.
            const Vec3 friction = FromBullet(point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                             point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2) *
                                  ((swapped ? -1.0f : 1.0f) / dt);
            stream.sumFrictionForce = stream.sumFrictionForce + friction;
        }
    }
    if (scene.triggers != nullptr)
    {
        // A pair stored from the step before stays, otherwise it enters.
        for (const auto& pair : triggerOrder)
            scene.triggers->OnTrigger(pair.first, pair.second,
                                      bulletScene.triggerPairs.count(pair) != 0 ? kTriggerOnStay : kTriggerOnEnter);
        // A pair also goes missing when one of its shapes was removed. A leave is reported only
        // while both shapes can still be found, so the listener gets no dead handle.
        for (const auto& pair : bulletScene.triggerPairs)
            if (triggerPairs.count(pair) == 0 && FindShape(pair.first) != nullptr && FindShape(pair.second) != nullptr)
                scene.triggers->OnTrigger(pair.first, pair.second, kTriggerOnLeave);
    }
    // Built whether or not anyone listens, so a listener set later gets no start event for pairs
    // that were already touching.
    std::vector<uint64_t> touchingOrder, touchingKeys;
    touchingOrder.reserve(touches.size());
    touchingKeys.reserve(touches.size());
    for (const Touch& touch : touches)
    {
        touchingOrder.push_back(key(touch.actors[0], touch.actors[1]));
        touchingKeys.push_back(unordered(touch.actors[0], touch.actors[1]));
    }
    PairKeySet touchingSet;
    touchingSet.Assign(touchingKeys);
    if (reportContacts)
    {
        // Sent only after the last manifold has been read, because a pair's points may be spread
        // over several manifolds and its sums are complete only now.
        for (const Touch& touch : touches)
            if (touch.events != 0)
                scene.contacts->OnContact(streams[touch.stream], touch.events);
        // Walks the old pairs in their stored order, so ends come in a fixed order rather than
        // that of a hash table.
        for (const uint64_t pair : bulletScene.touchingOrder)
        {
            const ActorHandle first = static_cast<ActorHandle>(pair >> 32);
            const ActorHandle second = static_cast<ActorHandle>(pair & 0xFFFFFFFFu);
            if (touchingSet.Contains(unordered(first, second)))
                continue;
            if (const uint32_t events = pairFlags(first, second) & kNotifyOnEndTouch; events != 0)
            {
                // Carries only the two actors: there are no contact points left to describe.
                ContactPairInfo ended;
                ended.actors[0] = first;
                ended.actors[1] = second;
                scene.contacts->OnContact(ended, events);
            }
        }
    }
    // Replaced last, because the comparisons above need the old pairs. From here on they are the
    // previous step for the next call.
    bulletScene.triggerPairs = std::move(triggerPairs);
    bulletScene.touchingOrder = std::move(touchingOrder);
    bulletScene.touchingSet = std::move(touchingSet);
}

btCollisionWorld* BulletPhysicsKit::GetCollisionWorld(SceneHandle handle) const
{
    const SceneRecord* scene = FindScene(handle);
    return scene != nullptr ? &static_cast<BulletScene*>(scene->backEnd)->world : nullptr;
}

// Cuts the ray to what the scene can contain. Bullet casts between two points and measures hits as
// fractions of the way, so an infinite or huge distance would fail or lose precision.
float BulletPhysicsKit::ReachInScene(const SceneRecord& scene, const Ray& ray, float maxDistance) const
{
    BulletScene* bulletScene = static_cast<BulletScene*>(scene.backEnd);
    // An empty scene gives a length of 0, which both callers take as no hit.
    if (bulletScene->world.getNumCollisionObjects() == 0)
        return 0.0f;
    btVector3 boundsMin, boundsMax;
    bulletScene->broadphase.getBroadphaseAabb(boundsMin, boundsMax);
    const Vec3 lo = FromBullet(boundsMin), hi = FromBullet(boundsMax);
    // The farthest a corner can be on each axis. For bounds from -10 to 10 and an origin at the
    // centre this is (10, 10, 10), of length 17.32, and the extra 1 keeps a surface on the
    // boundary within the ray.
    const Vec3 far = Max(Abs(lo - ray.origin), Abs(hi - ray.origin));
    return std::min(maxDistance, Length(far) + 1.0f);
}

bool BulletPhysicsKit::RaycastClosestShape(SceneHandle handle, const Ray& ray, ShapesType type, RaycastHit& hit,
                                           uint32_t groups, float maxDistance, uint32_t) const
{
    const SceneRecord* scene = FindScene(handle);
    if (scene == nullptr || (type & kAllShapes) == 0 || !IsFinite(ray.origin) || !IsFinite(ray.direction))
        return false;
    const float length = ReachInScene(*scene, ray, maxDistance);
    // The negated form also turns away a NaN distance.
    if (!(length > 0.0f))
        return false;
    const btVector3 from = ToBullet(ray.origin), to = ToBullet(ray.origin + ray.direction * length);
    ClosestCallback callback(groups,
                             [&](ShapeHandle candidate)
                             {
                                 const ShapeRecord* shape = FindShape(candidate);
                                 return shape != nullptr && IsQueryable(*shape, type, groups, true);
                             });
    callback.m_collisionFilterMask = static_cast<int>(groups);
    static_cast<BulletScene*>(scene->backEnd)->world.rayTest(from, to, callback);
    // No candidate was accepted. The record's handle is tested and not Bullet's own hit flag,
    // since 0 is the value hitShape starts with.
    if (callback.hitShape == 0)
        return false;
    hit.shape = callback.hitShape;
    // A fraction of 0.25 on a ray of 8 is a distance of 2. This holds for a direction of length 1,
    // which the caller has to give.
    hit.distance = static_cast<float>(callback.m_closestHitFraction) * length;
    hit.impact = ray.origin + ray.direction * hit.distance;
    hit.normal = FromBullet(callback.normal.safeNormalize());
    hit.faceID = callback.faceID;
    hit.u = hit.v = 0.0f;
    return true;
}

uint32_t BulletPhysicsKit::RaycastAllShapes(SceneHandle handle, const Ray& ray, RaycastReport& report, ShapesType type,
                                            uint32_t groups, float maxDistance, uint32_t) const
{
    const SceneRecord* scene = FindScene(handle);
    if (scene == nullptr || (type & kAllShapes) == 0 || !IsFinite(ray.origin) || !IsFinite(ray.direction))
        return 0;
    const float length = ReachInScene(*scene, ray, maxDistance);
    if (!(length > 0.0f))
        return 0;
    const btVector3 from = ToBullet(ray.origin), to = ToBullet(ray.origin + ray.direction * length);
    // Shapes the type excludes are dropped before the caller's report sees them.
    struct TypeFilter : RaycastReport
    {
        const BulletPhysicsKit& kit;
        ShapesType type;
        uint32_t groups;
        RaycastReport& report;
        uint32_t count = 0;
        TypeFilter(const BulletPhysicsKit& kit, ShapesType type, uint32_t groups, RaycastReport& report)
            : kit(kit), type(type), groups(groups), report(report)
        {
        }
        bool OnHit(const RaycastHit& hit) override
        {
            const ShapeRecord* shape = kit.FindShape(hit.shape);
            if (shape == nullptr || !kit.IsQueryable(*shape, type, groups, true))
                return true;
            // Counted before the caller is asked, so the hit that makes it stop is part of the
            // number returned. An excluded shape above answers true, which lets the ray go on past
            // it.
            ++count;
            return report.OnHit(hit);
        }
    } filter(*this, type, groups, report);
    AllHitsCallback callback(groups, ray, length, filter);
    callback.m_collisionFilterMask = static_cast<int>(groups);
    static_cast<BulletScene*>(scene->backEnd)->world.rayTest(from, to, callback);
    return filter.count;
}

bool BulletPhysicsKit::RaycastShape(ShapeHandle handle, const Ray& ray, float maxDistance, uint32_t, RaycastHit& hit,
                                    bool) const
{
    const ShapeRecord* shape = FindShape(handle);
    // The ray is not cut to the scene here, so the distance itself must be finite and above 0.
    // Shapes without a counterpart, such as wheels, cannot be hit.
    if (shape == nullptr || shape->backEnd == nullptr || !IsFinite(ray.origin) || !IsFinite(ray.direction) ||
        !IsFinite(maxDistance) || !(maxDistance > 0.0f))
        return false;
    const BulletShape* bullet = static_cast<const BulletShape*>(shape->backEnd);
    const btVector3 from = ToBullet(ray.origin), to = ToBullet(ray.origin + ray.direction * maxDistance);
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    btTransform fromTransform, toTransform;
    fromTransform.setIdentity();
    fromTransform.setOrigin(from);
    toTransform.setIdentity();
    toTransform.setOrigin(to);
    // A static call that touches only the object and the callback, so job workers may make it. The shape's
    // world pose is the store's (a body's child has no object of its own in the world).
    btCollisionWorld::rayTestSingle(fromTransform, toTransform, const_cast<btCollisionObject*>(&bullet->object),
                                    bullet->shape.get(), ToBullet(shape->worldPose), callback);
    if (!callback.hasHit())
        return false;
    hit.shape = handle;
    hit.distance = static_cast<float>(callback.m_closestHitFraction) * maxDistance;
    hit.impact = ray.origin + ray.direction * hit.distance;
    btVector3 normal = callback.m_hitNormalWorld;
    hit.normal = FromBullet(normal.safeNormalize());
    hit.faceID = 0;
    hit.u = hit.v = 0.0f;
    return true;
}

// --- The process kit ------------------------------------------------------------------------------------------
namespace
{
// Not owned: whoever installs a kit keeps it alive and has to install another, or null, before
// destroying it.
PhysicsKit* g_InstalledKit = nullptr;
} // namespace

std::unique_ptr<PhysicsKit> CreateBulletPhysicsKit()
{
    return std::make_unique<BulletPhysicsKit>();
}

PhysicsKit& GetPhysicsKit()
{
    if (g_InstalledKit != nullptr)
        return *g_InstalledKit;
    // Built at the first call that finds no installed kit, and kept until the program ends.
    static BulletPhysicsKit s_Bullet;
    return s_Bullet;
}

void SetPhysicsKit(PhysicsKit* kit)
{
    // Null brings the built-in Bullet kit back. Objects made in one kit stay there; nothing is
    // carried over by the switch.
    g_InstalledKit = kit;
}
} // namespace physkit
