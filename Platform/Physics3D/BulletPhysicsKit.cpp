#include "Platform/Physics3D/BulletPhysicsKit.h"

#include "Platform/Physics3D/KitMath.h"

#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <cmath>
#include <memory>

namespace physkit
{
namespace
{
struct BulletScene
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

struct BulletShape
{
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
    btCollisionWorld* world = nullptr;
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

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& desc)
{
    switch (desc.kind)
    {
    case kShapeBox:
    {
        auto box = std::make_unique<btBoxShape>(ToBullet(desc.halfExtents));
        const float smallest = std::min(desc.halfExtents.x, std::min(desc.halfExtents.y, desc.halfExtents.z));
        box->setMargin(std::min(0.04f, 0.25f * smallest));
        return box;
    }
    case kShapeSphere:
        return std::make_unique<btSphereShape>(desc.radius);
    case kShapeCapsule:
        return std::make_unique<btCapsuleShape>(desc.radius, desc.height);
    }
    return nullptr;
}

// Broad-phase filter bits: the group bit, and bit 0 of the user index 2 for "ray casting disabled".
void ApplyFilter(BulletShape& bullet, const ShapeDesc& desc)
{
    bullet.object.setUserIndex2((desc.flags & kShapeDisableRaycasting) != 0 ? 1 : 0);
    const bool trigger = (desc.flags & kTriggerEnable) != 0;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    bullet.object.setCollisionFlags(flags);
    if (btBroadphaseProxy* proxy = bullet.object.getBroadphaseHandle())
    {
        proxy->m_collisionFilterGroup = static_cast<int>(1u << desc.group);
        proxy->m_collisionFilterMask = -1;
    }
}

// Admits the objects of the query's groups whose ray casting is on.
template <class Base> struct FilteredCallback : Base
{
    FilteredCallback(const btVector3& from, const btVector3& to, uint32_t groups) : Base(from, to)
    {
        this->m_collisionFilterMask = static_cast<int>(groups);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) &
             static_cast<uint32_t>(this->m_collisionFilterMask)) == 0)
            return false;
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserIndex2() == 0;
    }
};

struct AllHitsCallback : btCollisionWorld::RayResultCallback
{
    AllHitsCallback(const btVector3& from, const btVector3& to, uint32_t groups, const Ray& ray, float length,
                    RaycastReport& report)
        : from(from), to(to), ray(ray), length(length), report(report)
    {
        m_collisionFilterMask = static_cast<int>(groups);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (!goOn ||
            (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & static_cast<uint32_t>(m_collisionFilterMask)) == 0)
            return false;
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex2() == 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        if (!goOn)
            return m_closestHitFraction;
        RaycastHit hit;
        hit.shape = static_cast<ShapeHandle>(result.m_collisionObject->getUserIndex());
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
        return m_closestHitFraction;
    }
    btVector3 from, to;
    Ray ray;
    float length;
    RaycastReport& report;
    uint32_t count = 0;
    bool goOn = true;
};
} // namespace

BulletPhysicsKit::BulletPhysicsKit() = default;

BulletPhysicsKit::~BulletPhysicsKit()
{
    if (IsSDKCreated())
        ReleaseSDK();
}

void BulletPhysicsKit::OnSceneCreated(SceneHandle, SceneRecord& scene)
{
    scene.backEnd = new BulletScene();
}

void BulletPhysicsKit::OnSceneReleased(SceneHandle, SceneRecord& scene)
{
    delete static_cast<BulletScene*>(scene.backEnd);
    scene.backEnd = nullptr;
}

void BulletPhysicsKit::OnShapeAdded(ShapeHandle handle, ShapeRecord& shape, SceneRecord& scene)
{
    BulletScene* bulletScene = static_cast<BulletScene*>(scene.backEnd);
    auto* bullet = new BulletShape();
    bullet->shape = MakeShape(shape.desc);
    bullet->object.setCollisionShape(bullet->shape.get());
    bullet->object.setWorldTransform(ToBullet(shape.worldPose));
    bullet->object.setUserIndex(static_cast<int>(handle));
    bullet->world = &bulletScene->world;
    shape.backEnd = bullet;
    bulletScene->world.addCollisionObject(&bullet->object, static_cast<int>(1u << shape.desc.group), -1);
    ApplyFilter(*bullet, shape.desc);
}

void BulletPhysicsKit::OnShapeChanged(ShapeHandle, ShapeRecord& shape)
{
    BulletShape* bullet = static_cast<BulletShape*>(shape.backEnd);
    if (bullet == nullptr)
        return;
    // Dimensions may have changed: a new Bullet shape of the same kind is cheap for primitives.
    bullet->shape = MakeShape(shape.desc);
    bullet->object.setCollisionShape(bullet->shape.get());
    bullet->object.setWorldTransform(ToBullet(shape.worldPose));
    ApplyFilter(*bullet, shape.desc);
    bullet->world->updateSingleAabb(&bullet->object);
}

void BulletPhysicsKit::OnShapeRemoved(ShapeHandle, ShapeRecord& shape, SceneRecord&)
{
    BulletShape* bullet = static_cast<BulletShape*>(shape.backEnd);
    if (bullet == nullptr)
        return;
    bullet->world->removeCollisionObject(&bullet->object);
    delete bullet;
    shape.backEnd = nullptr;
}

btCollisionWorld* BulletPhysicsKit::GetCollisionWorld(SceneHandle handle) const
{
    const SceneRecord* scene = FindScene(handle);
    return scene != nullptr ? &static_cast<BulletScene*>(scene->backEnd)->world : nullptr;
}

float BulletPhysicsKit::ReachInScene(const SceneRecord& scene, const Ray& ray, float maxDistance) const
{
    BulletScene* bulletScene = static_cast<BulletScene*>(scene.backEnd);
    if (bulletScene->world.getNumCollisionObjects() == 0)
        return 0.0f;
    btVector3 boundsMin, boundsMax;
    bulletScene->broadphase.getBroadphaseAabb(boundsMin, boundsMax);
    const Vec3 lo = FromBullet(boundsMin), hi = FromBullet(boundsMax);
    const Vec3 far = Max(Abs(lo - ray.origin), Abs(hi - ray.origin));
    return std::min(maxDistance, Length(far) + 1.0f);
}

bool BulletPhysicsKit::RaycastClosestShape(SceneHandle handle, const Ray& ray, ShapesType type, RaycastHit& hit,
                                           uint32_t groups, float maxDistance, uint32_t) const
{
    const SceneRecord* scene = FindScene(handle);
    if (scene == nullptr || (type & kStaticShapes) == 0 || !IsFinite(ray.origin) || !IsFinite(ray.direction))
        return false;
    const float length = ReachInScene(*scene, ray, maxDistance);
    if (!(length > 0.0f))
        return false;
    const btVector3 from = ToBullet(ray.origin), to = ToBullet(ray.origin + ray.direction * length);
    FilteredCallback<btCollisionWorld::ClosestRayResultCallback> callback(from, to, groups);
    static_cast<BulletScene*>(scene->backEnd)->world.rayTest(from, to, callback);
    if (!callback.hasHit())
        return false;
    hit.shape = static_cast<ShapeHandle>(callback.m_collisionObject->getUserIndex());
    hit.distance = static_cast<float>(callback.m_closestHitFraction) * length;
    hit.impact = ray.origin + ray.direction * hit.distance;
    btVector3 normal = callback.m_hitNormalWorld;
    hit.normal = FromBullet(normal.safeNormalize());
    hit.faceID = 0;
    hit.u = hit.v = 0.0f;
    return true;
}

uint32_t BulletPhysicsKit::RaycastAllShapes(SceneHandle handle, const Ray& ray, RaycastReport& report, ShapesType type,
                                            uint32_t groups, float maxDistance, uint32_t) const
{
    const SceneRecord* scene = FindScene(handle);
    if (scene == nullptr || (type & kStaticShapes) == 0 || !IsFinite(ray.origin) || !IsFinite(ray.direction))
        return 0;
    const float length = ReachInScene(*scene, ray, maxDistance);
    if (!(length > 0.0f))
        return 0;
    const btVector3 from = ToBullet(ray.origin), to = ToBullet(ray.origin + ray.direction * length);
    AllHitsCallback callback(from, to, groups, ray, length, report);
    static_cast<BulletScene*>(scene->backEnd)->world.rayTest(from, to, callback);
    return callback.count;
}

bool BulletPhysicsKit::RaycastShape(ShapeHandle handle, const Ray& ray, float maxDistance, uint32_t, RaycastHit& hit,
                                    bool) const
{
    const ShapeRecord* shape = FindShape(handle);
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
    // A static call that touches only the object and the callback, so job workers may make it.
    btCollisionWorld::rayTestSingle(fromTransform, toTransform, const_cast<btCollisionObject*>(&bullet->object),
                                    bullet->shape.get(), bullet->object.getWorldTransform(), callback);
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
    static BulletPhysicsKit s_Bullet;
    return s_Bullet;
}

void SetPhysicsKit(PhysicsKit* kit)
{
    g_InstalledKit = kit;
}
} // namespace physkit
